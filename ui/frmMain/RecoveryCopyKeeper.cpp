/*
 * Keeps a recovery copy of the unsaved project and article on disk for the current run, and
 * removes it once nothing is unsaved. A change starts or shortens a single-shot timer. On timeout
 * the editors are read without blocking input, and only the newest read writes the copy. At
 * start-up, offerLeftOvers() may restore a copy left by another run; activate() must follow it so
 * that the restored copy is adopted as this run's own, and so that changes start counting.
 * writeNow() writes at once from the article view, and discard() removes the copy and forgets what
 * was pending.
 */
#include "RecoveryCopyKeeper.h"

#include "core/RecoveryStartUp.h"
#include "core/basVariables.h"
#include "platform/editor/RichTextEditor.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>

RecoveryCopyKeeper::RecoveryCopyKeeper(RecoverySources sources, const QString& folder,
                                       QObject* parent)
    : QObject(parent), m_sources(std::move(sources)), m_folder(folder),
      m_self(ProcessIdentities::current()),
      m_files(RecoveryCopies::FilesOf(folder, m_self.pid, QDateTime::currentDateTime()))
{
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmrRecovery"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &RecoveryCopyKeeper::onTimeout);
}

bool RecoveryCopyKeeper::offerLeftOvers(basVariables& vars, ArticleFields& fields,
                                        MessageBoxes& messages, const QString& userFilesFolder)
{
    // With no folder there are no copies to offer, and nothing is restored.
    if (m_folder.isEmpty())
        return false;
    const RecoveryRequest request{m_folder, userFilesFolder, QDateTime::currentDateTime(),
                                  ProcessIdentities::isRunning};
    // The restored copy is kept until activate() adopts it or drops it.
    m_restored = OfferRecovery(vars, fields, messages, request);
    return m_restored.has_value();
}

void RecoveryCopyKeeper::activate()
{
    // An empty folder leaves the keeper inactive, so changed() and write() do nothing.
    m_active = !m_folder.isEmpty();
    if (m_restored && m_active) {
        // The restored copy's facts are reused under this process's identity, so the adopted files
        // count as this run's and not as another left-over.
        RecoveryCopies::CopyFacts own = *m_restored->facts;
        own.process = m_self;
        RecoveryCopies::Adopt(*m_restored, m_files, own);
    }
    // The restored copy is dropped even when it was not adopted, so a later activate() cannot
    // adopt it twice.
    m_restored.reset();
}

void RecoveryCopyKeeper::setIntervals(int idleMilliseconds, int longestMilliseconds)
{
    m_idle = idleMilliseconds;
    m_longest = longestMilliseconds;
}

void RecoveryCopyKeeper::changed()
{
    // Changes are ignored before activate() and while the project has no unsaved changes.
    if (!m_active || !m_sources.vars.blnModified)
        return;
    // The clock starts at the first change since the last write; later changes do not restart it.
    if (!m_pendingSince.isValid())
        m_pendingSince.start();
    const qint64 untilLongest = m_longest - m_pendingSince.elapsed();
    // With the default 10 000 and 60 000 ms: a first change gives min(60 000, 10 000) = 10 000 ms.
    // A change 55 s after the first gives 5 000 ms. Once 60 s have passed the value is negative
    // and clamps to 0, so the timer fires at once.
    m_timer->start(int(std::clamp<qint64>(untilLongest, 0, m_idle)));
}

void RecoveryCopyKeeper::onTimeout()
{
    // Nothing is read from the editors while a dialog runs a command.
    if (QApplication::activeModalWidget()) {
        // The wait starts again, but the pending clock keeps running, so the next change can still
        // shorten it.
        m_timer->start(m_idle);
        return;
    }
    fetchAndWrite();
}

void RecoveryCopyKeeper::fetchAndWrite()
{
    // Each fetch takes a new round number. An answer from an older fetch, or one arriving after
    // the keeper was deleted, is dropped.
    const quint64 round = ++m_fetchRound;
    ReadPartDocuments(m_sources.readDocument, [self = QPointer<RecoveryCopyKeeper>(this),
                                               round](const PartDocuments& documents) {
        if (!self || self->m_fetchRound != round)
            return;
        self->write(ArticleSnapshot(self->m_sources.article, documents));
    });
}

bool RecoveryCopyKeeper::writeNow()
{
    try {
        // The article view is read at once, not through the asynchronous reader.
        return write(m_sources.article);
    } catch (const EditorTimeout&) {
        // An editor that does not answer is tried again with the next change.
        m_writing = false;
        return false;
    }
}

bool RecoveryCopyKeeper::write(const ArticleView& article)
{
    // The flag also stops a write that starts while another is still running.
    if (!m_active || m_writing || !m_sources.vars.blnModified)
        return false;
    m_writing = true;
    // This write covers everything pending, so the timer and the pending clock are reset before
    // the files are written.
    m_timer->stop();
    m_pendingSince.invalidate();
    const basVariables& vars = m_sources.vars;
    const bool written = RecoveryCopies::Write(
        m_files, RecoveryCopies::FactsOf(vars, m_self, QDateTime::currentDateTime()), vars,
        article);
    m_writing = false;
    if (written)
        Q_EMIT copyWritten();
    // The project may have been saved while the editors were read.
    if (!m_sources.vars.blnModified)
        RecoveryCopies::Remove(m_files);
    return written;
}

void RecoveryCopyKeeper::discard()
{
    m_timer->stop();
    m_pendingSince.invalidate();
    // With no folder the file set was never used, so nothing is removed.
    if (!m_folder.isEmpty())
        RecoveryCopies::Remove(m_files);
}
