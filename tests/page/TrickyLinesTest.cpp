// Template lines that are easy to misread, run through the merge (reading the
// file, and over a template read beforehand) and through the template check:
// the merge writes the bytes expected, and the check reports exactly what the
// merge does with the line.
#include "page/TemplateCache.h"
#include "page/TemplateCheck.h"
#include "page/basExportAsHTML.h"

#include "core/MemoryArticleFields.h"
#include "platform/TextEncoding.h"

#include "TempDir.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using basExportAsHTML::MergeFailure;
using Kind = TemplateCheck::TemplateProblem::Kind;

struct TrickyLine {
    const char* name;
    TextEncoding encoding;
    QByteArray line;                    // the template line, in the encoding
    std::optional<QByteArray> expected; // its page bytes; nullopt: the merge fails
    QList<Kind> problems;               // what the check reports on the line
    std::function<void(ProjectDocument&)> names = {};

    friend void PrintTo(const TrickyLine& c, std::ostream* os) { *os << c.name; }
};

QByteArray bytesOf(TextEncoding encoding, const QString& text)
{
    return encodeText(text, encoding);
}

QByteArray cp932(const QString& text)
{
    return bytesOf(TextEncoding::Cp932, text);
}

QByteArray eucJp(const QString& text)
{
    return bytesOf(TextEncoding::EucJp, text);
}

QByteArray charsetOf(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return "utf-8";
    case TextEncoding::EucJp:
        return "euc-jp";
    case TextEncoding::Cp932:
        break;
    }
    return "shift_jis";
}

// The line between a head that declares the encoding and a last line, so a
// line that ends with an item runs on into the next one.
QByteArray templateOf(const TrickyLine& c)
{
    return "<META http-equiv=\"Content-Type\" content=\"text/html; charset=" +
           charsetOf(c.encoding) + "\"><TITLE>t</TITLE>\r\n" + c.line + "\r\nEND\r\n";
}

QByteArray pageOf(const TrickyLine& c)
{
    return "<META http-equiv=\"Content-Type\" content=\"text/html; charset=" +
           charsetOf(c.encoding) + "\"><TITLE>PT t</TITLE>\r\n" + *c.expected + "END\r\n";
}

class TrickyLines : public ::testing::TestWithParam<TrickyLine> {
protected:
    TrickyLines()
    {
        vars.document.setDefaultSectionNames();
        vars.document.strHTMLPageTitle = QStringLiteral("PT");
        fields.setText(ArticleText::Date, QStringLiteral("{date}"));
        fields.setText(ArticleText::Title, QStringLiteral("{title}"));
        fields.setText(ArticleText::SubTitle, QStringLiteral("{sub}"));
        fields.setText(ArticleText::WrittenBy, QStringLiteral("{by}"));
        if (GetParam().names)
            GetParam().names(vars.document);
    }

    TempDir dir;
    basVariables vars;
    MemoryArticleFields fields;
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no page)");
}

TEST_P(TrickyLines, CheckAndMergeAgree)
{
    const TrickyLine& c = GetParam();
    const QString templatePath = dir.write(QStringLiteral("tpl.html"), templateOf(c));

    MergeFailure failure;
    const QString streamed = dir.path(QStringLiteral("streamed.html"));
    const qint32 streamedLines =
        basExportAsHTML::ExportAsHTML(templatePath, streamed, vars, fields, failure);
    const std::optional<PreparedTemplate> prepared = PrepareTemplate(templatePath);
    ASSERT_TRUE(prepared);
    const QString fromPrepared = dir.path(QStringLiteral("prepared.html"));
    const qint32 preparedLines =
        basExportAsHTML::ExportAsHTML(*prepared, fromPrepared, vars, fields, failure);
    if (c.expected) {
        EXPECT_EQ(streamedLines, 3);
        EXPECT_EQ(preparedLines, 3);
        EXPECT_EQ(readAll(streamed), pageOf(c));
        EXPECT_EQ(readAll(fromPrepared), pageOf(c));
    } else {
        EXPECT_EQ(streamedLines, -1);
        EXPECT_EQ(preparedLines, -1);
        EXPECT_EQ(failure.kind, MergeFailure::Kind::Overlap);
        EXPECT_EQ(failure.line, 2);
    }

    QList<Kind> problems;
    const TemplateCheck::TemplateReport report = TemplateCheck::CheckTemplate(
        templatePath, vars.document, [&](const TemplateCheck::TemplateProblem& problem) {
            EXPECT_EQ(problem.line, 2) << problem.message.toStdString();
            problems << problem.kind;
        });
    EXPECT_TRUE(report.readable);
    EXPECT_EQ(problems, c.problems);
    // The check fails a line exactly when the merge does.
    EXPECT_EQ(problems.contains(Kind::Overlap), !c.expected.has_value());
}

const TextEncoding kCp932 = TextEncoding::Cp932;
const TextEncoding kEucJp = TextEncoding::EucJp;
const TextEncoding kUtf8 = TextEncoding::Utf8;

