#pragma once

#include "core/SiteSettings.h"
#include "platform/publish/RemoteTransport.h"
#include "platform/publish/SecretStore.h"

#include <memory>

class MessageBoxes;
class QWidget;
class SecretDialogs;

// The questions of a connection, asked on the UI thread whatever thread the
// transport runs on: a server seen for the first time (its key type and
// fingerprint, trusted only on an explicit yes), passwords and passphrases.
// The Secret Service is asked first; a typed password that works is kept
// there, a typed passphrase only when the user ticked to keep it. Without a
// running Secret Service the user is asked each time and nothing is kept.
class WindowPrompts : public TransportPrompts {
public:
    // store may be null: nothing is looked up or kept.
    WindowPrompts(MessageBoxes& messages, SecretDialogs& dialogs,
                  std::unique_ptr<SecretStore> store, SiteSettings::Site site, QWidget* window);

    bool acceptNewServer(const ServerIdentity& identity) override;
    std::optional<QString> secret(SecretKind kind, int attempt) override;
    void secretAccepted(SecretKind kind, const QString& secret) override;

    // The question about a new server, as shown.
    static QString NewServerQuestion(const ServerIdentity& identity);
    // The line above a password or passphrase asked again after a wrong one.
    static QString WrongSecretProblem(SecretKind kind);
    // The check box of the passphrase dialog.
    static QString KeepPassphraseCaption();

private:
    // Runs f on the UI thread and waits for it.
    template <typename F> auto onUiThread(F f) -> decltype(f());

    bool storeRunning() const { return m_store && m_store->available(); }
    SecretKey keyOf(SecretKind kind) const;

    MessageBoxes& m_messages;
    SecretDialogs& m_dialogs;
    std::unique_ptr<SecretStore> m_store;
    SiteSettings::Site m_site;
    QWidget* m_window;
    // Whether the last secret of each kind is to be kept when it works: typed
    // (not looked up), and for a passphrase the user asked for it.
    bool m_keepPassword = false;
    bool m_keepPassphrase = false;
};
