#include "ProcessLauncher.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ProcessLauncher {

namespace {

// What a process between fork and exec tells the launcher through its pipe.
// A message is smaller than PIPE_BUF, so two writers never mix theirs.
struct Report {
    enum Kind : int { Started, Failed } kind;
    int value; // the started process's id, or the errno of the failure
};

// Both ends of a pipe that closes on exec, above the standard descriptors so
// that putting /dev/null on 0, 1 and 2 in the child never hits them.
class Pipe {
public:
    Pipe()
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return;
        readEnd = aboveStandard(ends[0]);
        writeEnd = aboveStandard(ends[1]);
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    bool isOpen() const { return readEnd >= 0 && writeEnd >= 0; }
    void closeRead() { closeEnd(readEnd); }
    void closeWrite() { closeEnd(writeEnd); }

    int readEnd = -1;
    int writeEnd = -1;

private:
    static int aboveStandard(int fd)
    {
        if (fd > STDERR_FILENO)
            return fd;
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        ::close(fd);
        return moved;
    }
    static void closeEnd(int& fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

void closeRange(unsigned first, unsigned last, unsigned limit)
{
    if (first > last)
        return;
    if (::close_range(first, last, 0) == 0)
        return;
    // Kernels before 5.9 have no close_range.
    for (unsigned fd = first; fd <= std::min(last, limit); ++fd)
        ::close(int(fd));
}

void writeReport(int fd, Report::Kind kind, int value)
{
    const Report report{kind, value};
    while (::write(fd, &report, sizeof report) < 0 && errno == EINTR) {
    }
}

// The program, its arguments and its environment as execve() takes them, all
// made before fork(): between fork and exec the child may only make
// async-signal-safe calls, since the other threads of this process may hold
// any lock at the moment of the fork.
class PreparedCommand {
public:
    PreparedCommand(const QString& program, const QStringList& arguments)
    {
        if (program.isEmpty())
            return;
        const QString path =
            program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
        if (path.isEmpty())
            return;
        m_path = QFile::encodeName(path);
        m_arguments << QFile::encodeName(program);
        for (const QString& argument : arguments)
            m_arguments << QFile::encodeName(argument);
        QByteArrayList ours;
        for (char** entry = environ; entry && *entry; ++entry)
            ours << QByteArray(*entry);
        m_environment = childEnvironment(ours);
        for (QByteArray& argument : m_arguments)
            m_argv.push_back(argument.data());
        m_argv.push_back(nullptr);
        for (QByteArray& entry : m_environment)
            m_envp.push_back(entry.data());
        m_envp.push_back(nullptr);
        rlimit files{};
        if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
            m_descriptorLimit = unsigned(std::min<rlim_t>(files.rlim_cur, 1u << 20));
    }

    bool isValid() const { return !m_path.isEmpty(); }

    // In the child: standard input and error on /dev/null, standard output on
    // `output` (or /dev/null when it is -1), every other descriptor closed but
    // `report`, which closes itself on exec and carries an exec failure back.
    [[noreturn]] void exec(int output, int report) const
    {
        struct sigaction standard = {};
        standard.sa_handler = SIG_DFL;
        sigemptyset(&standard.sa_mask);
        for (int signal = 1; signal < NSIG; ++signal)
            ::sigaction(signal, &standard, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);

        // Not close-on-exec: when 0 is free, /dev/null lands on it, and
        // dup2() onto itself would keep the flag.
        const int null = ::open("/dev/null", O_RDWR);
        if (null < 0)
            fail(report);
        if (::dup2(null, STDIN_FILENO) < 0 ||
            ::dup2(output >= 0 ? output : null, STDOUT_FILENO) < 0 ||
            ::dup2(null, STDERR_FILENO) < 0)
            fail(report);
        const unsigned first = STDERR_FILENO + 1;
        if (report >= int(first)) {
            closeRange(first, unsigned(report) - 1, m_descriptorLimit);
            closeRange(unsigned(report) + 1, ~0u, m_descriptorLimit);
        } else {
            closeRange(first, ~0u, m_descriptorLimit);
        }
        ::execve(m_path.constData(), m_argv.data(), m_envp.data());
        fail(report);
    }

private:
    [[noreturn]] static void fail(int report)
    {
        if (report >= 0)
            writeReport(report, Report::Failed, errno);
        ::_exit(127);
    }

    QByteArray m_path;
    QByteArrayList m_arguments;
    QByteArrayList m_environment;
    std::vector<char*> m_argv;
    std::vector<char*> m_envp;
    unsigned m_descriptorLimit = 1024;
};

// fork() without the handlers that libraries register with pthread_atfork:
// the child runs nothing of theirs before exec.
pid_t forkBare()
{
    return ::_Fork();
}

bool reap(pid_t pid, int* status = nullptr)
{
    while (::waitpid(pid, status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

bool readReport(int fd, Report& report)
{
    auto* bytes = reinterpret_cast<char*>(&report);
    std::size_t got = 0;
    while (got < sizeof report) {
        const ssize_t n = ::read(fd, bytes + got, sizeof report - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += std::size_t(n);
    }
    return true;
}

} // namespace

qint64 startDetached(const QString& program, const QStringList& arguments)
{
    const PreparedCommand command(program, arguments);
    if (!command.isValid())
        return 0;
    Pipe reports;
    if (!reports.isOpen())
        return 0;

    const pid_t intermediate = forkBare();
    if (intermediate < 0)
        return 0;
    if (intermediate == 0) {
        // A session of its own; the program below is in it without leading
        // it, so it never takes a terminal by opening one.
        ::setsid();
        const pid_t started = forkBare();
        if (started == 0)
            command.exec(-1, reports.writeEnd);
        if (started > 0)
            writeReport(reports.writeEnd, Report::Started, int(started));
        else
            writeReport(reports.writeEnd, Report::Failed, errno);
        ::_exit(0);
    }

    reports.closeWrite();
    reap(intermediate);
    // The pipe ends when the program has been exec'd (its end closes on exec)
    // or has failed to be.
    qint64 pid = 0;
    bool failed = false;
    Report report{};
    while (readReport(reports.readEnd, report)) {
        if (report.kind == Report::Started)
            pid = report.value;
        else
            failed = true;
    }
    return failed ? 0 : pid;
}

std::optional<QByteArray> runForOutput(const QString& program, const QStringList& arguments,
                                       int timeoutMs)
{
    const PreparedCommand command(program, arguments);
    if (!command.isValid())
        return std::nullopt;
    Pipe output;
    if (!output.isOpen())
        return std::nullopt;

    const pid_t child = forkBare();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        ::setsid();
        command.exec(output.writeEnd, -1);
    }
    output.closeWrite();

    const QDeadlineTimer deadline(timeoutMs);
    const auto giveUp = [child] {
        ::kill(child, SIGKILL);
        reap(child);
        return std::nullopt;
    };
    QByteArray bytes;
    for (;;) {
        pollfd readable{output.readEnd, POLLIN, 0};
        const int ready = ::poll(&readable, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return giveUp();
        char chunk[4096];
        const ssize_t n = ::read(output.readEnd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(chunk, n);
    }
    // The output is closed; the program is ending, or has handed its output
    // to a process of its own and runs on.
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child)
            break;
        if (ended < 0 && errno != EINTR)
            return std::nullopt;
        if (deadline.hasExpired())
            return giveUp();
        ::poll(nullptr, 0, 10);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return bytes;
}

QByteArrayList childEnvironment(const QByteArrayList& environment)
{
    static const QByteArrayList prefixes = {"QTWEBENGINE", "FOLVANE_"};
    static const QByteArrayList names = {"QT_QPA_PLATFORM", "QT_XCB_GL_INTEGRATION",
                                         "CHROME_DEVEL_SANDBOX"};
    QByteArrayList kept;
    for (const QByteArray& entry : environment) {
        const qsizetype equals = entry.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray name = entry.left(equals);
        if (names.contains(name) ||
            std::any_of(prefixes.begin(), prefixes.end(),
                        [&](const QByteArray& prefix) { return name.startsWith(prefix); }))
            continue;
        kept << entry;
    }
    return kept;
}

} // namespace ProcessLauncher
