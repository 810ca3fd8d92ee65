/*
 * Tests the template merge ExportAsHTML. The fixture fills a project and an article, writes a
 * template into a temporary folder, merges it to page.html and reads the bytes back. MergeCases
 * check single rules in code page 932, and GoldenPages compare whole fixture files. The remaining
 * tests cover encodings, renamed sections, overlapping items, and failures to read the template or
 * write the page. The merge returns the number of template lines read, or -1 with a MergeFailure.
 */
#include "page/basExportAsHTML.h"

#include "core/MemoryArticleFields.h"
#include "platform/TextEncoding.h"

#include "TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

using basExportAsHTML::ExportAsHTML;
using basExportAsHTML::MergeFailure;

namespace {

// Wraps the paragraphs the way the editor stores a document, with an empty title and CRLF line
// ends, so the fields receive whole documents rather than bare fragments.
QString editorDocument(const QString& paragraphs)
{
    return QStringLiteral("<HTML><HEAD>\r\n<TITLE></TITLE></HEAD>\r\n<BODY>\r\n") + paragraphs +
           QStringLiteral("</BODY></HTML>");
}

// Templates and expected pages both go through this one encoder, so a mismatch can only come from
// the merge.
QByteArray cp932(const QString& text)
{
    return encodeText(text, TextEncoding::Cp932);
}

// FOLVANE_FIXTURES_DIR is a string literal, joined to the relative folder by literal
// concatenation.
QByteArray fixture(const QString& name)
{
    return TempDir::read(QStringLiteral(FOLVANE_FIXTURES_DIR "/page/") + name);
}

// A project with the default section names, the page title 春の記事 and a
// filled article.
class ExportAsHTMLTest : public ::testing::Test {
protected:
    // The values let cases tell outputs apart. The subtitle is empty to exercise empty values. The
    // header holds an emoji that code page 932 cannot hold, so header_and_footer_fragments expects
    // &#128512;. Image slot 1 has no source, slot 2 has every field, and slot 3 has only a source
    // and a border.
    ExportAsHTMLTest()
    {
        vars.document.setDefaultSectionNames();
        vars.document.strHTMLPageTitle = QStringLiteral("春の記事");
        fields.setText(ArticleText::Date, QStringLiteral("2003年4月1日"));
        fields.setText(ArticleText::DateUpdated, QStringLiteral("2003年4月2日"));
        fields.setText(ArticleText::Title, QStringLiteral("桜"));
        fields.setText(ArticleText::SubTitle, QString());
        fields.setText(ArticleText::WrittenBy, QStringLiteral("山田"));
        fields.setDocumentHTML(ArticlePart::Header,
                               editorDocument(QStringLiteral("<P>ヘッダー文😀</P>")));
        fields.setDocumentHTML(ArticlePart::Body,
                               editorDocument(QStringLiteral("<P>一</P>\r\n<P>二</P>")));
        fields.setDocumentHTML(ArticlePart::Footer,
                               editorDocument(QStringLiteral("<P>フッター文 ～ ①</P>")));
        setImage(1, {}, QStringLiteral("ロゴ"), QStringLiteral("3"), QStringLiteral("x.html"));
        setImage(2, QStringLiteral("img/b.gif"), QStringLiteral("花"), QStringLiteral("1"),
                 QStringLiteral("b.html"));
        setImage(3, QStringLiteral("c.png"), {}, QStringLiteral("0"), {});
    }

    // Sets all four fields of one slot. An empty alt text or link leaves out the ALT attribute or
    // the anchor, as slot 3 shows in adjacent_items_then_next_line.
    void setImage(int slot, const QString& src, const QString& alt, const QString& border,
                  const QString& link)
    {
        fields.setImageField(slot, ImageField::Src, src);
        fields.setImageField(slot, ImageField::AltText, alt);
        fields.setImageField(slot, ImageField::Border, border);
        fields.setImageField(slot, ImageField::Link, link);
    }

    // Merges the template bytes; the page's bytes go to `page`.
    qint32 merge(const QByteArray& templateBytes, QByteArray& page)
    {
        const QString templatePath = dir.write(QStringLiteral("tpl.html"), templateBytes);
        // This is the overload without a MergeFailure; tests that inspect failures call
        // ExportAsHTML directly.
        const qint32 result = ExportAsHTML(templatePath, pagePath(), vars, fields);
        page = TempDir::read(pagePath());
        return result;
    }

    QString pagePath() const { return dir.path(QStringLiteral("page.html")); }

    // Everything in the folder apart from the template and the page.
    QStringList strayFiles() const
    {
        // Hidden files are listed too, so a temporary file left over from writing the page is
        // caught.
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral("tpl.html"));
        names.removeAll(QStringLiteral("page.html"));
        return names;
    }

