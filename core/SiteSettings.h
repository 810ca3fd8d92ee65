#pragma once

#include "platform/publish/RemoteTransport.h"

#include <QString>
#include <QStringList>

#include <optional>

// The sites pages are published to: one INI file per site, the site's name
// being the file's name without ".ini". A site holds no secret.
namespace SiteSettings {

struct Site {
    QString name;
    QString localFolder; // the local folder that is the site's root
    RemoteEndpoint::Protocol protocol = RemoteEndpoint::Protocol::Sftp;
    QString host;
    int port = 0; // 0: the protocol's usual port
    QString user;
    QString remoteFolder; // the remote folder matching localFolder
    QString keyFile;      // SFTP only; empty: none
    QString siteUrl;      // the public address of the site's root; empty: unknown

    RemoteEndpoint endpoint() const;
    bool operator==(const Site&) const = default;
};

// The protocol's name in a site file ("sftp", "ftps", "ftp").
QString ProtocolName(RemoteEndpoint::Protocol protocol);
std::optional<RemoteEndpoint::Protocol> ProtocolFromName(const QString& name);

// $XDG_CONFIG_HOME/folvane/sites, by default ~/.config/folvane/sites.
QString DefaultFolder();

// Where the program keeps the servers it trusts: its own known-hosts file
// and pinned certificates. $XDG_CONFIG_HOME/folvane/trust by default.
QString TrustFolder();

// The warning shown each time before a plain FTP connection.
QString PlainFtpWarning();
// Why nothing can be sent when the program has no transport for a protocol.
QString NoTransportMessage(RemoteEndpoint::Protocol protocol);

// Why a name cannot name a site file; empty when it can.
QString NameProblem(const QString& name);

// The site files in one folder.
class SiteStore {
public:
    explicit SiteStore(QString folder = DefaultFolder());

    QString folder() const { return m_folder; }
    QString fileOf(const QString& name) const;

    // The names of the sites, sorted.
    QStringList names() const;
    // nullopt, with the reason in one line, when the file is missing or a
    // value is not one the program understands.
    std::optional<Site> read(const QString& name, QString* error = nullptr) const;
    // Writes the site's file, readable by its owner only.
    bool write(const Site& site, QString* error = nullptr) const;
    bool remove(const QString& name) const;

    // The site whose local folder holds the file; the innermost one when
    // several do. nullopt when none does.
    std::optional<Site> siteHolding(const QString& file) const;

private:
    QString m_folder;
};

} // namespace SiteSettings
