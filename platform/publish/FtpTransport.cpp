/*
 * Implements an FTP and FTPS transport on one libcurl easy handle, which open() makes and close()
 * frees. Each operation fills a Transfer describing one request, and perform() resets the handle
 * before applying those options, so no option carries over between requests. open() first settles
 * trust for FTPS (system CAs or a pinned public key, kept in m_trust and m_pinnedKey), then asks
 * for the password. Every later call checks ready() and passes m_trust on. Failures go through
 * fail() or failTransfer(), which set m_error and return false.
 */
#include "FtpTransport.h"

#include "CertificatePins.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <curl/curl.h>

namespace {

// How many passwords signIn() asks for before giving up.
constexpr int kMaxAttempts = 3;
constexpr long kConnectTimeoutSeconds = 15;
// Also the low-speed window: a transfer slower than 1 byte per second for this long is aborted.
constexpr long kResponseTimeoutSeconds = 30;

using CurlList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// libcurl write callback: appends each chunk to the QByteArray given as WRITEDATA; returning the
// full count tells libcurl all of it was taken.
size_t appendBytes(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// Used when a request keeps no body, so libcurl does not write listing or file data to stdout, its
// default.
size_t discardBytes(char*, size_t size, size_t count, void*)
{
    return size * count;
}

QString cancelledText()
{
    return QStringLiteral("キャンセルしました。");
}

} // namespace

// Owns the easy handle; curl is null when curl_easy_init fails, which open() checks.
struct FtpTransport::Handle {
    CURL* curl = curl_easy_init();
    ~Handle()
    {
        if (curl)
            curl_easy_cleanup(curl);
    }
};

// The options of one request on the shared connection.
struct FtpTransport::Transfer {
    QByteArray url;
    // Defaults: no body, sign in, no TLS trust; each request sets only what it differs in.
    bool noBody = true;
    bool listNamesOnly = false;
    bool fileTime = false;
    bool createFolders = false;
    bool certificateInfo = false;
    Trust trust = Trust::None;
    bool signIn = true;
    QByteArray* received = nullptr;
    QByteArray listCommand; // instead of LIST or NLST, with its arguments
    QFile* source = nullptr;
    curl_slist* commands = nullptr;
    std::function<void(qint64)> progress;
    // Set by perform(), so the static callbacks, which get the Transfer through their void*
    // argument, can reach cancelled().
    const FtpTransport* owner = nullptr;
};

FtpTransport::FtpTransport(const RemoteEndpoint& endpoint, const QString& trustFolder)
    : m_endpoint(endpoint), m_trustFolder(trustFolder)
{
}

FtpTransport::~FtpTransport()
{
    close();
}

QString FtpTransport::pinnedCertificatesFile(const QString& trustFolder)
{
    return QDir(trustFolder).filePath(QStringLiteral("certificates"));
}

QString FtpTransport::hostPort() const
{
    // Port 0 or below means the default 21, e.g. host h with port 0 gives "[h]:21", the key used
    // in the pin file.
    const int port = m_endpoint.port > 0 ? m_endpoint.port : 21;
    return QStringLiteral("[%1]:%2").arg(m_endpoint.host).arg(port);
}

bool FtpTransport::fail(TransportError::Kind kind, const QString& message)
{
    m_error = {kind, message};
    return false;
}

bool FtpTransport::ready()
{
    // Cancellation is checked before the connection, so a cancel wins over a closed transport.
    if (cancelled())
        return fail(TransportError::Kind::Cancelled, cancelledText());
    if (!m_open)
        return fail(TransportError::Kind::Connection,
                    QStringLiteral("サーバーに接続していません。"));
    return true;
}

QByteArray FtpTransport::url(const QString& path, bool folder) const
{
    QByteArray result = "ftp://";
    const QByteArray host = QUrl::toAce(m_endpoint.host);
    result += host.contains(':') ? '[' + host + ']' : host;
    if (m_endpoint.port > 0)
        result += ':' + QByteArray::number(m_endpoint.port);
    // "%2F" makes the path absolute instead of relative to the login folder.
    result += "/%2F";
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result += '/';
        result += QUrl::toPercentEncoding(parts[i]);
    }
    if (folder)
        result += '/';
    return result;
}

