#pragma once

#include "RemoteTransport.h"
#include "SecretStore.h"

#include <memory>

// The real transports and the desktop's secret store, made directly. The
// programs reach them through the publishing module instead (see
// makeRemoteTransport); code linked with them may use these.
namespace Transports {

std::unique_ptr<RemoteTransport> make(const RemoteEndpoint& endpoint, const QString& trustFolder);
std::unique_ptr<SecretStore> makeSecretStore();

} // namespace Transports
