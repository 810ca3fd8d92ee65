// Characters that code page 932 holds only as a best-fit pair, or not at all,
// in pages: the pairs as their codes, the others as references.
#include "page/basExportAsHTML.h"

#include "CharacterCases.h"
#include "TempDir.h"
#include "core/MemoryArticleFields.h"
#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

namespace {

// Runs once per CharacterCase. The constructor puts the case's text into both the title and the
// header document, so one template shows the same character in two ways.
class PageCharacters : public ::testing::TestWithParam<CharacterCase> {
protected:
    PageCharacters()
    {
        // The template names its sections as [タイトル] and [ヘッダー], and these must resolve to the
        // section names set here.
        vars.document.setDefaultSectionNames();
        fields.setText(ArticleText::Title, GetParam().text);
        fields.setDocumentHTML(ArticlePart::Header,
                               QStringLiteral("<HTML><HEAD>\r\n<TITLE></TITLE></HEAD>\r\n"
                                              "<BODY>\r\n<P>") +
                                   GetParam().text + QStringLiteral("</P></BODY></HTML>"));
    }

    // The page file and the page the preview shows, as bytes.
    std::pair<QByteArray, QByteArray> merge(const QByteArray& templateBytes)
    {
        const QString templatePath = dir.write(QStringLiteral("tpl.html"), templateBytes);
        const QString pagePath = dir.path(QStringLiteral("page.html"));
        // ExportAsHTML returns the number of template lines read. Each template here is a single
        // line, hence 1.
        EXPECT_EQ(basExportAsHTML::ExportAsHTML(templatePath, pagePath, vars, fields), 1);
        basExportAsHTML::MergeFailure failure;
        const std::optional<basExportAsHTML::MergedPage> merged =
            basExportAsHTML::MergePage(templatePath, vars, fields, failure);
        // If MergePage fails, the second element is empty, so the pair comparison fails instead of
        // dereferencing an empty optional.
        return {TempDir::read(pagePath), merged ? merged->encoded() : QByteArray()};
    }

    TempDir dir;
    basVariables vars;
    MemoryArticleFields fields;
};

TEST_P(PageCharacters, AreWrittenInTheTemplatesEncoding)
{
    const CharacterCase& c = GetParam();
    // For code page 932, each character is expected as c.html. The header's editor frame and <P>
    // are dropped, leaving only the text. A CRLF is added after the template's last line even
    // though the template has none.
    const QByteArray cp932Page = "<H1>" + c.html + "</H1><DIV>" + c.html + "</DIV>\r\n";
    EXPECT_EQ(merge(encodeText(QStringLiteral("<H1>[タイトル]</H1><DIV>[ヘッダー]</DIV>"),
                               TextEncoding::Cp932)),
              std::make_pair(cp932Page, cp932Page));

    // With a UTF-8 template that starts with a byte order mark, the mark is kept and the text is
    // written as plain UTF-8 bytes, with no references.
    const QByteArray utf8Page =
        "\xEF\xBB\xBF<H1>" + c.text.toUtf8() + "</H1><DIV>" + c.text.toUtf8() + "</DIV>\r\n";
    EXPECT_EQ(
        merge("\xEF\xBB\xBF" + QStringLiteral("<H1>[タイトル]</H1><DIV>[ヘッダー]</DIV>").toUtf8()),
        std::make_pair(utf8Page, utf8Page));
}

// Names every instance after its case, so the names in characterCases() must be unique
// identifiers.
INSTANTIATE_TEST_SUITE_P(basExportAsHTML, PageCharacters, ::testing::ValuesIn(characterCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
