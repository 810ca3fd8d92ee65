// Programs started by the program take nothing of it along: no descriptor,
// no session, no signal setting, none of its or its tests' variables.
#include "platform/ProcessLauncher.h"

#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray readProcFile(qint64 pid, const char* name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A field of /proc/PID/status, such as "SigIgn".
QByteArray statusField(qint64 pid, const QByteArray& field)
{
    for (const QByteArray& line : readProcFile(pid, "status").split('\n')) {
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).trimmed();
    }
    return QByteArray();
}

// The variables of the test process that a started program must not get,
// and one of the user's that it must get byte for byte.
class ProgramEnvironment {
public:
    ProgramEnvironment()
    {
        for (const char* name : {"QTWEBENGINE_CHROMIUM_FLAGS", "QTWEBENGINE_DISABLE_SANDBOX",
                                 "QT_QPA_PLATFORM", "QT_XCB_GL_INTEGRATION", "FOLVANE_TEST_MARK"})
            set(name, "1");
        set("LAUNCH_USER_SETTING", kUserValue);
    }
    ~ProgramEnvironment()
    {
        for (const auto& [name, value] : m_saved) {
            if (value.isNull())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), value);
        }
    }

    static constexpr char kUserValue[] = "a b=\xff\xfe $(x)";

private:
    void set(const char* name, const QByteArray& value)
    {
        m_saved.push_back({name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray()});
        qputenv(name, value);
    }
    std::vector<std::pair<QByteArray, QByteArray>> m_saved;
};

// A descriptor, a pipe and an ignored, blocked signal that a careless launch
// would hand on.
class ProgramState {
public:
    ProgramState(const QString& file)
    {
        m_file = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT, 0600);
        if (::pipe(m_pipe) != 0)
            m_pipe[0] = m_pipe[1] = -1;
        m_oldPipeSignal = ::signal(SIGPIPE, SIG_IGN);
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGUSR1);
        ::pthread_sigmask(SIG_BLOCK, &blocked, &m_oldMask);
    }
    ~ProgramState()
    {
        ::pthread_sigmask(SIG_SETMASK, &m_oldMask, nullptr);
        ::signal(SIGPIPE, m_oldPipeSignal);
        for (int fd : {m_file, m_pipe[0], m_pipe[1]}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    bool isReady() const { return m_file >= 0 && m_pipe[0] >= 0; }

private:
    int m_file = -1;
    int m_pipe[2] = {-1, -1};
    sighandler_t m_oldPipeSignal = SIG_DFL;
    sigset_t m_oldMask;
};

TEST(ProcessLauncher, AStartedProgramTakesNothingOfOursAlong)
{
    TempDir dir;
    const ProgramEnvironment environment;
    const ProgramState state(dir.path(QStringLiteral("open-file")));
    ASSERT_TRUE(state.isReady());

    const qint64 pid =
        ProcessLauncher::startDetached(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_GT(pid, 0);
    struct Stop {
        qint64 pid;
        ~Stop() { ::kill(pid_t(pid), SIGKILL); }
    } stop{pid};

    // The program itself, exec'd by the time the launcher returns.
    EXPECT_EQ(readProcFile(pid, "cmdline"), QByteArray("sleep\0"
                                                       "30\0",
                                                       9));

    // 0, 1 and 2 on /dev/null, nothing else, once the program has put away
    // the files it reads as it starts (its locale's).
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    const QStringList standard = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
    QStringList open;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            open = fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name);
            return open == standard;
        },
        5000))
        << open.join(u' ').toStdString();
    for (const QString& fd : open)
        EXPECT_EQ(QFile::symLinkTarget(fds.filePath(fd)).toStdString(), "/dev/null")
            << fd.toStdString();

    // A session of its own, and no child of ours: nothing here has to reap it.
    EXPECT_NE(::getsid(pid_t(pid)), ::getsid(0));
    EXPECT_NE(statusField(pid, "PPid"), QByteArray::number(::getpid()));

    // Default signal handling.
    EXPECT_EQ(statusField(pid, "SigIgn"), QByteArray("0000000000000000"));
    EXPECT_EQ(statusField(pid, "SigBlk"), QByteArray("0000000000000000"));

    // The user's variables, not the engine's, the platform's or the tests'.
    const QByteArrayList variables = readProcFile(pid, "environ").split('\0');
    EXPECT_TRUE(
        variables.contains(QByteArray("LAUNCH_USER_SETTING=") + ProgramEnvironment::kUserValue));
    EXPECT_TRUE(variables.contains(QByteArray("HOME=") + qgetenv("HOME")));
    for (const QByteArray& variable : variables) {
        for (const char* foreign :
             {"QTWEBENGINE", "QT_QPA_PLATFORM=", "QT_XCB_GL_INTEGRATION=", "FOLVANE_"})
            EXPECT_FALSE(variable.startsWith(foreign)) << variable.toStdString();
    }

    // The process that started it has been reaped: no child of ours is left
    // ended and unwaited for.
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        ASSERT_TRUE(children.open(QIODevice::ReadOnly));
        for (const QByteArray& child : children.readAll().split(' ')) {
            if (child.trimmed().isEmpty())
                continue;
            EXPECT_NE(statusField(child.trimmed().toLongLong(), "State").left(1), "Z")
                << "child " << child.toStdString();
        }
    }
}

