/*
 * Tests how DetectTemplateEncoding picks a template's encoding. Each case writes its bytes to a
 * temporary t.html and compares four results: the encoding, the rule that decided it, the charset
 * name as written, and the line that name was on. The cases cover the byte rule, the byte-order
 * mark taking precedence, both <meta> forms of the declaration, and declarations that do not
 * count. A separate test expects no result for a path that is missing or is a directory.
 */
#include "page/TemplateEncoding.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

struct EncodingCase {
    const char* name;
    QByteArray bytes;
    TextEncoding encoding;
    EncodingRule rule = EncodingRule::Bytes;
    // Stays set even when the rule is Bytes, for a named charset the program cannot read.
    QByteArray declared = {}; // the charset named, as written
    // One-based, and counted with any of "\r", "\n" or "\r\n" as one line end.
    qint32 line = 0;          // where

    // Lets gtest print a failing case by its name instead of dumping its bytes.
    friend void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }
};

class TemplateEncodingCases : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(TemplateEncodingCases, IsDetected)
{
    // The detector reads a path, not bytes, so each case goes through a real file in a temporary
    // directory.
    TempDir dir;
    const QString file = dir.write(QStringLiteral("t.html"), GetParam().bytes);
    const std::optional<TemplateEncoding> detected = DetectTemplateEncoding(file);
    // ASSERT, because the checks below dereference the optional.
    ASSERT_TRUE(detected);
    EXPECT_EQ(detected->encoding, GetParam().encoding);
    EXPECT_EQ(detected->rule, GetParam().rule);
    EXPECT_EQ(detected->declaredCharset, GetParam().declared);
    EXPECT_EQ(detected->declarationLine, GetParam().line);
}

// A multi-byte character across the boundaries of the chunks the detector
// reads (64 KiB, and any multiple of it).
QByteArray splitAcrossChunks(const QByteArray& character, qsizetype offsetInCharacter)
{
    // 1 << 20 is 1048576 bytes, sixteen chunks of 64 KiB. With offsetInCharacter 1, the padding is
    // 1048575 bytes, so the character's first byte is the last byte of a chunk and its remaining
    // bytes start the next one. The trailing "b" keeps the character from being the file's final
    // bytes.
    QByteArray bytes((1 << 20) - offsetInCharacter, 'a');
    return bytes + character + "b";
}

// The same short paragraph, once as code page 932 bytes and once as UTF-8 bytes. Each serves as a
// body that disagrees with a declared charset.
const QByteArray kCp932Text("<P>\x93\xfa\x95\x74</P>");
const QByteArray kUtf8Text("<P>\xe6\x97\xa5\xe4\xbb\x98</P>");

// A template head declaring `charset` in a <meta> element of either form,
// followed by `text`.
QByteArray declaring(const QByteArray& meta, const QByteArray& text = "<P>ascii</P>")
{
    return "<!DOCTYPE html>\r\n<html><head>\n" + meta + "\n</head><body>" + text;
}

QByteArray charsetForm(const QByteArray& name)
{
    return declaring("<meta charset=\"" + name + "\">");
}

QByteArray contentForm(const QByteArray& name)
{
    return declaring("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + name +
                     "\">");
}

// Short names so each case fits on a line or two.
constexpr auto kDeclared = EncodingRule::Declaration;
constexpr auto kMark = EncodingRule::ByteOrderMark;
constexpr auto kBytes = EncodingRule::Bytes;
using E = TextEncoding;