INSTANTIATE_TEST_SUITE_P(
    Lines, TrickyLines,
    ::testing::Values(
        TrickyLine{"at_line_start",
                   kCp932,
                   cp932(QStringLiteral("[日付] です")),
                   cp932(QStringLiteral("{date} です\r\n")),
                   {}},
        // An item that ends its line takes the line end with it.
        TrickyLine{"at_line_end",
                   kCp932,
                   cp932(QStringLiteral("日付は [日付]")),
                   cp932(QStringLiteral("日付は {date}")),
                   {}},
        TrickyLine{"two_on_a_line",
                   kUtf8,
                   QStringLiteral("[日付][筆者]・").toUtf8(),
                   QStringLiteral("{date}{by}・\r\n").toUtf8(),
                   {}},
        TrickyLine{"title_tag_and_placeholder",
                   kUtf8,
                   QStringLiteral("<title>[タイトル]</title>").toUtf8(),
                   QStringLiteral("<title>PT {title}</title>\r\n").toUtf8(),
                   {}},
        TrickyLine{"repeated",
                   kCp932,
                   cp932(QStringLiteral("[日付] [日付].")),
                   cp932(QStringLiteral("{date} [日付].\r\n")),
                   {Kind::Repeated}},
        // The title's placeholder "[日付]号]" begins with the date's: the
        // second "[日付]" is part of the title's and is replaced with it; the
        // third is left in the page, and so is the date's inside it.
        TrickyLine{"placeholder_begins_with_another",
                   kCp932,
                   cp932(QStringLiteral("[日付] [日付]号] [日付]号]")),
                   cp932(QStringLiteral("{date} {title} [日付]号]\r\n")),
                   {Kind::Repeated, Kind::Repeated},
                   [](ProjectDocument& d) { d.strSecTitle = QStringLiteral("日付]号"); }},
        TrickyLine{"placeholder_holds_another_once",
                   kCp932,
                   cp932(QStringLiteral("[日付] [日付]号].")),
                   cp932(QStringLiteral("{date} {title}.\r\n")),
                   {},
                   [](ProjectDocument& d) { d.strSecTitle = QStringLiteral("日付]号"); }},
        // Nested brackets: the date's placeholder inside the title's.
        TrickyLine{"nested_brackets",
                   kCp932,
                   cp932(QStringLiteral("[号[日付]]")),
                   std::nullopt,
                   {Kind::Overlap},
                   [](ProjectDocument& d) { d.strSecTitle = QStringLiteral("号[日付]"); }},
        // Full-width brackets inside a section's name are no look-alike:
        // the merge replaces them with the section's value.
        TrickyLine{"full_width_brackets_inside_a_placeholder",
                   kUtf8,
                   QStringLiteral("[［日付］] ［日付］").toUtf8(),
                   QStringLiteral("{sub} ［日付］\r\n").toUtf8(),
                   {Kind::LookAlike},
                   [](ProjectDocument& d) { d.strSecSubTitle = QStringLiteral("［日付］"); }},
        TrickyLine{"unclosed_bracket",
                   kEucJp,
                   eucJp(QStringLiteral("[日付 と [筆者] ")),
                   eucJp(QStringLiteral("[日付 と {by} \r\n")),
                   {}},
        // "ー" is 0x81 0x5B in code page 932: its second byte is no bracket,
        // though the bytes hold those of "[タイトル]".
        TrickyLine{"second_byte_0x5B_in_cp932",
                   kCp932,
                   cp932(QStringLiteral("ータイトル]")),
                   cp932(QStringLiteral("ータイトル]\r\n")),
                   {}},
        // "ャ" is 0x83 0x83: its second byte is a lead byte too, and the "["
        // after it is a bracket.
        TrickyLine{"lead_byte_as_second_byte_in_cp932",
                   kCp932,
                   cp932(QStringLiteral("ャ[日付]ャ")),
                   cp932(QStringLiteral("ャ{date}ャ\r\n")),
                   {}},
        // A lead byte without its second byte: the bracket after it stands
        // on its own in EUC-JP, and is a second byte in code page 932.
        TrickyLine{"lone_lead_byte_in_euc_jp",
                   kEucJp,
                   "\xA4" + eucJp(QStringLiteral("[日付]")),
                   "\xA4" + eucJp(QStringLiteral("{date}")),
                   {Kind::Undecodable}},
        TrickyLine{"lone_lead_byte_in_cp932",
                   kCp932,
                   "\x83" + cp932(QStringLiteral("[日付] x")),
                   "\x83" + cp932(QStringLiteral("[日付] x\r\n")),
                   {}},
        TrickyLine{"full_width_brackets",
                   kCp932,
                   cp932(QStringLiteral("［日付］ と 【筆者】")),
                   cp932(QStringLiteral("［日付］ と 【筆者】\r\n")),
                   {Kind::LookAlike, Kind::LookAlike}},
        TrickyLine{"full_width_brackets_in_euc_jp",
                   kEucJp,
                   eucJp(QStringLiteral("x【筆者】")),
                   eucJp(QStringLiteral("x【筆者】\r\n")),
                   {Kind::LookAlike}},
        // A title tag in another case, on a line with nothing else to see.
        TrickyLine{"title_tag_in_another_case",
                   kCp932,
                   cp932(QStringLiteral("<Title>日記</Title>")),
                   cp932(QStringLiteral("<Title>日記</Title>\r\n")),
                   {Kind::TitleNotRecognised}},
        TrickyLine{"undecodable_without_brackets",
                   kCp932,
                   "\x85\x40 x",
                   QByteArray("\x85\x40 x\r\n"),
                   {Kind::Undecodable}}));

} // namespace