TEST(ProcessLauncher, AProgramThatCannotStartIsReportedAsNotStarted)
{
    TempDir dir;
    const QString notExecutable = dir.write(QStringLiteral("page.html"), "<html></html>");
    const QString noInterpreter = dir.write(QStringLiteral("broken"), "#!/no/such/interpreter\n");
    QFile::setPermissions(noInterpreter, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const struct {
        const char* name;
        QString program;
    } cases[] = {
        {"missing file", dir.path(QStringLiteral("missing"))},
        {"not executable", notExecutable},
        {"interpreter missing", noInterpreter},
        {"a folder", dir.path()},
        {"not on PATH", QStringLiteral("folvane-no-such-program")},
        {"no name", QString()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ProcessLauncher::startDetached(row.program, {}), 0);
        EXPECT_FALSE(ProcessLauncher::runForOutput(row.program, {}, 5000));
    }
}

TEST(ProcessLauncher, RunForOutputHandsTheArgumentsOverAndReadsTheAnswer)
{
    const ProgramEnvironment environment;
    // Shell characters in an argument are data: the vector is never a
    // command string.
    const QString odd = QStringLiteral("a b; $(touch x) \"q\" 日本");
    const std::optional<QByteArray> echoed = ProcessLauncher::runForOutput(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("printf '%s|' \"$@\"; echo >&2 hidden"),
         QStringLiteral("sh"), odd, QString()},
        5000);
    ASSERT_TRUE(echoed);
    EXPECT_EQ(QString::fromUtf8(*echoed), odd + QStringLiteral("||"));

    // The same setting as a started program: standard input and error on
    // /dev/null, output to us, nothing else open, no variable of ours.
    const std::optional<QByteArray> inside = ProcessLauncher::runForOutput(
        QStringLiteral("sh"),
        {QStringLiteral("-c"),
         QStringLiteral("ls -l /proc/$$/fd | awk 'NR > 1 { print $9, $11 }'; "
                        "env | grep -c -e '^QTWEBENGINE' -e '^FOLVANE_' -e '^QT_QPA_PLATFORM=' "
                        "|| true")},
        5000);
    ASSERT_TRUE(inside);
    const QList<QByteArray> lines = inside->trimmed().split('\n');
    ASSERT_EQ(lines.size(), 4) << inside->toStdString();
    EXPECT_EQ(lines[0], "0 /dev/null");
    EXPECT_TRUE(lines[1].startsWith("1 pipe:")) << lines[1].toStdString();
    EXPECT_EQ(lines[2], "2 /dev/null");
    EXPECT_EQ(lines[3], "0") << "variables of ours in the environment";

    EXPECT_FALSE(ProcessLauncher::runForOutput(QStringLiteral("false"), {}, 5000))
        << "a failed program gives no answer";
    EXPECT_FALSE(
        ProcessLauncher::runForOutput(QStringLiteral("sleep"), {QStringLiteral("30")}, 300))
        << "a program that takes too long is given up";
}

TEST(ProcessLauncher, TheEnvironmentLosesOnlyTheProgramsOwnVariables)
{
    const QByteArray odd = QByteArray("ODD=\xff\x01 x=y");
    const QByteArrayList ours = {
        "HOME=/home/me",
        "PATH=/usr/bin:/bin",
        "DISPLAY=:0",
        "LANG=ja_JP.UTF-8",
        "XDG_CONFIG_HOME=/home/me/.config",
        "QT_SCALE_FACTOR=2",
        "QT_QUICK_BACKEND=software",
        odd,
        "EMPTY=",
        "QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu",
        "QTWEBENGINE_DISABLE_SANDBOX=1",
        "QTWEBENGINEPROCESS_PATH=/usr/lib/qt6/libexec/QtWebEngineProcess",
        "QT_QPA_PLATFORM=offscreen",
        "QT_XCB_GL_INTEGRATION=none",
        "CHROME_DEVEL_SANDBOX=/usr/lib/chrome-sandbox",
        "FOLVANE_PROGRAM=/build/folvane",
        "FOLVANE_DESKTOP_ARTIFACTS=/build/failures",
        "=no name",
        "NOEQUALS",
    };
    const QByteArrayList expected = {
        "HOME=/home/me",
        "PATH=/usr/bin:/bin",
        "DISPLAY=:0",
        "LANG=ja_JP.UTF-8",
        "XDG_CONFIG_HOME=/home/me/.config",
        "QT_SCALE_FACTOR=2",
        "QT_QUICK_BACKEND=software",
        odd,
        "EMPTY=",
    };
    EXPECT_EQ(ProcessLauncher::childEnvironment(ours), expected);
}

} // namespace
