/*
 * Implements RemoteTransport over SSH and SFTP with libssh. open() clears the earlier state,
 * creates a Session, then runs connectSession, checkHostKey, authenticate and startSftp in that
 * order, and drops the session if any step fails; each step records its error through fail().
 * Every later file operation first calls ready(), which checks for cancellation and an SFTP
 * session, then turns library failures into Cancelled, Remote (with the SFTP status text) or
 * Connection errors through failRemote. Session owns both libssh handles and frees them when
 * close() or a failed step resets it. rename sends a hand-built posix-rename request when the
 * server advertises it, and otherwise uses sftp_rename.
 */
#include "SftpTransport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <fcntl.h>

namespace {

// Used as libssh's session timeout and, converted to milliseconds, as the limit on each channel
// read in readExactly.
constexpr long kTimeoutSeconds = 10;
// Limit on the non-blocking connect loop in connectSession; it is checked between 10 ms sleeps, so
// the real wait can run over by about one sleep.
constexpr int kConnectTimeoutMs = 15000;
// Passphrase and password prompts each get at most this many tries per open().
constexpr int kMaxAttempts = 3;
// upload reads and writes in 64 KiB pieces and reports progress after each piece.
constexpr qint64 kChunkSize = 64 * 1024;

// Maps libssh's key type to the short names that ServerIdentity.keyType uses; both RSA variants
// and every ECDSA curve collapse to one name each, and any other type falls back to libssh's own
// name for it.
QString keyTypeName(ssh_key key)
{
    switch (ssh_key_type(key)) {
    case SSH_KEYTYPE_RSA:
    case SSH_KEYTYPE_RSA1:
        return QStringLiteral("RSA");
    case SSH_KEYTYPE_DSS:
        return QStringLiteral("DSA");
    case SSH_KEYTYPE_ED25519:
        return QStringLiteral("ED25519");
    case SSH_KEYTYPE_ECDSA:
    case SSH_KEYTYPE_ECDSA_P256:
    case SSH_KEYTYPE_ECDSA_P384:
    case SSH_KEYTYPE_ECDSA_P521:
        return QStringLiteral("ECDSA");
    default:
        return QString::fromLatin1(ssh_key_type_to_char(ssh_key_type(key)));
    }
}

// "SHA256:" and the unpadded base64 of the key blob's digest, as ssh-keygen
// -lf prints it.
QString sha256Fingerprint(ssh_key key)
{
    unsigned char* hash = nullptr;
    size_t length = 0;
    // On failure the fingerprint is empty, and checkHostKey then shows an empty fingerprint.
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length) != SSH_OK)
        return QString();
    // Both the text and the raw hash come from libssh and are released with its own calls once the
    // text is copied into the QString.
    char* text = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, length);
    const QString fingerprint = QString::fromLatin1(text);
    ssh_string_free_char(text);
    ssh_clean_pubkey_hash(&hash);
    return fingerprint;
}

// Refuses to decrypt without a passphrase instead of letting the crypto
// library ask on the terminal.
int noPassphrase(const char*, char*, size_t, int, int, void*)
{
    // A negative result makes importing an encrypted key fail, so authenticateWithKeyFile sees the
    // failure and asks through the prompts instead.
    return -1;
}

// Every SFTP call here sends remote paths as UTF-8 bytes through this function.
QByteArray remoteBytes(const QString& path)
{
    return path.toUtf8();
}

// Gives short text for three common SFTP status codes; any other code is shown as its number.
QString sftpErrorText(int code)
{
    switch (code) {
    case SSH_FX_NO_SUCH_FILE:
        return QStringLiteral("見つかりません");
    case SSH_FX_PERMISSION_DENIED:
        return QStringLiteral("権限がありません");
    case SSH_FX_FILE_ALREADY_EXISTS:
        return QStringLiteral("既にあります");
    default:
        return QStringLiteral("エラー %1").arg(code);
    }
}

// Appends a 32-bit value in big-endian order, as the SFTP wire format needs; 24 becomes the bytes
// 00 00 00 18.
void appendNumber(QByteArray& out, quint32 value)
{
    out.append(char(value >> 24))
        .append(char(value >> 16))
        .append(char(value >> 8))
        .append(char(value));
}