int FtpTransport::perform(Transfer& transfer)
{
    CURL* curl = m_handle->curl;
    // curl_easy_reset clears every option of the previous request but keeps the live connection
    // and caches, so each Transfer starts from libcurl's defaults.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, transfer.url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, kResponseTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kResponseTimeoutSeconds);
    // MULTICWD changes into each folder of the path in turn, so a missing or closed folder on the
    // way fails on its CWD.
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_MULTICWD));

    if (m_endpoint.protocol == RemoteEndpoint::Protocol::Ftps) {
        // CURLUSESSL_ALL fails the request with CURLE_USE_SSL_FAILED unless both control and data
        // connections use TLS.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(curl, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
        // vsftpd 3.0.3, still the common FTPS server, cuts uploads short on
        // TLS 1.3 data connections (426 part-way through the file).
        curl_easy_setopt(curl, CURLOPT_SSLVERSION,
                         long(CURL_SSLVERSION_TLSv1_2) | long(CURL_SSLVERSION_MAX_TLSv1_2));
        // SystemCAs checks chain and host name. Pinned turns that off and relies on the public-key
        // pin alone, and None, left by the certificate fetch, accepts any certificate.
        const bool verify = transfer.trust == Trust::SystemCAs;
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, verify ? 1L : 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, verify ? 2L : 0L);
        if (transfer.trust == Trust::Pinned)
            curl_easy_setopt(curl, CURLOPT_PINNEDPUBLICKEY, m_pinnedKey.constData());
        if (transfer.certificateInfo)
            curl_easy_setopt(curl, CURLOPT_CERTINFO, 1L);
    }
    if (transfer.signIn) {
        const QByteArray user = m_endpoint.user.toUtf8();
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        // libcurl copies string options, so the temporary user array is enough; the password is
        // read from m_password.
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_password.constData());
    }

    curl_easy_setopt(curl, CURLOPT_NOBODY, transfer.noBody ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, transfer.listNamesOnly ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_FILETIME, transfer.fileTime ? 1L : 0L);
    if (transfer.createFolders)
        curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR));
    if (transfer.commands)
        curl_easy_setopt(curl, CURLOPT_QUOTE, transfer.commands);
    if (!transfer.listCommand.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, transfer.listCommand.constData());
    if (transfer.received) {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBytes);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, transfer.received);
    } else {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardBytes);
    }
    if (transfer.source) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(transfer.source->size()));
        // The read callback gets &transfer, which must outlive curl_easy_perform; it does as the
        // caller's local.
        curl_easy_setopt(curl, CURLOPT_READDATA, &transfer);
        curl_easy_setopt(
            curl, CURLOPT_READFUNCTION,
            +[](char* buffer, size_t size, size_t count, void* data) -> size_t {
                auto* t = static_cast<Transfer*>(data);
                if (t->owner->cancelled())
                    return CURL_READFUNC_ABORT;
                // A QFile read error aborts the upload just as a cancel does; upload() tells the
                // two apart through cancelled().
                const qint64 got = t->source->read(buffer, qint64(size * count));
                return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
            });
    }
    // Called at least once a second even while nothing moves, so cancel() is
    // noticed within that time.
    transfer.owner = this;
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(
        curl, CURLOPT_XFERINFOFUNCTION,
        +[](void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent) -> int {
            auto* t = static_cast<Transfer*>(data);
            // A non-zero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK.
            if (t->owner->cancelled())
                return 1;
            // Only upload bytes are reported, and only once some have gone; the last argument is
            // the total sent so far.
            if (t->progress && sent > 0)
                t->progress(qint64(sent));
            return 0;
        });

    const CURLcode code = curl_easy_perform(curl);
    // A final call with the full file size, so the caller's progress ends at the whole file even
    // if the callback did not run after the last bytes.
    if (code == CURLE_OK && transfer.source && transfer.progress)
        transfer.progress(transfer.source->size());
    return code;
}

