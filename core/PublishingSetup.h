#pragma once

#include "platform/publish/RemoteTransport.h"
#include "platform/publish/SecretStore.h"

#include <QString>

#include <functional>
#include <memory>

// Where publishing finds its sites, record, trust and secrets, and how it
// reaches a server. The program uses the real ones; tests put in fakes.
struct PublishingSetup {
    std::function<std::unique_ptr<RemoteTransport>(const RemoteEndpoint&, const QString&)>
        makeTransport;
    std::function<std::unique_ptr<SecretStore>()> makeSecretStore;
    QString sitesFolder;
    QString recordFolder;
    QString trustFolder;

    // The transports, the desktop's Secret Service and the user's folders.
    static PublishingSetup Desktop();
};
