#include "DesktopSecretStore.h"
#include "FtpTransport.h"
#include "SftpTransport.h"

std::unique_ptr<RemoteTransport> makeRemoteTransport(const RemoteEndpoint& endpoint,
                                                     const QString& trustFolder)
{
    if (endpoint.protocol == RemoteEndpoint::Protocol::Sftp)
        return std::make_unique<SftpTransport>(endpoint, trustFolder);
    return std::make_unique<FtpTransport>(endpoint, trustFolder);
}

std::unique_ptr<SecretStore> makeDesktopSecretStore()
{
    return std::make_unique<DesktopSecretStore>();
}
