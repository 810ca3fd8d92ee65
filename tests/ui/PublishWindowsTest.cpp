// The site settings and publish windows against a fake server over a folder,
// with scripted message boxes and a recording shell.
#include "ui/frmPublish/WindowPrompts.h"
#include "ui/frmPublish/frmPublish.h"
#include "ui/frmSiteSettings/frmSiteSettings.h"

#include "core/AppServices.h"
#include "platform/SettingsStore.h"

#include "FakeTransport.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// The window's view of the fixture's keyring, which outlives every window.
class KeyringView : public SecretStore {
public:
    explicit KeyringView(FakeSecretStore& keyring) : m_keyring(keyring) {}
    bool available() const override { return m_keyring.available(); }
    std::optional<QString> lookup(const SecretKey& key) override { return m_keyring.lookup(key); }
    bool store(const SecretKey& key, const QString& secret) override
    {
        return m_keyring.store(key, secret);
    }
    void forget(const SecretKey& key) override { m_keyring.forget(key); }

private:
    // Held by reference, not owned. When a window destroys its view, the kept secrets stay in the
    // fixture's keyring, so a later window in the same test finds them.
    FakeSecretStore& m_keyring;
};

// The site references s.css and img/a.png. It is never written to the store; each test passes it
// straight to frmPublish. Every transport made is first passed through `arrange` and then recorded
// in `fakes`, so a test shapes the fake server by assigning `arrange` before it opens a window.
class PublishWindows : public ::testing::Test {
protected:
    PublishWindows()
    {
        QDir().mkpath(dir.path(QStringLiteral("site/img")));
        QDir().mkpath(dir.path(QStringLiteral("server/www")));
        page = dir.write(QStringLiteral("site/index.html"),
                         R"(<link rel="stylesheet" href="s.css"><img src="img/a.png">)");
        dir.write(QStringLiteral("site/s.css"), "body{}");
        dir.write(QStringLiteral("site/img/a.png"), "picture bytes");
        site.name = QStringLiteral("diary");
        site.localFolder = dir.path(QStringLiteral("site"));
        site.host = QStringLiteral("example.org");
        site.user = QStringLiteral("writer");
        site.remoteFolder = QStringLiteral("/www");
        site.siteUrl = QStringLiteral("https://example.org/~writer");
        services.publishing.sitesFolder = dir.path(QStringLiteral("sites"));
        services.publishing.recordFolder = dir.path(QStringLiteral("records"));
        services.publishing.trustFolder = dir.path(QStringLiteral("trust"));
        services.publishing.makeTransport = [this](const RemoteEndpoint&, const QString&) {
            auto fake = std::make_unique<FakeTransport>(dir.path(QStringLiteral("server")));
            // `arrange` is read each time a transport is made, so reassigning it affects only the
            // connections made afterwards.
            arrange(*fake);
            // Only the count of these pointers is read. The transports themselves belong to
            // whoever took the unique_ptr.
            fakes << fake.get();
            return fake;
        };
        services.publishing.makeSecretStore = [this] {
            return std::make_unique<KeyringView>(keyring);
        };
        // Notices return at once. Questions take whatever answer was last set with
        // messages.answer.
        messages.acceptAllNotices();
    }

    // Passes the one page and the site as it stands at the time of the call, so changes a test
    // makes to `site` beforehand take effect. Returns as soon as start() has run; planning may
    // still be going on, so callers wait for rows or for busy() to clear.
    std::unique_ptr<frmPublish> openPublish()
    {
        auto window = std::make_unique<frmPublish>(services, site, QStringList{page});
        window->show();
        window->start();
        return window;
    }
    // The path is relative to the server root, e.g. "www/s.css", and the file is read back as
    // UTF-8 text.
    QString server(const char* path) const
    {
        return QString::fromUtf8(
            TempDir::read(dir.path(QStringLiteral("server/")) + QLatin1String(path)));
    }

    // Opens the publish window and waits until it planned or failed.
    std::unique_ptr<frmPublish> publishAndWait()
    {
        auto window = openPublish();
        // EXPECT rather than ASSERT, so a timeout is recorded but the window is still returned for
        // the caller's checks.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->busy(); }, 10000));
        return window;
    }
    // Builds the same key the window stores under: site name, host, user and kind. The result is
    // empty when nothing was kept under it, which the tests use to mean "not kept".
    QString keptSecret(SecretKind kind) const
    {
        return keyring.secrets.value(
            FakeSecretStore::keyOf(SecretKey{site.name, site.host, site.user, kind}));
    }

