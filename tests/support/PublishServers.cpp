/*
 * Starts real servers for publish tests as child processes: sshd serving only SFTP, anonymous
 * vsftpd with or without TLS, a private dbus-daemon with gnome-keyring's Secret Service, and
 * ssh-agent. Each keeps its files in its own temporary folder (m_dir). Daemon owns the child's
 * QProcess, sends its output to a log file, asks the kernel to stop the child when its parent
 * dies, and stops it on destruction. The SSH and FTP servers take a port from freePort and retry
 * launch up to kPortAttempts times, because the port can be taken between the probe and the
 * daemon's listen. run() performs the one-shot commands (ssh-keygen, openssl, dbus-send).
 */
#include "PublishServers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

namespace publish_servers {

namespace {

// freePort() only finds a port that was free a moment ago.
constexpr int kPortAttempts = 3;

// False when the file cannot be opened or fewer bytes were written than given.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

} // namespace

// Standard output and error are merged into one text. Success needs a start within 5 s, an end
// within 30 s, and a normal exit with code 0. The output is filled even on failure, so callers can
// put it in their failure reason.
bool run(const QString& program, const QStringList& arguments, QString* output,
         const QByteArray& input)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return false;
    if (!input.isEmpty()) {
        process.write(input);
        process.waitForBytesWritten(5000); // no event loop runs to send it later
    }
    // Closing standard input gives a program that reads it an end of input instead of leaving it
    // waiting.
    process.closeWriteChannel();
    const bool finished = process.waitForFinished(30000);
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Port 0 lets the system pick a free port. The probe closes when it goes out of scope, so the port
// is free again but not reserved. Returns 0 when nothing could listen.
int freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool waitForPort(int port, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Tries a connection with a 200 ms timeout, then pauses 20 ms, until timeoutMs has passed.
    while (clock.elapsed() < timeoutMs) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (socket.waitForConnected(200))
            return true;
        QThread::msleep(20);
    }
    return false;
}

QString currentUser()
{
    const passwd* entry = getpwuid(getuid());
    // Empty when the user id has no passwd entry.
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

bool runningAsRoot()
{
    return geteuid() == 0;
}

Daemon::~Daemon()
{
    stop();
}

bool Daemon::start(const QString& program, const QStringList& arguments, const QByteArray& input,
                   const QProcessEnvironment& environment)
{
    // One Daemon runs one child at a time, so any earlier child is stopped first.
    stop();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(environment);
    // A test binary that crashes takes its servers with it.
    m_process->setChildProcessModifier([setup = m_childSetup] {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (setup && !setup())
            _exit(127);
    });
    // A file, not a pipe: nobody reads the daemon's output while it runs.
    const QString log = QDir::temp().filePath(
        QStringLiteral("folvane-daemon-%1-%2.log").arg(getpid()).arg(quintptr(this)));
    // The file name holds the process id and this object's address, so several daemons, and
    // several test processes, each get their own log.
    m_process->setStandardOutputFile(log);
    m_process->setStandardErrorFile(log, QIODevice::Append);
    // The path travels with the process, so output() and stop() can find it.
    m_process->setProperty("log", log);
    m_process->start(program, arguments);
    if (!m_process->waitForStarted(5000))
        return false;
    if (!input.isEmpty()) {
        m_process->write(input);
        m_process->waitForBytesWritten(5000); // no event loop runs to send it later
    }
    // start() reports only that the child started, not that it serves. Callers wait with listensOn
    // or by polling for a socket.
    m_process->closeWriteChannel();
    return true;
}

void Daemon::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        // Sends a polite terminate first and waits 3 s, then kills and waits 3 s more. The log is
        // deleted afterwards, so output() is empty once stopped.
        m_process->terminate();
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(3000);
        }
    }
    QFile::remove(m_process->property("log").toString());
    m_process.reset();
}

bool Daemon::listensOn(int port)
{
    // A daemon that lost the race for its port exits at once, while the
    // connection may have reached whoever took the port.
    return m_process && waitForPort(port) && !m_process->waitForFinished(150);
}