// The third argument names each instantiated test after its case's name field.
INSTANTIATE_TEST_SUITE_P(
    TemplateEncoding, TemplateEncodingCases,
    ::testing::Values(
        // The byte rule.
        EncodingCase{"empty", "", E::Cp932},
        EncodingCase{"ascii_only", "<HTML>[x]</HTML>\r\n", E::Cp932},
        EncodingCase{"utf8_japanese", kUtf8Text, E::Utf8},
        EncodingCase{"cp932_japanese", kCp932Text, E::Cp932},
        EncodingCase{"truncated_sequence_at_the_end", "abc\xe6\x97", E::Cp932},
        EncodingCase{"overlong_encoding", "\xc0\xaf", E::Cp932},
        EncodingCase{"encoded_surrogate", "\xed\xa0\x80", E::Cp932},
        EncodingCase{"utf8_then_invalid_much_later",
                     QByteArray("\xe6\x97\xa5") + QByteArray(3 << 20, 'x') + "\x93\xfa", E::Cp932},
        EncodingCase{"sequence_split_after_first_byte", splitAcrossChunks("\xe6\x97\xa5", 1),
                     E::Utf8},
        EncodingCase{"sequence_split_after_second_byte", splitAcrossChunks("\xe6\x97\xa5", 2),
                     E::Utf8},
        EncodingCase{"four_byte_sequence_split", splitAcrossChunks("\xf0\x9f\x98\x80", 3), E::Utf8},

        // The byte-order mark comes first.
        EncodingCase{"byte_order_mark_alone", "\xef\xbb\xbf", E::Utf8, kMark},
        EncodingCase{"byte_order_mark_then_invalid", "\xef\xbb\xbf\x93\xfa", E::Utf8, kMark},
        EncodingCase{"byte_order_mark_over_a_declaration",
                     "\xef\xbb\xbf" + charsetForm("shift_jis"), E::Utf8, kMark},

        // Each name in both forms of the declaration, on line 3.
        EncodingCase{"utf8_charset", charsetForm("utf-8"), E::Utf8, kDeclared, "utf-8", 3},
        EncodingCase{"utf8_content", contentForm("utf-8"), E::Utf8, kDeclared, "utf-8", 3},
        EncodingCase{"shift_jis_charset", charsetForm("shift_jis"), E::Cp932, kDeclared,
                     "shift_jis", 3},
        EncodingCase{"shift_jis_content", contentForm("shift_jis"), E::Cp932, kDeclared,
                     "shift_jis", 3},
        EncodingCase{"windows_31j_charset", charsetForm("windows-31j"), E::Cp932, kDeclared,
                     "windows-31j", 3},
        EncodingCase{"windows_31j_content", contentForm("windows-31j"), E::Cp932, kDeclared,
                     "windows-31j", 3},
        EncodingCase{"cp932_charset", charsetForm("cp932"), E::Cp932, kDeclared, "cp932", 3},
        EncodingCase{"cp932_content", contentForm("cp932"), E::Cp932, kDeclared, "cp932", 3},
        EncodingCase{"x_sjis_charset", charsetForm("x-sjis"), E::Cp932, kDeclared, "x-sjis", 3},
        EncodingCase{"x_sjis_content", contentForm("x-sjis"), E::Cp932, kDeclared, "x-sjis", 3},
        EncodingCase{"euc_jp_charset", charsetForm("euc-jp"), E::EucJp, kDeclared, "euc-jp", 3},
        EncodingCase{"euc_jp_content", contentForm("euc-jp"), E::EucJp, kDeclared, "euc-jp", 3},

        // The declaration decides over the bytes.
        EncodingCase{"utf8_declared_over_cp932_bytes",
                     declaring("<meta charset=\"utf-8\">", kCp932Text), E::Utf8, kDeclared, "utf-8",
                     3},
        EncodingCase{"shift_jis_declared_over_utf8_bytes",
                     declaring("<meta charset=\"Shift_JIS\">", kUtf8Text), E::Cp932, kDeclared,
                     "Shift_JIS", 3},

        // Case, quotes and spaces.
        EncodingCase{"upper_case_element_and_name", declaring("<META CHARSET=\"UTF-8\">"), E::Utf8,
                     kDeclared, "UTF-8", 3},
        EncodingCase{"single_quotes", declaring("<meta charset='EUC-JP'>"), E::EucJp, kDeclared,
                     "EUC-JP", 3},
        EncodingCase{"no_quotes", declaring("<meta charset=Shift_JIS >"), E::Cp932, kDeclared,
                     "Shift_JIS", 3},
        EncodingCase{"spaces_around", declaring("<meta  charset = \" utf-8 \" >"), E::Utf8,
                     kDeclared, "utf-8", 3},
        EncodingCase{"content_form_in_capitals_with_quoted_name",
                     declaring("<META HTTP-EQUIV='CONTENT-TYPE' "
                               "CONTENT='text/html; CHARSET=\"euc-jp\"'>"),
                     E::EucJp, kDeclared, "euc-jp", 3},
        EncodingCase{"content_before_http_equiv",
                     declaring("<meta content=\"text/html;charset=utf-8\" "
                               "http-equiv=\"content-type\">"),
                     E::Utf8, kDeclared, "utf-8", 3},
        EncodingCase{"line_ends_of_every_kind",
                     "<html>\r<head>\n\r\n<title>x</title>\r\n<meta charset=\"utf-8\">", E::Utf8,
                     kDeclared, "utf-8", 5},

        // Not a declaration.
        EncodingCase{"content_without_http_equiv",
                     declaring("<meta content=\"text/html; charset=utf-8\">"), E::Cp932},
        EncodingCase{"inside_a_comment", declaring("<!-- <meta charset=\"utf-8\"> -->"), E::Cp932},
        EncodingCase{"inside_another_tags_attribute",
                     declaring("<a title='<meta charset=\"utf-8\">'>x</a>"), E::Cp932},
        EncodingCase{"empty_name", declaring("<meta charset=\"\">"), E::Cp932},
        EncodingCase{"after_the_first_1024_bytes",
                     declaring(QByteArray(1000, ' ') + "<meta charset=\"utf-8\">"), E::Cp932},
        EncodingCase{"ending_after_the_first_1024_bytes",
                     QByteArray(1000, ' ') + "<meta charset=\"utf-8\"  " + QByteArray(40, ' ') +
                         ">",
                     E::Cp932},
        EncodingCase{"within_the_first_1024_bytes",
                     QByteArray(998, ' ') + "<meta charset=\"utf-8\">", E::Utf8, kDeclared, "utf-8",
                     1},

        // A charset the program cannot read is named, and the bytes decide.
        EncodingCase{"unknown_charset_cp932_bytes",
                     declaring("<meta charset=\"iso-8859-1\">", kCp932Text), E::Cp932, kBytes,
                     "iso-8859-1", 3},
        EncodingCase{"unknown_charset_utf8_bytes",
                     declaring("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                               "charset=gb2312\">",
                               kUtf8Text),
                     E::Utf8, kBytes, "gb2312", 3},
        // As in browsers, an unquoted value runs up to a space or the ">".
        EncodingCase{"unquoted_name_running_into_a_closing_slash",
                     declaring("<meta charset=utf-8/>"), E::Cp932, kBytes, "utf-8/", 3},
        EncodingCase{"first_declaration_wins",
                     declaring("<meta charset=\"windows-1252\"><meta charset=\"utf-8\">"), E::Cp932,
                     kBytes, "windows-1252", 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TemplateEncoding, UnreadableFileHasNone)
{
    TempDir dir;
    // A missing file and a directory both come back as std::nullopt rather than as the Cp932 an
    // empty file gets.
    EXPECT_EQ(DetectTemplateEncoding(dir.path(QStringLiteral("missing.html"))), std::nullopt);
    EXPECT_EQ(DetectTemplateEncoding(dir.path()), std::nullopt);
}

} // namespace
