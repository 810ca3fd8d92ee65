/*
 * Runs the SFTP transport against one sshd shared by the whole suite, with keys made by ssh-keygen
 * and an ssh-agent holding one of them. Each test gets a fresh HOME and no agent by default, so
 * trust and sign-in depend only on what the test itself writes or sets. The tests cover host-key
 * trust: first contact, stored trust, the user's known_hosts and a changed key. They also cover
 * the order of sign-in methods and which secrets are asked, the file operations with their error
 * kinds, and cancelling.
 */
#include "PublishServers.h"
#include "ScopedEnvironment.h"
#include "ScriptedPrompts.h"
#include "TempDir.h"
#include "TransportChecks.h"

#include "platform/publish/RemoteTransport.h"
#include "platform/publish/SftpTransport.h"
#include "platform/publish/Transports.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <memory>

using namespace publish_servers;

namespace {

using Kind = TransportError::Kind;
using Asked = QList<std::pair<SecretKind, int>>;

// All key files live in one temporary folder that is removed along with the Keys object; the
// stranger key is made but never authorized.
struct Keys {
    QTemporaryDir dir;
    QString ed25519() const { return dir.filePath(QStringLiteral("id_ed25519")); }
    QString rsa() const { return dir.filePath(QStringLiteral("id_rsa")); }
    QString agentOnly() const { return dir.filePath(QStringLiteral("id_agent")); }
    QString stranger() const { return dir.filePath(QStringLiteral("id_stranger")); }
};

// An empty passphrase given to -N makes an unencrypted key; -q keeps ssh-keygen quiet.
bool makeKey(const QString& type, const QString& passphrase, const QString& file)
{
    return run(QStringLiteral("ssh-keygen"),
               {QStringLiteral("-q"), QStringLiteral("-t"), type, QStringLiteral("-N"), passphrase,
                QStringLiteral("-f"), file});
}

const QString kPassphrase = QStringLiteral("正しい passphrase");

class SftpTransportTest : public ::testing::Test {
protected:
    // The whole suite shares one server, four keys and one agent. The ed25519, RSA and agent-only
    // public keys are authorized and the stranger's is not; the agent holds only the agent-only
    // key.
    static void SetUpTestSuite()
    {
        server = new SshServer;
        keys = new Keys;
        agent = new SshAgent;
        ASSERT_TRUE(server->start()) << server->log().toStdString();
        ASSERT_TRUE(makeKey(QStringLiteral("ed25519"), QString(), keys->ed25519()));
        ASSERT_TRUE(makeKey(QStringLiteral("rsa"), kPassphrase, keys->rsa()));
        ASSERT_TRUE(makeKey(QStringLiteral("ed25519"), QString(), keys->agentOnly()));
        ASSERT_TRUE(makeKey(QStringLiteral("ed25519"), QString(), keys->stranger()));
        for (const QString& key : {keys->ed25519(), keys->rsa(), keys->agentOnly()})
            ASSERT_TRUE(server->authorizeKey(key + QStringLiteral(".pub")));
        ASSERT_TRUE(agent->start());
        ASSERT_TRUE(agent->add(keys->agentOnly()));
    }

    // Deletes in the reverse order of creation and resets the pointers.
    static void TearDownTestSuite()
    {
        delete agent;
        delete keys;
        delete server;
        agent = nullptr;
        keys = nullptr;
        server = nullptr;
    }

    // Makes the .ssh folder so tests can write ~/.ssh/known_hosts directly.
    void SetUp() override { QDir(home.path()).mkpath(QStringLiteral(".ssh")); }

    RemoteEndpoint endpoint(const QString& keyFile = QString()) const
    {
        RemoteEndpoint e;
        e.protocol = RemoteEndpoint::Protocol::Sftp;
        e.host = QStringLiteral("127.0.0.1");
        e.port = server->port();
        e.user = server->user();
        e.keyFile = keyFile;
        return e;
    }

    QString trustFolder() const { return home.path(QStringLiteral("trust")); }
    // The transport's own known_hosts file under the trust folder, kept apart from the user's
    // file.
    QString ownKnownHosts() const { return SftpTransport::knownHostsFile(trustFolder()); }
    QString userKnownHosts() const { return home.path(QStringLiteral(".ssh/known_hosts")); }

