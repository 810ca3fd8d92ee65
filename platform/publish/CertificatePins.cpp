/*
 * Reads and writes a text file of pinned certificate fingerprints, one "server fingerprint" line
 * per server, and computes fingerprints from PEM certificates with OpenSSL. facts() is static and
 * touches no file. fingerprint() reads the file line by line, while pin() rewrites it whole
 * through QSaveFile, so a failed write leaves the old file in place.
 */
#include "CertificatePins.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

CertificatePins::CertificatePins(const QString& file) : m_file(file) {}

std::optional<CertificateFacts> CertificatePins::facts(const QByteArray& pem)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())),
                                                  &BIO_free);
    if (!bio)
        return std::nullopt;
    std::unique_ptr<X509, decltype(&X509_free)> certificate(
        PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr), &X509_free);
    if (!certificate)
        return std::nullopt;

    unsigned char* der = nullptr;
    // i2d_X509 and i2d_X509_PUBKEY allocate the DER buffers; both are freed below whether or not
    // hashing ran, and OPENSSL_free does nothing on a null pointer.
    const int derLength = i2d_X509(certificate.get(), &der);
    unsigned char* key = nullptr;
    const int keyLength = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(certificate.get()), &key);
    std::optional<CertificateFacts> result;
    if (derLength > 0 && keyLength > 0) {
        const QByteArray digest = QCryptographicHash::hash(
            QByteArray::fromRawData(reinterpret_cast<const char*>(der), derLength),
            QCryptographicHash::Sha256);
        const QByteArray keyDigest = QCryptographicHash::hash(
            QByteArray::fromRawData(reinterpret_cast<const char*>(key), keyLength),
            QCryptographicHash::Sha256);
        // The fingerprint is hex pairs joined by colons in upper case: bytes 0xab 0xcd give
        // "AB:CD".
        result = CertificateFacts{QString::fromLatin1(digest.toHex(':').toUpper()),
                                  "sha256//" + keyDigest.toBase64()};
    }
    OPENSSL_free(der);
    OPENSSL_free(key);
    return result;
}

QString CertificatePins::fingerprint(const QString& server) const
{
    QFile in(m_file);
    // A missing or unreadable file means no pin, the same as no matching line.
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray wanted = server.toUtf8();
    while (!in.atEnd()) {
        // Lines that do not split into exactly two space-separated fields are skipped; the first
        // matching line wins.
        const QList<QByteArray> fields = in.readLine().trimmed().split(' ');
        if (fields.size() == 2 && fields[0] == wanted)
            return QString::fromLatin1(fields[1]);
    }
    return QString();
}

bool CertificatePins::pin(const QString& server, const QString& fingerprint)
{
    QByteArray kept;
    QFile in(m_file);
    if (in.open(QIODevice::ReadOnly)) {
        const QByteArray prefix = server.toUtf8() + ' ';
        while (!in.atEnd()) {
            const QByteArray line = in.readLine();
            // Every line for this server is dropped, so duplicates collapse into the single line
            // appended below. A last line without a newline gets one, so the new line starts on
            // its own.
            if (!line.startsWith(prefix))
                kept += line.endsWith('\n') ? line : line + '\n';
        }
        in.close();
    }
    kept += server.toUtf8() + ' ' + fingerprint.toLatin1() + '\n';
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QSaveFile out(m_file);
    return out.open(QIODevice::WriteOnly) && out.write(kept) == kept.size() && out.commit();
}