    TempDir dir;
    ScriptedMessageBoxes messages;
    ScriptedFileDialogs dialogs;
    ScriptedSecretDialogs secretDialogs;
    FakeSecretStore keyring;
    RecordingShell shell;
    // A fresh UUID in the name gives each test its own settings, unaffected by earlier runs.
    SettingsStore settings{QStringLiteral("folvane-publish-") +
                           QUuid::createUuid().toString(QUuid::WithoutBraces)};
    // Declared after the scripted fakes and settings, so by member order those are already
    // constructed when services takes them.
    AppServices services{messages,
                         dialogs,
                         secretDialogs,
                         shell,
                         settings,
                         QStringLiteral("/opt/folvane/bin"),
                         dir.path(QStringLiteral("Documents"))};
    QString page;
    SiteSettings::Site site;
    // Does nothing by default, which leaves the fake server with its defaults.
    std::function<void(FakeTransport&)> arrange = [](FakeTransport&) {};
    QList<FakeTransport*> fakes;
};

// The plan has three rows: index.html, s.css and img/a.png. s.css already exists on the server
// although nothing was ever sent, so its row is the only checkable one and starts unticked.
// Publishing sends just the two ticked files, and the server's s.css keeps its text.
TEST_F(PublishWindows, PlansPublishesAndOpensThePublishedPage)
{
    // s.css was changed on the server since we sent it: shown, not ticked.
    dir.write(QStringLiteral("server/www/s.css"), "edited on the server");
    auto window = openPublish();
    QTRY_COMPARE_WITH_TIMEOUT(window->trvPlan()->topLevelItemCount(), 3, 10000);
    EXPECT_FALSE(window->busy());

    const QTreeWidget* plan = window->trvPlan();
    const QStringList states{"新規", "サーバー側で変更あり", "新規"};
    for (int i = 0; i < 3; ++i) {
        const QTreeWidgetItem* row = plan->topLevelItem(i);
        EXPECT_EQ(row->text(0), states[i]) << i;
        EXPECT_EQ(bool(row->flags() & Qt::ItemIsUserCheckable), i == 1) << i;
        EXPECT_EQ(row->checkState(0), i == 1 ? Qt::Unchecked : Qt::Checked) << i;
    }
    EXPECT_EQ(plan->topLevelItem(1)->text(1), QStringLiteral("s.css"));

    QString summary;
    QObject::connect(window.get(), &frmPublish::published,
                     [&summary](const QString& text) { summary = text; });
    window->cmdPublish()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!summary.isEmpty(), 10000);
    EXPECT_EQ(summary, QStringLiteral("公開: diary に 2 件送りました。"));
    EXPECT_EQ(server("www/index.html"), QString::fromUtf8(TempDir::read(page)));
    EXPECT_EQ(server("www/img/a.png"), QStringLiteral("picture bytes"));
    EXPECT_EQ(server("www/s.css"), QStringLiteral("edited on the server"));
    // The byte bar reaches its maximum, while the file bar stops at 2 because s.css was left out.
    EXPECT_EQ(window->prgBytes()->value(), window->prgBytes()->maximum());
    EXPECT_EQ(window->prgFiles()->value(), 2);

    ASSERT_TRUE(window->cmdOpenPage()->isEnabled());
    window->cmdOpenPage()->click();
    ASSERT_EQ(shell.calls.size(), 1);
    EXPECT_EQ(shell.calls[0].path, QStringLiteral("https://example.org/~writer/index.html"));
}

