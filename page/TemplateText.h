#pragma once

#include "platform/TextEncoding.h"

#include <QByteArrayView>
#include <QString>

#include <span>
#include <vector>

// Template lines as the merge and the template check read them. A line's
// bytes fall into units: a byte below 0x80 is its ASCII character; any other
// unit is one character's bytes by the encoding's byte structure (a lead and
// a trail byte of code page 932, two or three bytes of EUC-JP, a whole UTF-8
// sequence), or a single byte that starts none. A unit the encoding gives no
// character reads as U+FFFD. Every unit reads as one UTF-16 code unit, two
// for a UTF-8 character beyond U+FFFF, and where a unit ends follows from the
// bytes alone, so a position in the text leads back to the bytes it came from
// (see TemplateByteOffsets): everything outside a recognised item can go to
// the page exactly as the template holds it, including bytes the encoding
// cannot read.
class TemplateLineDecoder {
public:
    explicit TemplateLineDecoder(TextEncoding encoding);

    // The text of `bytes` into `text` (whose storage is used again); false
    // when some unit is no character of the encoding.
    bool decode(QByteArrayView bytes, QString& text);

    TextEncoding encoding() const { return m_encoding; }

    // What decode() returns for the bytes, without making their text.
    bool isValid(QByteArrayView bytes);

private:
    bool decodeUtf8(QByteArrayView bytes, QString& text);
    bool decodeMultiByte(QByteArrayView bytes, QString& text);
    char16_t learn(std::vector<char16_t>& table, std::size_t index, QByteArrayView unit);

    TextEncoding m_encoding;
    // What each unit beyond ASCII reads as, learnt from the converter the
    // first time this decoder meets it; 0 until then, U+FFFD when the unit
    // is no character.
    std::vector<char16_t> m_singles; // by the byte
    std::vector<char16_t> m_pairs;   // by first byte * 256 + second byte
    std::vector<char16_t> m_triples; // EUC-JP's three-byte units, by their last two bytes
};

// Where in a line's bytes the characters at `positions` (0-based UTF-16
// indexes into the line's text, ascending) begin, into `offsets`; a position
// at the text's end gives the size of the bytes.
void TemplateByteOffsets(TextEncoding encoding, QByteArrayView bytes,
                         std::span<const qsizetype> positions, std::span<qsizetype> offsets);

// The index of the first byte `ascii` (below 0x80) at or after `from` that is
// a character of its own in the encoding, not the second byte of a code page
// 932 character; -1 when there is none.
qsizetype TemplateFindAscii(TextEncoding encoding, QByteArrayView bytes, char ascii,
                            qsizetype from = 0);

// True when the bytes are valid UTF-8, as TemplateLineDecoder reads them.
bool IsTemplateUtf8(QByteArrayView bytes);

// The index of the first occurrence of `unit` (the bytes of one character in
// the encoding) at or after `from` that is that character, not bytes that
// straddle two characters; -1 when there is none.
qsizetype TemplateFindUnit(TextEncoding encoding, QByteArrayView bytes, QByteArrayView unit,
                           qsizetype from = 0);
