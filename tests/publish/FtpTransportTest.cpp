/*
 * Exercises the FTP and FTPS transports from Transports::make against two local FTP servers, one
 * with TLS and one plain. Both are started once for the suite, and only when running as root;
 * otherwise every test is skipped. Each ScriptedPrompts is set with whether to accept the server
 * and which passwords to give, and afterwards holds what was shown, asked and accepted.
 * Certificate pins live in a file under each test's own trust folder, so every test starts with
 * nothing trusted.
 */
#include "PublishServers.h"
#include "ScriptedPrompts.h"
#include "TempDir.h"
#include "TransportChecks.h"

#include "platform/publish/FtpTransport.h"
#include "platform/publish/RemoteTransport.h"
#include "platform/publish/Transports.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

using namespace publish_servers;

namespace {

using Kind = TransportError::Kind;
using Protocol = RemoteEndpoint::Protocol;

// vsftpd changes to its unprivileged account and chroots for every session,
// which only root may do; CI runs the tests as root.
constexpr const char* kNeedsRoot = "vsftpd can only serve sessions when started as root";

// Returns the SHA-256 fingerprint openssl prints for the certificate file: the field after the
// first '=' in its trimmed output. Returns an empty string if the command fails.
QString opensslFingerprint(const QString& certificate)
{
    QString output;
    if (!run(QStringLiteral("openssl"),
             {QStringLiteral("x509"), QStringLiteral("-noout"), QStringLiteral("-fingerprint"),
              QStringLiteral("-sha256"), QStringLiteral("-in"), certificate},
             &output))
        return QString();
    return output.trimmed().section(QLatin1Char('='), 1);
}

class FtpTransportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Without root no server is started and both pointers stay null. SetUp then skips each
        // test, so none of them reaches the null servers.
        if (!runningAsRoot())
            return;
        secure = new FtpServer;
        plain = new FtpServer;
        ASSERT_TRUE(secure->start(true)) << secure->log().toStdString();
        ASSERT_TRUE(plain->start(false)) << plain->log().toStdString();
    }

    static void TearDownTestSuite()
    {
        delete secure;
        delete plain;
        secure = nullptr;
        plain = nullptr;
    }

    void SetUp() override
    {
        if (!runningAsRoot())
            GTEST_SKIP() << kNeedsRoot;
    }

    static RemoteEndpoint endpoint(Protocol protocol,
                                   const QString& user = QStringLiteral("anonymous"))
    {
        RemoteEndpoint e;
        e.protocol = protocol;
        e.host = QStringLiteral("127.0.0.1");
        // FTPS goes to the TLS server and plain FTP goes to the other server.
        e.port = protocol == Protocol::Ftps ? secure->port() : plain->port();
        e.user = user;
        return e;
    }

    QString trustFolder() const { return dir.path(QStringLiteral("trust")); }

    // Accepts the server and offers the password the anonymous account takes. A failed open is
    // recorded as a test failure, but the transport is still returned, so callers get a non-null
    // pointer either way.
    std::unique_ptr<RemoteTransport> openedTransport(Protocol protocol)
    {
        auto transport = Transports::make(endpoint(protocol), trustFolder());
        ScriptedPrompts prompts;
        prompts.acceptServer = true;
        prompts.passwords = {QStringLiteral("guest@")};
        EXPECT_TRUE(transport->open(prompts)) << transport->lastError().message.toStdString();
        return transport;
    }

    static FtpServer* secure;
    static FtpServer* plain;
    TempDir dir;
};

FtpServer* FtpTransportTest::secure = nullptr;
FtpServer* FtpTransportTest::plain = nullptr;

