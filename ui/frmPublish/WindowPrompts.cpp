/*
 * Answers a transport's questions by showing dialogs in the window, and remembers secrets through
 * an optional store. onUiThread runs each dialog on the window's thread and blocks the calling
 * thread until it returns. secret() sets a per-kind keep flag that secretAccepted() reads later,
 * so for a given kind the two are meant to be called in that order.
 */
#include "WindowPrompts.h"

#include "platform/MessageBoxes.h"
#include "platform/SecretDialogs.h"

#include <QMetaObject>
#include <QThread>
#include <QWidget>

WindowPrompts::WindowPrompts(MessageBoxes& messages, SecretDialogs& dialogs,
                             std::unique_ptr<SecretStore> store, SiteSettings::Site site,
                             QWidget* window)
    : m_messages(messages), m_dialogs(dialogs), m_store(std::move(store)), m_site(std::move(site)),
      m_window(window)
{
}

template <typename F> auto WindowPrompts::onUiThread(F f) -> decltype(f())
{
    // Called from the window's own thread, f runs directly, because a blocking queued call there
    // would wait on itself.
    if (QThread::currentThread() == m_window->thread())
        return f();
    // The result starts value-initialized and is filled by invokeMethod once the UI thread has run
    // f.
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
    // The certificate line appears only when the identity carries a subject.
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

QString WindowPrompts::WrongSecretProblem(SecretKind kind)
{
    return kind == SecretKind::Password ? QStringLiteral("パスワードが違います。")
                                        : QStringLiteral("パスフレーズが違います。");
}

QString WindowPrompts::KeepPassphraseCaption()
{
    return QStringLiteral("パスフレーズをキーリングに保存する");
}

SecretKey WindowPrompts::keyOf(SecretKind kind) const
{
    return SecretKey{m_site.name, m_site.host, m_site.user, kind};
}

std::optional<QString> WindowPrompts::secret(SecretKind kind, int attempt)
{
    bool& keep = kind == SecretKind::Password ? m_keepPassword : m_keepPassphrase;
    // Cleared first so that a looked-up secret, or a cancelled dialog, is never stored again on
    // acceptance.
    keep = false;
    // Only the first attempt uses the store. After a refusal the user types the secret.
    if (attempt == 1 && storeRunning()) {
        if (std::optional<QString> stored = m_store->lookup(keyOf(kind)))
            return stored;
    }
    SecretRequest request;
    request.prompt = kind == SecretKind::Password
                         ? QStringLiteral("%1@%2 のパスワード:").arg(m_site.user, m_site.host)
                         : QStringLiteral("%1 のパスフレーズ:").arg(m_site.keyFile);
    // The first attempt may have been a stored secret the server refused.
    if (attempt > 1)
        request.problem = WrongSecretProblem(kind);
    if (kind == SecretKind::KeyPassphrase && storeRunning())
        request.keepCaption = KeepPassphraseCaption();
    const std::optional<SecretAnswer> answer = onUiThread([&] { return m_dialogs.ask(request); });
    if (!answer)
        return std::nullopt;
    // A typed password is always marked to keep when the store runs; a passphrase is marked only
    // when the user ticked the box.
    keep = storeRunning() && (kind == SecretKind::Password || answer->keep);
    return answer->secret;
}

void WindowPrompts::secretAccepted(SecretKind kind, const QString& secret)
{
    const bool keep = kind == SecretKind::Password ? m_keepPassword : m_keepPassphrase;
    // The flag alone is not enough: the store must also be running at the moment the secret is
    // accepted.
    if (keep && storeRunning())
        m_store->store(keyOf(kind), secret);
}
