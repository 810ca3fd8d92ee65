/*
 * Keeps passwords and passphrases in the desktop Secret Service through libsecret's synchronous
 * calls. Each secret is identified by four string attributes: site, host, user and kind. The
 * constructor pings the service over the session bus once; when that fails, lookup, store and
 * forget return at once without touching libsecret. Each call builds its attribute bytes in an
 * Attributes object, which must outlive the variadic libsecret call.
 */
#include "DesktopSecretStore.h"

#include <QDir>
#include <QFileInfo>

#include <gio/gio.h>
#include <libsecret/secret.h>

namespace {

constexpr int kProbeTimeoutMs = 3000;

// One static schema is shared by every call; the entry with a null name ends the attribute list,
// as libsecret requires.
const SecretSchema* schema()
{
    static const SecretSchema value = {"org.folvane.Site",
                                       SECRET_SCHEMA_NONE,
                                       {
                                           {"site", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                           {"host", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                           {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                           {"kind", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                           {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       },
                                       0,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr};
    return &value;
}

struct Attributes {
    QByteArray site, host, user, kind;

    // Holds UTF-8 copies, so the constData() pointers handed to libsecret stay valid for the whole
    // call; kind maps to "password" or "passphrase".
    explicit Attributes(const SecretKey& key)
        : site(key.site.toUtf8()), host(key.host.toUtf8()), user(key.user.toUtf8()),
          kind(key.kind == SecretKind::Password ? "password" : "passphrase")
    {
    }
};

// The session bus's address, without letting GLib start a bus of its own
// when there is none.
QByteArray sessionBusAddress()
{
    // When DBUS_SESSION_BUS_ADDRESS is unset, the per-user socket "bus" under XDG_RUNTIME_DIR is
    // tried. With neither, the empty result makes serviceAnswers() give up without connecting.
    QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty()) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        const QString socket = QDir(runtime).filePath(QStringLiteral("bus"));
        if (!runtime.isEmpty() && QFileInfo::exists(socket))
            address = "unix:path=" + QFile::encodeName(socket);
    }
    return address;
}

// True when something on the session bus answers for the Secret Service
// (starting it if the bus knows how) within the timeout.
bool serviceAnswers()
{
    const QByteArray address = sessionBusAddress();
    if (address.isEmpty())
        return false;
    GError* error = nullptr;
    // Opens a private connection to that address rather than GLib's shared session bus, so it can
    // be closed here. MESSAGE_BUS_CONNECTION makes it register with the bus, so calls to named
    // services are routed.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.constData(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    // Peer.Ping on the service's bus name goes through the bus, which may start the service by
    // activation; kProbeTimeoutMs bounds how long the constructor blocks.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.DBus.Peer",
        "Ping", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, kProbeTimeoutMs, nullptr, &error);
    const bool answered = reply != nullptr;
    if (reply)
        g_variant_unref(reply);
    g_clear_error(&error);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return answered;
}

} // namespace

DesktopSecretStore::DesktopSecretStore() : m_available(serviceAnswers()) {}

std::optional<QString> DesktopSecretStore::lookup(const SecretKey& key)
{
    if (!m_available)
        return std::nullopt;
    const Attributes a(key);
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(
        schema(), nullptr, &error, "site", a.site.constData(), "host", a.host.constData(), "user",
        a.user.constData(), "kind", a.kind.constData(), nullptr);
    // Lookup errors are dropped, so any failure reads as no stored secret.
    g_clear_error(&error);
    if (!found)
        return std::nullopt;
    const QString secret = QString::fromUtf8(found);
    secret_password_free(found);
    return secret;
}

bool DesktopSecretStore::store(const SecretKey& key, const QString& secret)
{
    if (!m_available)
        return false;
    const Attributes a(key);
    // The label is the name keyring tools show for the entry; it carries the site, user and host.
    const QByteArray label = (key.kind == SecretKind::Password
                                  ? QStringLiteral("Folvane: %1（%2@%3）のパスワード")
                                  : QStringLiteral("Folvane: %1（%2@%3）の鍵のパスフレーズ"))
                                 .arg(key.site, key.user, key.host)
                                 .toUtf8();
    QByteArray bytes = secret.toUtf8();
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(
        schema(), SECRET_COLLECTION_DEFAULT, label.constData(), bytes.constData(), nullptr, &error,
        "site", a.site.constData(), "host", a.host.constData(), "user", a.user.constData(), "kind",
        a.kind.constData(), nullptr);
    // The UTF-8 copy of the secret is overwritten with zeros once libsecret has it, so it does not
    // linger in this buffer.
    bytes.fill('\0');
    g_clear_error(&error);
    return stored;
}

void DesktopSecretStore::forget(const SecretKey& key)
{
    if (!m_available)
        return;
    const Attributes a(key);
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "site", a.site.constData(), "host",
                               a.host.constData(), "user", a.user.constData(), "kind",
                               a.kind.constData(), nullptr);
    g_clear_error(&error);
}