// An SFTP string is a 4-byte length followed by the bytes, so "ab" becomes 00 00 00 02 61 62.
void appendString(QByteArray& out, const QByteArray& text)
{
    appendNumber(out, quint32(text.size()));
    out.append(text);
}

// Reads the big-endian 32-bit value starting at offset at; the caller must make sure at+3 lies
// inside in. Going through quint8 keeps bytes above 0x7f from being sign-extended.
quint32 numberAt(const QByteArray& in, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return quint32(quint8(in[at + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// Loops because one channel read may return fewer bytes than asked for; a zero result (timeout or
// end of stream) or a negative one ends the loop as a failure, so the caller never gets a
// half-filled buffer treated as complete.
bool readExactly(ssh_channel channel, char* buffer, quint32 count)
{
    quint32 done = 0;
    while (done < count) {
        const int got = ssh_channel_read_timeout(channel, buffer + done, count - done, 0,
                                                 int(kTimeoutSeconds * 1000));
        if (got <= 0)
            return false;
        done += quint32(got);
    }
    return true;
}

// Packet types of the SFTP extended request and of the status reply expected for it.
constexpr quint8 kFxpExtended = 200;
constexpr quint8 kFxpStatus = 101;

// Sends posix-rename@openssh.com and returns the server's status code, or -1
// when the exchange itself failed. libssh 0.10 has no call for this request,
// so it is written on the SFTP channel directly; the transport makes one call
// at a time, so no other reply can be pending there.
int posixRename(sftp_session sftp, const QByteArray& from, const QByteArray& to)
{
    // The id comes from libssh's own counter, so it cannot collide with ids that libssh hands out
    // later on the same session.
    const quint32 id = ++sftp->id_counter;
    QByteArray body;
    body.append(char(kFxpExtended));
    appendNumber(body, id);
    appendString(body, "posix-rename@openssh.com");
    appendString(body, from);
    appendString(body, to);
    // The packet is the body's 4-byte length followed by the body; renaming "/a" to "/b" gives a
    // body of 1 + 4 + (4+24) + (4+2) + (4+2) = 45 bytes.
    QByteArray packet;
    appendNumber(packet, quint32(body.size()));
    packet.append(body);
    // A short write also counts as a failed exchange.
    if (ssh_channel_write(sftp->channel, packet.constData(), uint32_t(packet.size())) !=
        packet.size())
        return -1;

    // Reads the reply's length prefix first, then exactly that many bytes.
    QByteArray length(4, '\0');
    if (!readExactly(sftp->channel, length.data(), 4))
        return -1;
    const quint32 size = numberAt(length, 0);
    // A status reply needs at least type (1) + id (4) + code (4) = 9 bytes; the 256 KiB cap keeps
    // a bogus length from allocating a large buffer.
    if (size < 9 || size > 256 * 1024)
        return -1;
    QByteArray reply(qsizetype(size), '\0');
    if (!readExactly(sftp->channel, reply.data(), size))
        return -1;
    // Anything other than a STATUS reply carrying this request's id leaves the channel in an
    // unknown state, so it is treated as a failed exchange.
    if (quint8(reply[0]) != kFxpStatus || numberAt(reply, 1) != id)
        return -1;
    // The status code follows the type and the id at offset 5; any message text after it is
    // ignored.
    return int(numberAt(reply, 5));
}

} // namespace

// Holds the libssh handles for one connection. Either handle may be null when open() stopped
// partway; the SFTP subsystem is freed before the SSH session it runs on is disconnected and
// freed.
struct SftpTransport::Session {
    ssh_session ssh = nullptr;
    sftp_session sftp = nullptr;

    ~Session()
    {
        if (sftp)
            sftp_free(sftp);
        if (ssh) {
            ssh_disconnect(ssh);
            ssh_free(ssh);
        }
    }
};

SftpTransport::SftpTransport(const RemoteEndpoint& endpoint, const QString& trustFolder)
    : m_endpoint(endpoint), m_trustFolder(trustFolder)
{
}

SftpTransport::~SftpTransport() = default;

// The program's own known-hosts file in the trust folder; newly accepted host keys are written
// there.
QString SftpTransport::knownHostsFile(const QString& trustFolder)
{
    return QDir(trustFolder).filePath(QStringLiteral("known_hosts"));
}

// Records the error and returns false so that callers can write return fail(...); methods
// returning optionals ignore the value.
bool SftpTransport::fail(TransportError::Kind kind, const QString& message)
{
    m_error = {kind, message};
    return false;
}

// Picks the error kind after a failed SFTP call: cancellation wins, then a non-OK SFTP status
// gives a Remote error with the status text appended to message; with no status, or no session,
// the failure is taken as a lost connection.
bool SftpTransport::failRemote(const QString& message)
{
    if (cancelled())
        return fail(TransportError::Kind::Cancelled, QStringLiteral("キャンセルしました。"));
    if (m_session && m_session->sftp) {
        const int code = sftp_get_error(m_session->sftp);
        if (code != SSH_FX_OK)
            return fail(TransportError::Kind::Remote,
                        QStringLiteral("%1（%2）").arg(message, sftpErrorText(code)));
    }
    return fail(TransportError::Kind::Connection,
                QStringLiteral("%1（接続が切れました）").arg(message));
}

// Run at the start of every file operation; it fails with Cancelled whenever the cancel flag is
// set, and with Connection when open() has not succeeded or the session was dropped.
bool SftpTransport::ready()
{
    if (cancelled())
        return fail(TransportError::Kind::Cancelled, QStringLiteral("キャンセルしました。"));
    if (!m_session || !m_session->sftp)
        return fail(TransportError::Kind::Connection,
                    QStringLiteral("サーバーに接続していません。"));
    return true;
}

bool SftpTransport::open(TransportPrompts& prompts)
{
    // Closing first drops any earlier connection when open() is called again, and clearing m_error
    // leaves no stale error after a successful open.
    close();
    m_error = {};
    m_session = std::make_unique<Session>();
    // The order matters: the host key is checked before any secret is sent, and SFTP starts only
    // after sign-in. On any failure the partial session is dropped, so ready() then reports no
    // connection.
    if (!connectSession() || !checkHostKey(prompts) || !authenticate(prompts) || !startSftp()) {
        m_session.reset();
        return false;
    }
    return true;
}

void SftpTransport::close()
{
    m_session.reset();
}

bool SftpTransport::connectSession()
{
    ssh_session ssh = ssh_new();
    if (!ssh)
        return fail(TransportError::Kind::Local, QStringLiteral("SSH を初期化できません。"));
    m_session->ssh = ssh;

    const QByteArray host = m_endpoint.host.toUtf8();
    const QByteArray user = m_endpoint.user.toUtf8();
    const QByteArray ownKnownHosts = QFile::encodeName(knownHostsFile(m_trustFolder));
    const QByteArray userKnownHosts =
        QFile::encodeName(QDir::home().filePath(QStringLiteral(".ssh/known_hosts")));
    // Port 0 in the endpoint means SSH's usual port, 22.
    const unsigned int port = m_endpoint.port > 0 ? unsigned(m_endpoint.port) : 22u;
    const long timeout = kTimeoutSeconds;
    const bool processConfig = false;
    // The user's ssh_config would change what this site's settings say, so it
    // is not read. New keys go to the program's file; the user's file is only
    // read (through the "global" slot libssh also checks).
    ssh_options_set(ssh, SSH_OPTIONS_PROCESS_CONFIG, &processConfig);
    ssh_options_set(ssh, SSH_OPTIONS_HOST, host.constData());
    ssh_options_set(ssh, SSH_OPTIONS_PORT, &port);
    ssh_options_set(ssh, SSH_OPTIONS_USER, user.constData());
    ssh_options_set(ssh, SSH_OPTIONS_KNOWNHOSTS, ownKnownHosts.constData());
    ssh_options_set(ssh, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, userKnownHosts.constData());
    ssh_options_set(ssh, SSH_OPTIONS_TIMEOUT, &timeout);
    // Each write waits for the server's answer; with Nagle's algorithm on,
    // the last piece of every request waits for a delayed ACK first (40 ms
    // per 64 KiB here, under 2 MB/s).
    const int noDelay = 1;
    ssh_options_set(ssh, SSH_OPTIONS_NODELAY, &noDelay);

    // Non-blocking so that cancel() is noticed while the server is slow to answer.
    ssh_set_blocking(ssh, 0);
    QElapsedTimer clock;
    clock.start();
    // In non-blocking mode ssh_connect returns SSH_AGAIN until the handshake is done, so the loop
    // can check cancellation and the 15 s limit between 10 ms sleeps.
    int rc = SSH_AGAIN;
    while ((rc = ssh_connect(ssh)) == SSH_AGAIN) {
        if (cancelled())
            return fail(TransportError::Kind::Cancelled, QStringLiteral("キャンセルしました。"));
        if (clock.elapsed() > kConnectTimeoutMs)
            return fail(TransportError::Kind::Connection,
                        QStringLiteral("%1 が応答しません。").arg(m_endpoint.host));
        QThread::msleep(10);
    }
    // Back to blocking mode: every later libssh call here waits for its answer, bounded by the
    // timeout option.
    ssh_set_blocking(ssh, 1);
    if (rc != SSH_OK)
        return fail(TransportError::Kind::Connection,
                    QStringLiteral("%1:%2 に接続できません（%3）。")
                        .arg(m_endpoint.host)
                        .arg(port)
                        .arg(QString::fromUtf8(ssh_get_error(ssh))));
    return true;
}

bool SftpTransport::checkHostKey(TransportPrompts& prompts)
{
    ssh_session ssh = m_session->ssh;
    ssh_key serverKey = nullptr;
    // The key is fetched only to build the identity shown in the prompt or in error messages; the
    // known-hosts check itself is ssh_session_is_known_server.
    if (ssh_get_server_publickey(ssh, &serverKey) != SSH_OK)
        return fail(TransportError::Kind::Connection,
                    QStringLiteral("サーバーのホスト鍵を受け取れません。"));
    ServerIdentity identity;
    identity.host = m_endpoint.host;
    identity.port = m_endpoint.port > 0 ? m_endpoint.port : 22;
    identity.keyType = keyTypeName(serverKey);
    identity.fingerprint = sha256Fingerprint(serverKey);
    ssh_key_free(serverKey);

    // OK is trusted without asking. CHANGED (another key of the same type) and OTHER (a key of
    // another type recorded) are refused. NOT_FOUND (no known-hosts file yet) and UNKNOWN (host
    // not recorded) go on to the prompt.
    switch (ssh_session_is_known_server(ssh)) {
    case SSH_KNOWN_HOSTS_OK:
        return true;
    case SSH_KNOWN_HOSTS_CHANGED:
    case SSH_KNOWN_HOSTS_OTHER:
        return fail(TransportError::Kind::HostKeyChanged,
                    QStringLiteral("%1 のホスト鍵が記録と違います（%2 %3）。接続しません。")
                        .arg(m_endpoint.host, identity.keyType, identity.fingerprint));
    case SSH_KNOWN_HOSTS_NOT_FOUND:
    case SSH_KNOWN_HOSTS_UNKNOWN:
        break;
    case SSH_KNOWN_HOSTS_ERROR:
    default:
        return fail(TransportError::Kind::Local, QStringLiteral("known_hosts を読めません（%1）。")
                                                     .arg(QString::fromUtf8(ssh_get_error(ssh))));
    }

    if (!prompts.acceptNewServer(identity))
        return fail(TransportError::Kind::HostKeyUnknown,
                    QStringLiteral("%1 のホスト鍵を受け入れなかったため接続しません。")
                        .arg(m_endpoint.host));
    // The trust folder may not exist before the first accepted key; creating it lets libssh write
    // the known-hosts file.
    QDir().mkpath(m_trustFolder);
    if (ssh_session_update_known_hosts(ssh) != SSH_OK)
        return fail(TransportError::Kind::Local,
                    QStringLiteral("ホスト鍵を保存できません（%1）。")
                        .arg(QDir::toNativeSeparators(knownHostsFile(m_trustFolder))));
    return true;
}

bool SftpTransport::authenticate(TransportPrompts& prompts)
{
    ssh_session ssh = m_session->ssh;
    // The "none" method goes first: some servers accept it outright, and the list of allowed
    // methods is only known after an attempt.
    if (ssh_userauth_none(ssh, nullptr) == SSH_AUTH_SUCCESS)
        return true;
    const int methods = ssh_userauth_list(ssh, nullptr);

    if (methods & SSH_AUTH_METHOD_PUBLICKEY) {
        // The agent is tried only when SSH_AUTH_SOCK is set, and before the key file, so no
        // passphrase is asked when an agent already holds the key.
        if (!qEnvironmentVariableIsEmpty("SSH_AUTH_SOCK") &&
            ssh_userauth_agent(ssh, nullptr) == SSH_AUTH_SUCCESS)
            return true;
        if (cancelled())
            return fail(TransportError::Kind::Cancelled, QStringLiteral("キャンセルしました。"));
        if (!m_endpoint.keyFile.isEmpty()) {
            if (authenticateWithKeyFile(prompts))
                return true;
            // A failed key file falls through to the password method unless the user cancelled; if
            // no password method follows, the key file's error message stays in m_error.
            if (m_error.kind == TransportError::Kind::Cancelled)
                return false;
        }
    }
    if (methods & SSH_AUTH_METHOD_PASSWORD)
        return authenticateWithPassword(prompts);
    // A generic message is used only when no earlier step set one, for example when the server
    // offers neither public key nor password.
    if (m_error.message.isEmpty())
        m_error.message = QStringLiteral("%1 としてサインインできません。").arg(m_endpoint.user);
    m_error.kind = TransportError::Kind::Authentication;
    return false;
}

bool SftpTransport::authenticateWithKeyFile(TransportPrompts& prompts)
{
    ssh_session ssh = m_session->ssh;
    const QByteArray file = QFile::encodeName(m_endpoint.keyFile);
    if (!QFileInfo(m_endpoint.keyFile).isReadable())
        return fail(TransportError::Kind::Authentication,
                    QStringLiteral("鍵ファイルを読めません（%1）。")
                        .arg(QDir::toNativeSeparators(m_endpoint.keyFile)));

    ssh_key key = nullptr;
    QString passphrase;
    bool usedPassphrase = false;
    // First tries without a passphrase; noPassphrase makes an encrypted key fail here instead of
    // prompting on the terminal.
    if (ssh_pki_import_privkey_file(file.constData(), nullptr, noPassphrase, nullptr, &key) !=
        SSH_OK) {
        key = nullptr;
        // Asks up to three times; a declined prompt ends the loop at once, and so does a key that
        // loads.
        for (int attempt = 1; attempt <= kMaxAttempts && !key; ++attempt) {
            const std::optional<QString> answer =
                prompts.secret(SecretKind::KeyPassphrase, attempt);
            if (!answer)
                break;
            QByteArray bytes = answer->toUtf8();
            if (ssh_pki_import_privkey_file(file.constData(), bytes.constData(), noPassphrase,
                                            nullptr, &key) != SSH_OK)
                key = nullptr;
            // Overwrites the UTF-8 copy of the answer once libssh has used it.
            bytes.fill('\0');
            if (key) {
                passphrase = *answer;
                usedPassphrase = true;
            }
        }
    }
    if (!key)
        return fail(
            TransportError::Kind::Authentication,
            QStringLiteral("鍵ファイルを開けません（パスフレーズが違うか、鍵ではありません）。"));
    const int rc = ssh_userauth_publickey(ssh, nullptr, key);
    ssh_key_free(key);
    if (rc != SSH_AUTH_SUCCESS)
        return fail(TransportError::Kind::Authentication,
                    QStringLiteral("サーバーが鍵ファイルの鍵を受け入れません。"));
    // The passphrase is handed on for storing only when one was needed and the server then
    // accepted the key.
    if (usedPassphrase)
        prompts.secretAccepted(SecretKind::KeyPassphrase, passphrase);
    return true;
}

bool SftpTransport::authenticateWithPassword(TransportPrompts& prompts)
{
    ssh_session ssh = m_session->ssh;
    // Each attempt asks the prompts again, and only attempt 1 may be given a stored password. A
    // plain refusal moves on to the next attempt, while SSH_AUTH_ERROR means the session itself
    // broke.
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        const std::optional<QString> answer = prompts.secret(SecretKind::Password, attempt);
        if (!answer)
            break;
        QByteArray bytes = answer->toUtf8();
        const int rc = ssh_userauth_password(ssh, nullptr, bytes.constData());
        bytes.fill('\0');
        if (rc == SSH_AUTH_SUCCESS) {
            prompts.secretAccepted(SecretKind::Password, *answer);
            return true;
        }
        if (rc == SSH_AUTH_ERROR)
            return fail(TransportError::Kind::Connection,
                        QStringLiteral("サインイン中に接続が切れました。"));
        if (cancelled())
            return fail(TransportError::Kind::Cancelled, QStringLiteral("キャンセルしました。"));
    }
    // Reached after three refusals or when the user declined, for example answering nullopt on
    // attempt 2.
    return fail(TransportError::Kind::Authentication,
                QStringLiteral("%1 としてサインインできません（パスワードが違います）。")
                    .arg(m_endpoint.user));
}

bool SftpTransport::startSftp()
{
    sftp_session sftp = sftp_new(m_session->ssh);
    if (!sftp)
        return fail(TransportError::Kind::Connection,
                    QStringLiteral("SFTP を開始できません（%1）。")
                        .arg(QString::fromUtf8(ssh_get_error(m_session->ssh))));
    // Stored before sftp_init so that a failed init still leaves the handle to Session's
    // destructor.
    m_session->sftp = sftp;
    if (sftp_init(sftp) != SSH_OK)
        return fail(TransportError::Kind::Connection,
                    QStringLiteral("サーバーが SFTP に応じません。"));
    return true;
}

std::optional<RemoteFileInfo> SftpTransport::stat(const QString& path)
{
    if (!ready())
        return std::nullopt;
    sftp_attributes attributes = sftp_stat(m_session->sftp, remoteBytes(path).constData());
    if (!attributes) {
        // A missing file is reported as Remote with an empty message, which the interface defines
        // as no such file; other failures go through failRemote.
        if (!cancelled() && sftp_get_error(m_session->sftp) == SSH_FX_NO_SUCH_FILE) {
            fail(TransportError::Kind::Remote, QString());
            return std::nullopt;
        }
        failRemote(QStringLiteral("%1 の情報を得られません").arg(path));
        return std::nullopt;
    }
    RemoteFileInfo info;
    info.size = qint64(attributes->size);
    // The modification time is set only when the server sent it; otherwise info.modified stays
    // invalid, as RemoteFileInfo allows.
    if (attributes->flags & SSH_FILEXFER_ATTR_ACMODTIME)
        info.modified = QDateTime::fromSecsSinceEpoch(attributes->mtime, Qt::UTC);
    sftp_attributes_free(attributes);
    return info;
}

std::optional<QStringList> SftpTransport::listFiles(const QString& folder)
{
    if (!ready())
        return std::nullopt;
    sftp_dir dir = sftp_opendir(m_session->sftp, remoteBytes(folder).constData());
    if (!dir) {
        if (!cancelled() && sftp_get_error(m_session->sftp) == SSH_FX_NO_SUCH_FILE) {
            fail(TransportError::Kind::Remote, QString());
            return std::nullopt;
        }
        failRemote(QStringLiteral("%1 の一覧を得られません").arg(folder));
        return std::nullopt;
    }
    QStringList names;
    // sftp_readdir returns null both at the end of the listing and on error; sftp_dir_eof tells
    // the two apart afterwards. Only regular files are kept, so folders, links and "." and ".."
    // are left out.
    while (sftp_attributes entry = sftp_readdir(m_session->sftp, dir)) {
        if (entry->type == SSH_FILEXFER_TYPE_REGULAR)
            names.append(QString::fromUtf8(entry->name));
        sftp_attributes_free(entry);
    }
    const bool complete = sftp_dir_eof(dir);
    sftp_closedir(dir);
    if (!complete) {
        failRemote(QStringLiteral("%1 の一覧を得られません").arg(folder));
        return std::nullopt;
    }
    return names;
}

bool SftpTransport::makeFolders(const QString& folder)
{
    if (!ready())
        return false;
    QString path;
    // Builds the path one segment at a time from the root, skipping empty segments, so "a//b/" and
    // "/a/b" both yield /a, then /a/b; every path built is absolute.
    const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        const QByteArray bytes = remoteBytes(path);
        // An existing folder is left as it is; an existing entry that is not a folder stops the
        // call with a Remote error.
        if (sftp_attributes existing = sftp_stat(m_session->sftp, bytes.constData())) {
            const bool isFolder = existing->type == SSH_FILEXFER_TYPE_DIRECTORY;
            sftp_attributes_free(existing);
            if (!isFolder)
                return fail(TransportError::Kind::Remote,
                            QStringLiteral("%1 はフォルダーではありません。").arg(path));
            continue;
        }
        if (sftp_mkdir(m_session->sftp, bytes.constData(), 0755) != SSH_OK)
            return failRemote(QStringLiteral("フォルダー %1 を作れません").arg(path));
    }
    return true;
}

bool SftpTransport::upload(const QString& localFile, const QString& remotePath,
                           const std::function<void(qint64 sent)>& progress)
{
    if (!ready())
        return false;
    QFile in(localFile);
    if (!in.open(QIODevice::ReadOnly))
        return fail(TransportError::Kind::Local,
                    QStringLiteral("%1 を読めません。").arg(QDir::toNativeSeparators(localFile)));
    // Create and truncate mean an existing file is overwritten from the start; a new file gets
    // mode 0644.
    sftp_file out = sftp_open(m_session->sftp, remoteBytes(remotePath).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!out)
        return failRemote(QStringLiteral("%1 に書き込めません").arg(remotePath));

    QByteArray chunk(kChunkSize, Qt::Uninitialized);
    qint64 sent = 0;
    bool ok = true;
    // Each pass checks cancellation, reads up to 64 KiB and writes all of it, looping because
    // sftp_write may accept fewer bytes than given. A read of 0 bytes ends the upload normally.
    while (ok) {
        if (cancelled()) {
            ok = fail(TransportError::Kind::Cancelled, QStringLiteral("キャンセルしました。"));
            break;
        }
        const qint64 got = in.read(chunk.data(), chunk.size());
        if (got < 0) {
            ok = fail(TransportError::Kind::Local,
                      QStringLiteral("%1 を読めません。").arg(QDir::toNativeSeparators(localFile)));
            break;
        }
        if (got == 0)
            break;
        qint64 written = 0;
        while (written < got) {
            const ssize_t n = sftp_write(out, chunk.constData() + written, size_t(got - written));
            if (n <= 0) {
                ok = failRemote(QStringLiteral("%1 に書き込めません").arg(remotePath));
                break;
            }
            written += n;
        }
        // Progress counts the whole pieces written; a 150 KiB file reports 65536, 131072, then
        // 153600.
        sent += written;
        if (ok && progress)
            progress(sent);
    }
    // The remote file is closed on every path after it was opened; a close failure counts only
    // when nothing failed before, so the first error is the one kept.
    if (sftp_close(out) != SSH_OK && ok)
        ok = failRemote(QStringLiteral("%1 に書き込めません").arg(remotePath));
    return ok;
}

// True only with an open session whose server advertised posix-rename version "1".
bool SftpTransport::renameReplaces() const
{
    return m_session && m_session->sftp &&
           sftp_extension_supported(m_session->sftp, "posix-rename@openssh.com", "1");
}

bool SftpTransport::rename(const QString& from, const QString& to)
{
    if (!ready())
        return false;
    const QString what = QStringLiteral("%1 を %2 に改名できません").arg(from, to);
    // With the extension, the hand-built request replaces an existing target in one step;
    // otherwise sftp_rename is used, and the target must not exist.
    if (renameReplaces()) {
        const int status = posixRename(m_session->sftp, remoteBytes(from), remoteBytes(to));
        if (status < 0) {
            // The channel's state is unknown now; nothing more is sent on it.
            m_session.reset();
            return fail(TransportError::Kind::Connection,
                        QStringLiteral("%1（接続が切れました）").arg(what));
        }
        // The status is an SFTP code, so sftpErrorText can name it in the Remote error.
        if (status != SSH_FX_OK)
            return fail(TransportError::Kind::Remote,
                        QStringLiteral("%1（%2）").arg(what, sftpErrorText(status)));
        return true;
    }
    if (sftp_rename(m_session->sftp, remoteBytes(from).constData(), remoteBytes(to).constData()) !=
        SSH_OK)
        return failRemote(what);
    return true;
}

bool SftpTransport::remove(const QString& path)
{
    if (!ready())
        return false;
    if (sftp_unlink(m_session->sftp, remoteBytes(path).constData()) != SSH_OK)
        return failRemote(QStringLiteral("%1 を削除できません").arg(path));
    return true;
}
