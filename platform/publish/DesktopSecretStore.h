#pragma once

#include "SecretStore.h"

// SecretStore on the desktop's Secret Service through libsecret. Whether a
// service answers is asked once, with a short timeout, when the store is made.
class DesktopSecretStore final : public SecretStore {
public:
    DesktopSecretStore();

    bool available() const override { return m_available; }
    std::optional<QString> lookup(const SecretKey& key) override;
    bool store(const SecretKey& key, const QString& secret) override;
    void forget(const SecretKey& key) override;

private:
    bool m_available = false;
};
