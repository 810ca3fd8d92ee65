/*
 * Creates the real transport for an endpoint and the desktop secret store: SFTP endpoints get
 * SftpTransport, any other protocol gets FtpTransport, and the store is always a
 * DesktopSecretStore.
 */
#include "Transports.h"

#include "DesktopSecretStore.h"
#include "FtpTransport.h"
#include "SftpTransport.h"

namespace Transports {

std::unique_ptr<RemoteTransport> make(const RemoteEndpoint& endpoint, const QString& trustFolder)
{
    if (endpoint.protocol == RemoteEndpoint::Protocol::Sftp)
        return std::make_unique<SftpTransport>(endpoint, trustFolder);
    return std::make_unique<FtpTransport>(endpoint, trustFolder);
}

std::unique_ptr<SecretStore> makeSecretStore()
{
    return std::make_unique<DesktopSecretStore>();
}

} // namespace Transports