    TempDir dir;
    basVariables vars;
    MemoryArticleFields fields;
};

struct MergeCase {
    const char* name;
    QString templateText; // written in code page 932
    QString page;         // expected, compared as code page 932 bytes
    // This is the count of template lines, not page lines. The two differ when the body's line is
    // joined to the next, as in body_ending_its_line_continues_with_the_next_line, where two
    // template lines give 2.
    qint32 result;

    friend void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }
};

class MergeCases : public ExportAsHTMLTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(MergeCases, WritesThePageLineByLine)
{
    QByteArray page;
    EXPECT_EQ(merge(cp932(GetParam().templateText), page), GetParam().result);
    // On a mismatch, the page is decoded back to text so the failure message is readable instead
    // of raw bytes.
    EXPECT_EQ(page, cp932(GetParam().page)) << decodeText(page, TextEncoding::Cp932).toStdString();
}

// The page title and a blank go right after the first <TITLE> or <title> tag. Mixed case and a
// second tag stay as text, and upper case wins over an earlier lower-case tag. Only the first
// occurrence of each placeholder is replaced. A line ending in an item gets no line end, so
// [サブタイトル] alone writes nothing. Every LF, CR or CRLF becomes CRLF, and a last line without an
// ending gains one, so a\nb\rc\r\n\nd gives five lines.
INSTANTIATE_TEST_SUITE_P(
    basExportAsHTML, MergeCases,
    ::testing::Values(
        MergeCase{"title_tag_and_title_placeholder", "<TITLE>[タイトル]</TITLE>",
                  "<TITLE>春の記事 桜</TITLE>\r\n", 1},
        MergeCase{"page_title_then_blank_then_template_text", "<TITLE>Site</TITLE>",
                  "<TITLE>春の記事 Site</TITLE>\r\n", 1},
        MergeCase{"lower_case_title_tag", "<title></title>", "<title>春の記事 </title>\r\n", 1},
        MergeCase{"upper_case_title_tag_wins", "<title>a<TITLE>b", "<title>a<TITLE>春の記事 b\r\n",
                  1},
        MergeCase{"second_title_tag_is_text", "<TITLE><TITLE>", "<TITLE>春の記事 <TITLE>\r\n", 1},
        MergeCase{"mixed_case_title_tag_is_text", "<Title>x</Title>", "<Title>x</Title>\r\n", 1},
        MergeCase{"two_placeholders", "<P>[日付] [筆者]</P>", "<P>2003年4月1日 山田</P>\r\n", 1},
        MergeCase{"written_by_position_not_by_row", "[筆者]-[日付]-<TITLE>",
                  "山田-2003年4月1日-<TITLE>春の記事 ", 1},
        MergeCase{"second_occurrence_is_copied", "[日付][日付]", "2003年4月1日[日付]\r\n", 1},
        MergeCase{"unknown_section_is_copied", "[未定義]", "[未定義]\r\n", 1},
        MergeCase{"body_ending_its_line_continues_with_the_next_line", "[本文]\r\n</BODY>",
                  "一<BR><BR>\r\n二</BODY>\r\n", 2},
        MergeCase{"empty_value_ending_its_line_writes_nothing", "[サブタイトル]", "", 1},
        MergeCase{"empty_value_inside_a_line", "<H1>[サブタイトル]</H1>", "<H1></H1>\r\n", 1},
        MergeCase{"empty_image_slot_writes_nothing", "[画像1]\r\nx", "x\r\n", 2},
        MergeCase{"adjacent_items_then_next_line", "[タイトル][画像3]\r\n[画像2]\r\n",
                  "桜<IMG BORDER=\"0\" SRC=\"c.png\">"
                  "<A HREF=\"b.html\"><IMG BORDER=\"1\" SRC=\"img/b.gif\" ALT=\"花\"></A>",
                  2},
        MergeCase{"header_and_footer_fragments", "<DIV>[ヘッダー]|[フッター]</DIV>",
                  "<DIV>ヘッダー文&#128512;|フッター文 ～ ①</DIV>\r\n", 1},
        MergeCase{"empty_template", "", "", 0},
        MergeCase{"three_lines_are_copied", "a\r\n\r\nb\r\n", "a\r\n\r\nb\r\n", 3},
        MergeCase{"every_line_end_becomes_crlf", "a\nb\rc\r\n\nd", "a\r\nb\r\nc\r\n\r\nd\r\n", 5}),
    [](const auto& info) { return std::string(info.param.name); });

struct GoldenCase {
    const char* name;
    // These names are relative to the fixtures' page folder and are read through fixture().
    const char* templateFile;
    const char* pageFile;

    friend void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }
};

class GoldenPages : public ExportAsHTMLTest, public ::testing::WithParamInterface<GoldenCase> {};

