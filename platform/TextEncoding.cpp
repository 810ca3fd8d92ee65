#include "TextEncoding.h"

#include <QHash>
#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <atomic>
#include <optional>

namespace {

constexpr const char* kCp932Name = "windows-31j";

// The usual best-fit pairs: characters that the JIS tables put at codes where
// code page 932 has look-alike characters of its own. The converter knows
// only the look-alikes, so each character is written as its look-alike's
// code; reading gives the look-alike back.
struct BestFit {
    char16_t character;
    char16_t lookAlike;
};

constexpr BestFit kBestFits[] = {
    {u'\u301C', u'\uFF5E'}, // WAVE DASH: FULLWIDTH TILDE, 0x8160
    {u'\u2016', u'\u2225'}, // DOUBLE VERTICAL LINE: PARALLEL TO, 0x8161
    {u'\u2212', u'\uFF0D'}, // MINUS SIGN: FULLWIDTH HYPHEN-MINUS, 0x817C
    {u'\u2014', u'\u2015'}, // EM DASH: HORIZONTAL BAR, 0x815C
    {u'\u00A2', u'\uFFE0'}, // CENT SIGN: FULLWIDTH CENT SIGN, 0x8191
    {u'\u00A3', u'\uFFE1'}, // POUND SIGN: FULLWIDTH POUND SIGN, 0x8192
    {u'\u00AC', u'\uFFE2'}, // NOT SIGN: FULLWIDTH NOT SIGN, 0x81CA
};

// The character the converter is given in place of codePoint.
char32_t lookAlikeOf(char32_t codePoint)
{
    for (const BestFit& pair : kBestFits) {
        if (pair.character == codePoint)
            return pair.lookAlike;
    }
    return codePoint;
}

// The text with every best-fit character replaced by its look-alike;
// nullopt when it holds none.
std::optional<QString> withLookAlikes(const QString& text)
{
    std::optional<QString> mapped;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t lookAlike = lookAlikeOf(text[i].unicode());
        if (lookAlike == text[i].unicode())
            continue;
        if (!mapped)
            mapped = text;
        (*mapped)[i] = QChar(char16_t(lookAlike));
    }
    return mapped;
}

