// Templates far larger than any real one: the merge keeps one line in memory,
// so the page of a 200 MB template is written in bounded memory, and long
// lines and lines full of placeholders come out exactly.
#include "PeakMemory.h"
#include "TempDir.h"
#include "core/MemoryArticleFields.h"
#include "page/basExportAsHTML.h"
#include "platform/TextEncoding.h"

#include <QFile>

#include <gtest/gtest.h>

using basExportAsHTML::ExportAsHTML;

namespace {

QByteArray cp932(const QString& text)
{
    return encodeText(text, TextEncoding::Cp932);
}

class LargeTemplate : public ::testing::Test {
protected:
    LargeTemplate()
    {
        vars.document.setDefaultSectionNames();
        vars.document.strHTMLPageTitle = QStringLiteral("春の記事");
        fields.setText(ArticleText::Date, QStringLiteral("2003年4月1日"));
        fields.setText(ArticleText::Title, QStringLiteral("桜"));
        fields.setText(ArticleText::WrittenBy, QStringLiteral("山田"));
        fields.setDocumentHTML(ArticlePart::Body,
                               QStringLiteral("<BODY><P>一</P><P>二</P></BODY>"));
        fields.setImageField(1, ImageField::Src, QStringLiteral("a.gif"));
    }

    QString templatePath() const { return dir.path(QStringLiteral("tpl.html")); }
    QString pagePath() const { return dir.path(QStringLiteral("page.html")); }

    qint32 merge(const QByteArray& templateBytes)
    {
        dir.write(QStringLiteral("tpl.html"), templateBytes);
        return ExportAsHTML(templatePath(), pagePath(), vars, fields);
    }

    TempDir dir;
    basVariables vars;
    MemoryArticleFields fields;
};

// About 64 KiB of template lines with every kind of item, the body's line
// joined to the next; the page of the block ends with a line end, so the
// page of the block repeated is the block's page repeated.
QByteArray templateBlock()
{
    QString block;
    for (int i = 0; i < 120; ++i) {
        block += QStringLiteral("<HTML><HEAD><TITLE>サイト %1</TITLE></HEAD>\r\n").arg(i);
        block += QStringLiteral("<H1>[タイトル]</H1><P>[日付] [筆者] [未定義]</P>\r\n");
        block += QStringLiteral("[本文]\r\n</BODY>\r\n[画像1]\n");
        block += QStringLiteral("<P>ただの行です。～①髙 plain text without items.</P>\r\n");
        block += QStringLiteral("\r\n<P>") + QString(300, QChar(u'字')) + QStringLiteral("</P>\r");
    }
    return cp932(block);
}

TEST_F(LargeTemplate, TwoHundredMegabytesMergeInBoundedMemory)
{
    // With AddressSanitizer the merge runs many times slower and the memory
    // cannot be measured: a tenth of the size still checks the page.
    const qint64 targetSize = kAddressSanitizer ? 20'000'000 : 200'000'000;
    const QByteArray block = templateBlock();
    const qint32 blockLines = merge(block);
    ASSERT_GT(blockLines, 0);
    const QByteArray blockPage = TempDir::read(pagePath());
    ASSERT_TRUE(blockPage.endsWith("\r\n"));

    const int repeats = int((targetSize + block.size() - 1) / block.size());
    {
        QFile out(templatePath());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (int i = 0; i < repeats; ++i)
            ASSERT_EQ(out.write(block), block.size());
    }
    ASSERT_GE(QFile(templatePath()).size(), targetSize);

    PeakMemory memory;
    const bool measured = memory.start() && !kAddressSanitizer;
    EXPECT_EQ(ExportAsHTML(templatePath(), pagePath(), vars, fields), blockLines * repeats);
    const qint64 growth = memory.growth();
    if (measured) {
        EXPECT_LT(growth, 100'000'000) << "the merge held " << growth << " bytes at its peak";
    }

    QFile page(pagePath());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    ASSERT_EQ(page.size(), qint64(blockPage.size()) * repeats);
    for (int i = 0; i < repeats; ++i)
        ASSERT_EQ(page.read(blockPage.size()), blockPage) << "block " << i;
}

TEST_F(LargeTemplate, TenMegabyteLineIsMergedExactly)
{
    const QString filler(5'000'000, QChar(u'あ')); // 10 MB in code page 932
    const QString line = QStringLiteral("<H1>") + filler + QStringLiteral("[タイトル]") + filler +
                         QStringLiteral("[タイトル]</H1><TITLE>");
    EXPECT_EQ(merge(cp932(line + QStringLiteral("\r\nnext\r\n"))), 2);
    EXPECT_EQ(TempDir::read(pagePath()),
              cp932(QStringLiteral("<H1>") + filler + QStringLiteral("桜") + filler +
                    QStringLiteral("[タイトル]</H1><TITLE>春の記事 next\r\n")));
}

TEST_F(LargeTemplate, TenThousandPlaceholdersOnOneLine)
{
    QStringList placeholders;
    for (SectionIndex section : kAllSections)
        placeholders << QLatin1Char('[') + vars.document.sectionName(section) + QLatin1Char(']');
    placeholders << QStringLiteral("[未定義]");
    QString line = QStringLiteral("<TITLE>");
    for (int i = 0; i < 10'000; ++i)
        line += placeholders[i % placeholders.size()];

    // Only the first occurrence of each is replaced; the rest stay as written.
    QString expected = QStringLiteral("<TITLE>春の記事 2003年4月1日桜山田一<BR><BR>\r\n二"
                                      "<IMG BORDER=\"0\" SRC=\"a.gif\">[未定義]");
    expected += QStringView(line).mid(QStringLiteral("<TITLE>").size() +
                                      placeholders.join(QString()).size());
    EXPECT_EQ(merge(cp932(line + QStringLiteral("\r\n"))), 1);
    EXPECT_EQ(TempDir::read(pagePath()), cp932(expected + QStringLiteral("\r\n")));
}

} // namespace
