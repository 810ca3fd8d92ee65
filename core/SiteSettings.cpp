/*
 * Keeps one INI file per publishing site in a folder. SiteStore only holds that folder and reads
 * from disk on every call. read checks the name, the protocol and the port. write replaces all
 * keys and makes the folder and file readable only by their owner. siteHolding finds the site
 * whose local folder holds a given file, choosing the deepest folder when several match. The
 * config folders, the protocol names and the user-facing messages are also built here.
 */
#include "SiteSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace SiteSettings {

namespace {

const QString kSuffix = QStringLiteral(".ini");

const QString kLocalFolder = QStringLiteral("LocalFolder");
const QString kProtocol = QStringLiteral("Protocol");
const QString kHost = QStringLiteral("Host");
const QString kPort = QStringLiteral("Port");
const QString kUser = QStringLiteral("User");
const QString kRemoteFolder = QStringLiteral("RemoteFolder");
const QString kKeyFile = QStringLiteral("KeyFile");
const QString kSiteUrl = QStringLiteral("SiteUrl");

constexpr QFile::Permissions kOwnerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kOwnerFile = QFile::ReadOwner | QFile::WriteOwner;

void setError(QString* error, const QString& message)
{
    if (error)
        *error = message;
}

// A path as the file system knows it: its longest existing part with links
// followed, the rest as given, made absolute and clean.
QString realPath(const QString& path)
{
    // Example: if "new" does not exist, "/w/site/new/a.html" splits into "/w/site", resolved with
    // links followed, plus the rest "/new/a.html" as given.
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        rest = existing.mid(slash) + rest;
        // For "/x" the slash is at 0, so the search stops at the root.
        existing = slash > 0 ? existing.left(slash) : QStringLiteral("/");
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return QDir::cleanPath((canonical.isEmpty() ? existing : canonical) + rest);
}

} // namespace

RemoteEndpoint Site::endpoint() const
{
    RemoteEndpoint endpoint;
    endpoint.protocol = protocol;
    endpoint.host = host;
    endpoint.port = port;
    endpoint.user = user;
    // A key file belongs only to sftp. Any other protocol sends an empty one.
    endpoint.keyFile = protocol == RemoteEndpoint::Protocol::Sftp ? keyFile : QString();
    return endpoint;
}

QString ProtocolName(RemoteEndpoint::Protocol protocol)
{
    switch (protocol) {
    case RemoteEndpoint::Protocol::Sftp:
        return QStringLiteral("sftp");
    case RemoteEndpoint::Protocol::Ftps:
        return QStringLiteral("ftps");
    case RemoteEndpoint::Protocol::Ftp:
        return QStringLiteral("ftp");
    }
    // Only reached for a value outside the three named protocols.
    return QString();
}

std::optional<RemoteEndpoint::Protocol> ProtocolFromName(const QString& name)
{
    // The match ignores case but not blanks: "SFTP" gives Sftp, while " sftp" and "" give nullopt.
    for (auto protocol : {RemoteEndpoint::Protocol::Sftp, RemoteEndpoint::Protocol::Ftps,
                          RemoteEndpoint::Protocol::Ftp}) {
        if (name.compare(ProtocolName(protocol), Qt::CaseInsensitive) == 0)
            return protocol;
    }
    return std::nullopt;
}

namespace {

QString configFolder()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Only an absolute path counts, as the base directory rules ask.
    if (!QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/folvane");
}

} // namespace

QString DefaultFolder()
{
    return configFolder() + QStringLiteral("/sites");
}

QString TrustFolder()
{
    return configFolder() + QStringLiteral("/trust");
}

QString PlainFtpWarning()
{
    return QStringLiteral("FTP は暗号化されません。パスワードとファイルは、ネットワーク上で"
                          "誰でも読める状態で送られます。");
}

QString NoTransportMessage(RemoteEndpoint::Protocol protocol)
{
    return QStringLiteral("このプログラムには %1 で接続する機能が組み込まれていません。")
        .arg(ProtocolName(protocol));
}

QString NameProblem(const QString& name)
{
    // An empty result means the name is fine. A backslash is allowed; "/" and a leading dot are
    // not, so the name always stays a single visible file in the folder.
    if (name.trimmed().isEmpty())
        return QStringLiteral("公開先の名前が空です。");
    if (name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return QStringLiteral("公開先の名前に「/」や先頭の「.」は使えません: ") + name;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("公開先の名前に制御文字は使えません。");
    }
    return QString();
}

SiteStore::SiteStore(QString folder) : m_folder(std::move(folder)) {}

QString SiteStore::fileOf(const QString& name) const
{
    return m_folder + QLatin1Char('/') + name + kSuffix;
}

