/*
 * Each scripted dialog first records the request in its public list and then returns the front of
 * its queue, so answers come out in the order the test queued them. When the queue is empty, the
 * running test is marked failed through ADD_FAILURE, but a harmless answer (Cancel, No or nullopt)
 * is still returned so the code under test carries on. RecordingShell starts nothing: each call
 * only appends what was asked and returns the fixed result.
 */
#include "ScriptedDialogs.h"

#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

MessageAnswer ScriptedMessageBoxes::show(const QString& text, MessageIcon icon,
                                         MessageButtons buttons, const QString& title)
{
    // The call is recorded before the queue is looked at, so an unexpected box still shows up in
    // calls for the test to inspect.
    calls.append({text, icon, buttons, title.isEmpty() ? kProgramTitle : title});
    if (!m_answers.empty()) {
        const MessageAnswer next = m_answers.front();
        m_answers.pop_front();
        return next;
    }
    // A queued answer wins over acceptAllNotices. Only a box whose sole button is OK is accepted
    // without one; a box offering a choice still fails the test.
    if (m_acceptNotices && buttons == MessageButtons::OK)
        return MessageAnswer::OK;
    ADD_FAILURE() << "unexpected message box: " << text.toStdString();
    // The fallback is the least committing answer: OK for a notice, No for Yes/No, and Cancel for
    // any other set of buttons.
    return buttons == MessageButtons::OK      ? MessageAnswer::OK
           : buttons == MessageButtons::YesNo ? MessageAnswer::No
                                              : MessageAnswer::Cancel;
}

std::optional<QString> ScriptedFileDialogs::show(const FileDialogRequest& request)
{
    requests.append(request);
    if (m_choices.empty()) {
        ADD_FAILURE() << "unexpected file dialog: " << request.dialog.toStdString();
        return std::nullopt;
    }
    const std::optional<QString> next = m_choices.front();
    m_choices.pop_front();
    return next;
}

std::optional<SecretAnswer> ScriptedSecretDialogs::ask(const SecretRequest& request)
{
    // The asking thread is kept so a test can check where the secret dialog was shown.
    calls.append({request, QThread::currentThread()});
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected secret dialog: " << request.prompt.toStdString();
        return std::nullopt;
    }
    const std::optional<SecretAnswer> next = m_answers.front();
    m_answers.pop_front();
    return next;
}

int RecordingShell::open(const QString& path)
{
    calls.append({QStringLiteral("open"), path});
    return result;
}

int RecordingShell::openAddress(const QUrl& url)
{
    // An address is recorded under the same verb as a file open, with the URL as its text.
    calls.append({QStringLiteral("open"), url.toString()});
    return result;
}

int RecordingShell::run(const QString& program)
{
    calls.append({QStringLiteral("run"), program});
    return result;
}

int RecordingShell::edit(const QString& path)
{
    calls.append({QStringLiteral("edit"), path});
    return result;
}

int RecordingShell::editAtLine(const QString& path, int line)
{
    // Only editAtLine records a line; every other call leaves it at 0.
    calls.append({QStringLiteral("edit"), path, line});
    return result;
}
