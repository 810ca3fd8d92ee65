#pragma once

#include "core/SiteSettings.h"
#include "platform/publish/RemoteTransport.h"
#include "platform/publish/SecretStore.h"

#include <memory>

class MessageBoxes;
class QWidget;

// The questions of a connection, asked on the UI thread whatever thread the
// transport runs on: a server seen for the first time (its key type and
// fingerprint, trusted only on an explicit yes), passwords and passphrases
// (the Secret Service first; a password asked for is kept there when it
// works).
class WindowPrompts : public TransportPrompts {
public:
    // store may be null: nothing is looked up or kept.
    WindowPrompts(MessageBoxes& messages, std::unique_ptr<SecretStore> store,
                  SiteSettings::Site site, QWidget* window);

    bool acceptNewServer(const ServerIdentity& identity) override;
    std::optional<QString> secret(SecretKind kind, int attempt) override;
    void secretAccepted(SecretKind kind, const QString& secret) override;

    // The question about a new server, as shown.
    static QString NewServerQuestion(const ServerIdentity& identity);

private:
    // Runs f on the UI thread and waits for it.
    template <typename F> auto onUiThread(F f) -> decltype(f());

    MessageBoxes& m_messages;
    std::unique_ptr<SecretStore> m_store;
    SiteSettings::Site m_site;
    QWidget* m_window;
    bool m_typed = false; // the last secret was typed, not looked up
};
