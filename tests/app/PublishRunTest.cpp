// folvane-build --publish in process, against a fake server over a folder.
#include "PublishRun.h"

#include "FakeTransport.h"
#include "TempDir.h"

#include "core/PublishRecord.h"

#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// A C stream over a temporary file, read back as text.
class Stream {
public:
    // std::tmpfile gives an unnamed file that is removed when closed. The content is written and
    // then rewound, so the code under test reads it from the first byte.
    explicit Stream(const QByteArray& content = QByteArray()) : m_file(std::tmpfile())
    {
        std::fwrite(content.constData(), 1, size_t(content.size()), m_file);
        std::rewind(m_file);
    }
    ~Stream() { std::fclose(m_file); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    std::FILE* get() const { return m_file; }
    // Gives the current offset, so for the input stream it shows how many bytes the run consumed;
    // run() turns this into RunResult::inRead.
    long position() const { return std::ftell(m_file); }
    // Treats the current offset as the length of the text, so it relies on the writer having left
    // the position at the end. For example, after RunPublish writes 12 bytes, ftell returns 12,
    // and those 12 bytes are read back after the rewind.
    QString text() const
    {
        // Flushing first makes sure buffered output is counted by ftell and visible to fread.
        std::fflush(m_file);
        const long end = std::ftell(m_file);
        std::rewind(m_file);
        QByteArray bytes(end, '\0');
        std::fread(bytes.data(), 1, size_t(end), m_file);
        return QString::fromUtf8(bytes);
    }

private:
    std::FILE* m_file;
};

// Every file below a folder with its bytes.
QMap<QString, QByteArray> filesBelow(const QString& root)
{
    QMap<QString, QByteArray> files;
    // QDir::Hidden is needed so dot-files such as the leftover upload temporary file are listed;
    // without it the dry-run snapshot comparison would miss them.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Cutting off the root keeps the leading slash, so a server file at root/www/s.css becomes
        // the key "/www/s.css", matching the remote folder "/www".
        files.insert(path.mid(root.size()), TempDir::read(path));
    }
    return files;
}

struct RunResult {
    // Stays -1 only if RunPublish is never called.
    int exitCode = -1;
    QString out;
    QString err;
    // Tests check only whether this is greater than zero, which shows whether anything was read
    // from the input at all.
    long inRead = 0; // bytes read from standard input
};

class PublishRunTest : public ::testing::Test {
protected:
    // The table-driven tests call SetUp again inside one test, reusing the same TempDir. Deleting
    // these folders first stops server files, records and sites from an earlier case leaking into
    // the next one.
    void SetUp() override
    {
        for (const char* folder : {"site", "server", "records", "sites"})
            QDir(m_dir.path(QLatin1String(folder))).removeRecursively();
        QDir().mkpath(m_dir.path(QStringLiteral("site/img")));
        QDir().mkpath(m_dir.path(QStringLiteral("server")));
        m_page = m_dir.write(QStringLiteral("site/index.html"),
                             R"(<link rel="stylesheet" href="s.css"><img src="img/a.png">)");
        m_dir.write(QStringLiteral("site/s.css"), "body{background:url(img/bg.png)}");
        m_dir.write(QStringLiteral("site/img/a.png"), "picture a");
        m_dir.write(QStringLiteral("site/img/bg.png"), "background");
        m_site.name = QStringLiteral("diary");
        m_site.localFolder = m_dir.path(QStringLiteral("site"));
        m_site.host = QStringLiteral("example.org");
        m_site.user = QStringLiteral("writer");
        m_site.remoteFolder = QStringLiteral("/www");
        // Stores the site so that RunPublish can match a page under the site folder to it; a
        // failed write stops the test here.
        ASSERT_TRUE(sites().write(m_site));
    }

    SiteSettings::SiteStore sites() const
    {
        return SiteSettings::SiteStore(m_dir.path(QStringLiteral("sites")));
    }
    QString server() const { return m_dir.path(QStringLiteral("server")); }
    QString records() const { return m_dir.path(QStringLiteral("records")); }

