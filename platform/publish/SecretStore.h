#pragma once

#include "RemoteTransport.h"

#include <QString>

#include <memory>
#include <optional>

// Which secret: a site's password or the passphrase of its key file.
struct SecretKey {
    QString site;
    QString host;
    QString user;
    SecretKind kind = SecretKind::Password;
};

// The desktop's Secret Service (through libsecret). When no service runs,
// available() is false, lookups find nothing and nothing is stored.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    virtual bool available() const = 0;
    virtual std::optional<QString> lookup(const SecretKey& key) = 0;
    virtual bool store(const SecretKey& key, const QString& secret) = 0;
    virtual void forget(const SecretKey& key) = 0;
};

std::unique_ptr<SecretStore> makeDesktopSecretStore();
