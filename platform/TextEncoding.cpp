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

namespace {

// Markers in the codec's tables. Neither is a character that code page 932
// maps to or from, and neither is a code the tables store.
constexpr char16_t kUnknownCharacter = 0xFFFF; // not learnt yet
constexpr char16_t kNoCharacter = 0xFFFE;      // no single character: a lead byte or invalid
constexpr quint16 kUnknownCode = 0xFFFF;
constexpr quint16 kNoCode = 0xFFFE; // unencodable, or not one or two bytes

// The character the bytes decode to on their own, or kNoCharacter.
char16_t decodeAlone(const char* bytes, qsizetype size)
{
    QStringDecoder decoder(kCp932Name, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(QByteArrayView(bytes, size));
    if (decoder.hasError() || text.size() != 1 || text[0] == QChar::ReplacementCharacter)
        return kNoCharacter;
    return text[0].unicode();
}

} // namespace

TextCodec::TextCodec(TextEncoding encoding, Unencodable policy)
    : m_encoding(encoding), m_policy(policy)
{
}

quint16 TextCodec::learnCp932Code(char16_t unit)
{
    const char16_t one[] = {unit};
    QStringEncoder encoder(kCp932Name, QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(QStringView(one, 1));
    quint16 code = kNoCode;
    if (encoder.hasError() || bytes.isEmpty() || bytes.size() > 2)
        code = kNoCode; // a surrogate alone lands here too
    else if (bytes.size() == 1)
        code = uchar(bytes[0]);
    else
        code = quint16(uchar(bytes[0]) << 8 | uchar(bytes[1]));
    m_cp932Codes[unit] = code;
    return code;
}

char16_t TextCodec::learnByteCharacter(uchar byte)
{
    const char one[] = {char(byte)};
    return m_byteCharacters[byte] = decodeAlone(one, 1);
}

char16_t TextCodec::learnPairCharacter(uchar lead, uchar trail)
{
    const char pair[] = {char(lead), char(trail)};
    return m_pairCharacters[lead << 8 | trail] = decodeAlone(pair, 2);
}

QByteArray TextCodec::encode(const QString& text)
{
    if (m_encoding == TextEncoding::Utf8)
        return encodeText(text, m_encoding, m_policy);
    if (m_cp932Codes.empty())
        m_cp932Codes.assign(0x10000, kUnknownCode);
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        quint16 code = m_cp932Codes[unit];
        if (code == kUnknownCode)
            code = learnCp932Code(unit);
        // Anything the table cannot say takes the general way, which also
        // writes unencodable characters by the policy.
        if (code == kNoCode)
            return encodeText(text, m_encoding, m_policy);
        if (code > 0xFF)
            *out++ = char(code >> 8);
        *out++ = char(code & 0xFF);
    }
    bytes.truncate(out - bytes.constData());
    return bytes;
}

QString TextCodec::decode(const QByteArray& bytes)
{
    if (m_encoding == TextEncoding::Utf8)
        return decodeText(bytes, m_encoding);
    if (m_byteCharacters.empty()) {
        m_byteCharacters.assign(0x100, kUnknownCharacter);
        m_pairCharacters.assign(0x10000, kUnknownCharacter);
    }
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const uchar byte = uchar(bytes[i]);
        char16_t character = m_byteCharacters[byte];
        if (character == kUnknownCharacter)
            character = learnByteCharacter(byte);
        if (character == kNoCharacter && i + 1 < size) {
            const uchar trail = uchar(bytes[++i]);
            character = m_pairCharacters[byte << 8 | trail];
            if (character == kUnknownCharacter)
                character = learnPairCharacter(byte, trail);
        }
        // A broken sequence: the converter decides what it becomes.
        if (character == kNoCharacter)
            return decodeText(bytes, m_encoding);
        *out++ = character;
    }
    text.truncate(out - reinterpret_cast<const char16_t*>(text.constData()));
    return text;
}
