#pragma once

#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/SecretDialogs.h"
#include "platform/Shell.h"

#include <QList>
#include <QString>

class QThread;

#include <deque>
#include <optional>

// Message boxes for tests: records every call and returns queued answers. A
// message box without a queued answer fails the test.
class ScriptedMessageBoxes : public MessageBoxes {
public:
    struct Call {
        QString text;
        MessageIcon icon;
        MessageButtons buttons;
        QString title; // as shown: "Folvane" when none was given
    };

    void answer(MessageAnswer next) { m_answers.push_back(next); }
    // Every message box answers OK without being queued.
    void acceptAllNotices(bool accept = true) { m_acceptNotices = accept; }

    MessageAnswer show(const QString& text, MessageIcon icon, MessageButtons buttons,
                       const QString& title = QString()) override;

    QList<Call> calls;
    int pendingAnswers() const { return int(m_answers.size()); }

private:
    std::deque<MessageAnswer> m_answers;
    bool m_acceptNotices = false;
};

// File dialogs for tests: records every request and returns queued choices
// (nullopt stands for Cancel). A dialog without a queued choice fails the test.
class ScriptedFileDialogs : public FileDialogs {
public:
    void choose(const QString& path) { m_choices.push_back(path); }
    void cancel() { m_choices.push_back(std::nullopt); }

    std::optional<QString> show(const FileDialogRequest& request) override;

    QList<FileDialogRequest> requests;
    int pendingChoices() const { return int(m_choices.size()); }

private:
    std::deque<std::optional<QString>> m_choices;
};

// Secret dialogs for tests: records every request (and the thread that asked)
// and returns queued answers (nullopt stands for Cancel). A dialog without a
// queued answer fails the test.
class ScriptedSecretDialogs : public SecretDialogs {
public:
    struct Call {
        SecretRequest request;
        QThread* thread; // where the dialog was shown
    };

    void type(const QString& secret, bool keep = false)
    {
        m_answers.push_back(SecretAnswer{secret, keep});
    }
    void cancel() { m_answers.push_back(std::nullopt); }

    std::optional<SecretAnswer> ask(const SecretRequest& request) override;

    QList<Call> calls;
    int pendingAnswers() const { return int(m_answers.size()); }

private:
    std::deque<std::optional<SecretAnswer>> m_answers;
};

// A shell that starts nothing and records what it was asked to do.
class RecordingShell : public Shell {
public:
    struct Call {
        QString verb; // "open", "run" or "edit"
        QString path; // the file, or the address handed to "open"
        int line = 0; // the line asked for with "edit", 0 for none
    };

    int open(const QString& path) override;
    int openAddress(const QUrl& url) override;
    int run(const QString& program) override;
    int edit(const QString& path) override;
    int editAtLine(const QString& path, int line) override;

    QList<Call> calls;
    int result = 42;
};