    // Only leading arguments that start with "--" are taken as options; everything after the first
    // other argument becomes a project. Each flag is OR-ed in, so repeating one is harmless.
    RunResult run(QStringList arguments, const QByteArray& input = QByteArray(),
                  bool terminal = false)
    {
        BuildOptions options;
        options.publish = true;
        while (!arguments.isEmpty() && arguments.first().startsWith(QLatin1String("--"))) {
            const QString option = arguments.takeFirst();
            options.dryRun = options.dryRun || option == QLatin1String("--dry-run");
            options.acceptNewHost =
                options.acceptNewHost || option == QLatin1String("--accept-new-host");
            options.passwordStdin =
                options.passwordStdin || option == QLatin1String("--password-stdin");
            // Seven is the length of "--site=", so "--site=none" gives the site name "none".
            if (option.startsWith(QLatin1String("--site=")))
                options.site = option.mid(7);
        }
        options.projects = arguments;

        PublishServices services;
        // The factory reads newServer, password and dieAtOperation when RunPublish asks for a
        // transport, not when run() is called. Cases must therefore set these fields before
        // calling run().
        services.setup.makeTransport = [this, dryRun = options.dryRun](
                                           const RemoteEndpoint& endpoint, const QString& trust) {
            EXPECT_EQ(endpoint.host, m_site.host);
            // A dry run trusts servers in a copy of its own.
            EXPECT_EQ(trust == m_dir.path(QStringLiteral("trust")), !dryRun) << trust.toStdString();
            auto fake = std::make_unique<FakeTransport>(server());
            fake->newServer = newServer;
            fake->password = password;
            fake->dieAtOperation = dieAtOperation;
            // Counts transports created, which the failure table uses to tell whether a case
            // reached the server at all.
            ++transportsMade;
            return fake;
        };
        services.setup.makeSecretStore = [this] {
            // Each store gets a copy of storedSecrets, so changes made during a run do not affect
            // the fixture.
            auto store = std::make_unique<FakeSecretStore>();
            store->secrets = storedSecrets;
            return store;
        };
        services.setup.sitesFolder = m_dir.path(QStringLiteral("sites"));
        services.setup.recordFolder = records();
        services.setup.trustFolder = m_dir.path(QStringLiteral("trust"));
        // The input, output and error streams stay open until their text and the input position
        // have been read after RunPublish returns.
        Stream in(input);
        services.in = in.get();
        services.inIsTerminal = terminal;
        Stream out;
        Stream err;
        RunResult result;
        result.exitCode = RunPublish(options, out.get(), err.get(), services);
        result.out = out.text();
        result.err = err.text();
        result.inRead = in.position();
        return result;
    }

    TempDir m_dir;
    QString m_page;
    SiteSettings::Site m_site;
    std::optional<ServerIdentity> newServer;
    QString password;
    int dieAtOperation = 0;
    QHash<QString, QString> storedSecrets;
    int transportsMade = 0;
};

// The first run must find four files: the page, the stylesheet it links, the image it shows, and
// the background image named inside the stylesheet. After only a.png changes, the second run sends
// just that one file.
TEST_F(PublishRunTest, PublishesThePageAndItsFilesThenOnlyWhatChanged)
{
    const RunResult first = run({m_page});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    for (const char* line :
         {"公開先: diary (sftp://writer@example.org/www/)", "  新規  index.html (",
          "  新規  s.css (", "  新規  img/bg.png (", "  新規  img/a.png (", "送る予定: 4 件",
          "送信: /www/img/a.png", "送信 4 件、失敗 0 件"})
        EXPECT_TRUE(first.out.contains(QString::fromUtf8(line))) << line << "\n"
                                                                 << first.out.toStdString();
    EXPECT_TRUE(first.err.isEmpty()) << first.err.toStdString();
    EXPECT_EQ(filesBelow(server()).value(QStringLiteral("/www/img/bg.png")), "background");
    // Exactly four files means no temporary or extra file is left on the server after a successful
    // run.
    EXPECT_EQ(filesBelow(server()).size(), 4);

    m_dir.write(QStringLiteral("site/img/a.png"), "picture a, retouched");
    const RunResult second = run({m_page});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(second.out.contains(QStringLiteral("  同じ  index.html")));
    EXPECT_TRUE(second.out.contains(QStringLiteral("  変更  img/a.png")));
    EXPECT_TRUE(second.out.contains(QStringLiteral("送る予定: 1 件")));
    EXPECT_TRUE(second.out.contains(QStringLiteral("送信 1 件、失敗 0 件")));
    EXPECT_EQ(filesBelow(server()).value(QStringLiteral("/www/img/a.png")), "picture a, retouched");
}

