/*
 * Decodes template lines in UTF-8, code page 932 or EUC-JP so that each unit becomes one UTF-16
 * code unit (two for a UTF-8 character beyond U+FFFF), and maps text positions back to byte
 * offsets. unitLength sets where units end; decoding, TemplateByteOffsets, TemplateFindAscii and
 * TemplateFindUnit all use it, so they agree on every boundary. Multi-byte decoding caches each
 * unit's character in tables that are allocated on first use and filled through decodeCharacter,
 * so each distinct unit is converted once per decoder. UTF-8 lines try Qt's converter first and
 * fall back to a byte-by-byte loop.
 */
#include "TemplateText.h"

#include <QChar>

#include <algorithm>
#include <cstring>

namespace {

// Stored in the tables as well, so an entry holding it means the unit is known to be undecodable,
// while 0 means the unit has not been seen yet.
constexpr char16_t kReplacement = 0xFFFD;

bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence that starts the bytes; 0 when none
// does (overlong forms, surrogates and code points beyond U+10FFFF are none).
int utf8SequenceLength(const uchar* p, qsizetype left)
{
    const uchar lead = p[0];
    if (lead < 0x80)
        return 1;
    // 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only start overlong two-byte
    // forms.
    if (lead < 0xC2)
        return 0;
    if (lead < 0xE0)
        return left >= 2 && isContinuation(p[1]) ? 2 : 0;
    if (lead < 0xF0) {
        // After 0xE0 a second byte below 0xA0 would be overlong. After 0xED a second byte above
        // 0x9F would encode a surrogate.
        const uchar low = lead == 0xE0 ? 0xA0 : 0x80;
        const uchar high = lead == 0xED ? 0x9F : 0xBF;
        return left >= 3 && p[1] >= low && p[1] <= high && isContinuation(p[2]) ? 3 : 0;
    }
    if (lead < 0xF5) {
        // After 0xF0 a second byte below 0x90 would be overlong. After 0xF4 one above 0x8F would
        // go beyond U+10FFFF.
        const uchar low = lead == 0xF0 ? 0x90 : 0x80;
        const uchar high = lead == 0xF4 ? 0x8F : 0xBF;
        return left >= 4 && p[1] >= low && p[1] <= high && isContinuation(p[2]) &&
                       isContinuation(p[3])
                   ? 4
                   : 0;
    }
    // 0xF5 to 0xFF never start a sequence.
    return 0;
}

bool isCp932Lead(uchar byte)
{
    // Bytes 0xA0 to 0xDF are in neither range, so they are one-byte units.
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool isCp932Trail(uchar byte)
{
    // Trail bytes can be below 0x80, which is why an ASCII-looking byte may be the second half of
    // a character.
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

bool isEucJpByte(uchar byte)
{
    return byte >= 0xA1 && byte <= 0xFE;
}

// The bytes of the unit that starts at `p`, by the encoding's byte structure
// alone.
int unitLength(TextEncoding encoding, const uchar* p, qsizetype left)
{
    const uchar first = p[0];
    if (first < 0x80)
        return 1;
    switch (encoding) {
    case TextEncoding::Utf8:
        // A broken sequence is a one-byte unit, so each bad byte becomes its own U+FFFD and the
        // walk goes on at the next byte.
        return std::max(utf8SequenceLength(p, left), 1);
    case TextEncoding::Cp932:
        // A lead byte with no valid trail, or a lead byte at the line's end, stands alone as one
        // byte.
        return isCp932Lead(first) && left >= 2 && isCp932Trail(p[1]) ? 2 : 1;
    case TextEncoding::EucJp:
        // 0x8E takes one trail byte in 0xA1 to 0xDF, and 0x8F takes two trail bytes in 0xA1 to
        // 0xFE.
        if (first == 0x8E)
            return left >= 2 && p[1] >= 0xA1 && p[1] <= 0xDF ? 2 : 1;
        if (first == 0x8F)
            return left >= 3 && isEucJpByte(p[1]) && isEucJpByte(p[2]) ? 3 : 1;
        return isEucJpByte(first) && left >= 2 && isEucJpByte(p[1]) ? 2 : 1;
    }
    return 1;
}

// Called only with a length from utf8SequenceLength. For example, C3 A9 gives (0x03 << 6) | 0x29 =
// U+00E9.
char32_t utf8CodePoint(const uchar* p, int length)
{
    switch (length) {
    case 2:
        return char32_t(p[0] & 0x1F) << 6 | (p[1] & 0x3F);
    case 3:
        return char32_t(p[0] & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    case 4:
        return char32_t(p[0] & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 |
               char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
    default:
        return p[0];
    }
}

const uchar* bytesOf(QByteArrayView bytes)
{
    return reinterpret_cast<const uchar*>(bytes.data());
}

char16_t* unitsOf(QString& text)
{
    return reinterpret_cast<char16_t*>(text.data());
}

} // namespace

TemplateLineDecoder::TemplateLineDecoder(TextEncoding encoding) : m_encoding(encoding) {}

bool TemplateLineDecoder::decode(QByteArrayView bytes, QString& text)
{
    if (m_encoding == TextEncoding::Utf8)
        return decodeUtf8(bytes, text);
    return decodeMultiByte(bytes, text);
}

bool TemplateLineDecoder::decodeUtf8(QByteArrayView bytes, QString& text)
{
    // Qt's converter is the quick way for the usual line. It makes U+FFFD of
    // bytes that are no UTF-8, and drops a byte-order mark that starts the
    // text: a line with either is decoded here instead.
    if (!bytes.startsWith("\xEF\xBB\xBF")) {
        // A line that holds a real U+FFFD also takes the slow path, which then returns true.
        text = QString::fromUtf8(bytes);
        if (!text.contains(QChar(kReplacement)))
            return true;
    }
    // Each unit takes at least as many bytes as the UTF-16 units it yields (a 4-byte sequence
    // yields 2), so the byte count is enough room.
    text.resize(bytes.size());
    char16_t* out = unitsOf(text);
    const uchar* p = bytesOf(bytes);
    const qsizetype size = bytes.size();
    bool valid = true;
    for (qsizetype i = 0; i < size;) {
        const int length = utf8SequenceLength(p + i, size - i);
        // One U+FFFD per bad byte, unlike Qt's grouping, keeps one text position per unit for
        // TemplateByteOffsets.
        if (length == 0) {
            *out++ = kReplacement;
            valid = false;
            ++i;
            continue;
        }
        const char32_t codePoint = utf8CodePoint(p + i, length);
        if (QChar::requiresSurrogates(codePoint)) {
            *out++ = QChar::highSurrogate(codePoint);
            *out++ = QChar::lowSurrogate(codePoint);
        } else {
            *out++ = char16_t(codePoint);
        }
        i += length;
    }
    text.truncate(out - unitsOf(text));
    return valid;
}

bool TemplateLineDecoder::decodeMultiByte(QByteArrayView bytes, QString& text)
{
    // Every unit is at least one byte and yields exactly one UTF-16 unit, so the text never
    // outgrows the bytes.
    text.resize(bytes.size());
    char16_t* out = unitsOf(text);
    const uchar* p = bytesOf(bytes);
    const qsizetype size = bytes.size();
    bool valid = true;
    for (qsizetype i = 0; i < size;) {
        const uchar first = p[i];
        if (first < 0x80) {
            *out++ = first;
            ++i;
            continue;
        }
        const int length = unitLength(m_encoding, p + i, size - i);
        const QByteArrayView unit(p + i, length);
        char16_t character;
        if (length == 1)
            character = learn(m_singles, first, unit);
        else if (length == 2)
            character = learn(m_pairs, std::size_t(first) << 8 | p[i + 1], unit);
        else
            character = learn(m_triples, std::size_t(p[i + 1]) << 8 | p[i + 2], unit);
        if (character == kReplacement)
            valid = false;
        *out++ = character;
        i += length;
    }
    text.truncate(out - unitsOf(text));
    return valid;
}

// The same walk as decodeMultiByte without writing text. It fills the same tables, so a later
// decode reuses them, and it stops at the first undecodable unit.
bool TemplateLineDecoder::isValid(QByteArrayView bytes)
{
    if (m_encoding == TextEncoding::Utf8)
        return IsTemplateUtf8(bytes);
    const uchar* p = bytesOf(bytes);
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const uchar first = p[i];
        if (first < 0x80) {
            ++i;
            continue;
        }
        const int length = unitLength(m_encoding, p + i, size - i);
        const QByteArrayView unit(p + i, length);
        char16_t character;
        if (length == 1)
            character = learn(m_singles, first, unit);
        else if (length == 2)
            character = learn(m_pairs, std::size_t(first) << 8 | p[i + 1], unit);
        else
            character = learn(m_triples, std::size_t(p[i + 1]) << 8 | p[i + 2], unit);
        if (character == kReplacement)
            return false;
        i += length;
    }
    return true;
}

char16_t TemplateLineDecoder::learn(std::vector<char16_t>& table, std::size_t index,
                                    QByteArrayView unit)
{
    // 256 entries for single bytes and 65536 for two-byte indexes, so every index a unit can
    // produce fits.
    if (table.empty())
        table.assign(unit.size() == 1 ? 0x100 : 0x10000, 0);
    char16_t& known = table[index];
    if (known == 0) {
        // None of the tables gives a unit a character beyond U+FFFF; one
        // that did would read as undecodable rather than break the rule of
        // one UTF-16 unit per unit.
        const std::optional<char32_t> character = decodeCharacter(unit, m_encoding);
        // A result of 0 is stored as U+FFFD, because 0 marks an unlearnt entry and would otherwise
        // be looked up again every time.
        known = character && *character != 0 && !QChar::requiresSurrogates(*character) &&
                        !QChar::isSurrogate(*character)
                    ? char16_t(*character)
                    : kReplacement;
    }
    return known;
}

void TemplateByteOffsets(TextEncoding encoding, QByteArrayView bytes,
                         std::span<const qsizetype> positions, std::span<qsizetype> offsets)
{
    const uchar* p = bytesOf(bytes);
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    qsizetype position = 0;
    // Positions are ascending, so the walk goes on from where the last one stopped. A position
    // past the last unit gives the size of the bytes.
    for (std::size_t k = 0; k < positions.size(); ++k) {
        while (position < positions[k] && at < size) {
            const int length = p[at] < 0x80 ? 1 : unitLength(encoding, p + at, size - at);
            at += length;
            // Counts text positions as decode makes them. For 'a', one 4-byte sequence, then '[',
            // position 3 gives offset 5.
            position += encoding == TextEncoding::Utf8 && length == 4 ? 2 : 1;
        }
        offsets[k] = at;
    }
}

qsizetype TemplateFindAscii(TextEncoding encoding, QByteArrayView bytes, char ascii, qsizetype from)
{
    const char* data = bytes.data();
    const qsizetype size = bytes.size();
    // Only code page 932 has second bytes below 0x80; there a candidate byte
    // is a character of its own when the walk over the units before it
    // lands on it. The walk goes on from where it stopped, so a line is
    // walked at most once.
    const uchar* p = bytesOf(bytes);
    // The walk always starts at the line's start, not at `from`, since only there is a unit
    // boundary known.
    qsizetype walked = 0;
    for (qsizetype at = from; at < size; ++at) {
        const void* found = std::memchr(data + at, ascii, std::size_t(size - at));
        if (!found)
            return -1;
        // The loop's ++at then moves past a rejected candidate.
        at = static_cast<const char*>(found) - data;
        if (encoding != TextEncoding::Cp932)
            return at;
        while (walked < at)
            walked += p[walked] < 0x80 ? 1 : unitLength(encoding, p + walked, size - walked);
        // When the walk steps over the candidate, the candidate was a trail byte: in 0x81 0x5B the
        // walk goes from 0 to 2, past 1.
        if (walked == at)
            return at;
    }
    return -1;
}

bool IsTemplateUtf8(QByteArrayView bytes)
{
    const uchar* p = bytesOf(bytes);
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        // Eight ASCII bytes at a time.
        for (quint64 word; i + 8 <= size; i += 8) {
            std::memcpy(&word, p + i, 8);
            // Any set high bit ends the fast scan, and the sequence there is checked on its own
            // before scanning resumes.
            if (word & 0x8080808080808080)
                break;
        }
        // Reached when the fast scan has consumed the whole line.
        if (i >= size)
            break;
        const int length = utf8SequenceLength(p + i, size - i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

qsizetype TemplateFindUnit(TextEncoding encoding, QByteArrayView bytes, QByteArrayView unit,
                           qsizetype from)
{
    // UTF-8 finds its own character boundaries; the other two are walked
    // from the line's start, on from where the walk stopped.
    const uchar* p = bytesOf(bytes);
    const qsizetype size = bytes.size();
    qsizetype walked = 0;
    // In UTF-8 a match of a whole character's bytes starts with a lead byte, never with a
    // continuation byte, so it is taken as found. In EUC-JP and code page 932, trail bytes can
    // equal lead bytes, so a match may straddle two characters and is checked by the walk.
    for (qsizetype at = bytes.indexOf(unit, from); at >= 0; at = bytes.indexOf(unit, at + 1)) {
        if (encoding == TextEncoding::Utf8)
            return at;
        while (walked < at)
            walked += p[walked] < 0x80 ? 1 : unitLength(encoding, p + walked, size - walked);
        if (walked == at)
            return at;
    }
    return -1;
}
