// Password sign-in against an sshd that knows a password for the account the
// tests run as, without touching the machine's accounts.
#include "PublishServers.h"
#include "ScopedEnvironment.h"
#include "ScriptedPrompts.h"
#include "TempDir.h"

#include "platform/publish/RemoteTransport.h"
#include "platform/publish/Transports.h"

#include <gtest/gtest.h>

using namespace publish_servers;

namespace {

const QString kPassword = QStringLiteral("正しい password 1");

// The sshd accepts this password, SSH_AUTH_SOCK is cleared and the endpoint has no key file, so
// the password is the only way in; the first scripted answer is wrong and the second is right.
TEST(SftpPasswordTest, TheRightPasswordSignsInAfterAWrongOne)
{
    SshServer server;
    QString reason;
    // A machine whose sshd cannot be started this way skips the test and reports the reason.
    if (!server.startWithPassword(kPassword, &reason))
        GTEST_SKIP() << reason.toStdString();
    TempDir home;
    // HOME points at an empty temporary folder, so the user's own ~/.ssh plays no part.
    ScopedEnvironment homeVariable("HOME", home.path().toLocal8Bit());
    ScopedEnvironment noAgent("SSH_AUTH_SOCK", std::nullopt);

    RemoteEndpoint endpoint;
    endpoint.protocol = RemoteEndpoint::Protocol::Sftp;
    endpoint.host = QStringLiteral("127.0.0.1");
    endpoint.port = server.port();
    endpoint.user = server.user();
    auto transport = Transports::make(endpoint, home.path(QStringLiteral("trust")));
    ScriptedPrompts prompts;
    prompts.acceptServer = true;
    prompts.passwords = {QStringLiteral("wrong"), kPassword};
    ASSERT_TRUE(transport->open(prompts))
        << transport->lastError().message.toStdString() << server.log().toStdString();
    // Both attempts were asked, and only the password that worked is reported as accepted.
    EXPECT_EQ(prompts.asked, (QList<std::pair<SecretKind, int>>{{SecretKind::Password, 1},
                                                                {SecretKind::Password, 2}}));
    EXPECT_EQ(prompts.accepted,
              (QList<std::pair<SecretKind, QString>>{{SecretKind::Password, kPassword}}));

    // Signed in for real: the session works.
    const QString folder = server.scratchFolder() + QStringLiteral("/signed-in");
    EXPECT_TRUE(transport->makeFolders(folder)) << transport->lastError().message.toStdString();
    EXPECT_EQ(transport->listFiles(folder), QStringList());
}

} // namespace
