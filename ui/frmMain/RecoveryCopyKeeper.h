#pragma once

#include "core/ArticleSnapshot.h"
#include "core/RecoveryCopies.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <optional>

class ArticleFields;
class MessageBoxes;
class QTimer;
struct basVariables;

// What a recovery copy is made of.
struct RecoverySources {
    // The project, and whether it holds unsaved changes.
    const basVariables& vars;
    // The article, read at once while user input waits.
    const ArticleView& article;
    // The parts' documents, read without holding user input back.
    DocumentReader readDocument;
};

// Keeps this run's recovery copy of the unsaved work: written a while after
// the last change, and at least every so often while changes go on; removed
// as soon as the project has no unsaved changes.
class RecoveryCopyKeeper : public QObject {
    Q_OBJECT

public:
    static constexpr int kIdleMilliseconds = 10'000;
    static constexpr int kLongestMilliseconds = 60'000;

    // An empty folder keeps no copies.
    RecoveryCopyKeeper(RecoverySources sources, const QString& folder, QObject* parent);

    // At start-up: offers the copies left by runs that did not end normally
    // and reads the one the user takes into the project and the article. True
    // when one was restored.
    bool offerLeftOvers(basVariables& vars, ArticleFields& fields, MessageBoxes& messages,
                        const QString& userFilesFolder);
    // Changes count from here on, once start-up is done; a copy restored at
    // start-up becomes this run's own.
    void activate();
    // Removes this run's copy and forgets pending changes.
    void discard();
    // Writes the copy now; false when nothing was written. An editor whose
    // document changed since it was last read is read while user input waits.
    bool writeNow();
    // Asks the editors for their documents without holding user input back,
    // and writes the copy once all three are in: what the timer does.
    void fetchAndWrite();

    // How long after the last change, and at most after the first change
    // not yet copied, the copy is written.
    void setIntervals(int idleMilliseconds, int longestMilliseconds);
    QTimer* tmrRecovery() const { return m_timer; }
    const RecoveryCopies::CopyFiles& files() const { return m_files; }

public Q_SLOTS:
    // The project or the article changed.
    void changed();

Q_SIGNALS:
    // Emitted after writeNow() wrote the copy.
    void copyWritten();

private:
    void onTimeout();
    bool write(const ArticleView& article);

    RecoverySources m_sources;
    QString m_folder;
    ProcessIdentity m_self;
    RecoveryCopies::CopyFiles m_files;
    QTimer* m_timer = nullptr;
    int m_idle = kIdleMilliseconds;
    int m_longest = kLongestMilliseconds;
    // Runs from the first change not yet in a copy.
    QElapsedTimer m_pendingSince;
    bool m_active = false;
    bool m_writing = false;
    // Counts the fetches; only the latest one writes.
    quint64 m_fetchRound = 0;
    std::optional<RecoveryCopies::LeftOver> m_restored;
};
