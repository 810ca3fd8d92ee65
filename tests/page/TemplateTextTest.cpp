// Template lines read unit by unit: the text the merge and the check see, and
// the way back from a place in that text to the line's bytes.
#include "page/TemplateText.h"

#include <QChar>

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using E = TextEncoding;

// The text the decoder is expected to give for count bytes it cannot read, one U+FFFD each.
QString replacements(int count)
{
    return QString(count, QChar::ReplacementCharacter);
}

const QString kReplacement(QChar::ReplacementCharacter);

// char(value) narrows each int, so 0x80 to 0xFF become the matching high bytes.
QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes += char(value);
    return bytes;
}

// decode returns true only when no byte had to be replaced. The expected text shows one U+FFFD per
// unreadable unit, or per byte of a broken UTF-8 sequence.
TEST(TemplateLineDecoder, ReadsEachUnitAsOneCharacterOrAReplacement)
{
    struct Case {
        const char* name;
        E encoding;
        QByteArray bytes;
        QString text;
        bool valid;
    } cases[] = {
        {"UTF-8", E::Utf8, "a\xe6\x97\xa5\xf0\x9f\x98\x80", QStringLiteral("a日😀"), true},
        {"UTF-8 line starting with a byte-order mark", E::Utf8, "\xef\xbb\xbf[x]",
         QStringLiteral("\uFEFF[x]"), true},
        {"UTF-8 replacement character written out", E::Utf8, "\xef\xbf\xbd", kReplacement, true},
        {"UTF-8, one replacement per byte of a broken sequence", E::Utf8,
         "\xe6\x97[x]\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80\xff",
         replacements(2) + QStringLiteral("[x]") + replacements(10), false},
        {"code page 932", E::Cp932, "\x93\xfa\x96\x7b \xb1 \x87\x40 \xed\x40",
         QStringLiteral("日本 ｱ ① 纊"), true},
        {"code page 932 control bytes are ASCII", E::Cp932, "\x1a\x1c\x7f",
         QStringLiteral("\x1a\x1c\x7f"), true},
        {"code page 932 undefined bytes and pairs, a lead byte without its trail", E::Cp932,
         "\xfd\x80\xa0 \x85\x40 \x81 [x]\x81",
         replacements(3) + QStringLiteral(" ") + kReplacement + QStringLiteral(" ") + kReplacement +
             QStringLiteral(" [x]") + kReplacement,
         false},
        // An undefined pair takes its trail byte with it, even an ASCII one.
        {"code page 932 undefined pair with a bracket for its trail", E::Cp932, "\x85[x]",
         kReplacement + QStringLiteral("x]"), false},
        {"EUC-JP", E::EucJp, "\xc6\xfc\xcb\xdc \x8e\xb1 \x8f\xb0\xa1 \xad\xa1",
         QStringLiteral("日本 ｱ 丂 ①"), true},
        {"EUC-JP undefined units and bytes that start none", E::EucJp,
         "\xa9\xa1 \x8f\xa1\xa1 \x8e [x]\xff",
         kReplacement + QStringLiteral(" ") + kReplacement + QStringLiteral(" ") + kReplacement +
             QStringLiteral(" [x]") + kReplacement,
         false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TemplateLineDecoder decoder(row.encoding);
        // Starting from a longer string checks that decode replaces the whole output rather than
        // appending to it or leaving its tail.
        QString text = QStringLiteral("storage of an earlier, longer line");
        EXPECT_EQ(decoder.decode(row.bytes, text), row.valid);
        EXPECT_EQ(text, row.text);
    }
}

// Every character of code page 932 and EUC-JP is one unit, read as the
// converter reads it: the units end where the converter's characters end.
TEST(TemplateLineDecoder, UnitsAreTheConvertersCharacters)
{
    // Decodes the unit followed by "[x]". Four characters means the unit became exactly one
    // character and did not swallow the bracket. A defined unit must then match decodeText, and a
    // replaced one must be one that decodeCharacter rejects. An ASSERT failure here only returns
    // from the lambda, so the loops go on.
    const auto expectAgreement = [](E encoding, const QByteArray& unit) {
        TemplateLineDecoder decoder(encoding);
        QString text;
        const QByteArray line = unit + "[x]";
        decoder.decode(line, text);
        ASSERT_EQ(text.size(), 4) << unit.toHex().toStdString();
        if (text[0] != QChar::ReplacementCharacter) {
            EXPECT_EQ(text, decodeText(line, encoding)) << unit.toHex().toStdString();
        } else {
            EXPECT_EQ(decodeCharacter(unit, encoding), std::nullopt) << unit.toHex().toStdString();
        }
    };
    for (int first = 0x80; first <= 0xFF; ++first) {
        // Code page 932 lead bytes. Every other high byte is tried alone, and each lead with every
        // trail byte from 0x40 to 0xFC except 0x7F.
        const bool lead = (first >= 0x81 && first <= 0x9F) || (first >= 0xE0 && first <= 0xFC);
        if (!lead) {
            expectAgreement(E::Cp932, QByteArray(1, char(first)));
            continue;
        }
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail != 0x7F)
                expectAgreement(E::Cp932, bytesOf({first, trail}));
        }
    }
    for (int first = 0x80; first <= 0xFF; ++first) {
        // EUC-JP high bytes that cannot start a two-byte unit are tried alone, 0x8E and 0x8F
        // included.
        if (first < 0xA1 || first == 0xFF)
            expectAgreement(E::EucJp, QByteArray(1, char(first)));
    }
    // Two-byte units from 0xA1 to 0xFE, 0x8E units only with a second byte up to 0xDF, and
    // three-byte units led by 0x8F.
    for (int second = 0xA1; second <= 0xFE; ++second) {
        if (second <= 0xDF)
            expectAgreement(E::EucJp, bytesOf({0x8E, second}));
        for (int third = 0xA1; third <= 0xFE; ++third) {
            expectAgreement(E::EucJp, bytesOf({second, third}));
            expectAgreement(E::EucJp, bytesOf({0x8F, second, third}));
        }
    }
}

