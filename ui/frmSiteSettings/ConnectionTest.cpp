/*
 * Runs one connection test: opens the transport with the prompts, lists the remote folder, closes,
 * and reports the outcome through the single finished signal.
 */
#include "ConnectionTest.h"

#include "ui/frmPublish/WindowPrompts.h"

ConnectionTest::ConnectionTest(std::unique_ptr<RemoteTransport> transport,
                               std::unique_ptr<WindowPrompts> prompts, QString remoteFolder)
    : m_transport(std::move(transport)), m_prompts(std::move(prompts)),
      m_remoteFolder(std::move(remoteFolder))
{
}

ConnectionTest::~ConnectionTest() = default;

void ConnectionTest::cancel()
{
    m_transport->cancel();
}

void ConnectionTest::run()
{
    if (!m_transport->open(*m_prompts)) {
        Q_EMIT finished(false, m_transport->lastError().message, false);
        return;
    }
    // A failed listing still counts as connected; it only clears folderSeen.
    const bool folderSeen = m_transport->listFiles(m_remoteFolder).has_value();
    m_transport->close();
    Q_EMIT finished(true, QString(), folderSeen);
}
