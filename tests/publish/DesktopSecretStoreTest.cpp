/*
 * Runs the desktop secret store from Transports::makeSecretStore against a private session bus
 * whose keyring is started once for the whole suite. It also runs the store against setups where
 * no Secret Service answers. Each test points DBUS_SESSION_BUS_ADDRESS at its bus only for its own
 * scope. Secrets are keyed by site, host, user and kind. The tests check storing, replacing,
 * looking up and forgetting per key, and that without the service nothing is stored.
 */
#include "PublishServers.h"
#include "ScopedEnvironment.h"
#include "TempDir.h"

#include "platform/publish/SecretStore.h"
#include "platform/publish/Transports.h"

#include <gtest/gtest.h>

using namespace publish_servers;

namespace {

const SecretKey kPassword{QStringLiteral("日記"), QStringLiteral("example.org"),
                          QStringLiteral("taro"), SecretKind::Password};
// Same site, host and user as kPassword but a different kind, so the store must keep the two
// secrets apart.
const SecretKey kPassphrase{kPassword.site, kPassword.host, kPassword.user,
                            SecretKind::KeyPassphrase};

class DesktopSecretStoreTest : public ::testing::Test {
protected:
    // One bus and keyring serve every test in the suite. A failed start stops the suite and prints
    // the bus log.
    static void SetUpTestSuite()
    {
        bus = new SessionBus;
        ASSERT_TRUE(bus->start()) << bus->log().toStdString();
        ASSERT_TRUE(bus->startKeyring()) << bus->log().toStdString();
    }

    static void TearDownTestSuite()
    {
        delete bus;
        bus = nullptr;
    }

    static SessionBus* bus;
};

SessionBus* DesktopSecretStoreTest::bus = nullptr;

TEST_F(DesktopSecretStoreTest, StoresLooksUpAndForgetsEachSecretByItsKey)
{
    ScopedEnvironment address("DBUS_SESSION_BUS_ADDRESS", bus->address().toUtf8());
    auto store = Transports::makeSecretStore();
    ASSERT_TRUE(store->available());

    EXPECT_FALSE(store->lookup(kPassword));
    ASSERT_TRUE(store->store(kPassword, QStringLiteral("p@ss 語")));
    ASSERT_TRUE(store->store(kPassphrase, QStringLiteral("phrase")));
    EXPECT_EQ(store->lookup(kPassword), QStringLiteral("p@ss 語"));
    EXPECT_EQ(store->lookup(kPassphrase), QStringLiteral("phrase"));

    // Each of site, host and user tells secrets apart.
    SecretKey otherSite = kPassword, otherHost = kPassword, otherUser = kPassword;
    otherSite.site += QLatin1Char('2');
    otherHost.host += QLatin1Char('2');
    otherUser.user += QLatin1Char('2');
    for (const SecretKey& other : {otherSite, otherHost, otherUser})
        EXPECT_FALSE(store->lookup(other));

    // Storing under an existing key replaces the secret instead of failing.
    ASSERT_TRUE(store->store(kPassword, QStringLiteral("changed")));
    EXPECT_EQ(store->lookup(kPassword), QStringLiteral("changed"));

    // Forgetting one kind leaves the other kind under the same site, host and user in place.
    store->forget(kPassword);
    EXPECT_FALSE(store->lookup(kPassword));
    EXPECT_EQ(store->lookup(kPassphrase), QStringLiteral("phrase"));
    store->forget(kPassphrase);
    EXPECT_FALSE(store->lookup(kPassphrase));
}

TEST_F(DesktopSecretStoreTest, WithoutASecretServiceNothingIsStored)
{
    TempDir runtime;
    SessionBus bare; // a bus where nobody provides the Secret Service
    ASSERT_TRUE(bare.start());
    // nullopt stands for no session bus at all; the second entry is a running bus that offers no
    // Secret Service.
    const std::optional<QByteArray> addresses[] = {std::nullopt, bare.address().toUtf8()};
    for (const std::optional<QByteArray>& address : addresses) {
        SCOPED_TRACE(address ? "a bus without the service" : "no session bus");
        ScopedEnvironment busVariable("DBUS_SESSION_BUS_ADDRESS", address);
        ScopedEnvironment runtimeVariable("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        auto store = Transports::makeSecretStore();
        EXPECT_FALSE(store->available());
        EXPECT_FALSE(store->store(kPassword, QStringLiteral("p")));
        EXPECT_FALSE(store->lookup(kPassword));
    }
}

} // namespace
