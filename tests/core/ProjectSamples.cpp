/*
 * Builds the project states that match the fixture files and converts between line lists and the
 * bytes of a code page 932 file with CR LF endings. fillArticle and fillPagePathNotKept set every
 * field of the document, so a test writing them out can compare the result byte for byte with a
 * fixture. fileBytes, projectBytes and fileLines let tests write project files line by line and
 * read written ones back as lines.
 */
#include "ProjectSamples.h"

#include "TempDir.h"
#include "platform/TextEncoding.h"

namespace ProjectSamples {

QString fixturePath(const QString& name)
{
    // FOLVANE_FIXTURES_DIR must expand to a string literal, since it is joined to the next literal
    // by adjacent-literal concatenation.
    return QStringLiteral(FOLVANE_FIXTURES_DIR "/project/") + name;
}

QByteArray fixture(const QString& name)
{
    return TempDir::read(fixturePath(name));
}

// Every value here, including the comma and quotes in the name, the CR LF pairs and leading spaces
// in the description and the empty author entry, shows up in the bytes compared with the fixture,
// so a change here needs a matching fixture change.
void fillArticle(basVariables& vars, MemoryArticleFields& fields)
{
    ProjectDocument& doc = vars.document;
    doc.strProjectName = QStringLiteral("桜だより, \"春\"");
    doc.strProjectDescription = QStringLiteral("春の記事です。\r\n\r\n  字下げの行\r\n最後の行①～");
    // Defaults first, so only the title section differs from the default names.
    doc.setDefaultSectionNames();
    doc.strSecTitle = QStringLiteral("見出し");
    doc.intDefaultByDate = 0;
    doc.strHTMLTemplatePath = QStringLiteral("/home/user/site/template.html");
    doc.intSaveHTMLFilePath = 1;
    doc.strHTMLPagePath = QStringLiteral("/home/user/site/sakura.html");
    doc.lngHTMLPageTitleMode = 1;
    doc.strTitlePrefix = QStringLiteral("【");
    doc.strHTMLPageTitle = QStringLiteral("【桜】");
    doc.strTitleSuffix = QStringLiteral("】");
    doc.strWrittenByList = {QStringLiteral("山田花子"), QString(), QStringLiteral("佐藤")};
    doc.strDateFormat = QStringLiteral("ggge年m月d日");
    doc.intSaveDocument = 1;

    fields.setText(ArticleText::Date, QStringLiteral("2002年9月1日"));
    fields.setText(ArticleText::DateUpdated, QStringLiteral("2002/09/01"));
    fields.setText(ArticleText::Title, QStringLiteral("桜"));
    fields.setText(ArticleText::SubTitle, QStringLiteral(" 満開です"));
    fields.setText(ArticleText::WrittenBy, QStringLiteral("鈴木"));
    fields.setDocumentHTML(ArticlePart::Header,
                           QStringLiteral("<HTML><HEAD>\r\n<TITLE></TITLE></HEAD>\r\n<BODY>\r\n"
                                          "<P>ヘッダー</P></BODY></HTML>"));
    fields.setDocumentHTML(ArticlePart::Body,
                           QStringLiteral("<HTML><HEAD>\r\n<TITLE></TITLE></HEAD>\r\n<BODY>\r\n"
                                          "<P>一行目</P>\r\n<P>&nbsp;</P>\r\n"
                                          "<P>二行目</P></BODY></HTML>\r\n"));
    // The footer holds the empty document, not an empty string.
    fields.setDocumentHTML(ArticlePart::Footer, MemoryArticleFields::emptyDocument());

    // Only slots 1 and 3 get a file; slot 2 and the rest stay empty.
    vars.image(1).strFile = QStringLiteral("/home/user/site/img/sakura.jpg");
    fields.setImageField(1, ImageField::Src, QStringLiteral("img/sakura.jpg"));
    fields.setImageField(1, ImageField::AltText, QStringLiteral("桜の写真"));
    fields.setImageField(1, ImageField::Border, QStringLiteral("2"));
    fields.setImageField(1, ImageField::Link, QStringLiteral("http://example.com/?a=1,b=\"2\""));
    vars.image(3).strFile = QStringLiteral("/home/user/site/img/logo.png");
    fields.setImageField(3, ImageField::Src, QStringLiteral("img/logo.png"));
}

void fillPagePathNotKept(basVariables& vars)
{
    ProjectDocument& doc = vars.document;
    doc.strProjectName = QStringLiteral("お知らせ");
    doc.strProjectDescription = QStringLiteral("告知用");
    doc.setDefaultSectionNames();
    doc.intDefaultByDate = 1;
    doc.strHTMLTemplatePath = QStringLiteral("/srv/www/tpl.html");
    doc.intSaveHTMLFilePath = 0;
    doc.strHTMLPagePath = QStringLiteral("/srv/www/old.html");
    doc.lngHTMLPageTitleMode = 0;
    doc.strTitlePrefix = QStringLiteral("[");
    doc.strHTMLPageTitle = QStringLiteral("お知らせ");
    doc.strTitleSuffix = QStringLiteral("]");
    doc.strWrittenByList = {QStringLiteral("山田")};
    doc.strDateFormat = QStringLiteral("yyyy/mm/dd");
    doc.intSaveDocument = 0;
}

QByteArray fileBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += encodeText(line, TextEncoding::Cp932) + "\r\n";
    return bytes;
}

QByteArray projectBytes(const QStringList& lines)
{
    // The two header lines are put before the caller's lines.
    return fileBytes(QStringList{QStringLiteral("@FVFolvane"), QStringLiteral("1.0")} + lines);
}

QStringList fileLines(const QByteArray& bytes)
{
    // Splitting "a\r\nb\r\n" gives "a", "b" and an empty string after the last CR LF; removing
    // that one empty item gives back the lines fileBytes was given, and empty bytes give an empty
    // list.
    QStringList lines = decodeText(bytes, TextEncoding::Cp932).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // after the last CR LF
    return lines;
}

} // namespace ProjectSamples
