// Templates in encodings of their own and bytes a template's encoding cannot
// read: outside the title tag and the placeholders, the page is the template
// byte for byte, line ends aside.
#include "page/TemplateCache.h"
#include "page/basExportAsHTML.h"

#include "core/MemoryArticleFields.h"
#include "platform/TextEncoding.h"

#include "TempDir.h"

#include <QList>

#include <gtest/gtest.h>

#include <algorithm>

using basExportAsHTML::ExportAsHTML;
using basExportAsHTML::MergedPage;
using basExportAsHTML::MergeFailure;
using basExportAsHTML::MergeNotes;
using basExportAsHTML::MergePage;

namespace {

QByteArray fixture(const char* name)
{
    return TempDir::read(QStringLiteral(FOLVANE_FIXTURES_DIR "/page/") + QLatin1String(name));
}

// The lines of a file without their ends: CR LF, a lone CR or a lone LF.
QList<QByteArray> splitLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        lines << bytes.mid(start, i - start);
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines << bytes.mid(start);
    return lines;
}

struct Item {
    QByteArray recognised; // as the template holds it
    QByteArray value;      // as the page holds it
};

// The page a template makes when each line's first occurrence of every item
// is replaced, found by plain byte search: the templates here hold no byte
// before an item that their encoding would join with the item's first byte.
// An item that ends its line takes the line end with it.
QByteArray expectedPage(const QByteArray& templateBytes, const QList<Item>& items)
{
    QByteArray page;
    for (const QByteArray& line : splitLines(templateBytes)) {
        QList<std::pair<qsizetype, const Item*>> found;
        for (const Item& item : items) {
            const qsizetype at = line.indexOf(item.recognised);
            if (at >= 0)
                found.append({at, &item});
        }
        std::sort(found.begin(), found.end());
        qsizetype done = 0;
        for (const auto& [at, item] : found) {
            page += line.mid(done, at - done) + item->value;
            done = at + item->recognised.size();
        }
        page += line.mid(done);
        if (found.isEmpty() || done < line.size())
            page += "\r\n";
    }
    return page;
}

class TemplateBytes : public ::testing::Test {
protected:
    TemplateBytes()
    {
        vars.document.setDefaultSectionNames();
        vars.document.strHTMLPageTitle = QStringLiteral("春の記事");
        fields.setText(ArticleText::Date, QStringLiteral("2003年4月1日"));
        fields.setText(ArticleText::Title, QStringLiteral("桜"));
        fields.setText(ArticleText::WrittenBy, QStringLiteral("山田"));
        fields.setDocumentHTML(ArticlePart::Body,
                               QStringLiteral("<BODY><P>一😀</P><P>二</P></BODY>"));
        fields.setDocumentHTML(ArticlePart::Footer, QStringLiteral("<BODY><P>脚注 ①</P></BODY>"));
    }

    // The sections of a site whose placeholders are plain ASCII.
    void useAsciiNames()
    {
        vars.document.strSecDate = QStringLiteral("date");
        vars.document.strSecTitle = QStringLiteral("title");
        vars.document.strSecWrittenBy = QStringLiteral("author");
        vars.document.strSecBody = QStringLiteral("body");
    }

    // Each placeholder the templates use and its value, and the title tag,
    // with the template's bytes in `templateEncoding` and the page's in
    // `pageEncoding`.
    QList<Item> items(TextEncoding templateEncoding, TextEncoding pageEncoding) const
    {
        const auto page = [pageEncoding](const QString& text) {
            return encodeText(text, pageEncoding, Unencodable::NumericReference);
        };
        QList<Item> list;
        for (const char* tag : {"<title>", "<TITLE>"})
            list.append({tag, tag + page(vars.document.strHTMLPageTitle + QLatin1Char(' '))});
        const auto add = [&](SectionIndex section, const QString& value) {
            list.append({encodeText(QLatin1Char('[') + vars.document.sectionName(section) +
                                        QLatin1Char(']'),
                                    templateEncoding),
                         page(value)});
        };
        add(SectionIndex::Date, QStringLiteral("2003年4月1日"));
        add(SectionIndex::Title, QStringLiteral("桜"));
        add(SectionIndex::WrittenBy, QStringLiteral("山田"));
        add(SectionIndex::Body, QStringLiteral("一😀<BR><BR>\r\n二"));
        add(SectionIndex::Footer, QStringLiteral("脚注 ①"));
        return list;
    }

    QByteArray merge(const QByteArray& templateBytes, MergeNotes* notes = nullptr)
    {
        const QString templatePath = dir.write(QStringLiteral("tpl.html"), templateBytes);
        const QString pagePath = dir.path(QStringLiteral("page.html"));
        MergeFailure failure;
        EXPECT_EQ(ExportAsHTML(templatePath, pagePath, vars, fields, failure, notes),
                  splitLines(templateBytes).size());
        EXPECT_EQ(failure.kind, MergeFailure::Kind::None);
        return TempDir::read(pagePath);
    }

    TempDir dir;
    basVariables vars;
    MemoryArticleFields fields;
};

