#pragma once

#include "RemoteTransport.h"
#include "SecretStore.h"

#include <memory>

// What the publishing module hands the programs. The module holds the
// transports and the secret store, with libssh, libcurl and libsecret behind
// them, so a program loads those libraries only when it first publishes and
// starts without them.
struct PublishModule {
    // Changes whenever this structure or the classes it makes change.
    static constexpr int kInterfaceVersion = 1;

    int interfaceVersion;
    std::unique_ptr<RemoteTransport> (*makeTransport)(const RemoteEndpoint& endpoint,
                                                      const QString& trustFolder);
    std::unique_ptr<SecretStore> (*makeSecretStore)();
};

// The module's one entry point.
#define FOLVANE_PUBLISH_MODULE_ENTRY "folvane_publish_module"
extern "C" const PublishModule* folvane_publish_module();
