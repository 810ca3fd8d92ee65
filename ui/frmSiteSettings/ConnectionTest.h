#pragma once

#include <QObject>
#include <QString>

#include <memory>

class RemoteTransport;
class WindowPrompts;

// 接続テスト on its own thread: connects (its questions reach the UI thread
// through the prompts), looks for the site's folder on the server and hangs
// up. The outcome arrives as one signal.
class ConnectionTest : public QObject {
    Q_OBJECT

public:
    ConnectionTest(std::unique_ptr<RemoteTransport> transport,
                   std::unique_ptr<WindowPrompts> prompts, QString remoteFolder);
    ~ConnectionTest() override;

    // Any thread: the running step stops within a second.
    void cancel();

    void run();

Q_SIGNALS:
    // Without a connection, error is the transport's message (may be empty);
    // with one, folderSeen says whether the site's folder is on the server.
    void finished(bool connected, const QString& error, bool folderSeen);

private:
    std::unique_ptr<RemoteTransport> m_transport;
    std::unique_ptr<WindowPrompts> m_prompts;
    QString m_remoteFolder;
};