// A whole template with every placeholder, mixed line ends, a last line
// without an ending and a character code page 932 cannot hold.
TEST_P(GoldenPages, MatchTheFixtureByteForByte)
{
    QByteArray page;
    // Both fixtures must report 18 template lines and give the stored page byte for byte; for the
    // UTF-8 fixture that includes its byte order mark.
    EXPECT_EQ(merge(fixture(QString::fromLatin1(GetParam().templateFile)), page), 18);
    EXPECT_EQ(page, fixture(QString::fromLatin1(GetParam().pageFile)));
}

INSTANTIATE_TEST_SUITE_P(basExportAsHTML, GoldenPages,
                         ::testing::Values(GoldenCase{"cp932", "template-cp932.html",
                                                      "page-cp932.html"},
                                           GoldenCase{"utf8_with_byte_order_mark",
                                                      "template-utf8.html", "page-utf8.html"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A template without a byte order mark is still read as UTF-8 here, so the emoji stays a character
// instead of becoming a numeric reference.
TEST_F(ExportAsHTMLTest, Utf8TemplateWithoutMarkGivesUtf8PageWithoutMark)
{
    QByteArray page;
    EXPECT_EQ(merge(QStringLiteral("<P>[タイトル]😀</P>").toUtf8(), page), 1);
    EXPECT_EQ(page, QStringLiteral("<P>桜😀</P>\r\n").toUtf8());
}

// An all-ASCII template cannot show its encoding, so the title section is renamed to T to keep the
// template ASCII. The page is then written in code page 932: the title's first character becomes
// its code page 932 bytes, and the emoji becomes &#128512;.
TEST_F(ExportAsHTMLTest, AsciiTemplateIsCodePage932)
{
    vars.document.strSecTitle = QStringLiteral("T");
    fields.setText(ArticleText::Title, QStringLiteral("桜😀"));
    QByteArray page;
    EXPECT_EQ(merge("<H1>[T]</H1>", page), 1);
    EXPECT_EQ(page, QByteArray("<H1>\x8d\xf7&#128512;</H1>\r\n"));
}

// Inserted values are written once and never scanned again. A title holding a placeholder or a
// <TITLE> tag, and a page title that looks like a placeholder, appear verbatim and unescaped.
TEST_F(ExportAsHTMLTest, ValuesAreWrittenAsTheyAreAndNeverSearched)
{
    fields.setText(ArticleText::Title, QStringLiteral("[日付]<TITLE>&<"));
    vars.document.strHTMLPageTitle = QStringLiteral("[筆者]");
    QByteArray page;
    EXPECT_EQ(merge(cp932(QStringLiteral("<TITLE>[タイトル]")), page), 1);
    EXPECT_EQ(page, cp932(QStringLiteral("<TITLE>[筆者] [日付]<TITLE>&<")));
}

// Recognition follows the current names. After the rename, [タイトル] is the body's placeholder and
// [本文] names nothing, so it is copied as text.
TEST_F(ExportAsHTMLTest, RenamedSectionsAreRecognisedByTheirNewNames)
{
    vars.document.strSecTitle = QStringLiteral("見出し");
    vars.document.strSecBody = QStringLiteral("タイトル");
    QByteArray page;
    EXPECT_EQ(merge(cp932(QStringLiteral("[見出し]/[タイトル]/[本文]")), page), 1);
    EXPECT_EQ(page, cp932(QStringLiteral("桜/一<BR><BR>\r\n二/[本文]\r\n")));
}

TEST_F(ExportAsHTMLTest, OverlappingItemsFailAndKeepThePreviousPage)
{
    struct Overlap {
        const char* name;
        SectionIndex section;
        QString sectionName;
        QString line;
    };
    const QList<Overlap> overlaps = {
        // Two sections of the same name are recognised twice at one position.
        {"same_name_twice", SectionIndex::Image2, QStringLiteral("画像1"),
         QStringLiteral("x[画像1]y")},
        // One placeholder inside another.
        {"placeholder_inside_another", SectionIndex::Title, QStringLiteral("A[日付]B"),
         QStringLiteral("[A[日付]B]")},
        {"title_tag_inside_a_placeholder", SectionIndex::SubTitle, QStringLiteral("<TITLE>"),
         QStringLiteral("[<TITLE>]")},
    };
    for (const Overlap& overlap : overlaps) {
        SCOPED_TRACE(overlap.name);
        // Each iteration renames a section, so vars is copied here and restored at the end, and
        // later overlaps start from the default names.
        basVariables before = vars;
        // The assignment goes through sectionName's return value, renaming that one section for
        // this iteration.
        vars.document.sectionName(overlap.section) = overlap.sectionName;
        // A known previous page lets the test tell whether a failed merge replaced or truncated
        // it.
        dir.write(QStringLiteral("page.html"), "previous page");
        const QString templatePath =
            dir.write(QStringLiteral("tpl.html"), cp932(QStringLiteral("first line\r\n") +
                                                        overlap.line + QStringLiteral("\r\nlast")));
        MergeFailure failure;
        EXPECT_EQ(ExportAsHTML(templatePath, pagePath(), vars, fields, failure), -1);
        EXPECT_EQ(failure.kind, MergeFailure::Kind::Overlap);
        EXPECT_EQ(failure.line, 2);
        EXPECT_EQ(TempDir::read(pagePath()), QByteArray("previous page"));
        EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(u' ').toStdString();
        vars = before;
    }
}

// Items overlap only when they share characters. [日付] ending exactly where [筆者] begins is merged
// normally, and both follow the inserted page title.
TEST_F(ExportAsHTMLTest, ItemRightAfterAnotherIsNoOverlap)
{
    QByteArray page;
    EXPECT_EQ(merge(cp932(QStringLiteral("<TITLE>[日付][筆者]")), page), 1);
    EXPECT_EQ(page, cp932(QStringLiteral("<TITLE>春の記事 2003年4月1日山田")));
}

// A missing file and a folder given as the template both count as unreadable. In each case the
// merge fails before it creates or replaces the page.
TEST_F(ExportAsHTMLTest, MissingTemplateFailsWithoutTouchingThePage)
{
    MergeFailure failure;
    EXPECT_EQ(
        ExportAsHTML(dir.path(QStringLiteral("missing.html")), pagePath(), vars, fields, failure),
        -1);
    EXPECT_EQ(failure.kind, MergeFailure::Kind::TemplateUnreadable);
    EXPECT_FALSE(QFile::exists(pagePath()));

    dir.write(QStringLiteral("page.html"), "previous page");
    EXPECT_EQ(ExportAsHTML(dir.path(), pagePath(), vars, fields, failure), -1)
        << "a folder as template";
    EXPECT_EQ(failure.kind, MergeFailure::Kind::TemplateUnreadable);
    EXPECT_EQ(TempDir::read(pagePath()), QByteArray("previous page"));
}

TEST_F(ExportAsHTMLTest, UnwritablePageFails)
{
    const QString templatePath = dir.write(QStringLiteral("tpl.html"), "<P>x</P>\r\n");
    const QString notAFolder = dir.write(QStringLiteral("file"), "x");
    // Each path is unwritable in a different way: its parent is a file, its parent folder does not
    // exist, it is empty, or it is a folder itself.
    const QStringList unwritable = {
        notAFolder + QStringLiteral("/page.html"), dir.path(QStringLiteral("no/such/page.html")),
        QString(),
        dir.path(), // a folder
    };
    for (const QString& page : unwritable) {
        MergeFailure failure;
        EXPECT_EQ(ExportAsHTML(templatePath, page, vars, fields, failure), -1)
            << page.toStdString();
        EXPECT_EQ(failure.kind, MergeFailure::Kind::PageUnwritable) << page.toStdString();
    }
}

// The failure starts out holding stale values, so the test checks that a successful merge sets
// kind back to None instead of leaving it as it was.
TEST_F(ExportAsHTMLTest, SuccessReportsNoFailure)
{
    const QString templatePath = dir.write(QStringLiteral("tpl.html"), "<P>x</P>\r\n");
    MergeFailure failure{MergeFailure::Kind::Overlap, 3, QStringLiteral("left from before")};
    EXPECT_EQ(ExportAsHTML(templatePath, pagePath(), vars, fields, failure), 1);
    EXPECT_EQ(failure.kind, MergeFailure::Kind::None);
}

// Template and page share one path. The file must end up as the complete merged page, and the
// template's unterminated last line must gain a CRLF.
TEST_F(ExportAsHTMLTest, PageMayReplaceItsOwnTemplate)
{
    const QString templatePath =
        dir.write(QStringLiteral("tpl.html"), cp932(QStringLiteral("<H1>[タイトル]</H1>\r\nend")));
    EXPECT_EQ(ExportAsHTML(templatePath, templatePath, vars, fields), 2);
    EXPECT_EQ(TempDir::read(templatePath), cp932(QStringLiteral("<H1>桜</H1>\r\nend\r\n")));
}

// Replacing a 10000-byte page with a 7-byte one checks that the file is truncated, not overwritten
// in place. strayFiles then checks that no temporary file is left.
TEST_F(ExportAsHTMLTest, ReplacesAnExistingPageAndLeavesNoTemporaryFile)
{
    dir.write(QStringLiteral("page.html"), QByteArray(10000, 'x'));
    QByteArray page;
    EXPECT_EQ(merge("short\r\n", page), 1);
    EXPECT_EQ(page, QByteArray("short\r\n"));
    EXPECT_TRUE(strayFiles().isEmpty());
}

} // namespace