// The first publish leaves a record of what was sent. The second plan is compared against that
// record and against the server, which gives four different states.
TEST_F(PublishWindows, ASecondPlanShowsEveryStateAgainstWhatWasSent)
{
    // The manual's picture of this window has the program's Japanese buttons.
    const QByteArray screenshots = qgetenv("FOLVANE_SCREENSHOTS");
    // Qt's own qtbase translations turn the standard buttons Japanese. They are loaded only when a
    // screenshot folder is named and the file is found, so normal runs stay untranslated.
    QTranslator japanese;
    if (!screenshots.isEmpty() &&
        japanese.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&japanese);

    site.name = QStringLiteral("日記");
    const auto writePage = [this](const char* pictures) {
        dir.write(QStringLiteral("site/index.html"),
                  QByteArray(R"(<link rel="stylesheet" href="style.css">)") + pictures);
    };
    writePage(R"(<img src="img/sakura.jpg">)");
    dir.write(QStringLiteral("site/style.css"), QByteArray(2481, 'c'));
    dir.write(QStringLiteral("site/img/sakura.jpg"), QByteArray(184320, 'j'));
    {
        auto first = publishAndWait();
        first->cmdPublish()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!first->summary().isEmpty(), 10000);
    }
    // Since then: the page changed here, the style sheet on the server, and
    // the page shows a new picture.
    writePage(R"(<img src="img/sakura.jpg"><img src="img/tulip.jpg">)");
    dir.write(QStringLiteral("site/img/tulip.jpg"), QByteArray(96512, 'j'));
    dir.write(QStringLiteral("server/www/style.css"), "body{color:red}");
    auto window = publishAndWait();
    const QTreeWidget* plan = window->trvPlan();
    ASSERT_EQ(plan->topLevelItemCount(), 4);
    // index.html changed here, style.css changed on the server, sakura.jpg matches the record, and
    // tulip.jpg was never sent.
    const QStringList states{"変更", "サーバー側で変更あり", "同じ", "新規"};
    const QStringList files{"index.html", "style.css", "img/sakura.jpg", "img/tulip.jpg"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(plan->topLevelItem(i)->text(0), states[i]) << i;
        EXPECT_EQ(plan->topLevelItem(i)->text(1), files[i]) << i;
        // Sent: what changed here; the server's change waits for a tick.
        EXPECT_EQ(plan->topLevelItem(i)->checkState(0),
                  i == 0 || i == 3 ? Qt::Checked : Qt::Unchecked)
            << i;
    }

    if (!screenshots.isEmpty()) {
        window->resize(600, 330);
        QApplication::processEvents();
        window->grab().save(QString::fromLocal8Bit(screenshots) +
                            QStringLiteral("/publishplan.png"));
    }
    // Removed before `japanese` goes out of scope. When it was never installed, the call does
    // nothing.
    QCoreApplication::removeTranslator(&japanese);
}

TEST_F(PublishWindows, TheUserMayOverwriteAFileChangedOnTheServer)
{
    dir.write(QStringLiteral("server/www/s.css"), "edited on the server");
    auto window = openPublish();
    QTRY_COMPARE_WITH_TIMEOUT(window->trvPlan()->topLevelItemCount(), 3, 10000);
    // Row 1 is s.css. Ticking it makes the publish overwrite the server's edit with the local
    // "body{}".
    window->trvPlan()->topLevelItem(1)->setCheckState(0, Qt::Checked);
    window->cmdPublish()->click();
    QTRY_COMPARE_WITH_TIMEOUT(server("www/s.css"), QStringLiteral("body{}"), 10000);
    // Waits for the upload to end so the window is not destroyed mid-transfer.
    QTRY_VERIFY_WITH_TIMEOUT(!window->busy(), 10000);
}

TEST_F(PublishWindows, CancelStopsTheUploadAndTheWindowStaysUsable)
{
    frmPublish* shown = nullptr;
    // With one-byte chunks, onBytes fires for every byte. index.html is 57 bytes, so the 60th byte
    // is the third of s.css, the second file sent.
    arrange = [&shown](FakeTransport& fake) {
        fake.chunkSize = 1;
        // The user clicks キャンセル while the second file is on its way.
        fake.onBytes = [&shown](qint64 bytes) {
            if (bytes == 60)
                QMetaObject::invokeMethod(shown->cmdCancel(), &QPushButton::click,
                                          Qt::BlockingQueuedConnection);
        };
    };
    auto window = openPublish();
    shown = window.get();
    QTRY_COMPARE_WITH_TIMEOUT(window->trvPlan()->topLevelItemCount(), 3, 10000);
    QString summary;
    QObject::connect(window.get(), &frmPublish::published,
                     [&summary](const QString& text) { summary = text; });
    window->cmdPublish()->click();
    // Cancel is enabled as soon as the upload starts.
    EXPECT_TRUE(window->cmdCancel()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!summary.isEmpty(), 10000);
    EXPECT_TRUE(summary.contains(QStringLiteral("キャンセル"))) << summary.toStdString();
    // The file that was stopped, named as the plan names it.
    EXPECT_TRUE(window->lblStatus()->text().contains(QStringLiteral("\ns.css: ")))
        << window->lblStatus()->text().toStdString();
    // The file finished before the cancel stays on the server; the interrupted s.css leaves no
    // file behind.
    EXPECT_EQ(server("www/index.html"), QString::fromUtf8(TempDir::read(page)));
    EXPECT_FALSE(QFileInfo::exists(dir.path(QStringLiteral("server/www/s.css"))));
    EXPECT_FALSE(window->busy());
    EXPECT_FALSE(window->cmdCancel()->isEnabled());
}

