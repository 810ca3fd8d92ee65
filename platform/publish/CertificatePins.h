#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the program records of a server's TLS certificate.
struct CertificateFacts {
    QString fingerprint;     // SHA-256 of the DER form, "AB:CD:…" as openssl prints it
    QByteArray publicKeyPin; // "sha256//" and the base64 SHA-256 of the public key
};

// The certificates the user accepted, one line per server: "[host]:port"
// and the fingerprint.
class CertificatePins {
public:
    explicit CertificatePins(const QString& file);

    // Facts of a PEM certificate; nullopt when it cannot be read.
    static std::optional<CertificateFacts> facts(const QByteArray& pem);

    // The pinned fingerprint of a server; empty when none is.
    QString fingerprint(const QString& server) const;
    // Records (or replaces) a server's fingerprint.
    bool pin(const QString& server, const QString& fingerprint);

private:
    QString m_file;
};
