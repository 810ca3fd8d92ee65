// Makes the workloads of the page benchmarks:
//   page_bench_workload template FILE MEGABYTES
//       a code page 932 template of about that size: a page of a small
//       site, its placeholders spread through it, repeated;
//   page_bench_workload site DIR COUNT
//       COUNT article projects sharing one template with the eleven
//       placeholders (DIR/projects, pages to DIR/pages), and the same articles
//       as a Hugo site with an equivalent layout (DIR/hugo).
#include "page/basTransformHTML.h"

#include "core/MemoryArticleFields.h"
#include "core/basIOPoject.h"
#include "platform/TextEncoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

// paragraphText picks from these twelve sentences by index; their kanji and kana become
// double-byte characters once the template is encoded as code page 932.
const QStringList kSentences = {
    QStringLiteral("今朝は川沿いの道を歩いて駅まで向かいました。"),
    QStringLiteral("桜の花びらが風に舞い、水面を薄い桃色に染めています。"),
    QStringLiteral("近所の商店街では春祭りの準備が始まりました。"),
    QStringLiteral("子どもたちが公園で元気に走り回っていました。"),
    QStringLiteral("午後からは雲が広がり、少し肌寒くなりました。"),
    QStringLiteral("図書館で借りた歴史の本を読み終えました。"),
    QStringLiteral("新しい喫茶店の珈琲は香りが豊かで、とても美味しかったです。"),
    QStringLiteral("週末には家族で山の温泉へ出かける予定です。"),
    QStringLiteral("駅前の花屋に、季節の花がずらりと並んでいました。"),
    QStringLiteral("夕方の空は橙色から紫色へと少しずつ変わっていきました。"),
    QStringLiteral("友人から届いた手紙には、旅先の様子が丁寧に書かれていました。"),
    QStringLiteral("畑では菜の花が満開になり、蜂が忙しそうに飛んでいます。"),
};

// A small deterministic generator, so every run makes the same workload.
class Sequence {
public:
    // Advances the 64-bit state of a linear congruential step, wrapping modulo 2^64 as unsigned
    // arithmetic does, and returns the top 31 bits reduced modulo bound, so the result lies in [0,
    // bound); bound 3 gives 0, 1 or 2. Bound must be positive, since zero would divide by zero.
    int next(int bound)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((m_state >> 33) % quint64(bound));
    }

private:
    // Every Sequence starts from this same seed, so makeTemplate and makeSite each make identical
    // output on every run; the content depends on the exact order of next calls, and one added
    // call changes everything after it.
    quint64 m_state = 20030401;
};

// Takes one draw per sentence and joins the sentences with no separator; zero sentences gives an
// empty string and takes no draw.
QString paragraphText(Sequence& random, int sentences)
{
    QString text;
    for (int i = 0; i < sentences; ++i)
        text += kSentences[random.next(int(kSentences.size()))];
    return text;
}

// True only if the file opens and every byte is written; opening WriteOnly truncates an existing
// file, and the QFile closes it when it goes out of scope.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One page of a small site as a template: a head with the title element, a
// menu, the article's placeholders spread through the body among paragraphs
// of Japanese text and markup, and a footer. The body's placeholder is left
// out: repeated with the page, an article's body would make the page several
// times the template's size.
QString sitePage(Sequence& random)
{
    // Lines end in CRLF throughout, and the META declares Shift_JIS, matching the code page 932
    // bytes makeTemplate writes.
    QString page = QStringLiteral(
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
        "<HTML lang=\"ja\">\r\n<HEAD>\r\n"
        "<META http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\r\n"
        "<TITLE>日記帳 - </TITLE>\r\n"
        "<LINK rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">\r\n"
        "</HEAD>\r\n<BODY>\r\n<DIV class=\"menu\">\r\n<UL>\r\n"
        "  <LI><A href=\"index.html\">ホーム</A></LI>\r\n"
        "  <LI><A href=\"diary.html\">日記</A></LI>\r\n"
        "  <LI><A href=\"photo.html\">写真</A></LI>\r\n"
        "  <LI><A href=\"link.html\">リンク</A></LI>\r\n</UL>\r\n</DIV>\r\n"
        "<DIV class=\"header\">[ヘッダー]</DIV>\r\n"
        "<H1>[タイトル]</H1>\r\n<H2>[サブタイトル]</H2>\r\n"
        "<P class=\"date\">[日付]（更新：[更新日]）　文：[筆者]</P>\r\n"
        "<DIV class=\"body\">\r\n");
    // Twelve paragraphs of one to three sentences each: next(3) gives 0 to 2, so 1 + next(3) gives
    // 1 to 3. After the sixth paragraph (i == 5) the picture paragraph is added, so two
    // placeholders fall in the middle of the body.
    for (int i = 0; i < 12; ++i) {
        page += QStringLiteral("<P>") + paragraphText(random, 1 + random.next(3)) +
                QStringLiteral("</P>\r\n");
        if (i == 5)
            page += QStringLiteral("<P class=\"photo\">[画像1]<BR>[画像2]</P>\r\n");
    }
    // The footer closes the body's DIV and holds the last placeholder, [画像3], so placeholders also
    // appear near the end of each page.
    page += QStringLiteral(
        "</DIV>\r\n<DIV class=\"footer\">[フッター]<BR>\r\n"
        "<A href=\"#top\">ページの先頭へ</A>　[画像3]</DIV>\r\n</BODY>\r\n</HTML>\r\n");
    return page;
}

