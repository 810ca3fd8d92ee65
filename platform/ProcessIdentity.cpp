#include "ProcessIdentity.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace ProcessIdentities {

namespace {

QByteArray readSmallFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray();
}

// The start time in clock ticks since boot: field 22 of /proc/<pid>/stat.
// The command name in field 2 may hold blanks and parentheses, so the fields
// are counted from the last ")".
QByteArray startTicks(qint64 pid)
{
    const QByteArray stat = readSmallFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return QByteArray();
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    constexpr int kStartTimeAfterName = 19; // field 22, counted from field 3
    return fields.value(kStartTimeAfterName);
}

QString startMarkOf(qint64 pid)
{
    const QByteArray ticks = startTicks(pid);
    if (ticks.isEmpty())
        return QString();
    const QByteArray boot =
        readSmallFile(QStringLiteral("/proc/sys/kernel/random/boot_id")).trimmed();
    return QString::fromLatin1(boot + ':' + ticks);
}

bool idInUse(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

ProcessIdentity current()
{
    const qint64 pid = ::getpid();
    return ProcessIdentity{pid, startMarkOf(pid)};
}

bool isRunning(const ProcessIdentity& process)
{
    if (!idInUse(process.pid))
        return false;
    if (process.startMark.isEmpty())
        return true;
    const QString now = startMarkOf(process.pid);
    return now.isEmpty() || now == process.startMark;
}

} // namespace ProcessIdentities