QStringList SiteStore::names() const
{
    QStringList names;
    const QFileInfoList files =
        QDir(m_folder).entryInfoList({QLatin1Char('*') + kSuffix}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        const QString name = file.fileName().chopped(kSuffix.size());
        if (NameProblem(name).isEmpty())
            names << name;
    }
    return names;
}

std::optional<Site> SiteStore::read(const QString& name, QString* error) const
{
    const QString path = fileOf(name);
    if (!NameProblem(name).isEmpty() || !QFileInfo(path).isFile()) {
        setError(error, QStringLiteral("公開先が見つかりません: ") + name);
        return std::nullopt;
    }
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
        setError(error, QStringLiteral("公開先の設定を読めません: ") + path);
        return std::nullopt;
    }
    // A missing key reads as "".
    const auto text = [&file](const QString& key) { return file.value(key).toString(); };

    Site site;
    site.name = name;
    site.localFolder = text(kLocalFolder);
    site.host = text(kHost);
    site.user = text(kUser);
    site.remoteFolder = text(kRemoteFolder);
    site.keyFile = text(kKeyFile);
    site.siteUrl = text(kSiteUrl);

    // The protocol is required; a file without one, or with an empty one, is rejected.
    const auto protocol = ProtocolFromName(text(kProtocol));
    if (!protocol) {
        setError(error, QStringLiteral("%1: %2 は sftp、ftps、ftp のどれかです: %3")
                            .arg(path, kProtocol, text(kProtocol)));
        return std::nullopt;
    }
    site.protocol = *protocol;

    const QString port = text(kPort).trimmed();
    if (!port.isEmpty()) {
        bool isNumber = false;
        // " 22 " trims to 22. "0x16" and "-1" are rejected. An empty port leaves the Site default
        // in place.
        site.port = port.toInt(&isNumber);
        if (!isNumber || site.port < 0 || site.port > 65535) {
            setError(error,
                     QStringLiteral("%1: %2 は0から65535の整数です: %3").arg(path, kPort, port));
            return std::nullopt;
        }
    }
    return site;
}

bool SiteStore::write(const Site& site, QString* error) const
{
    const QString problem = NameProblem(site.name);
    if (!problem.isEmpty()) {
        setError(error, problem);
        return false;
    }
    const QString path = fileOf(site.name);
    // The owner-only rights are set on every write, even when the folder already existed.
    if ((!QFileInfo(m_folder).isDir() && !QDir().mkpath(m_folder)) ||
        !QFile::setPermissions(m_folder, kOwnerFolder)) {
        setError(error, QStringLiteral("公開先のフォルダーを作れません: ") + m_folder);
        return false;
    }
    {
        QSettings file(path, QSettings::IniFormat);
        // Every key is cleared first, so no key left from an earlier write stays in the file.
        file.clear();
        file.setValue(kLocalFolder, site.localFolder);
        file.setValue(kProtocol, ProtocolName(site.protocol));
        file.setValue(kHost, site.host);
        // A port of 0 or less is written empty, so it reads back as unset.
        file.setValue(kPort, site.port > 0 ? QString::number(site.port) : QString());
        file.setValue(kUser, site.user);
        file.setValue(kRemoteFolder, site.remoteFolder);
        file.setValue(kKeyFile, site.keyFile);
        file.setValue(kSiteUrl, site.siteUrl);
        file.sync();
        // The block closes the QSettings before the file's rights are changed below.
        if (file.status() != QSettings::NoError) {
            setError(error, QStringLiteral("公開先の設定を書けません: ") + path);
            return false;
        }
    }
    if (!QFile::setPermissions(path, kOwnerFile)) {
        setError(error, QStringLiteral("公開先の設定を書けません: ") + path);
        return false;
    }
    return true;
}

bool SiteStore::remove(const QString& name) const
{
    // Returns false for a name NameProblem rejects, and for a file that cannot be removed.
    return NameProblem(name).isEmpty() && QFile::remove(fileOf(name));
}

std::optional<Site> SiteStore::siteHolding(const QString& file) const
{
    // Both sides go through realPath, so links and "." or ".." parts do not hide a match.
    const QString path = realPath(file);
    std::optional<Site> best;
    qsizetype bestLength = -1;
    for (const QString& name : names()) {
        std::optional<Site> site = read(name);
        // A site whose file cannot be read, or that has no local folder, cannot hold the file.
        if (!site || site->localFolder.isEmpty())
            continue;
        QString folder = realPath(site->localFolder);
        // The trailing slash stops "/w/site" from matching "/w/site2/a.html".
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        // The longest folder wins. With "/w" and "/w/blog", the file "/w/blog/a.html" goes to
        // blog, which is 8 characters against 3. On a tie, the first in name order is kept.
        if (path.startsWith(folder) && folder.size() > bestLength) {
            bestLength = folder.size();
            best = std::move(site);
        }
    }
    return best;
}

} // namespace SiteSettings