TEST_F(TemplateBytes, PagesOfTemplatesInOtherEncodingsKeepEveryTemplateByte)
{
    struct Case {
        const char* name;
        const char* fixture;
        bool asciiNames;
        TextEncoding templateEncoding; // of the placeholders in the file
        TextEncoding pageEncoding;     // what the program reads and writes it in
    } cases[] = {
        // Declares a charset the program does not know, so the bytes decide.
        {"Latin-1", "template-latin1.html", true, TextEncoding::Cp932, TextEncoding::Cp932},
        {"GB2312", "template-gb2312.html", true, TextEncoding::Cp932, TextEncoding::Cp932},
        {"EUC-JP, with pairs it cannot read", "template-eucjp.html", false, TextEncoding::EucJp,
         TextEncoding::EucJp},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        vars.document.setDefaultSectionNames();
        if (row.asciiNames)
            useAsciiNames();
        const QByteArray templateBytes = fixture(row.fixture);
        const QByteArray page = merge(templateBytes);
        const QByteArray expected =
            expectedPage(templateBytes, items(row.templateEncoding, row.pageEncoding));
        EXPECT_EQ(page.toHex(' ').toStdString(), expected.toHex(' ').toStdString());
        // Every placeholder of the template was recognised and replaced.
        EXPECT_FALSE(page.contains(
            encodeText(QStringLiteral("[") + vars.document.strSecBody, row.templateEncoding)));
    }
}

TEST_F(TemplateBytes, BytesTheEncodingCannotReadGoToThePageAsTheyAre)
{
    const QByteArray bom("\xEF\xBB\xBF");
    struct Case {
        const char* name;
        QByteArray bytes;
        TextEncoding encoding;
        qint32 firstNotUtf8Line;
    } cases[] = {
        {"UTF-8 by its mark, with bytes of code page 932 and Latin-1",
         bom + QByteArray("<title>x</title>\n<p>") + QStringLiteral("[本文]").toUtf8() +
             "\x93\xfa caf\xe9</p>\n\xff\xfe\n",
         TextEncoding::Utf8, 2},
        {"UTF-8 by its declaration, broken sequences beside the items",
         QByteArray("<meta charset=\"utf-8\">\n<h1>\xe6\x97") +
             QStringLiteral("[タイトル]").toUtf8() + "\xe6\x97</h1>\r\n" +
             QStringLiteral("[日付]").toUtf8() + "\xc0\xaf\xed\xa0\x80\n",
         TextEncoding::Utf8, 2},
        {"code page 932 with undefined bytes, a lone lead byte and an NEC duplicate",
         encodeText(QStringLiteral("<TITLE>サイト</TITLE>\r\n<H1>[タイトル]"),
                    TextEncoding::Cp932) +
             "\xfd\xfe\xff\x80\xa0 \xed\x40 \x85\x40</H1>\r\n<P>\xfd</P>\r\nend\x81",
         TextEncoding::Cp932, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        MergeNotes notes;
        const QByteArray page = merge(row.bytes, &notes);
        const bool hasBom = row.bytes.startsWith(bom);
        const QByteArray expected =
            (hasBom ? bom : QByteArray()) +
            expectedPage(hasBom ? row.bytes.mid(3) : row.bytes, items(row.encoding, row.encoding));
        EXPECT_EQ(page.toHex(' ').toStdString(), expected.toHex(' ').toStdString());
        EXPECT_EQ(notes.firstNotUtf8Line, row.firstNotUtf8Line);

        // The page held in memory is the same, and so is the page of the
        // template read beforehand.
        MergeFailure failure;
        const std::optional<MergedPage> inMemory =
            MergePage(dir.path(QStringLiteral("tpl.html")), vars, fields, failure);
        ASSERT_TRUE(inMemory);
        EXPECT_EQ(inMemory->encoded(), page);
        EXPECT_EQ(inMemory->notes.firstNotUtf8Line, row.firstNotUtf8Line);
        const std::optional<PreparedTemplate> prepared =
            PrepareTemplate(dir.path(QStringLiteral("tpl.html")));
        ASSERT_TRUE(prepared);
        const QString preparedPage = dir.path(QStringLiteral("prepared.html"));
        MergeNotes preparedNotes;
        EXPECT_GT(ExportAsHTML(*prepared, preparedPage, vars, fields, failure, &preparedNotes), 0);
        EXPECT_EQ(TempDir::read(preparedPage), page);
        EXPECT_EQ(preparedNotes.firstNotUtf8Line, row.firstNotUtf8Line);
    }
}

// A template of ASCII bytes only is written in the encoding it declares, so
// the article's Japanese reaches the browser as what the page says it is.
TEST_F(TemplateBytes, AnAsciiTemplateWritesThePageInTheEncodingItDeclares)
{
    vars.document.strSecTitle = QStringLiteral("T");
    struct Case {
        const char* declaration;
        QByteArray title; // 桜 in the declared encoding
    } cases[] = {
        {"<meta charset=\"utf-8\">", "\xe6\xa1\x9c"},
        {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">", "\xe6\xa1\x9c"},
        {"<meta charset=euc-jp>", "\xba\xf9"},
        {"<meta http-equiv='content-type' content='text/html;charset=Shift_JIS'>", "\x8d\xf7"},
        {"<meta charset=\"iso-8859-1\">", "\x8d\xf7"}, // unknown: the bytes decide
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.declaration);
        const QByteArray head = QByteArray("<html><head>") + row.declaration + "</head>";
        EXPECT_EQ(merge(head + "\n<h1>[T]</h1>\n"), head + "\r\n<h1>" + row.title + "</h1>\r\n");
    }
}

} // namespace