QString Daemon::output() const
{
    if (!m_process)
        return QString();
    QFile in(m_process->property("log").toString());
    return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

bool SshServer::start()
{
    // The files folder must exist before sshd serves from this directory.
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath(QStringLiteral("files")))
        return false;
    // Generates a host key with an empty passphrase.
    if (!run(QStringLiteral("ssh-keygen"),
             {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
              QStringLiteral("-N"), QString(), QStringLiteral("-f"), hostKeyFile()}))
        return false;
    const QString authorized = m_dir.filePath(QStringLiteral("authorized_keys"));
    // Created empty, so authorizeKey only has to append.
    if (!writeFile(authorized, QByteArray()))
        return false;
    // As root, sshd insists on its privilege separation folder, which only the
    // openssh-server service makes; it is empty and root's own.
    if (runningAsRoot())
        QDir().mkpath(QStringLiteral("/run/sshd"));

    for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
        // Each attempt takes a new port and rewrites the config with it.
        m_port = freePort();
        if (launch())
            return true;
    }
    return false;
}

bool SshServer::launch()
{
    const QString authorized = m_dir.filePath(QStringLiteral("authorized_keys"));
    const QString config = m_dir.filePath(QStringLiteral("sshd_config"));
    // ForceCommand limits every session to SFTP. StrictModes no stops sshd from refusing key files
    // in the temporary folder over their owner or modes. -D keeps sshd in the foreground for
    // Daemon, and -e sends its log to standard error, which goes to the log file.
    const QByteArray text =
        QStringLiteral("ListenAddress 127.0.0.1:%1\n"
                       "HostKey %2\n"
                       "PidFile %3\n"
                       "AuthorizedKeysFile %4\n"
                       "StrictModes no\n"
                       "UsePAM no\n"
                       "PermitRootLogin yes\n"
                       "PasswordAuthentication yes\n"
                       "KbdInteractiveAuthentication no\n"
                       "PubkeyAuthentication yes\n"
                       "MaxAuthTries 20\n"
                       "Subsystem sftp internal-sftp\n"
                       "ForceCommand internal-sftp\n")
            .arg(m_port)
            .arg(hostKeyFile(), m_dir.filePath(QStringLiteral("sshd.pid")), authorized)
            .toUtf8();
    if (!writeFile(config, text))
        return false;
    return m_daemon.start(
               QStringLiteral("/usr/sbin/sshd"),
               {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), config}) &&
           m_daemon.listensOn(m_port);
}