// Error state of a converter is sticky, so each text gets a fresh one.
std::optional<QByteArray> encodeWhole(const QString& text)
{
    QStringEncoder encoder(kCp932Name, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> encodeCodePoint(char32_t codePoint)
{
    const char32_t one[] = {lookAlikeOf(codePoint)};
    return encodeWhole(QString::fromUcs4(one, 1));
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

// EUC-JP goes through the converter every time: only templates use it, and
// their pages are far fewer than the lines of the files in code page 932.
constexpr const char* kEucJpName = "EUC-JP";

QByteArray encodeEucJp(const QString& text, Unencodable policy)
{
    QStringEncoder encoder(kEucJpName, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError())
        return bytes;
    // Error state is sticky: one converter per character that needs one.
    QByteArray out;
    const QList<uint> codePoints = text.toUcs4();
    for (uint cp : codePoints) {
        if (cp < 0x80) {
            out += char(cp);
            continue;
        }
        const char32_t one[] = {char32_t(cp)};
        QStringEncoder single(kEucJpName, QStringConverter::Flag::Stateless);
        const QByteArray encoded = single.encode(QString::fromUcs4(one, 1));
        out += single.hasError() ? replacementFor(cp, policy) : encoded;
    }
    return out;
}

QString decodeEucJp(QByteArrayView bytes)
{
    QStringDecoder decoder(kEucJpName, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace

QByteArray encodeText(const QString& text, TextEncoding encoding, Unencodable policy)
{
    if (encoding == TextEncoding::EucJp)
        return encodeEucJp(text, policy);
    if (encoding == TextEncoding::Utf8) {
        // UTF-8 holds every character except unpaired surrogates.
        QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        return encoder.encode(text);
    }
    QStringEncoder encoder(kCp932Name, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError())
        return bytes;
    if (const std::optional<QString> mapped = withLookAlikes(text)) {
        if (std::optional<QByteArray> mappedBytes = encodeWhole(*mapped))
            return *std::move(mappedBytes);
    }
    return encodeCp932ByCodePoint(text, policy);
}

QString decodeText(const QByteArray& bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::EucJp)
        return decodeEucJp(bytes);
    if (encoding == TextEncoding::Utf8)
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(kCp932Name, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

bool fitsCp932(const QString& text)
{
    QStringEncoder encoder(kCp932Name, QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError())
        return true;
    const std::optional<QString> mapped = withLookAlikes(text);
    return mapped && encodeWhole(*mapped);
}

bool isValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

std::optional<char32_t> decodeCharacter(QByteArrayView bytes, TextEncoding encoding)
{
    QStringDecoder decoder =
        encoding == TextEncoding::Utf8
            ? QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless)
            : QStringDecoder(encoding == TextEncoding::EucJp ? kEucJpName : kCp932Name,
                             QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.isEmpty())
        return std::nullopt;
    const QList<uint> codePoints = text.toUcs4();
    if (codePoints.size() != 1)
        return std::nullopt;
    return char32_t(codePoints.front());
}

namespace {

// What the code page 932 converter makes of each UTF-16 code unit, single
// byte and byte pair, learnt the first time a codec meets it. It is a memo of
// a fixed mapping, shared by every codec of the process so that each entry is
// learnt once; filling it in changes no result. Entries are atomic: codecs on
// several threads may learn the same entry at once and store the same value.
// An entry is 0 until learnt, then kKnown with the code or character in its
// low 16 bits, or kNone.
constexpr quint32 kKnown = 0x10000;
constexpr quint32 kNone = 0x20000;

struct LearntCp932 {
    std::array<std::atomic<quint32>, 0x10000> codes{}; // by UTF-16 code unit
    std::array<std::atomic<quint32>, 0x100> byteCharacters{};
    std::array<std::atomic<quint32>, 0x10000> pairCharacters{}; // by lead * 256 + trail
};

LearntCp932& learntCp932()
{
    static LearntCp932 learnt;
    return learnt;
}

// The code of a unit on its own: one byte (below 0x100) or a lead and a
// trail byte; kNone when it is unencodable or takes more.
quint32 learnCode(std::atomic<quint32>& entry, char16_t unit)
{
    const char16_t one[] = {char16_t(lookAlikeOf(unit))};
    QStringEncoder encoder(kCp932Name, QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(QStringView(one, 1));
    quint32 code = kNone; // a surrogate alone lands here too
    if (!encoder.hasError() && bytes.size() == 1)
        code = kKnown | uchar(bytes[0]);
    else if (!encoder.hasError() && bytes.size() == 2)
        code = kKnown | uchar(bytes[0]) << 8 | uchar(bytes[1]);
    entry.store(code, std::memory_order_relaxed);
    return code;
}

// The character that one or two bytes decode to on their own; kNone for a
// lead byte alone, an invalid sequence, or anything but one character.
quint32 learnCharacter(std::atomic<quint32>& entry, QByteArrayView bytes)
{
    QStringDecoder decoder(kCp932Name, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    quint32 character = kNone;
    if (!decoder.hasError() && text.size() == 1 && text[0] != QChar::ReplacementCharacter)
        character = kKnown | text[0].unicode();
    entry.store(character, std::memory_order_relaxed);
    return character;
}

} // namespace

TextCodec::TextCodec(TextEncoding encoding, Unencodable policy)
    : m_encoding(encoding), m_policy(policy),
      m_utf8Encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless)
{
}

QByteArray TextCodec::encode(const QString& text)
{
    if (m_encoding == TextEncoding::EucJp)
        return encodeText(text, m_encoding, m_policy);
    if (m_encoding == TextEncoding::Utf8)
        return m_utf8Encoder.encode(text);
    auto& codes = learntCp932().codes;
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        quint32 code = codes[unit].load(std::memory_order_relaxed);
        if (code == 0)
            code = learnCode(codes[unit], unit);
        // What the table cannot say takes the general way, which also writes
        // unencodable characters by the policy.
        if (code == kNone)
            return encodeText(text, m_encoding, m_policy);
        if ((code & 0xFFFF) > 0xFF)
            *out++ = char(code >> 8);
        *out++ = char(code);
    }
    bytes.truncate(out - bytes.constData());
    return bytes;
}

QString TextCodec::decode(QByteArrayView bytes)
{
    QString text;
    decode(bytes, text);
    return text;
}

void TextCodec::decode(QByteArrayView bytes, QString& text)
{
    if (m_encoding == TextEncoding::EucJp) {
        text = decodeEucJp(bytes);
        return;
    }
    if (m_encoding == TextEncoding::Utf8) {
        text = QString::fromUtf8(bytes);
        return;
    }
    LearntCp932& learnt = learntCp932();
    text.resize(bytes.size());
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const char* in = bytes.constData();
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const uchar byte = uchar(in[i]);
        quint32 character = learnt.byteCharacters[byte].load(std::memory_order_relaxed);
        if (character == 0)
            character = learnCharacter(learnt.byteCharacters[byte], QByteArrayView(in + i, 1));
        if (character == kNone && i + 1 < size) {
            const int pair = byte << 8 | uchar(in[i + 1]);
            character = learnt.pairCharacters[pair].load(std::memory_order_relaxed);
            if (character == 0)
                character = learnCharacter(learnt.pairCharacters[pair], QByteArrayView(in + i, 2));
            ++i;
        }
        // A broken sequence: the converter decides what it becomes.
        if (character == kNone) {
            text = decodeText(bytes.toByteArray(), m_encoding);
            return;
        }
        *out++ = char16_t(character);
    }
    text.truncate(out - reinterpret_cast<const char16_t*>(text.constData()));
}
