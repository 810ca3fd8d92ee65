#include "WindowPrompts.h"

#include "platform/MessageBoxes.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMetaObject>
#include <QThread>
#include <QWidget>

WindowPrompts::WindowPrompts(MessageBoxes& messages, std::unique_ptr<SecretStore> store,
                             SiteSettings::Site site, QWidget* window)
    : m_messages(messages), m_store(std::move(store)), m_site(std::move(site)), m_window(window)
{
}

template <typename F> auto WindowPrompts::onUiThread(F f) -> decltype(f())
{
    if (QThread::currentThread() == m_window->thread())
        return f();
    decltype(f()) result{};
    QMetaObject::invokeMethod(m_window, f, Qt::BlockingQueuedConnection, &result);
    return result;
}

QString WindowPrompts::NewServerQuestion(const ServerIdentity& identity)
{
    QString text = QStringLiteral("初めて接続するサーバーです。\n\nサーバー: %1:%2\n鍵の種類: %3\n"
                                  "指紋: %4\n")
                       .arg(identity.host)
                       .arg(identity.port)
                       .arg(identity.keyType, identity.fingerprint);
    if (!identity.subject.isEmpty())
        text += QStringLiteral("証明書: ") + identity.subject + QLatin1Char('\n');
    return text +
           QStringLiteral("\n指紋がサーバーの管理者から知らされたものと同じときだけ「はい」を"
                          "選んでください。このサーバーを信頼して保存しますか？");
}

bool WindowPrompts::acceptNewServer(const ServerIdentity& identity)
{
    return onUiThread([&] {
        return m_messages.show(NewServerQuestion(identity), MessageIcon::Warning,
                               MessageButtons::YesNo) == MessageAnswer::Yes;
    });
}

std::optional<QString> WindowPrompts::secret(SecretKind kind, int attempt)
{
    const SecretKey key{m_site.name, m_site.host, m_site.user, kind};
    if (attempt == 1 && m_store && m_store->available()) {
        if (std::optional<QString> stored = m_store->lookup(key)) {
            m_typed = false;
            return stored;
        }
    }
    m_typed = true;
    return onUiThread([&]() -> std::optional<QString> {
        const QString label =
            kind == SecretKind::Password
                ? QStringLiteral("%1@%2 のパスワード:").arg(m_site.user, m_site.host)
                : QStringLiteral("%1 のパスフレーズ:").arg(m_site.keyFile);
        bool ok = false;
        const QString typed = QInputDialog::getText(m_window, kProgramTitle, label,
                                                    QLineEdit::Password, QString(), &ok);
        if (!ok)
            return std::nullopt;
        return typed;
    });
}

void WindowPrompts::secretAccepted(SecretKind kind, const QString& secret)
{
    // A typed password is kept for next time; a passphrase is not.
    if (m_typed && kind == SecretKind::Password && m_store && m_store->available())
        m_store->store(SecretKey{m_site.name, m_site.host, m_site.user, kind}, secret);
}