TEST_F(PublishRunTest, DryRunShowsThePlanAndChangesNothing)
{
    ASSERT_EQ(run({m_page}).exitCode, 0);
    m_dir.write(QStringLiteral("site/img/a.png"), "changed here");
    // A server-side edit and a leftover temporary file are added so that a dry run has to leave
    // both untouched.
    m_dir.write(QStringLiteral("server/www/s.css"), "changed on the server");
    // A temporary file of an interrupted run stays until a real run.
    m_dir.write(QStringLiteral("server/www/.folvane-upload-0123abcd.tmp"), "partial");
    // Snapshots of the server and the records are compared with their state after the dry run; any
    // upload, cleanup or record update would make them differ.
    const auto serverBefore = filesBelow(server());
    const auto recordBefore = filesBelow(records());

    const RunResult dry = run({QStringLiteral("--dry-run"), m_page});
    EXPECT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    EXPECT_TRUE(dry.out.contains(QStringLiteral("  変更  img/a.png")));
    EXPECT_TRUE(dry.out.contains(QStringLiteral("  サーバー側で変更あり  s.css")));
    EXPECT_TRUE(dry.out.contains(QStringLiteral("送る予定: 1 件")));
    // The plan line "送る予定" does not contain "送信", so this check fails only if a send line or a
    // send summary is printed.
    EXPECT_FALSE(dry.out.contains(QStringLiteral("送信")));
    EXPECT_EQ(filesBelow(server()), serverBefore);
    EXPECT_EQ(filesBelow(records()), recordBefore);
}

TEST_F(PublishRunTest, NeverOverwritesAFileChangedOnTheServer)
{
    ASSERT_EQ(run({m_page}).exitCode, 0);
    m_dir.write(QStringLiteral("server/www/s.css"), "edited by someone else");
    m_dir.write(QStringLiteral("site/s.css"), "body{}");
    // The server copy differs from what the record remembers, so the stylesheet is reported and
    // skipped. The run still exits with 0.
    const RunResult again = run({m_page});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    // "body{}" is 6 bytes, which is the size shown for the local file that is not sent.
    EXPECT_TRUE(again.out.contains(
        QStringLiteral("  サーバー側で変更あり  s.css (6 バイト) 上書きしません")))
        << again.out.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("上書きしなかったファイル 1 件")));
    EXPECT_EQ(filesBelow(server()).value(QStringLiteral("/www/s.css")), "edited by someone else");
}