// From every place in a line's text, the bytes before it are the text before
// it, and the bytes after it the text after it.
TEST(TemplateByteOffsets, LeadFromEachPlaceInTheTextBackToItsBytes)
{
    // Each line mixes defined units with broken or undefined ones, so offsets are checked next to
    // replacements too.
    struct Case {
        const char* name;
        E encoding;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", E::Utf8, "<p>\xe6\x97\xa5\xf0\x9f\x98\x80[x]\xe6\x97\xc0\xaf\xf0\x9f\x98z"},
        {"code page 932", E::Cp932, "\x93\xfa[x]\xb1\xfd\x85\x40\x81 \xed\x40\x81"},
        {"EUC-JP", E::EucJp, "\xc6\xfc[x]\x8e\xb1\x8f\xb0\xa1\xa9\xa1\x8e \xff\x8f\xa1"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TemplateLineDecoder decoder(row.encoding);
        QString text;
        decoder.decode(row.bytes, text);
        std::vector<qsizetype> positions;
        // Places between the two halves of a surrogate pair are skipped. The end of the text is
        // kept.
        for (qsizetype p = 0; p <= text.size(); ++p) {
            if (p == text.size() || !text[p].isLowSurrogate())
                positions.push_back(p);
        }
        std::vector<qsizetype> offsets(positions.size());
        // Fills offsets, sized beforehand, with the byte offset of each position.
        TemplateByteOffsets(row.encoding, row.bytes, positions, offsets);
        for (std::size_t i = 0; i < positions.size(); ++i) {
            SCOPED_TRACE(positions[i]);
            QString before;
            QString after;
            // Decoding the bytes on each side of an offset must give the text on each side of its
            // position. So the offset falls on a unit boundary, and no unit is split or shifted.
            decoder.decode(QByteArrayView(row.bytes).first(offsets[i]), before);
            decoder.decode(QByteArrayView(row.bytes).sliced(offsets[i]), after);
            EXPECT_EQ(before, text.left(positions[i]));
            EXPECT_EQ(after, text.mid(positions[i]));
        }
        // The end of the text maps to the end of the bytes, broken trailing units included.
        EXPECT_EQ(offsets.back(), row.bytes.size());
    }
}

} // namespace
