// Stand-ins until the real transports and the Secret Service store are
// linked in: no transport and no store. Callers say so to the user.
#include "RemoteTransport.h"
#include "SecretStore.h"

std::unique_ptr<RemoteTransport> makeRemoteTransport(const RemoteEndpoint&, const QString&)
{
    return nullptr;
}

std::unique_ptr<SecretStore> makeDesktopSecretStore()
{
    return nullptr;
}