TEST_F(PublishRunTest, FailuresExitWithOne)
{
    // The connects field records whether the case is expected to create a transport before
    // failing.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QStringList arguments;
        QString message; // on standard error
        bool connects;
    };
    // A page in the temporary root, outside the site folder, so no stored site covers it.
    const QString outside = m_dir.write(QStringLiteral("elsewhere.html"), "<p>x</p>");
    const Case cases[] = {
        {"a preflight error sends nothing",
         [&] { m_dir.write(QStringLiteral("site/index.html"), R"(<img src="img/gone.png">)"); },
         {m_page},
         QStringLiteral("確認で error"),
         false},
        {"a page no site holds", [] {}, {outside}, QStringLiteral("公開先がありません"), false},
        {"an unknown site",
         [] {},
         {QStringLiteral("--site=none"), m_page},
         QStringLiteral("公開先が見つかりません: none"),
         false},
        {"a project without a page",
         [] {},
         {m_dir.path(QStringLiteral("missing.fvp"))},
         QStringLiteral("missing.fvp"),
         false},
        {"the server goes away",
         [&] { dieAtOperation = 2; },
         {m_page},
         QStringLiteral("接続が切れました"),
         true},
        {"the password is wrong",
         [&] { password = QStringLiteral("secret"); },
         {QStringLiteral("--password-stdin"), m_page},
         QStringLiteral("認証に失敗"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the files for each case; SetUp does not touch the fixture fields, so they are
        // reset by hand on the next lines.
        SetUp();
        dieAtOperation = 0;
        password.clear();
        transportsMade = 0;
        c.arrange();
        // Every case gets "wrong" on the input, but only a case with --password-stdin reads it. In
        // the wrong-password case it does not match the fake's "secret".
        const RunResult failed = run(c.arguments, "wrong\n");
        EXPECT_EQ(failed.exitCode, 1);
        EXPECT_TRUE(failed.err.contains(c.message)) << failed.err.toStdString();
        EXPECT_EQ(transportsMade > 0, c.connects);
        // An empty server is required only for failures before connecting, since a lost connection
        // may leave some files already sent.
        if (!c.connects) {
            EXPECT_TRUE(filesBelow(server()).isEmpty());
        }
    }
}

TEST_F(PublishRunTest, AsksOnlyOnATerminalAndTakesSecretsFromStdinOrTheStore)
{
    ServerIdentity identity;
    identity.host = m_site.host;
    identity.port = 22;
    identity.keyType = QStringLiteral("ED25519");
    identity.fingerprint = QStringLiteral("SHA256:abcdefghijklmnopqrstuvwxyz0123456789ABCDEFG");
    // The store key is built from the site name, host, user and kind, so a stored password is
    // found only for this exact site and account.
    const SecretKey key{m_site.name, m_site.host, m_site.user, SecretKind::Password};

    struct Case {
        const char* name;
        QStringList options;
        QByteArray input;
        bool terminal;
        bool stored;
        bool sent;
        bool readsInput;
    };
    // The readsInput field is true only where the run must consume input. A non-terminal input is
    // never read to answer the trust question, and a reply of "y" is not taken as "yes".
    const Case cases[] = {
        {"not a terminal: a new server is refused without asking",
         {},
         "yes\nsecret\n",
         false,
         true,
         false,
         false},
        {"--accept-new-host trusts it", {"--accept-new-host"}, "", false, true, true, false},
        {"a terminal: yes trusts it", {}, "yes\n", true, true, true, true},
        {"a terminal: anything else refuses", {}, "y\n", true, true, false, true},
        {"no stored password and not a terminal: nothing asked",
         {"--accept-new-host"},
         "secret\n",
         false,
         false,
         false,
         false},
        {"--password-stdin",
         {"--accept-new-host", "--password-stdin"},
         "secret\n",
         false,
         false,
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Every case meets the same unknown server, and the fake accepts only "secret" as the
        // password.
        newServer = identity;
        password = QStringLiteral("secret");
        storedSecrets.clear();
        if (c.stored)
            storedSecrets.insert(FakeSecretStore::keyOf(key), QStringLiteral("secret"));
        const RunResult result = run(c.options + QStringList{m_page}, c.input, c.terminal);
        EXPECT_EQ(result.exitCode, c.sent ? 0 : 1) << result.err.toStdString();
        EXPECT_EQ(filesBelow(server()).isEmpty(), !c.sent);
        // Shows whether a prompt or --password-stdin actually consumed the input, beyond whether
        // the run succeeded.
        EXPECT_EQ(result.inRead > 0, c.readsInput);
        // The fingerprint and key type appear on standard error in every case, including when
        // --accept-new-host trusts the server without asking.
        EXPECT_TRUE(result.err.contains(identity.fingerprint));
        EXPECT_TRUE(result.err.contains(QStringLiteral("ED25519")));
        // The password must never be echoed to either stream, whether it came from the store or
        // from the input.
        EXPECT_FALSE(result.out.contains(QStringLiteral("secret")));
        EXPECT_FALSE(result.err.contains(QStringLiteral("secret")));
    }
}

TEST_F(PublishRunTest, WarnsOfPlainFtpAndSaysWhenNoTransportIsBuiltIn)
{
    m_site.protocol = RemoteEndpoint::Protocol::Ftp;
    ASSERT_TRUE(sites().write(m_site));
    // Plain FTP still publishes with exit code 0; only a warning on standard error is expected.
    const RunResult ftp = run({m_page});
    EXPECT_EQ(ftp.exitCode, 0);
    EXPECT_TRUE(ftp.err.contains(QStringLiteral("FTP は暗号化されません")))
        << ftp.err.toStdString();

    // The services are built by hand because run() always supplies a FakeTransport. This factory
    // returns an empty pointer, and RunPublish must exit with 1 and say that no transport is built
    // in.
    BuildOptions options;
    options.publish = true;
    options.projects = {m_page};
    PublishServices services;
    services.setup.makeTransport = [](const RemoteEndpoint&, const QString&) {
        return std::unique_ptr<RemoteTransport>();
    };
    services.setup.sitesFolder = m_dir.path(QStringLiteral("sites"));
    services.setup.recordFolder = records();
    Stream out;
    Stream err;
    EXPECT_EQ(RunPublish(options, out.get(), err.get(), services), 1);
    EXPECT_TRUE(err.text().contains(QStringLiteral("組み込まれていません")))
        << err.text().toStdString();
}

} // namespace