TEST_F(FtpTransportTest, SelfSignedCertificateDeclinedIsShownAndNoPasswordIsSent)
{
    auto transport = Transports::make(endpoint(Protocol::Ftps), trustFolder());
    ScriptedPrompts prompts;
    prompts.acceptServer = false;
    prompts.passwords = {QStringLiteral("secret")};
    // Declining ends the open before sign-in. One X.509 certificate is shown, with a fingerprint
    // matching openssl's. No password is asked for, and no pin file is written.
    EXPECT_FALSE(transport->open(prompts));
    EXPECT_EQ(transport->lastError().kind, Kind::CertificateInvalid);
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].keyType, QStringLiteral("X.509"));
    EXPECT_EQ(prompts.shown[0].fingerprint, opensslFingerprint(secure->certificateFile()));
    EXPECT_TRUE(prompts.shown[0].subject.contains(QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_FALSE(QFile::exists(FtpTransport::pinnedCertificatesFile(trustFolder())));
}

TEST_F(FtpTransportTest, AcceptedCertificateIsPinnedAndAChangedOneRefused)
{
    {
        // The first session accepts the certificate and so pins it.
        auto transport = Transports::make(endpoint(Protocol::Ftps), trustFolder());
        ScriptedPrompts prompts;
        prompts.acceptServer = true;
        prompts.passwords = {QStringLiteral("guest@")};
        ASSERT_TRUE(transport->open(prompts)) << transport->lastError().message.toStdString();
        EXPECT_EQ(prompts.shown.size(), 1);
        EXPECT_EQ(prompts.accepted, (QList<std::pair<SecretKind, QString>>{
                                        {SecretKind::Password, QStringLiteral("guest@")}}));
    }
    {
        // acceptServer is left unset here, so the open can succeed only through the pin, with
        // nothing shown.
        auto transport = Transports::make(endpoint(Protocol::Ftps), trustFolder());
        ScriptedPrompts prompts;
        prompts.passwords = {QStringLiteral("guest@")};
        EXPECT_TRUE(transport->open(prompts)) << transport->lastError().message.toStdString();
        EXPECT_TRUE(prompts.shown.isEmpty());
    }

    // After the same server comes back with a new certificate, open must fail as HostKeyChanged
    // without showing anything or asking for a password. The pin file bytes must stay as saved.
    ASSERT_TRUE(secure->restartWithNewCertificate()) << secure->log().toStdString();
    const QByteArray pins = TempDir::read(FtpTransport::pinnedCertificatesFile(trustFolder()));
    auto transport = Transports::make(endpoint(Protocol::Ftps), trustFolder());
    ScriptedPrompts prompts;
    prompts.acceptServer = true;
    prompts.passwords = {QStringLiteral("secret")};
    EXPECT_FALSE(transport->open(prompts));
    EXPECT_EQ(transport->lastError().kind, Kind::HostKeyChanged);
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_EQ(TempDir::read(FtpTransport::pinnedCertificatesFile(trustFolder())), pins);
}

TEST_F(FtpTransportTest, RefusedSignInIsRetriedThenReported)
{
    // This server takes only anonymous sign-ins, so every password of another
    // user is refused.
    auto transport =
        Transports::make(endpoint(Protocol::Ftp, QStringLiteral("someone")), trustFolder());
    ScriptedPrompts prompts;
    prompts.passwords = {QStringLiteral("wrong1"), QStringLiteral("wrong2"),
                         QStringLiteral("wrong3")};
    // Each of the three passwords is asked for in turn, as attempts 1, 2 and 3. Open then fails
    // with an Authentication error whose message quotes none of them, and nothing is recorded as
    // accepted.
    EXPECT_FALSE(transport->open(prompts));
    EXPECT_EQ(transport->lastError().kind, Kind::Authentication);
    EXPECT_FALSE(transport->lastError().message.contains(QStringLiteral("wrong")));
    EXPECT_EQ(prompts.asked, (QList<std::pair<SecretKind, int>>{{SecretKind::Password, 1},
                                                                {SecretKind::Password, 2},
                                                                {SecretKind::Password, 3}}));
    EXPECT_TRUE(prompts.accepted.isEmpty());
}

TEST_F(FtpTransportTest, FilesAreWrittenListedRenamedAndRemoved)
{
    // Runs every file operation over both servers and checks the results in the server's local
    // folder.
    for (const Protocol protocol : {Protocol::Ftps, Protocol::Ftp}) {
        SCOPED_TRACE(protocol == Protocol::Ftps ? "ftps" : "ftp");
        const QString local =
            protocol == Protocol::Ftps ? secure->publicFolder() : plain->publicFolder();
        auto transport = openedTransport(protocol);
        ASSERT_TRUE(transport);
        // A space and non-ASCII characters in the path test how names are sent to the server.
        const QString folder = QStringLiteral("/pub/site/画像 2024");

        ASSERT_TRUE(transport->makeFolders(folder)) << transport->lastError().message.toStdString();
        EXPECT_TRUE(transport->makeFolders(folder)) << "an existing folder is fine";
        EXPECT_TRUE(QFileInfo(local + QStringLiteral("/site/画像 2024")).isDir());

        // An odd size of 204803 bytes, with NUL and CR LF bytes inside. Byte-for-byte equality on
        // the server shows the transfer altered none of them.
        QByteArray bytes(200 * 1024 + 3, 'x');
        bytes[5] = '\0';
        bytes[6] = '\r';
        bytes[7] = '\n';
        const QString source = dir.write(QStringLiteral("a.bin"), bytes);
        QList<qint64> progress;
        const QString target = folder + QStringLiteral("/写真.jpg");
        ASSERT_TRUE(transport->upload(source, target, [&](qint64 sent) { progress.append(sent); }))
            << transport->lastError().message.toStdString();
        EXPECT_EQ(TempDir::read(local + QStringLiteral("/site/画像 2024/写真.jpg")), bytes);
        ASSERT_FALSE(progress.isEmpty());
        // The last progress report must equal the whole size.
        EXPECT_EQ(progress.last(), bytes.size());

        const std::optional<RemoteFileInfo> info = transport->stat(target);
        ASSERT_TRUE(info) << transport->lastError().message.toStdString();
        EXPECT_EQ(info->size, bytes.size());
        // Allows up to a minute between the server's modification time and now.
        EXPECT_LE(qAbs(info->modified.secsTo(QDateTime::currentDateTimeUtc())), 60);

        EXPECT_EQ(transport->listFiles(QStringLiteral("/pub/site")), QStringList())
            << "folders are not files";
        EXPECT_EQ(transport->listFiles(QStringLiteral("/")), QStringList());
        EXPECT_EQ(transport->listFiles(folder), QStringList{QStringLiteral("写真.jpg")});
        expectMissingReadsAsNoSuch(*transport, folder);

        // Names starting with "." are listed too.
        const QString hidden = folder + QStringLiteral("/.folvane-aside.a.jpg");
        ASSERT_TRUE(transport->upload(source, hidden, {}));
        // Sorted, because the listing order is not part of the check.
        QStringList listed = transport->listFiles(folder).value_or(QStringList());
        listed.sort();
        EXPECT_EQ(listed, (QStringList{QStringLiteral(".folvane-aside.a.jpg"),
                                       QStringLiteral("写真.jpg")}));
        ASSERT_TRUE(transport->remove(hidden));

        // vsftpd's RNTO onto an existing name replaces it (it calls rename(2));
        // other servers refuse, and the protocol does not say, so the
        // transport does not count on it.
        EXPECT_FALSE(transport->renameReplaces());
        const QString other = folder + QStringLiteral("/other.jpg");
        ASSERT_TRUE(transport->upload(dir.write(QStringLiteral("b.bin"), "other"), other, {}));
        // The target exists again before the rename, so the rename lands on an existing name.
        ASSERT_TRUE(transport->upload(source, target, {}));
        EXPECT_TRUE(transport->rename(other, target))
            << transport->lastError().message.toStdString();
        EXPECT_EQ(TempDir::read(local + QStringLiteral("/site/画像 2024/写真.jpg")), "other");
        // Uploaded again so the target holds the source bytes for the move below.
        ASSERT_TRUE(transport->upload(source, target, {}));

        const QString moved = folder + QStringLiteral("/moved.jpg");
        ASSERT_TRUE(transport->rename(target, moved))
            << transport->lastError().message.toStdString();
        EXPECT_EQ(transport->listFiles(folder), QStringList{QStringLiteral("moved.jpg")});

        // A missing file gives a Remote error with an empty message. The failed remove and rename
        // below must carry a message.
        EXPECT_FALSE(transport->stat(target));
        EXPECT_EQ(transport->lastError().kind, Kind::Remote);
        EXPECT_TRUE(transport->lastError().message.isEmpty()) << "no such file";

        ASSERT_TRUE(transport->remove(moved)) << transport->lastError().message.toStdString();
        EXPECT_EQ(transport->listFiles(folder), QStringList());
        EXPECT_FALSE(transport->remove(moved));
        EXPECT_EQ(transport->lastError().kind, Kind::Remote);
        EXPECT_FALSE(transport->lastError().message.isEmpty());
        EXPECT_FALSE(transport->rename(moved, target));
        EXPECT_EQ(transport->lastError().kind, Kind::Remote);
        // A source name holding CR LF followed by a DELE command must fail with a Remote error.
        EXPECT_FALSE(transport->rename(QStringLiteral("/pub/x\r\nDELE /pub/y"), target));
        EXPECT_EQ(transport->lastError().kind, Kind::Remote);
    }
}

TEST_F(FtpTransportTest, CancelStopsALargeUploadWithinASecond)
{
    auto transport = openedTransport(Protocol::Ftps);
    ASSERT_TRUE(transport);
    expectCancelWithinASecond(*transport, dir.path(), QStringLiteral("/pub/big.part"));
    // Removes the partial file the cancelled upload may leave in the shared server folder, which
    // outlives this test.
    QFile::remove(secure->publicFolder() + QStringLiteral("/big.part"));
}

} // namespace
