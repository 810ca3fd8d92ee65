// folvane: the desktop program. Everything after the program's name on the
// command line is the path of the project to open.
#include "core/AppServices.h"
#include "core/RecoveryCopies.h"
#include "core/basVariables.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/SecretDialogs.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "platform/editor/WebEngineStartup.h"
#include "ui/frmMain/frmMain.h"
#include "ui/frmSplash/frmSplash.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

namespace {

constexpr int kSplashMilliseconds = 1000;

const char kUsage[] = "使い方: folvane [プロジェクトファイル]\n"
                      "\n"
                      "Folvane はテンプレートからウェブページを作成する記事エディタです。\n"
                      "プロジェクトファイル (.fvp) を指定すると、そのプロジェクトを開きます。\n"
                      "指定しないときは前回使用したプロジェクトを開きます。\n"
                      "\n"
                      "  --help       この説明を表示して終了します\n"
                      "  --version    バージョンを表示して終了します\n";

// Answers --help and --version before any window exists. Returns true when
// the program should stop.
bool answerInformationRequest(int argc, char** argv)
{
    if (argc != 2)
        return false;
    const QByteArray argument(argv[1]);
    if (argument == "--help" || argument == "-h") {
        std::fputs(kUsage, stdout);
        return true;
    }
    if (argument == "--version") {
        std::printf("folvane %s\n", FOLVANE_VERSION);
        return true;
    }
    return false;
}

void loadJapaneseTranslations(QApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

QString userFilesFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    QDir().mkpath(folder);
    return folder;
}

void waitWhileProcessingEvents(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The project is read while the splash is up; a message of the start-up
// (a project that cannot be read, work to recover) waits until the splash
// has had its second and is gone, so nothing shows over or beside it.
class MessagesAfterSplash final : public MessageBoxes {
public:
    MessagesAfterSplash(MessageBoxes& boxes, std::function<void()> finishSplash)
        : m_boxes(boxes), m_finishSplash(std::move(finishSplash))
    {
    }

    MessageAnswer show(const QString& text, MessageIcon icon, MessageButtons buttons,
                       const QString& title = QString()) override
    {
        m_finishSplash();
        return m_boxes.show(text, icon, buttons, title);
    }

private:
    MessageBoxes& m_boxes;
    std::function<void()> m_finishSplash;
};

} // namespace

int main(int argc, char** argv)
{
    if (answerInformationRequest(argc, argv))
        return 0;
    WebEngineApplication app(argc, argv);
    const QString programName =
        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    QCoreApplication::setApplicationName(programName);
    QCoreApplication::setApplicationVersion(QStringLiteral(FOLVANE_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("folvane"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/folvane/icons/folvane.svg")));
    loadJapaneseTranslations(app);

    // The splash goes up first and stays one second in all; the window and
    // its editors are built, and the project is read into them, meanwhile.
    auto splash = std::make_unique<frmSplash>();
    splash->showAndPaint();
    QElapsedTimer splashShown;
    splashShown.start();
    const auto finishSplash = [&splash, &splashShown] {
        if (!splash)
            return;
        waitWhileProcessingEvents(
            std::max<int>(0, kSplashMilliseconds - static_cast<int>(splashShown.elapsed())));
        splash.reset();
    };

    QtMessageBoxes boxes;
    MessagesAfterSplash messages(boxes, finishSplash);
    QtFileDialogs dialogs;
    QtSecretDialogs secretDialogs;
    DesktopShell shell;
    SettingsStore settings(programName);
    AppServices services{messages,
                         dialogs,
                         secretDialogs,
                         shell,
                         settings,
                         QCoreApplication::applicationDirPath(),
                         userFilesFolder(),
                         RecoveryCopies::DefaultFolder(),
                         PublishingSetup::Desktop()};
    basVariables vars;

    frmMain window(vars, services);
    boxes.setParent(&window);
    dialogs.setParent(&window);
    secretDialogs.setParent(&window);

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    window.Form_Load(arguments.join(QLatin1Char(' ')), finishSplash);
    finishSplash();
    window.show();
    return app.exec();
}