bool FtpTransport::failTransfer(int code, const QString& what)
{
    // Maps a libcurl code to a TransportError kind and message; what names the failed action and
    // appears only for read errors and the default case. Cancel is checked first, so an abort from
    // the callbacks reads as Cancelled whatever code it produced.
    if (cancelled())
        return fail(TransportError::Kind::Cancelled, cancelledText());
    long response = 0;
    // The last FTP reply code, 0 when there was none; the default case shows it in place of
    // libcurl's text, e.g. a 553 reply to an upload.
    curl_easy_getinfo(m_handle->curl, CURLINFO_RESPONSE_CODE, &response);
    const QString reason = QString::fromUtf8(curl_easy_strerror(CURLcode(code)));
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
        return fail(TransportError::Kind::Connection,
                    QStringLiteral("%1 と通信できません（%2）。").arg(m_endpoint.host, reason));
    case CURLE_USE_SSL_FAILED:
        return fail(TransportError::Kind::Connection,
                    QStringLiteral("%1 は TLS（FTPS）に対応していません。").arg(m_endpoint.host));
    case CURLE_PEER_FAILED_VERIFICATION:
    // A failed chain check and a pin mismatch both count as a changed host key.
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return fail(
            TransportError::Kind::HostKeyChanged,
            QStringLiteral("%1 の証明書が記録と違います。接続しません。").arg(m_endpoint.host));
    case CURLE_LOGIN_DENIED:
        return fail(TransportError::Kind::Authentication,
                    QStringLiteral("%1 としてサインインできません（パスワードが違います）。")
                        .arg(m_endpoint.user));
    case CURLE_READ_ERROR:
        return fail(TransportError::Kind::Local,
                    QStringLiteral("%1（読み込みエラー）。").arg(what));
    default:
        return fail(TransportError::Kind::Remote,
                    response > 0
                        ? QStringLiteral("%1（サーバーの応答 %2）。").arg(what).arg(response)
                        : QStringLiteral("%1（%2）。").arg(what, reason));
    }
}

bool FtpTransport::open(TransportPrompts& prompts)
{
    // Reopening starts from nothing: the old handle and password are dropped and the last error
    // cleared.
    close();
    m_error = {};
    m_handle = std::make_unique<Handle>();
    if (!m_handle->curl)
        return fail(TransportError::Kind::Local, QStringLiteral("FTP を初期化できません。"));
    // Plain FTP keeps Trust::None, which perform() ignores outside FTPS.
    m_trust = Trust::None;
    if (m_endpoint.protocol == RemoteEndpoint::Protocol::Ftps && !checkCertificate(prompts)) {
        close();
        return false;
    }
    if (!signIn(prompts)) {
        close();
        return false;
    }
    // Set only after both steps succeed; ready() refuses every operation before that.
    m_open = true;
    return true;
}

void FtpTransport::close()
{
    m_open = false;
    m_handle.reset();
    // The password bytes are overwritten before the buffer is released.
    m_password.fill('\0');
    m_password.clear();
}