    // A transport whose server is already trusted.
    std::unique_ptr<RemoteTransport> openedTransport()
    {
        // Trust comes from the user's known_hosts, so open needs no prompt; the default
        // ScriptedPrompts would decline a new server and has no secrets.
        home.write(QStringLiteral(".ssh/known_hosts"), server->knownHostsLine().toUtf8() + '\n');
        auto transport = Transports::make(endpoint(keys->ed25519()), trustFolder());
        ScriptedPrompts prompts;
        // EXPECT rather than ASSERT, so the transport is returned even when open failed; callers
        // check only that it is not null.
        EXPECT_TRUE(transport->open(prompts)) << transport->lastError().message.toStdString();
        return transport;
    }

    static SshServer* server;
    static Keys* keys;
    static SshAgent* agent;

    TempDir home;
    // Declared after home, so home already exists when its path is read here.
    ScopedEnvironment homeVariable{"HOME", home.path().toLocal8Bit()};
    ScopedEnvironment noAgent{"SSH_AUTH_SOCK", std::nullopt};
};

SshServer* SftpTransportTest::server = nullptr;
Keys* SftpTransportTest::keys = nullptr;
SshAgent* SftpTransportTest::agent = nullptr;

TEST_F(SftpTransportTest, FirstContactShowsTheKeyAsSshKeygenAndStoresNothingWhenDeclined)
{
    QString keygen;
    ASSERT_TRUE(
        run(QStringLiteral("ssh-keygen"), {QStringLiteral("-lf"), server->hostKeyFile()}, &keygen));
    // ssh-keygen -lf prints the bits, the fingerprint, a comment and "(TYPE)", so fields[1] is the
    // fingerprint and the last field is the key type in parentheses.
    const QStringList fields = keygen.trimmed().split(QLatin1Char(' '));
    ASSERT_GE(fields.size(), 3);

    auto transport = Transports::make(endpoint(keys->ed25519()), trustFolder());
    ScriptedPrompts prompts;
    prompts.acceptServer = false;
    EXPECT_FALSE(transport->open(prompts));
    EXPECT_EQ(transport->lastError().kind, Kind::HostKeyUnknown);
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].fingerprint, fields[1]);
    EXPECT_EQ(QStringLiteral("(%1)").arg(prompts.shown[0].keyType), fields.last());
    EXPECT_EQ(prompts.shown[0].host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(prompts.shown[0].port, server->port());
    // Declining stores nothing and asks for no secret.
    EXPECT_FALSE(QFile::exists(ownKnownHosts()));
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST_F(SftpTransportTest, FirstContactAcceptedIsStoredAndNotAskedAgain)
{
    {
        auto transport = Transports::make(endpoint(keys->ed25519()), trustFolder());
        ScriptedPrompts prompts;
        prompts.acceptServer = true;
        ASSERT_TRUE(transport->open(prompts)) << transport->lastError().message.toStdString();
        EXPECT_EQ(prompts.shown.size(), 1);
    }
    // The accepted key goes into the transport's own file, and the user's known_hosts is not
    // created.
    EXPECT_FALSE(TempDir::read(ownKnownHosts()).isEmpty());
    EXPECT_FALSE(QFile::exists(userKnownHosts()));

    auto again = Transports::make(endpoint(keys->ed25519()), trustFolder());
    ScriptedPrompts prompts;
    prompts.acceptServer = false;
    EXPECT_TRUE(again->open(prompts)) << again->lastError().message.toStdString();
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(SftpTransportTest, KeyInTheUsersKnownHostsIsTrustedWithoutAsking)
{
    home.write(QStringLiteral(".ssh/known_hosts"), server->knownHostsLine().toUtf8() + '\n');
    const QByteArray before = TempDir::read(userKnownHosts());
    auto transport = Transports::make(endpoint(keys->ed25519()), trustFolder());
    ScriptedPrompts prompts;
    EXPECT_TRUE(transport->open(prompts)) << transport->lastError().message.toStdString();
    EXPECT_TRUE(prompts.shown.isEmpty());
    // A key found in the user's file is used as is; the file is not rewritten.
    EXPECT_EQ(TempDir::read(userKnownHosts()), before);
}

TEST_F(SftpTransportTest, ChangedHostKeyIsRefusedBeforeAnySecretIsAsked)
{
    // Another key recorded for the same host and port, in either file.
    const QList<QByteArray> other =
        TempDir::read(keys->stranger() + QStringLiteral(".pub")).split(' ');
    ASSERT_GE(other.size(), 2);
    // Uses the [host]:port form known_hosts takes for a non-default port, followed by the stranger
    // key's type and base64 text.
    const QByteArray line = QStringLiteral("[127.0.0.1]:%1 ").arg(server->port()).toUtf8() +
                            other[0] + ' ' + other[1] + '\n';

    for (const bool inUsersFile : {false, true}) {
        SCOPED_TRACE(inUsersFile ? "~/.ssh/known_hosts" : "the program's known_hosts");
        QFile::remove(userKnownHosts());
        QFile::remove(ownKnownHosts());
        QDir().mkpath(trustFolder());
        QFile out(inUsersFile ? userKnownHosts() : ownKnownHosts());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(line);
        out.close();

        // No key file and a password ready: had the key check come after sign-in began, a password
        // would have been asked, so an empty asked list shows the refusal came first.
        auto transport = Transports::make(endpoint(), trustFolder());
        ScriptedPrompts prompts;
        prompts.acceptServer = true;
        prompts.passwords = {QStringLiteral("never sent")};
        EXPECT_FALSE(transport->open(prompts));
        EXPECT_EQ(transport->lastError().kind, Kind::HostKeyChanged);
        EXPECT_TRUE(prompts.shown.isEmpty());
        EXPECT_TRUE(prompts.asked.isEmpty());
        // The conflicting line is left exactly as written.
        EXPECT_EQ(TempDir::read(inUsersFile ? userKnownHosts() : ownKnownHosts()), line);
    }
}

TEST_F(SftpTransportTest, SignInTriesTheAgentThenTheKeyFileThenThePassword)
{
    // One sign-in scenario: the key file, whether an agent is set, the scripted answers, whether
    // open succeeds, and the exact secrets expected to be asked and accepted.
    struct Case {
        const char* name;
        QString keyFile;
        bool agent;
        QStringList passphrases;
        QStringList passwords;
        bool opens;
        Asked asked;
        QList<std::pair<SecretKind, QString>> accepted;
    };
    const QString wrong = QStringLiteral("wrong");
    // In the passphrase-declined case there is no fourth password attempt, so sign-in gives up
    // after three wrong passwords.
    const QList<Case> cases = {
        {"Ed25519 key without passphrase", keys->ed25519(), false, {}, {}, true, {}, {}},
        {"RSA key, wrong then right passphrase",
         keys->rsa(),
         false,
         {wrong, kPassphrase},
         {},
         true,
         {{SecretKind::KeyPassphrase, 1}, {SecretKind::KeyPassphrase, 2}},
         {{SecretKind::KeyPassphrase, kPassphrase}}},
        {"the agent's key, no key file", QString(), true, {}, {}, true, {}, {}},
        {"agent without the right key falls back to the key file",
         keys->ed25519(),
         true,
         {},
         {},
         true,
         {},
         {}},
        {"passphrase declined, then three wrong passwords",
         keys->rsa(),
         false,
         {},
         {wrong, wrong, wrong},
         false,
         {{SecretKind::KeyPassphrase, 1},
          {SecretKind::Password, 1},
          {SecretKind::Password, 2},
          {SecretKind::Password, 3}},
         {}},
        {"no key, password declined",
         QString(),
         false,
         {},
         {},
         false,
         {{SecretKind::Password, 1}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        home.write(QStringLiteral(".ssh/known_hosts"), server->knownHostsLine().toUtf8() + '\n');
        SshAgent strangerAgent;
        // With both an agent and a key file, a separate agent holding only the unauthorized
        // stranger key is used, so the agent fails and the key file must sign in.
        if (c.agent && !c.keyFile.isEmpty()) {
            ASSERT_TRUE(strangerAgent.start());
            ASSERT_TRUE(strangerAgent.add(keys->stranger()));
        }
        // Without a key file, the suite's agent and its authorized agent-only key are used; when
        // no agent is wanted, the socket is ignored.
        const QString socket = c.keyFile.isEmpty() ? agent->socket() : strangerAgent.socket();
        ScopedEnvironment agentVariable(
            "SSH_AUTH_SOCK", c.agent ? std::optional(socket.toLocal8Bit()) : std::nullopt);
        auto transport = Transports::make(endpoint(c.keyFile), trustFolder());
        ScriptedPrompts prompts;
        prompts.passphrases = c.passphrases;
        prompts.passwords = c.passwords;
        EXPECT_EQ(transport->open(prompts), c.opens)
            << transport->lastError().message.toStdString();
        if (!c.opens) {
            EXPECT_EQ(transport->lastError().kind, Kind::Authentication);
            // The failure message must not echo the typed password.
            EXPECT_FALSE(transport->lastError().message.contains(wrong));
        }
        EXPECT_EQ(prompts.asked, c.asked);
        EXPECT_EQ(prompts.accepted, c.accepted);
    }
}

TEST_F(SftpTransportTest, FilesAreWrittenListedRenamedAndRemoved)
{
    auto transport = openedTransport();
    ASSERT_TRUE(transport);
    const QString root = server->scratchFolder() + QStringLiteral("/ops");
    const QString folder = root + QStringLiteral("/画像/2024");

    ASSERT_TRUE(transport->makeFolders(folder)) << transport->lastError().message.toStdString();
    EXPECT_TRUE(transport->makeFolders(folder)) << "an existing folder is fine";

    // Several chunks, and bytes that are not text.
    QByteArray bytes(300 * 1024 + 7, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    const QString local = home.write(QStringLiteral("写真.jpg"), bytes);
    QList<qint64> progress;
    const QString target = folder + QStringLiteral("/写真.jpg");
    ASSERT_TRUE(transport->upload(local, target, [&](qint64 sent) { progress.append(sent); }));
    EXPECT_EQ(TempDir::read(target), bytes);
    ASSERT_FALSE(progress.isEmpty());
    // Every byte is reported by the end (307207 bytes), and the reports never go down.
    EXPECT_EQ(progress.last(), bytes.size());
    EXPECT_TRUE(std::is_sorted(progress.cbegin(), progress.cend()));

    const std::optional<RemoteFileInfo> info = transport->stat(target);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->size, bytes.size());
    // The modification time must fall within a minute of the current time.
    EXPECT_LE(qAbs(info->modified.secsTo(QDateTime::currentDateTimeUtc())), 60);

    const std::optional<QStringList> listed = transport->listFiles(root + QStringLiteral("/画像"));
    ASSERT_TRUE(listed);
    EXPECT_TRUE(listed->isEmpty()) << "folders are not files";
    EXPECT_EQ(transport->listFiles(folder), QStringList{QStringLiteral("写真.jpg")});
    expectMissingReadsAsNoSuch(*transport, folder);

    // The server offers posix-rename, so a rename replaces the target at once.
    EXPECT_TRUE(transport->renameReplaces());
    const QString temporary = folder + QStringLiteral("/.写真.jpg.tmp");
    ASSERT_TRUE(transport->upload(home.write(QStringLiteral("new"), "new bytes"), temporary, {}));
    ASSERT_TRUE(transport->rename(temporary, target))
        << transport->lastError().message.toStdString();
    EXPECT_EQ(TempDir::read(target), QByteArray("new bytes"));
    EXPECT_FALSE(QFile::exists(temporary));

    ASSERT_TRUE(transport->remove(target));
    EXPECT_FALSE(QFile::exists(target));
    // A stat of a missing file fails as Remote with an empty message, which marks "no such file";
    // removing the file again fails with a real message.
    EXPECT_FALSE(transport->stat(target));
    EXPECT_EQ(transport->lastError().kind, Kind::Remote);
    EXPECT_TRUE(transport->lastError().message.isEmpty()) << "no such file";

    EXPECT_FALSE(transport->remove(target));
    EXPECT_EQ(transport->lastError().kind, Kind::Remote);
    EXPECT_FALSE(transport->lastError().message.isEmpty());
    EXPECT_FALSE(transport->rename(target, temporary));
    EXPECT_EQ(transport->lastError().kind, Kind::Remote);

    home.write(QStringLiteral("plain"), "x");
    ASSERT_TRUE(
        transport->upload(home.path(QStringLiteral("plain")), root + QStringLiteral("/file"), {}));
    // Making a folder below a regular file fails on the server side.
    EXPECT_FALSE(transport->makeFolders(root + QStringLiteral("/file/below")));
    EXPECT_EQ(transport->lastError().kind, Kind::Remote);

    EXPECT_FALSE(transport->upload(home.path(QStringLiteral("missing")), target, {}));
    // A missing local source is reported as a Local error, not a Remote one.
    EXPECT_EQ(transport->lastError().kind, Kind::Local);
}

TEST_F(SftpTransportTest, CancelStopsALargeUploadWithinASecond)
{
    auto transport = openedTransport();
    ASSERT_TRUE(transport);
    expectCancelWithinASecond(*transport, home.path(),
                              server->scratchFolder() + QStringLiteral("/big.part"));
    // Removes the partial file the cancelled upload left in the shared scratch folder.
    QFile::remove(server->scratchFolder() + QStringLiteral("/big.part"));
}

} // namespace
