#include "TextEncoding.h"

#include <QHash>
#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace {

constexpr const char* kCp932Name = "windows-31j";

// Error state of a converter is sticky, so each code point gets a fresh one.
std::optional<QByteArray> encodeCodePoint(char32_t codePoint)
{
    const char32_t one[] = {codePoint};
    QStringEncoder encoder(kCp932Name, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(QString::fromUcs4(one, 1));
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

QByteArray replacementFor(char32_t codePoint, Unencodable policy)
{
    if (policy == Unencodable::QuestionMark)
        return QByteArrayLiteral("?");
    return "&#" + QByteArray::number(quint32(codePoint)) + ';';
}

// Slow path, taken only for text that holds at least one unencodable character.
QByteArray encodeCp932ByCodePoint(const QString& text, Unencodable policy)
{
    QHash<char32_t, QByteArray> known;
    QByteArray out;
    out.reserve(text.size() * 2);
    const QList<uint> codePoints = text.toUcs4();
    for (uint cp : codePoints) {
        if (cp < 0x80) {
            out += char(cp);
            continue;
        }
        auto it = known.constFind(cp);
        if (it == known.constEnd())
            it = known.insert(cp, encodeCodePoint(cp).value_or(replacementFor(cp, policy)));
        out += *it;
    }
    return out;
}

} // namespace

QByteArray encodeText(const QString& text, TextEncoding encoding, Unencodable policy)
{
    if (encoding == TextEncoding::Utf8) {
        // UTF-8 holds every character except unpaired surrogates.
        QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        return encoder.encode(text);
    }
    QStringEncoder encoder(kCp932Name, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError())
        return bytes;
    return encodeCp932ByCodePoint(text, policy);
}

QString decodeText(const QByteArray& bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8)
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(kCp932Name, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

bool fitsCp932(const QString& text)
{
    QStringEncoder encoder(kCp932Name, QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    return !encoder.hasError();
}

bool isValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}