// Two handshakes without the user's password: the first checks the server's
// certificate against the system's CAs, the second (only when that fails)
// fetches the certificate to compare with the pinned one or to show it.
bool FtpTransport::checkCertificate(TransportPrompts& prompts)
{
    Transfer probe;
    probe.url = url(QString(), true);
    probe.signIn = false;
    probe.trust = Trust::SystemCAs;
    const int verified = perform(probe);
    // LOGIN_DENIED means the TLS handshake passed and only the login without credentials failed,
    // which is all this probe needs.
    if (verified == CURLE_OK || verified == CURLE_LOGIN_DENIED) {
        m_trust = Trust::SystemCAs;
        return true;
    }
    // Any error other than a failed verification ends open() as a connection problem, without
    // asking the user.
    if (verified != CURLE_PEER_FAILED_VERIFICATION)
        return failTransfer(verified, QStringLiteral("%1 に接続できません").arg(m_endpoint.host));

    Transfer fetch;
    fetch.url = probe.url;
    fetch.signIn = false;
    fetch.certificateInfo = true;
    // Verification is off here, so the handshake completes and CERTINFO holds the chain; this
    // request's own result matters only when no certificate comes back.
    const int fetched = perform(fetch);
    curl_certinfo* info = nullptr;
    curl_easy_getinfo(m_handle->curl, CURLINFO_CERTINFO, &info);
    QByteArray pem;
    QString subject, issuer;
    if (info && info->num_of_certs > 0) {
        // Only the first certificate of the chain, the server's own, is read; libcurl gives each
        // field as a "Name:value" line.
        for (curl_slist* field = info->certinfo[0]; field; field = field->next) {
            const QByteArray line(field->data);
            if (line.startsWith("Cert:"))
                pem = line.mid(5);
            else if (line.startsWith("Subject:"))
                subject = QString::fromUtf8(line.mid(8)).trimmed();
            else if (line.startsWith("Issuer:"))
                issuer = QString::fromUtf8(line.mid(7)).trimmed();
        }
    }
    const std::optional<CertificateFacts> facts = CertificatePins::facts(pem);
    // An empty pem, when no certificate was fetched, also lands here, as facts() cannot read it.
    if (!facts) {
        if (fetched != CURLE_OK && fetched != CURLE_LOGIN_DENIED)
            return failTransfer(fetched,
                                QStringLiteral("%1 に接続できません").arg(m_endpoint.host));
        return fail(TransportError::Kind::CertificateInvalid,
                    QStringLiteral("%1 の証明書を読めません。").arg(m_endpoint.host));
    }

    CertificatePins pins(pinnedCertificatesFile(m_trustFolder));
    const QString pinned = pins.fingerprint(hostPort());
    // A pin for this host and port compares the whole certificate's fingerprint, so any other
    // certificate, a renewal included, is refused.
    if (!pinned.isEmpty()) {
        if (pinned != facts->fingerprint)
            return fail(TransportError::Kind::HostKeyChanged,
                        QStringLiteral("%1 の証明書が記録と違います（SHA-256 %2）。接続しません。")
                            .arg(m_endpoint.host, facts->fingerprint));
    } else {
        ServerIdentity identity;
        identity.host = m_endpoint.host;
        identity.port = m_endpoint.port > 0 ? m_endpoint.port : 21;
        identity.keyType = QStringLiteral("X.509");
        identity.fingerprint = facts->fingerprint;
        identity.subject =
            issuer.isEmpty() ? subject : QStringLiteral("%1 / %2").arg(subject, issuer);
        // For an unknown server the user is shown the fingerprint, subject and issuer, and
        // acceptance is recorded before connecting.
        if (!prompts.acceptNewServer(identity))
            return fail(TransportError::Kind::CertificateInvalid,
                        QStringLiteral("%1 の証明書を受け入れなかったため接続しません。")
                            .arg(m_endpoint.host));
        if (!pins.pin(hostPort(), facts->fingerprint))
            return fail(TransportError::Kind::Local,
                        QStringLiteral("証明書を保存できません（%1）。")
                            .arg(QDir::toNativeSeparators(pinnedCertificatesFile(m_trustFolder))));
    }
    // Later requests are held to this public-key hash through CURLOPT_PINNEDPUBLICKEY.
    m_pinnedKey = facts->publicKeyPin;
    m_trust = Trust::Pinned;
    return true;
}

bool FtpTransport::signIn(TransportPrompts& prompts)
{
    // Each attempt asks prompts.secret() with its number, 1 to kMaxAttempts; a null answer ends
    // with an authentication error. Only LOGIN_DENIED tries again; any other failure ends at once.
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        const std::optional<QString> answer = prompts.secret(SecretKind::Password, attempt);
        if (!answer)
            break;
        m_password = answer->toUtf8();
        Transfer login;
        login.url = url(QString(), true);
        login.trust = m_trust;
        const int code = perform(login);
        if (code == CURLE_OK) {
            // Called only on success, so the prompts learn which password worked.
            prompts.secretAccepted(SecretKind::Password, *answer);
            return true;
        }
        m_password.fill('\0');
        m_password.clear();
        if (code != CURLE_LOGIN_DENIED)
            return failTransfer(code, QStringLiteral("%1 に接続できません").arg(m_endpoint.host));
    }
    return fail(TransportError::Kind::Authentication,
                QStringLiteral("%1 としてサインインできません（パスワードが違います）。")
                    .arg(m_endpoint.user));
}