bool SshServer::startWithPassword(const QString& password, QString* reason)
{
    const auto fail = [&](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (!runningAsRoot())
        return fail(QStringLiteral("only root may give sshd a shadow file of its own"));
    QString hash;
    // openssl passwd -6 prints a SHA-512 crypt hash, which starts with $6$. Anything else is
    // reported together with openssl's output.
    if (!run(QStringLiteral("openssl"), {QStringLiteral("passwd"), QStringLiteral("-6"), password},
             &hash) ||
        !hash.trimmed().startsWith(QStringLiteral("$6$")))
        return fail(QStringLiteral("openssl passwd: ") + hash);
    QFile system(QStringLiteral("/etc/shadow"));
    if (!system.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read /etc/shadow"));
    // Every other account's line as it is; this account's with the hash and
    // neither a forced change nor an expiry.
    const QByteArray user = currentUser().toUtf8();
    QByteArray shadow;
    // Blank lines are dropped along with the current user's old line. That user's line is then
    // rewritten with the fresh hash.
    for (const QByteArray& line : system.readAll().split('\n')) {
        if (!line.isEmpty() && !line.startsWith(QByteArray(user + ':')))
            shadow += line + '\n';
    }
    shadow += user + ':' + hash.trimmed().toUtf8() + ":19000:0:99999:7:::\n";
    const QString copy = m_dir.filePath(QStringLiteral("shadow"));
    // The copy is readable by its owner only.
    if (!writeFile(copy, shadow) || !QFile::setPermissions(copy, QFile::ReadOwner))
        return fail(QStringLiteral("cannot write ") + copy);

    const QByteArray source = QFile::encodeName(copy);
    // The setup runs in sshd's child. It unshares a new mount namespace, makes every mount private
    // so nothing spreads back to the host, then bind-mounts the copy over /etc/shadow. Only sshd
    // sees the new password.
    m_daemon.setChildSetup([source] {
        return unshare(CLONE_NEWNS) == 0 &&
               mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               mount(source.constData(), "/etc/shadow", nullptr, MS_BIND, nullptr) == 0;
    });
    if (!start())
        return fail(QStringLiteral("sshd did not start in a mount namespace of its own: ") + log());
    return true;
}

QString SshServer::knownHostsLine() const
{
    QFile in(hostKeyFile() + QStringLiteral(".pub"));
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    // Keeps the key type and key fields of the .pub line and drops any trailing comment. The
    // result is empty for an unreadable file or fewer than two fields.
    const QList<QByteArray> fields = in.readAll().trimmed().split(' ');
    if (fields.size() < 2)
        return QString();
    // Known-hosts lines for a port other than the default use the [host]:port form, so this is
    // only right once m_port is set by start().
    return QStringLiteral("[127.0.0.1]:%1 %2 %3")
        .arg(m_port)
        .arg(QString::fromLatin1(fields[0]), QString::fromLatin1(fields[1]));
}

bool SshServer::authorizeKey(const QString& publicKeyFile)
{
    QFile key(publicKeyFile);
    QFile authorized(m_dir.filePath(QStringLiteral("authorized_keys")));
    if (!key.open(QIODevice::ReadOnly) || !authorized.open(QIODevice::Append))
        return false;
    // The key is trimmed and given one newline, so each appended key takes one line.
    const QByteArray line = key.readAll().trimmed() + '\n';
    return authorized.write(line) == line.size();
}

bool FtpServer::start(bool tls)
{
    // Stored so that launch and restartWithNewCertificate know whether to write the TLS lines.
    m_tls = tls;
    if (!m_dir.isValid())
        return false;
    // vsftpd's session process reads these after giving up root.
    chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
    QDir dir(m_dir.path());
    if (!dir.mkpath(QStringLiteral("root/pub")) || !dir.mkpath(QStringLiteral("empty")))
        return false;
    // The anonymous account writes in /pub; the root itself stays root's, as
    // vsftpd demands of a chroot.
    const passwd* ftp = getpwnam("ftp");
    // Fails when the system has no ftp account, since the anonymous user needs to own the public
    // folder in order to write there.
    if (!ftp || chown(QFile::encodeName(publicFolder()).constData(), ftp->pw_uid, ftp->pw_gid) != 0)
        return false;
    if (tls && !makeCertificate())
        return false;
    // Retries with a new port as SshServer::start does.
    for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
        m_port = freePort();
        if (launch())
            return true;
    }
    return false;
}

bool FtpServer::makeCertificate()
{
    // Self-signed with an unencrypted key (-nodes) for 127.0.0.1. Each call overwrites key.pem and
    // the certificate, so a restart presents a new one.
    return run(QStringLiteral("openssl"),
               {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                m_dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"),
                certificateFile(), QStringLiteral("-days"), QStringLiteral("2"),
                QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
}

bool FtpServer::restartWithNewCertificate()
{
    // Reuses the current m_port with a single launch, with no new port and no retry.
    m_daemon.stop();
    return makeCertificate() && launch();
}

bool FtpServer::launch()
{
    // background=NO keeps vsftpd in the foreground so Daemon holds the real server process. Only
    // anonymous logins are allowed, with uploads, new folders and other writes enabled. Passive
    // data connections go to 127.0.0.1.
    QByteArray text =
        QStringLiteral("listen=YES\n"
                       "listen_ipv6=NO\n"
                       "listen_address=127.0.0.1\n"
                       "listen_port=%1\n"
                       "background=NO\n"
                       "anonymous_enable=YES\n"
                       "local_enable=NO\n"
                       "write_enable=YES\n"
                       "anon_upload_enable=YES\n"
                       "anon_mkdir_write_enable=YES\n"
                       "anon_other_write_enable=YES\n"
                       "anon_world_readable_only=NO\n"
                       "anon_umask=022\n"
                       "anon_root=%2\n"
                       "ftp_username=ftp\n"
                       "secure_chroot_dir=%3\n"
                       "seccomp_sandbox=NO\n"
                       "pasv_enable=YES\n"
                       "pasv_address=127.0.0.1\n"
                       "connect_from_port_20=NO\n"
                       "xferlog_enable=NO\n"
                       "check_shell=NO\n")
            .arg(m_port)
            .arg(m_dir.filePath(QStringLiteral("root")), m_dir.filePath(QStringLiteral("empty")))
            .toUtf8();
    // With TLS on, anonymous logins and their data must use TLS. Session reuse on data connections
    // is not required.
    if (m_tls)
        text += QStringLiteral("ssl_enable=YES\n"
                               "allow_anon_ssl=YES\n"
                               "force_anon_logins_ssl=YES\n"
                               "force_anon_data_ssl=YES\n"
                               "require_ssl_reuse=NO\n"
                               "rsa_cert_file=%1\n"
                               "rsa_private_key_file=%2\n")
                    .arg(certificateFile(), m_dir.filePath(QStringLiteral("key.pem")))
                    .toUtf8();
    const QString config = m_dir.filePath(QStringLiteral("vsftpd.conf"));
    return writeFile(config, text) &&
           m_daemon.start(QStringLiteral("/usr/sbin/vsftpd"), {config}) &&
           m_daemon.listensOn(m_port);
}

bool SessionBus::start()
{
    if (!m_dir.isValid())
        return false;
    const QString socket = m_dir.filePath(QStringLiteral("bus"));
    // Set before the daemon starts, so startKeyring and other users of the address see the same
    // value.
    m_address = QStringLiteral("unix:path=") + socket;
    // No <servicedir>: nothing is started on demand, so the only Secret
    // Service on this bus is the one startKeyring runs.
    const QByteArray config =
        QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                       "Configuration 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/dbus/1.0/"
                       "busconfig.dtd\">\n"
                       "<busconfig>\n"
                       "  <type>session</type>\n"
                       "  <listen>%1</listen>\n"
                       "  <auth>EXTERNAL</auth>\n"
                       "  <policy context=\"default\">\n"
                       "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                       "    <allow eavesdrop=\"true\"/>\n"
                       "    <allow own=\"*\"/>\n"
                       "  </policy>\n"
                       "</busconfig>\n")
            .arg(m_address)
            .toUtf8();
    const QString configFile = m_dir.filePath(QStringLiteral("bus.conf"));
    // --nofork keeps dbus-daemon in the foreground so Daemon tracks it.
    if (!writeFile(configFile, config) ||
        !m_bus.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--nofork"), QStringLiteral("--config-file=") + configFile}))
        return false;
    QElapsedTimer clock;
    clock.start();
    // The bus is ready once its socket file appears. Polls every 10 ms for up to 5 s.
    while (!QFile::exists(socket) && clock.elapsed() < 5000)
        QThread::msleep(10);
    return QFile::exists(socket);
}

// Needs start() to have run first, because the keyring joins the bus at m_address.
bool SessionBus::startKeyring()
{
    QDir dir(m_dir.path());
    if (!dir.mkpath(QStringLiteral("home")) || !dir.mkpath(QStringLiteral("data")) ||
        !dir.mkpath(QStringLiteral("runtime")))
        return false;
    // The keyring's files and control socket stay in this folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    // With no DISPLAY, the keyring cannot show a graphical prompt.
    environment.remove(QStringLiteral("DISPLAY"));
    // --unlock reads the new login keyring's password from standard input,
    // so the default collection exists and is open without any prompt.
    const bool started =
        m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                        {QStringLiteral("--foreground"), QStringLiteral("--components=secrets"),
                         QStringLiteral("--unlock")},
                        "test-keyring-password", environment);
    if (!started)
        return false;
    // Ready once the service's name is taken on the bus.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        QString reply;
        // run()'s own result is ignored. Only the reply text decides, and it says boolean true
        // once something owns org.freedesktop.secrets.
        run(QStringLiteral("dbus-send"),
            {QStringLiteral("--bus=") + m_address, QStringLiteral("--print-reply"),
             QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
             QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
             QStringLiteral("string:org.freedesktop.secrets")},
            &reply);
        if (reply.contains(QStringLiteral("boolean true")))
            return true;
        QThread::msleep(20);
    }
    return false;
}

bool SshAgent::start()
{
    // -D keeps the agent in the foreground, and -a binds it to this folder's socket.
    if (!m_dir.isValid() || !m_daemon.start(QStringLiteral("ssh-agent"),
                                            {QStringLiteral("-D"), QStringLiteral("-a"), socket()}))
        return false;
    QElapsedTimer clock;
    clock.start();
    // Ready once the socket file exists, polling every 10 ms for up to 5 s.
    while (!QFile::exists(socket()) && clock.elapsed() < 5000)
        QThread::msleep(10);
    return QFile::exists(socket());
}

bool SshAgent::add(const QString& privateKeyFile)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points ssh-add at this agent instead of the user's.
    environment.insert(QStringLiteral("SSH_AUTH_SOCK"), socket());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("ssh-add"), {privateKeyFile});
    process.closeWriteChannel();
    // A process that fails to start also fails here, because waitForFinished returns false for it.
    return process.waitForFinished(10000) && process.exitCode() == 0;
}

} // namespace publish_servers
