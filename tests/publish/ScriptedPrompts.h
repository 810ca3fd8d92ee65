#pragma once

#include "platform/publish/RemoteTransport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// TransportPrompts with answers set by the test, recording what was asked.
class ScriptedPrompts : public TransportPrompts {
public:
    bool acceptServer = false;
    QStringList passwords;   // answers to attempts 1, 2, …; then the user declines
    QStringList passphrases; // likewise for the key file's passphrase

    QList<ServerIdentity> shown;
    QList<std::pair<SecretKind, int>> asked;
    QList<std::pair<SecretKind, QString>> accepted;

    bool acceptNewServer(const ServerIdentity& identity) override
    {
        shown.append(identity);
        return acceptServer;
    }

    std::optional<QString> secret(SecretKind kind, int attempt) override
    {
        asked.append({kind, attempt});
        const QStringList& answers = kind == SecretKind::Password ? passwords : passphrases;
        if (attempt < 1 || attempt > answers.size())
            return std::nullopt;
        return answers[attempt - 1];
    }

    void secretAccepted(SecretKind kind, const QString& secret) override
    {
        accepted.append({kind, secret});
    }
};
