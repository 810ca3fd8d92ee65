#include "RecoveryCopyKeeper.h"

#include "frmMain.h"

#include "core/AppServices.h"
#include "core/RecoveryStartUp.h"
#include "core/basVariables.h"
#include "platform/editor/RichTextEditor.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>

RecoveryCopyKeeper::RecoveryCopyKeeper(frmMain& window, const QString& folder)
    : QObject(&window), m_window(window), m_folder(folder), m_self(ProcessIdentities::current()),
      m_files(RecoveryCopies::FilesOf(folder, m_self.pid, QDateTime::currentDateTime()))
{
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmrRecovery"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &RecoveryCopyKeeper::onTimeout);
}

bool RecoveryCopyKeeper::offerLeftOvers()
{
    if (m_folder.isEmpty())
        return false;
    const RecoveryRequest request{m_folder, m_window.services().userFilesFolder,
                                  QDateTime::currentDateTime(), ProcessIdentities::isRunning};
    m_restored = OfferRecovery(m_window.vars(), m_window, m_window.services().messages, request);
    return m_restored.has_value();
}

void RecoveryCopyKeeper::activate()
{
    m_active = !m_folder.isEmpty();
    if (m_restored && m_active) {
        RecoveryCopies::CopyFacts own = *m_restored->facts;
        own.process = m_self;
        RecoveryCopies::Adopt(*m_restored, m_files, own);
    }
    m_restored.reset();
}

void RecoveryCopyKeeper::setIntervals(int idleMilliseconds, int longestMilliseconds)
{
    m_idle = idleMilliseconds;
    m_longest = longestMilliseconds;
}

void RecoveryCopyKeeper::changed()
{
    if (!m_active || !m_window.vars().blnModified)
        return;
    if (!m_pendingSince.isValid())
        m_pendingSince.start();
    const qint64 untilLongest = m_longest - m_pendingSince.elapsed();
    m_timer->start(int(std::clamp<qint64>(untilLongest, 0, m_idle)));
}

void RecoveryCopyKeeper::onTimeout()
{
    // Nothing is read from the editors while a dialog runs a command.
    if (QApplication::activeModalWidget()) {
        m_timer->start(m_idle);
        return;
    }
    fetchAndWrite();
}

void RecoveryCopyKeeper::fetchAndWrite()
{
    const quint64 round = ++m_fetchRound;
    auto remaining = std::make_shared<int>(3);
    const QPointer<RecoveryCopyKeeper> self(this);
    for (int number = 1; number <= 3; ++number) {
        m_window.editor(number)->requestDocumentHTML([self, round, remaining](const QString&) {
            if (--*remaining > 0 || !self || self->m_fetchRound != round)
                return;
            // Read just now, the documents are at hand unless a key changed
            // one in the meantime.
            self->writeNow();
        });
    }
}

bool RecoveryCopyKeeper::writeNow()
{
    if (!m_active || m_writing || !m_window.vars().blnModified)
        return false;
    m_writing = true;
    m_timer->stop();
    m_pendingSince.invalidate();
    bool written = false;
    try {
        const basVariables& vars = m_window.vars();
        written = RecoveryCopies::Write(
            m_files, RecoveryCopies::FactsOf(vars, m_self, QDateTime::currentDateTime()), vars,
            m_window);
    } catch (const EditorTimeout&) {
        // An editor that does not answer is tried again with the next change.
    }
    m_writing = false;
    if (written)
        Q_EMIT copyWritten();
    // The project may have been saved while the editors were read.
    if (!m_window.vars().blnModified)
        RecoveryCopies::Remove(m_files);
    return written;
}

void RecoveryCopyKeeper::discard()
{
    m_timer->stop();
    m_pendingSince.invalidate();
    if (!m_folder.isEmpty())
        RecoveryCopies::Remove(m_files);
}
