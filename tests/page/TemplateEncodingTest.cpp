#include "page/TemplateEncoding.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

struct EncodingCase {
    const char* name;
    QByteArray bytes;
    TextEncoding encoding;

    friend void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }
};

class TemplateEncodingCases : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(TemplateEncodingCases, IsDetected)
{
    TempDir dir;
    const QString file = dir.write(QStringLiteral("t.html"), GetParam().bytes);
    EXPECT_EQ(DetectTemplateEncoding(file), GetParam().encoding);
}

// A multi-byte character across the boundaries of the chunks the detector
// reads (64 KiB, and any multiple of it).
QByteArray splitAcrossChunks(const QByteArray& character, qsizetype offsetInCharacter)
{
    QByteArray bytes((1 << 20) - offsetInCharacter, 'a');
    return bytes + character + "b";
}

INSTANTIATE_TEST_SUITE_P(
    TemplateEncoding, TemplateEncodingCases,
    ::testing::Values(
        EncodingCase{"empty", "", TextEncoding::Cp932},
        EncodingCase{"ascii_only", "<HTML>[x]</HTML>\r\n", TextEncoding::Cp932},
        EncodingCase{"utf8_japanese", "<P>\xe6\x97\xa5\xe4\xbb\x98</P>", TextEncoding::Utf8},
        EncodingCase{"byte_order_mark_alone", "\xef\xbb\xbf", TextEncoding::Utf8},
        EncodingCase{"byte_order_mark_then_invalid", "\xef\xbb\xbf\x93\xfa", TextEncoding::Utf8},
        EncodingCase{"cp932_japanese", "<P>\x93\xfa\x95\x74</P>", TextEncoding::Cp932},
        EncodingCase{"truncated_sequence_at_the_end", "abc\xe6\x97", TextEncoding::Cp932},
        EncodingCase{"overlong_encoding", "\xc0\xaf", TextEncoding::Cp932},
        EncodingCase{"encoded_surrogate", "\xed\xa0\x80", TextEncoding::Cp932},
        EncodingCase{"utf8_then_invalid_much_later",
                     QByteArray("\xe6\x97\xa5") + QByteArray(3 << 20, 'x') + "\x93\xfa",
                     TextEncoding::Cp932},
        EncodingCase{"sequence_split_after_first_byte", splitAcrossChunks("\xe6\x97\xa5", 1),
                     TextEncoding::Utf8},
        EncodingCase{"sequence_split_after_second_byte", splitAcrossChunks("\xe6\x97\xa5", 2),
                     TextEncoding::Utf8},
        EncodingCase{"four_byte_sequence_split", splitAcrossChunks("\xf0\x9f\x98\x80", 3),
                     TextEncoding::Utf8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TemplateEncoding, UnreadableFileHasNone)
{
    TempDir dir;
    EXPECT_EQ(DetectTemplateEncoding(dir.path(QStringLiteral("missing.html"))), std::nullopt);
    EXPECT_EQ(DetectTemplateEncoding(dir.path()), std::nullopt);
}

} // namespace
