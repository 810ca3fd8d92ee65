// The page held in memory is the page "HTMLページ作成" writes, byte for byte.
#include "page/basExportAsHTML.h"

#include "core/MemoryArticleFields.h"
#include "platform/TextEncoding.h"

#include "TempDir.h"

#include <gtest/gtest.h>

using basExportAsHTML::ExportAsHTML;
using basExportAsHTML::MergedPage;
using basExportAsHTML::MergeFailure;
using basExportAsHTML::MergePage;

namespace {

// Wraps paragraphs in the head-and-body frame that the editor produces. Only the body's content
// reaches the page: the two paragraphs come out as text joined by <BR><BR> and a CRLF, as kBody
// shows.
QString editorDocument(const QString& paragraphs)
{
    return QStringLiteral("<HTML><HEAD>\r\n<TITLE></TITLE></HEAD>\r\n<BODY>\r\n") + paragraphs +
           QStringLiteral("</BODY></HTML>");
}

class PageMerge : public ::testing::Test {
protected:
    PageMerge()
    {
        // The template's bracketed section names resolve against these default names.
        vars.document.setDefaultSectionNames();
        vars.document.strHTMLPageTitle = QStringLiteral("春の記事");
        fields.setText(ArticleText::Date, QStringLiteral("2003年4月1日"));
        fields.setText(ArticleText::Title, QStringLiteral("桜 ～ 髙橋"));
        fields.setText(ArticleText::WrittenBy, QStringLiteral("山田"));
        // Characters code page 932 cannot hold become references there.
        fields.setDocumentHTML(ArticlePart::Body,
                               editorDocument(QStringLiteral("<P>一😀</P>\r\n<P>二 é</P>")));
        // Only the source of image 1 is set, so [画像1] has something to produce while the other
        // image fields stay empty.
        fields.setImageField(1, ImageField::Src, QStringLiteral("img/a.gif"));
    }

    TempDir dir;
    basVariables vars;
    MemoryArticleFields fields;
};

struct TemplateCase {
    const char* name;
    QByteArray bytes;
    QString body; // the body as the page holds it

    friend void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }
};

// Combines the fixture's article with a table of templates, one per encoding or line-end shape.
class SamePage : public PageMerge, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(SamePage, InMemoryEqualsTheWrittenFile)
{
    const QString templatePath = dir.write(QStringLiteral("tpl.html"), GetParam().bytes);
    const QString pagePath = dir.path(QStringLiteral("page.html"));
    // written is the number of template lines read. It must be positive before comparing pages
    // means anything.
    const qint32 written = ExportAsHTML(templatePath, pagePath, vars, fields);
    ASSERT_GT(written, 0);

    MergeFailure failure;
    const std::optional<MergedPage> page = MergePage(templatePath, vars, fields, failure);
    ASSERT_TRUE(page);
    EXPECT_EQ(failure.kind, MergeFailure::Kind::None);
    // MergePage must read as many lines as ExportAsHTML did, so both go through the template the
    // same way.
    EXPECT_EQ(page->linesRead, written);
    // encoded() must reproduce the file exactly, including any byte order mark and the line end
    // added after a last line that lacks one.
    EXPECT_EQ(page->encoded(), TempDir::read(pagePath));
    // The text is the page as a browser reads the file: references stay.
    EXPECT_EQ(page->text, decodeText(page->bytes, page->encoding));
    // body is checked in the page's own encoding, so the expected text differs by case.
    EXPECT_TRUE(page->text.contains(GetParam().body)) << page->text.toStdString();
}

const QString kTemplate =
    QStringLiteral("<HTML><HEAD><TITLE>サイト</TITLE></HEAD>\r\n<BODY><H1>[タイトル]</H1>\r\n"
                   "<P>[日付] [筆者]</P>[画像1]\r\n[本文]\r\n</BODY></HTML>");

const QString kBody = QStringLiteral("一😀<BR><BR>\r\n二 é");
// 128512 and 233 are the decimal code points of 😀 and é, the two characters that code page 932
// lacks.
const QString kCp932Body = QStringLiteral("一&#128512;<BR><BR>\r\n二 &#233;");

// In the EUC-JP case, é stays as it is while the emoji still becomes a reference. Only characters
// that the encoding cannot hold are replaced, and the meta line is what makes the template read as
// EUC-JP.
INSTANTIATE_TEST_SUITE_P(
    basExportAsHTML, SamePage,
    ::testing::Values(
        TemplateCase{"cp932", encodeText(kTemplate, TextEncoding::Cp932), kCp932Body},
        TemplateCase{"utf8", encodeText(kTemplate, TextEncoding::Utf8), kBody},
        TemplateCase{"utf8_with_byte_order_mark",
                     QByteArray("\xEF\xBB\xBF") + encodeText(kTemplate, TextEncoding::Utf8), kBody},
        TemplateCase{"cp932_without_last_line_end",
                     encodeText(QStringLiteral("<P>[本文]</P>\r\nend"), TextEncoding::Cp932),
                     kCp932Body},
        TemplateCase{"euc_jp",
                     encodeText(QStringLiteral("<meta charset=\"euc-jp\">\n") + kTemplate,
                                TextEncoding::EucJp),
                     QStringLiteral("一&#128512;<BR><BR>\r\n二 é")}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing template gives TemplateUnreadable.
TEST_F(PageMerge, SaysWhyThereIsNoPage)
{
    MergeFailure failure;
    EXPECT_FALSE(MergePage(dir.path(QStringLiteral("missing.html")), vars, fields, failure));
    EXPECT_EQ(failure.kind, MergeFailure::Kind::TemplateUnreadable);

    vars.document.strSecSubTitle = vars.document.strSecTitle;
    const QString templatePath =
        dir.write(QStringLiteral("tpl.html"),
                  encodeText(QStringLiteral("ok\r\n<H1>[タイトル]</H1>"), TextEncoding::Cp932));
    EXPECT_FALSE(MergePage(templatePath, vars, fields, failure));
    EXPECT_EQ(failure.kind, MergeFailure::Kind::Overlap);
    EXPECT_EQ(failure.line, 2);
    EXPECT_FALSE(failure.reason.isEmpty());
}

} // namespace