// Returns the process exit status, 0 or 1. Whole pages are appended until the flushed bytes reach
// MEGABYTES MiB, so the file is a little larger than asked; MEGABYTES 0 or less never enters the
// loop and leaves an empty file with status 0.
int makeTemplate(const QString& path, qint64 megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    Sequence random;
    // For example, MEGABYTES 2 gives a target of 2 * 1024 * 1024 = 2,097,152 bytes.
    const qint64 target = megabytes * 1024 * 1024;
    QByteArray chunk;
    qint64 written = 0;
    // Only flushed bytes are counted, so the loop runs until the flushed slices pass the target;
    // with MEGABYTES 2, two slices of just over 1 MiB each are enough.
    while (written < target) {
        // A fresh page is made each time, so the repeated pages share markup and placeholders but
        // differ in their paragraphs.
        chunk += encodeText(sitePage(random), TextEncoding::Cp932);
        // Flushing in slices of just over 1 MiB keeps memory near one slice plus a page, whatever
        // size is asked for.
        if (chunk.size() > (1 << 20)) {
            written += file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    // The result comes from the file's error state once writing ends.
    return file.error() == QFileDevice::NoError ? 0 : 1;
}

// Wraps paragraphs in the document shape that the header, body and footer fields hold; each
// paragraph is inserted as it is, so markup such as <B> stays markup, and an empty list gives an
// empty BODY.
QString editorDocument(const QStringList& paragraphs)
{
    QString html = QStringLiteral("<HTML><HEAD>\r\n<TITLE></TITLE></HEAD>\r\n<BODY>");
    for (const QString& paragraph : paragraphs)
        html += QStringLiteral("\r\n<P>") + paragraph + QStringLiteral("</P>");
    return html + QStringLiteral("</BODY></HTML>");
}

// The shared template holds eleven placeholders, [本文] among them, and is written as UTF-8, which
// its META declares.
const QString kSiteTemplate = QStringLiteral(
    "<HTML>\r\n<HEAD>\r\n<META http-equiv=\"Content-Type\" content=\"text/html; "
    "charset=UTF-8\">\r\n"
    "<TITLE>サンプルサイト</TITLE>\r\n</HEAD>\r\n<BODY>\r\n"
    "<DIV class=\"header\">[ヘッダー]</DIV>\r\n"
    "<H1>[タイトル]</H1>\r\n<H2>[サブタイトル]</H2>\r\n"
    "<P class=\"date\">[日付]（更新：[更新日]）</P>\r\n<P class=\"author\">[筆者]</P>\r\n"
    "<DIV class=\"pictures\">[画像1] [画像2] [画像3]</DIV>\r\n"
    "<DIV class=\"body\">\r\n[本文]\r\n</DIV>\r\n"
    "<DIV class=\"footer\">[フッター]</DIV>\r\n</BODY>\r\n</HTML>\r\n");

// The same page as a Hugo layout; picture slots 2 and 3 are empty in every
// article, as they write nothing in the template above.
const QString kHugoLayout = QStringLiteral(
    "<HTML>\r\n<HEAD>\r\n<META http-equiv=\"Content-Type\" content=\"text/html; "
    "charset=UTF-8\">\r\n"
    "<TITLE>{{ .Title }} サンプルサイト</TITLE>\r\n</HEAD>\r\n<BODY>\r\n"
    "<DIV class=\"header\">{{ .Params.header | safeHTML }}</DIV>\r\n"
    "<H1>{{ .Params.articletitle }}</H1>\r\n<H2>{{ .Params.subtitle }}</H2>\r\n"
    "<P class=\"date\">{{ .Params.datetext }}（更新：{{ .Params.updated }}）</P>\r\n"
    "<P class=\"author\">{{ .Params.author }}</P>\r\n"
    "<DIV class=\"pictures\">{{ with .Params.image1 }}<IMG BORDER=\"0\" SRC=\"{{ . }}\" "
    "ALT=\"{{ $.Params.image1alt }}\">{{ end }}  </DIV>\r\n"
    "<DIV class=\"body\">\r\n{{ .Content }}</DIV>\r\n"
    "<DIV class=\"footer\">{{ .Params.footer | safeHTML }}</DIV>\r\n</BODY>\r\n</HTML>\r\n");

// uglyURLs makes Hugo write each post as a single .html file rather than a folder, and the
// disabled kinds leave the article pages as the only pages, all drawn through single.html.
const QString kHugoConfig = QStringLiteral(
    "baseURL = \"http://example.org/\"\n"
    "title = \"サンプルサイト\"\n"
    "uglyURLs = true\n"
    "disableKinds = [\"home\", \"section\", \"taxonomy\", \"term\", \"RSS\", \"sitemap\", "
    "\"robotsTXT\", \"404\"]\n");

// Both outputs, the projects and the Hugo posts, are filled from one Article, so the two sites
// carry the same content.
struct Article {
    QString date, updated, title, subTitle, author;
    QString header, body, footer; // editor documents
    QString image1, image1Alt;
};

// Dates cycle through days 1 to 28: article 1 gets day 2, article 27 gets day 28, article 28 gets
// day 1. All articles draw from the one Sequence in order, so article N is the same whatever COUNT
// is, as long as COUNT reaches N.
Article makeArticle(int number, Sequence& random)
{
    Article article;
    article.date = QStringLiteral("2003年4月%1日").arg(1 + number % 28);
    article.updated = QStringLiteral("2003年5月%1日").arg(1 + number % 28);
    article.title = QStringLiteral("春の便り 第%1号").arg(number);
    article.subTitle = paragraphText(random, 1);
    article.author = QStringLiteral("山田太郎");
    article.header = editorDocument({QStringLiteral("<B>今月の話題</B>")});
    QStringList paragraphs;
    for (int i = 0; i < 40; ++i)
        paragraphs << paragraphText(random, 2 + random.next(3));
    article.body = editorDocument(paragraphs);
    article.footer = editorDocument({QStringLiteral("Copyright 2003 サンプルサイト")});
    // Zero-padded to four digits: article 7 gets img/photo0007.jpg; numbers over 9999 simply get
    // more digits.
    article.image1 = QStringLiteral("img/photo%1.jpg").arg(number, 4, 10, QLatin1Char('0'));
    article.image1Alt = QStringLiteral("写真%1").arg(number);
    return article;
}

// True only when WriteProjectFile returns 0. The page title is the article title plus the suffix "
// -", the same title text that hugoContent writes for the Hugo side.
bool writeProject(const QString& projectPath, const QString& templatePath, const QString& pagePath,
                  const Article& article)
{
    basVariables vars;
    vars.strProjectFile = projectPath;
    ProjectDocument& document = vars.document;
    document.strProjectName = QStringLiteral("ベンチマーク");
    document.setDefaultSectionNames();
    document.intDefaultByDate = 0;
    document.intSaveDocument = 1;
    document.strHTMLTemplatePath = templatePath;
    document.intSaveHTMLFilePath = 1;
    document.strHTMLPagePath = pagePath;
    document.lngHTMLPageTitleMode = 1;
    document.strTitleSuffix = QStringLiteral(" -");
    document.strHTMLPageTitle = article.title + document.strTitleSuffix;
    document.strWrittenByList = {article.author};
    document.strDateFormat = kDefaultDateFormat;

    MemoryArticleFields fields;
    fields.setText(ArticleText::Date, article.date);
    fields.setText(ArticleText::DateUpdated, article.updated);
    fields.setText(ArticleText::Title, article.title);
    fields.setText(ArticleText::SubTitle, article.subTitle);
    fields.setText(ArticleText::WrittenBy, article.author);
    fields.setDocumentHTML(ArticlePart::Header, article.header);
    fields.setDocumentHTML(ArticlePart::Body, article.body);
    fields.setDocumentHTML(ArticlePart::Footer, article.footer);
    // Every slot gets border "0" and only slot 1 gets a source and alternative text, so slots 2
    // and 3 stay empty, as in the Hugo layout.
    for (int slot = 1; slot <= kImageSlotCount; ++slot)
        fields.setImageField(slot, ImageField::Border, QStringLiteral("0"));
    fields.setImageField(1, ImageField::Src, article.image1);
    fields.setImageField(1, ImageField::AltText, article.image1Alt);
    return basIOPoject::WriteProjectFile(vars, fields) == 0;
}

// Writes TOML front matter between +++ lines, then the body document through ExtractBODYSource, as
// UTF-8 with LF line ends. A single arg call with nine strings fills %1 to %9 in one pass, so %1
// gives the title in both the title and articletitle lines.
QByteArray hugoContent(const Article& article)
{
    using basTransformHTML::ExtractBODYSource;
    const QString text =
        QStringLiteral("+++\ntitle = '%1 -'\narticletitle = '%1'\nsubtitle = '%2'\n"
                       "datetext = '%3'\nupdated = '%4'\nauthor = '%5'\n"
                       "header = '''%6'''\nfooter = '''%7'''\nimage1 = '%8'\nimage1alt = '%9'\n"
                       "+++\n")
            .arg(article.title, article.subTitle, article.date, article.updated, article.author,
                 ExtractBODYSource(article.header), ExtractBODYSource(article.footer),
                 article.image1, article.image1Alt) +
        ExtractBODYSource(article.body) + QStringLiteral("\n");
    return text.toUtf8();
}

// Returns the exit status, 0 or 1. mkpath also creates missing parents, and ok in the loop
// condition stops at the first failed write. COUNT 0 or less writes only the template, the config
// and the layout.
int makeSite(const QString& folder, int count)
{
    const QDir root(folder);
    for (const char* sub : {"projects", "pages", "hugo/content/posts", "hugo/layouts/_default"}) {
        if (!root.mkpath(QString::fromLatin1(sub)))
            return 1;
    }
    // An absolute path, so each project names the template regardless of the working directory.
    const QString templatePath = root.absoluteFilePath(QStringLiteral("template.html"));
    bool ok = writeFile(templatePath, kSiteTemplate.toUtf8()) &&
              writeFile(root.filePath(QStringLiteral("hugo/config.toml")), kHugoConfig.toUtf8()) &&
              writeFile(root.filePath(QStringLiteral("hugo/layouts/_default/single.html")),
                        kHugoLayout.toUtf8());
    Sequence random;
    for (int number = 1; ok && number <= count; ++number) {
        const Article article = makeArticle(number, random);
        // Names run article0001, article0002 and so on, the same stem in projects, pages and Hugo
        // posts.
        const QString name = QStringLiteral("article%1").arg(number, 4, 10, QLatin1Char('0'));
        ok = writeProject(
                 root.absoluteFilePath(QStringLiteral("projects/") + name + ".fvp"), templatePath,
                 root.absoluteFilePath(QStringLiteral("pages/") + name + ".html"), article) &&
             writeFile(root.filePath(QStringLiteral("hugo/content/posts/") + name + ".html"),
                       hugoContent(article));
    }
    return ok ? 0 : 1;
}

} // namespace

// Needs exactly three arguments after the program name. toLongLong and toInt return 0 for text
// that is not a number, so a bad number gives an empty template or a site with no articles; a
// wrong form prints the usage and exits with 2.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QStringLiteral("template"))
        return makeTemplate(args[2], args[3].toLongLong());
    if (args.size() == 4 && args[1] == QStringLiteral("site"))
        return makeSite(args[2], args[3].toInt());
    std::fputs("usage: page_bench_workload template FILE MEGABYTES\n"
               "       page_bench_workload site DIR COUNT\n",
               stderr);
    return 2;
}
