#include "PublishModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace {

// Where the module is, relative to the program's folder: the same whether
// the programs are installed or run from where they were built.
QString modulePath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/" FOLVANE_PUBLISH_MODULE_FROM_BINDIR));
}

struct LoadedModule {
    const PublishModule* module = nullptr;
    QString failure; // why it could not be loaded, in one line
};

// Loaded once, on first use, and kept for the life of the process: the
// objects it makes run its code.
const LoadedModule& loadedModule()
{
    static const LoadedModule loaded = [] {
        QLibrary library(modulePath());
        const auto entry = reinterpret_cast<const PublishModule* (*)()>(
            library.resolve(FOLVANE_PUBLISH_MODULE_ENTRY));
        if (!entry)
            return LoadedModule{nullptr,
                                QStringLiteral("公開のためのモジュールを読み込めません: ") +
                                    library.errorString()};
        const PublishModule* module = entry();
        if (!module || module->interfaceVersion != PublishModule::kInterfaceVersion)
            return LoadedModule{nullptr, QStringLiteral("公開のためのモジュールの版が違います: ") +
                                             library.fileName()};
        return LoadedModule{module, {}};
    }();
    return loaded;
}

// Stands in for a transport when the module is missing: every call fails
// and says why.
class UnavailableTransport final : public RemoteTransport {
public:
    explicit UnavailableTransport(const QString& why) : m_error{TransportError::Kind::Local, why} {}

    bool open(TransportPrompts&) override { return false; }
    void close() override {}
    std::optional<RemoteFileInfo> stat(const QString&) override { return std::nullopt; }
    std::optional<QStringList> listFiles(const QString&) override { return std::nullopt; }
    bool makeFolders(const QString&) override { return false; }
    bool upload(const QString&, const QString&, const std::function<void(qint64)>&) override
    {
        return false;
    }
    bool renameReplaces() const override { return false; }
    bool rename(const QString&, const QString&) override { return false; }
    bool remove(const QString&) override { return false; }
    TransportError lastError() const override { return m_error; }

private:
    TransportError m_error;
};

// A secret store without the module is one without a Secret Service.
class NoSecretStore final : public SecretStore {
public:
    bool available() const override { return false; }
    std::optional<QString> lookup(const SecretKey&) override { return std::nullopt; }
    bool store(const SecretKey&, const QString&) override { return false; }
    void forget(const SecretKey&) override {}
};

} // namespace

std::unique_ptr<RemoteTransport> makeRemoteTransport(const RemoteEndpoint& endpoint,
                                                     const QString& trustFolder)
{
    const LoadedModule& loaded = loadedModule();
    if (!loaded.module)
        return std::make_unique<UnavailableTransport>(loaded.failure);
    return loaded.module->makeTransport(endpoint, trustFolder);
}

std::unique_ptr<SecretStore> makeDesktopSecretStore()
{
    const LoadedModule& loaded = loadedModule();
    if (!loaded.module)
        return std::make_unique<NoSecretStore>();
    return loaded.module->makeSecretStore();
}