std::optional<RemoteFileInfo> FtpTransport::stat(const QString& path)
{
    if (!ready())
        return std::nullopt;
    Transfer request;
    request.url = url(path, false);
    request.trust = m_trust;
    request.fileTime = true;
    const int code = perform(request);
    curl_off_t size = -1;
    // With NOBODY and FILETIME set, nothing is downloaded; size stays -1 when the server gave no
    // size, as for a folder.
    curl_easy_getinfo(m_handle->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    // A folder on the way that the server would not change into (550) holds
    // no such file either.
    if (code == CURLE_REMOTE_FILE_NOT_FOUND || code == CURLE_REMOTE_ACCESS_DENIED ||
        (code == CURLE_OK && size < 0)) {
        // Absence is reported as Remote with an empty message, while every other failure carries
        // text.
        fail(TransportError::Kind::Remote, QString());
        return std::nullopt;
    }
    if (code != CURLE_OK) {
        failTransfer(code, QStringLiteral("%1 の情報を得られません").arg(path));
        return std::nullopt;
    }
    RemoteFileInfo info;
    info.size = qint64(size);
    curl_off_t time = -1;
    curl_easy_getinfo(m_handle->curl, CURLINFO_FILETIME_T, &time);
    // A time of -1 means the server gave none, and modified is left unset.
    if (time >= 0)
        info.modified = QDateTime::fromSecsSinceEpoch(qint64(time), Qt::UTC);
    return info;
}

std::optional<QStringList> FtpTransport::listFiles(const QString& folder)
{
    if (!ready())
        return std::nullopt;
    QByteArray names;
    Transfer nlst;
    nlst.url = url(folder, true);
    nlst.trust = m_trust;
    nlst.noBody = false;
    nlst.listNamesOnly = true;
    nlst.received = &names;
    // Servers leave names starting with "." (our temporary and aside files
    // among them) out of listings unless asked with "-a"; one that does not
    // take the option gets the plain command.
    nlst.listCommand = "NLST -a";
    int code = perform(nlst);
    // A failure other than a cancel or a 550 on the folder is taken as the server refusing "-a",
    // and the listing is retried with plain NLST.
    if (code != CURLE_OK && !cancelled() && code != CURLE_REMOTE_ACCESS_DENIED) {
        names.clear();
        nlst.listCommand.clear();
        code = perform(nlst);
    }
    if (code != CURLE_OK) {
        // The server would not change into the folder (550): there is none
        // to list, or none this account may enter, which comes to the same.
        if (!cancelled() &&
            (code == CURLE_REMOTE_ACCESS_DENIED || code == CURLE_REMOTE_FILE_NOT_FOUND)) {
            fail(TransportError::Kind::Remote, QString());
            return std::nullopt;
        }
        failTransfer(code, QStringLiteral("%1 の一覧を得られません").arg(folder));
        return std::nullopt;
    }
    // NLST names folders too; the long listing tells which names are folders.
    QByteArray listing;
    // The LIST request copies the NLST one and uses "-a" only when NLST accepted it, so both
    // listings cover the same names.
    Transfer list = nlst;
    list.listNamesOnly = false;
    list.received = &listing;
    if (!nlst.listCommand.isEmpty())
        list.listCommand = "LIST -a";
    if (const int code = perform(list); code != CURLE_OK) {
        failTransfer(code, QStringLiteral("%1 の一覧を得られません").arg(folder));
        return std::nullopt;
    }
    QList<QByteArray> folderLines;
    // In Unix-style listings a folder's line starts with "d"; a name counts as a folder when such
    // a line ends with a space and the name, e.g. a "drwx" line ending " img" marks "img".
    for (const QByteArray& line : listing.split('\n'))
        if (line.startsWith('d'))
            folderLines.append(line.trimmed());

    QStringList files;
    // CR LF endings are trimmed, "." and ".." dropped, and any leading path a server puts on NLST
    // names is cut back to the last segment.
    for (QByteArray name : names.split('\n')) {
        if (name.endsWith('\r'))
            name.chop(1);
        if (name.isEmpty() || name == "." || name == "..")
            continue;
        const int slash = name.lastIndexOf('/');
        if (slash >= 0)
            name = name.mid(slash + 1);
        const bool isFolder =
            std::any_of(folderLines.cbegin(), folderLines.cend(),
                        [&](const QByteArray& l) { return l.endsWith(QByteArray(' ' + name)); });
        if (!isFolder)
            files.append(QString::fromUtf8(name));
    }
    return files;
}

bool FtpTransport::makeFolders(const QString& folder)
{
    if (!ready())
        return false;
    Transfer request;
    request.url = url(folder, true);
    request.trust = m_trust;
    // CURLFTP_CREATE_DIR makes libcurl send MKD for each folder whose CWD fails and then change
    // into it, so the whole path is created.
    request.createFolders = true;
    if (const int code = perform(request); code != CURLE_OK)
        return failTransfer(code, QStringLiteral("フォルダー %1 を作れません").arg(folder));
    return true;
}

bool FtpTransport::upload(const QString& localFile, const QString& remotePath,
                          const std::function<void(qint64 sent)>& progress)
{
    if (!ready())
        return false;
    QFile source(localFile);
    if (!source.open(QIODevice::ReadOnly))
        return fail(TransportError::Kind::Local,
                    QStringLiteral("%1 を読めません。").arg(QDir::toNativeSeparators(localFile)));
    Transfer request;
    request.url = url(remotePath, false);
    request.trust = m_trust;
    request.noBody = false;
    // The file's size at this point is sent to libcurl as the upload length.
    request.source = &source;
    request.progress = progress;
    if (const int code = perform(request); code != CURLE_OK) {
        // Both codes can come from the read callback, on a cancel or on a local read error;
        // cancelled() tells them apart.
        if (code == CURLE_READ_ERROR || code == CURLE_ABORTED_BY_CALLBACK) {
            if (cancelled())
                return fail(TransportError::Kind::Cancelled, cancelledText());
            return fail(
                TransportError::Kind::Local,
                QStringLiteral("%1 を読めません。").arg(QDir::toNativeSeparators(localFile)));
        }
        return failTransfer(code, QStringLiteral("%1 に書き込めません").arg(remotePath));
    }
    return true;
}

bool FtpTransport::sendCommands(const QList<QByteArray>& commands, const QString& what)
{
    if (!ready())
        return false;
    CurlList list(nullptr, &curl_slist_free_all);
    for (const QByteArray& command : commands) {
        // A line break would let a file name smuggle in another command.
        if (command.contains('\r') || command.contains('\n'))
            return fail(TransportError::Kind::Remote,
                        QStringLiteral("%1（名前に改行があります）。").arg(what));
        // curl_slist_append returns the list's head; it is handed to the owner only on the first
        // append, as later appends return that same head.
        curl_slist* grown = curl_slist_append(list.get(), command.constData());
        if (!grown)
            return fail(TransportError::Kind::Local,
                        QStringLiteral("%1（メモリ不足）。").arg(what));
        if (!list)
            list.reset(grown);
    }
    Transfer request;
    request.url = url(QString(), true);
    request.trust = m_trust;
    request.commands = list.get();
    // QUOTE commands ride on a request to the root folder with NOBODY set, so no file is fetched.
    if (const int code = perform(request); code != CURLE_OK)
        return failTransfer(code, what);
    return true;
}

bool FtpTransport::rename(const QString& from, const QString& to)
{
    // Paths go out in UTF-8 as given, without percent-encoding; sendCommands() refuses any line
    // break in them.
    return sendCommands({"RNFR " + from.toUtf8(), "RNTO " + to.toUtf8()},
                        QStringLiteral("%1 を %2 に改名できません").arg(from, to));
}

bool FtpTransport::remove(const QString& path)
{
    return sendCommands({"DELE " + path.toUtf8()}, QStringLiteral("%1 を削除できません").arg(path));
}