// The missing picture is found from the local files during start(). No transport is made, which is
// checked right away, without waiting.
TEST_F(PublishWindows, PreflightErrorsStopBeforeAnyConnection)
{
    dir.write(QStringLiteral("site/index.html"), R"(<img src="img/missing.png">)");
    auto window = openPublish();
    EXPECT_TRUE(fakes.isEmpty());
    ASSERT_EQ(window->lstProblems()->count(), 1);
    EXPECT_TRUE(window->lstProblems()->item(0)->text().contains(QStringLiteral("見つからない")));
    EXPECT_TRUE(window->lstProblems()->item(0)->text().contains(QStringLiteral("img/missing.png")));
    EXPECT_FALSE(window->cmdPublish()->isEnabled());
}

TEST_F(PublishWindows, AskesAboutANewServerAndRefusesAChangedKey)
{
    // The fake reports this identity as a server not seen before. The fingerprint only has to
    // appear in the question text.
    ServerIdentity identity;
    identity.host = site.host;
    identity.port = 22;
    identity.keyType = QStringLiteral("RSA");
    identity.fingerprint = QStringLiteral("SHA256:0123456789abcdefghijklmnopqrstuvwxyzABCDEFG");
    arrange = [&](FakeTransport& fake) { fake.newServer = identity; };
    // With No, the window neither plans nor connects further, so the plan stays empty.
    messages.answer(MessageAnswer::No);
    auto refused = openPublish();
    QTRY_VERIFY_WITH_TIMEOUT(!refused->busy(), 10000);
    ASSERT_GE(messages.calls.size(), 1);
    EXPECT_EQ(messages.calls[0].text, WindowPrompts::NewServerQuestion(identity));
    EXPECT_TRUE(messages.calls[0].text.contains(identity.fingerprint));
    EXPECT_TRUE(messages.calls[0].text.contains(QStringLiteral("RSA")));
    EXPECT_EQ(messages.calls[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(refused->trvPlan()->topLevelItemCount(), 0);

    messages.calls.clear();
    // With Yes, the same identity is accepted and the plan arrives.
    messages.answer(MessageAnswer::Yes);
    auto accepted = openPublish();
    QTRY_COMPARE_WITH_TIMEOUT(accepted->trvPlan()->topLevelItemCount(), 3, 10000);

    // A key that changed: the transport refuses, the window only tells.
    messages.calls.clear();
    // This replaces the earlier arrange, so the third transport fails while opening instead of
    // presenting a new server.
    arrange = [](FakeTransport& fake) {
        fake.openFailure = TransportError{TransportError::Kind::HostKeyChanged,
                                          QStringLiteral("サーバーの鍵が変わっています。")};
    };
    auto changed = openPublish();
    QTRY_VERIFY_WITH_TIMEOUT(!changed->busy(), 10000);
    ASSERT_EQ(messages.calls.size(), 1);
    // A changed key gets only an OK notice carrying the transport's own text, never a question
    // that could accept it.
    EXPECT_EQ(messages.calls[0].buttons, MessageButtons::OK);
    EXPECT_EQ(messages.calls[0].text, QStringLiteral("サーバーの鍵が変わっています。"));
    EXPECT_FALSE(changed->cmdPublish()->isEnabled());
}

TEST_F(PublishWindows, PlainFtpIsWarnedOfEachTime)
{
    // Each window opened in the loop warns once; the warning is not remembered between windows.
    site.protocol = RemoteEndpoint::Protocol::Ftp;
    for (int run = 0; run < 2; ++run) {
        messages.calls.clear();
        auto window = openPublish();
        QTRY_COMPARE_WITH_TIMEOUT(window->trvPlan()->topLevelItemCount(), 3, 10000);
        ASSERT_EQ(messages.calls.size(), 1) << run;
        EXPECT_EQ(messages.calls[0].text, SiteSettings::PlainFtpWarning());
    }
}

TEST_F(PublishWindows, ATypedPasswordIsKeptAndAWrongOneAskedAgain)
{
    QString serverPassword = QStringLiteral("s3cret");
    // Captured by reference, so changing serverPassword later changes what every transport made
    // afterwards accepts.
    arrange = [&serverPassword](FakeTransport& fake) { fake.password = serverPassword; };
    // Two answers are queued. The fake rejects "wrong", which produces the second dialog carrying
    // the wrong-secret problem.
    secretDialogs.type(QStringLiteral("wrong"));
    secretDialogs.type(QStringLiteral("s3cret"));
    auto first = publishAndWait();
    EXPECT_EQ(first->trvPlan()->topLevelItemCount(), 3);
    ASSERT_EQ(secretDialogs.calls.size(), 2);
    const SecretRequest& asked = secretDialogs.calls[0].request;
    EXPECT_EQ(asked.prompt, QStringLiteral("writer@example.org のパスワード:"));
    EXPECT_TRUE(asked.problem.isEmpty());
    // No keep box for a password: when accepted, it goes to the keyring without asking.
    EXPECT_TRUE(asked.keepCaption.isEmpty());
    EXPECT_EQ(secretDialogs.calls[1].request.problem,
              WindowPrompts::WrongSecretProblem(SecretKind::Password));
    // Asked on the UI thread although the connection runs on its own.
    for (const ScriptedSecretDialogs::Call& call : secretDialogs.calls)
        EXPECT_EQ(call.thread, qApp->thread());
    EXPECT_EQ(keptSecret(SecretKind::Password), QStringLiteral("s3cret"));

    // Next time the keyring answers; nobody is asked.
    secretDialogs.calls.clear();
    auto second = publishAndWait();
    EXPECT_EQ(second->trvPlan()->topLevelItemCount(), 3);
    EXPECT_TRUE(secretDialogs.calls.isEmpty());

    // The password changed on the server: the kept one is refused, the user
    // is told and asked, and the new one replaces it.
    serverPassword = QStringLiteral("changed");
    // The kept "s3cret" is tried first and refused, so exactly one dialog is shown, already marked
    // with the problem.
    secretDialogs.type(QStringLiteral("changed"));
    auto third = publishAndWait();
    EXPECT_EQ(third->trvPlan()->topLevelItemCount(), 3);
    ASSERT_EQ(secretDialogs.calls.size(), 1);
    EXPECT_EQ(secretDialogs.calls[0].request.problem,
              WindowPrompts::WrongSecretProblem(SecretKind::Password));
    EXPECT_EQ(keptSecret(SecretKind::Password), QStringLiteral("changed"));
}

TEST_F(PublishWindows, WrongPasswordsEndWithTheServersMessageAndNothingKept)
{
    // None of the three queued answers match "s3cret", so all three are asked. The window then
    // shows the server's message both as a notice and in the status label, and keeps nothing.
    arrange = [](FakeTransport& fake) { fake.password = QStringLiteral("s3cret"); };
    for (const char* typed : {"one", "two", "three"})
        secretDialogs.type(QString::fromLatin1(typed));
    auto window = publishAndWait();
    EXPECT_EQ(secretDialogs.calls.size(), 3);
    ASSERT_EQ(messages.calls.size(), 1);
    EXPECT_EQ(messages.calls[0].text, QStringLiteral("認証に失敗しました。"));
    EXPECT_EQ(window->lblStatus()->text(), QStringLiteral("認証に失敗しました。"));
    EXPECT_EQ(window->trvPlan()->topLevelItemCount(), 0);
    EXPECT_TRUE(keyring.secrets.isEmpty());

    // Cancel in the dialog stops at once.
    messages.calls.clear();
    secretDialogs.calls.clear();
    // A cancelled dialog ends the connection after the one dialog; nothing is retried or kept.
    secretDialogs.cancel();
    auto cancelled = publishAndWait();
    EXPECT_EQ(secretDialogs.calls.size(), 1);
    EXPECT_EQ(cancelled->trvPlan()->topLevelItemCount(), 0);
    EXPECT_TRUE(keyring.secrets.isEmpty());
}

TEST_F(PublishWindows, SecretsAreKeptOnlyWhereTheKeyringRunsAndPassphrasesWhenAsked)
{
    // offered means the dialog shows the keep box; kept means the secret is in the keyring after
    // the first run. A password is kept whenever the keyring runs. A passphrase gets the box only
    // with a running keyring, and is kept only when ticked.
    struct Case {
        const char* name;
        SecretKind kind;
        bool keyringRunning;
        bool tick; // the keep box, where there is one
        bool offered;
        bool kept;
    };
    const Case cases[] = {
        {"password, keyring", SecretKind::Password, true, false, false, true},
        {"password, no keyring", SecretKind::Password, false, false, false, false},
        {"passphrase ticked", SecretKind::KeyPassphrase, true, true, true, true},
        {"passphrase not ticked", SecretKind::KeyPassphrase, true, false, true, false},
        {"passphrase, no keyring", SecretKind::KeyPassphrase, false, true, false, false},
    };
    // A key file makes the passphrase prompt name it, and it is used in every case.
    site.keyFile = QStringLiteral("/home/writer/.ssh/id_ed25519");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keyring.secrets.clear();
        keyring.running = c.keyringRunning;
        // Depending on the case, the fake requires either a password or a key passphrase, always
        // "open sesame".
        arrange = [&c](FakeTransport& fake) {
            (c.kind == SecretKind::Password ? fake.password : fake.passphrase) =
                QStringLiteral("open sesame");
        };
        for (int run = 1; run <= 2; ++run) {
            secretDialogs.calls.clear();
            // The second run is asked again only when the first run kept nothing.
            const bool asked = run == 1 || !c.kept;
            if (asked)
                secretDialogs.type(QStringLiteral("open sesame"), c.tick);
            auto window = publishAndWait();
            EXPECT_EQ(window->trvPlan()->topLevelItemCount(), 3) << run;
            ASSERT_EQ(secretDialogs.calls.size(), asked ? 1 : 0) << run;
            if (!asked)
                continue;
            const SecretRequest& request = secretDialogs.calls[0].request;
            EXPECT_EQ(request.prompt, c.kind == SecretKind::Password
                                          ? QStringLiteral("writer@example.org のパスワード:")
                                          : QStringLiteral("/home/writer/.ssh/id_ed25519 "
                                                           "のパスフレーズ:"));
            EXPECT_EQ(request.keepCaption,
                      c.offered ? WindowPrompts::KeepPassphraseCaption() : QString());
        }
        EXPECT_EQ(keptSecret(c.kind), c.kept ? QStringLiteral("open sesame") : QString());
        // Exactly one secret at most is kept per case, since the keyring is cleared at the start
        // of each case.
        EXPECT_EQ(keyring.secrets.size(), c.kept ? 1 : 0);
    }
}

TEST_F(PublishWindows, TheConnectionTestRunsWhileTheWindowStaysResponsive)
{
    QSemaphore opened;
    QSemaphore release;
    QThread* connectionThread = nullptr;
    // onOpen runs on the connection thread and holds it for up to 10 s on `release`. This lets the
    // test check the window while a connection is in progress.
    arrange = [&](FakeTransport& fake) {
        fake.password = QStringLiteral("s3cret");
        fake.onOpen = [&] {
            connectionThread = QThread::currentThread();
            opened.release();
            // Waits as on a slow server, until the window has shown it lives.
            release.tryAcquire(1, 10000);
        };
    };
    frmSiteSettings window(services);
    window.show();
    window.txtHost()->setText(site.host);
    window.txtUser()->setText(site.user);
    window.txtRemoteFolder()->setText(QStringLiteral("/www"));
    secretDialogs.type(QStringLiteral("s3cret"));
    window.cmdTest()->click();
    // Once `opened` is released, the connection thread is inside open, so the checks that follow
    // happen while it is held.
    ASSERT_TRUE(opened.tryAcquire(1, 10000));
    EXPECT_TRUE(window.testing());
    EXPECT_FALSE(window.cmdTest()->isEnabled());
    // The window takes input while the server keeps it waiting, and a second
    // click does not start a second connection.
    QTest::keyClicks(window.txtName(), QStringLiteral("diary"));
    EXPECT_EQ(window.txtName()->text(), QStringLiteral("diary"));
    window.cmdTest()->click();
    bool timerRan = false;
    // A zero-delay timer fires only if the UI thread's event loop is turning, showing that it is
    // not blocked by the connection.
    QTimer::singleShot(0, [&] { timerRan = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return timerRan; }, 5000));
    // Closing now does not close: the test is cancelled first.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    release.release();
    QTRY_VERIFY_WITH_TIMEOUT(!window.testing(), 10000);
    // Only one transport was made, so the second click started nothing. It ran on a thread other
    // than the UI thread, while the password dialog ran on the UI thread.
    EXPECT_EQ(fakes.size(), 1);
    EXPECT_NE(connectionThread, qApp->thread());
    ASSERT_EQ(secretDialogs.calls.size(), 1);
    EXPECT_EQ(secretDialogs.calls[0].thread, qApp->thread());
    ASSERT_EQ(messages.calls.size(), 1);
    EXPECT_EQ(messages.calls[0].text, QStringLiteral("接続できました。"));
    EXPECT_TRUE(window.cmdTest()->isEnabled());
}

TEST_F(PublishWindows, TheConnectionTestWarnsOfPlainFtpEachTime)
{
    frmSiteSettings window(services);
    window.show();
    // Index 2 is the entry that raises the plain-FTP warning.
    window.cboProtocol()->setCurrentIndex(2);
    // "/nowhere" does not exist under the server folder. The connection succeeds, but the second
    // message reports the missing folder with the "connected, but" wording.
    window.txtRemoteFolder()->setText(QStringLiteral("/nowhere"));
    for (int run = 0; run < 2; ++run) {
        messages.calls.clear();
        window.cmdTest()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.testing(), 10000);
        ASSERT_EQ(messages.calls.size(), 2) << run;
        EXPECT_EQ(messages.calls[0].text, SiteSettings::PlainFtpWarning());
        EXPECT_TRUE(messages.calls[1].text.startsWith(QStringLiteral("接続できましたが")));
    }
}

TEST_F(PublishWindows, SiteSettingsAddChangeTestAndRemoveASite)
{
    frmSiteSettings window(services);
    window.show();
    EXPECT_EQ(window.lstSites()->count(), 0);
    window.txtName()->setText(QStringLiteral("日記"));
    window.txtLocalFolder()->setText(site.localFolder);
    // Index 1 is saved as Ftps, as the read-back below shows.
    window.cboProtocol()->setCurrentIndex(1);
    window.txtHost()->setText(QStringLiteral("example.org"));
    window.spnPort()->setValue(2121);
    window.txtUser()->setText(QStringLiteral("writer"));
    window.txtRemoteFolder()->setText(QStringLiteral("/www"));
    window.cmdSave()->click();
    ASSERT_EQ(window.lstSites()->count(), 1);
    const SiteSettings::SiteStore store(services.publishing.sitesFolder);
    auto saved = store.read(QStringLiteral("日記"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->protocol, RemoteEndpoint::Protocol::Ftps);
    EXPECT_EQ(saved->port, 2121);

    // Renamed and changed: the old file goes, the new one holds the change.
    window.txtName()->setText(QStringLiteral("blog"));
    window.txtHost()->setText(QStringLiteral("new.example.org"));
    window.cmdSave()->click();
    EXPECT_EQ(store.names(), QStringList{QStringLiteral("blog")});
    EXPECT_EQ(store.read(QStringLiteral("blog"))->host, QStringLiteral("new.example.org"));

    messages.calls.clear();
    // With the default transport, the saved "/www" exists under the server folder, so the test
    // reports a plain success.
    window.cmdTest()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.testing(), 10000);
    ASSERT_EQ(messages.calls.size(), 1);
    EXPECT_EQ(messages.calls[0].text, QStringLiteral("接続できました。"));

    // Remove asks first: No leaves the stored site alone, while Yes deletes it and empties the
    // list.
    messages.answer(MessageAnswer::No);
    window.cmdRemove()->click();
    EXPECT_EQ(store.names(), QStringList{QStringLiteral("blog")});
    messages.answer(MessageAnswer::Yes);
    window.cmdRemove()->click();
    EXPECT_TRUE(store.names().isEmpty());
    EXPECT_EQ(window.lstSites()->count(), 0);
}

} // namespace
