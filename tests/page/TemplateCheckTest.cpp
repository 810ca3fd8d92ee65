// The template check: what it reports for templates of each kind, and that it
// finds exactly the lines on which the merge fails.
#include "page/TemplateCheck.h"

#include "core/MemoryArticleFields.h"
#include "core/ProjectRoutines.h"
#include "page/basExportAsHTML.h"
#include "platform/TextEncoding.h"

#include "TempDir.h"

#include <QRandomGenerator>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

using namespace TemplateCheck;

namespace {

using Kind = TemplateProblem::Kind;

// These short labels let whole reports be compared as plain text. A value not listed in the switch
// gives an empty string.
QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Overlap:
        return QStringLiteral("overlap");
    case Kind::LookAlike:
        return QStringLiteral("look-alike");
    case Kind::Repeated:
        return QStringLiteral("repeated");
    case Kind::TitleNotRecognised:
        return QStringLiteral("title-form");
    case Kind::NoTitle:
        return QStringLiteral("no-title");
    case Kind::Undecodable:
        return QStringLiteral("undecodable");
    case Kind::NotUtf8:
        return QStringLiteral("not-utf8");
    case Kind::UnknownCharset:
        return QStringLiteral("unknown-charset");
    case Kind::Empty:
        return QStringLiteral("empty");
    case Kind::ListBlock:
        return QStringLiteral("list-block");
    }
    return QString();
}

// A problem as one comparable line: "LINE kind [found → section]".
QString describe(const TemplateProblem& problem)
{
    QString text = QString::number(problem.line) + QLatin1Char(' ') + kindName(problem.kind);
    if (problem.kind == Kind::LookAlike)
        text += QLatin1Char(' ') + problem.found + QStringLiteral(" → ") +
                defaultSectionName(*problem.section);
    return text;
}

// Bytes in code page 932 come from the project's encoder. The UTF-8 helper below uses Qt's
// conversion, which writes no byte-order mark.
QByteArray cp932(const QString& text)
{
    return encodeText(text, TextEncoding::Cp932);
}

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

const QString kHead = QStringLiteral("<HTML><HEAD><TITLE>サイト</TITLE></HEAD>\r\n");

// The names hook, when set, changes section names before the check runs. The expected problems are
// compared as describe strings.
struct CheckCase {
    const char* name;
    QByteArray bytes;
    QStringList problems; // as describe() gives them, in order
    std::function<void(ProjectDocument&)> names = {};
};

class TemplateCheckTest : public ::testing::Test {
protected:
    TemplateCheckTest() { names.setDefaultSectionNames(); }

    // Every call overwrites the same template file. The callback adds to whichever of the two
    // lists was passed; either may be null to skip it.
    TemplateReport check(const QByteArray& bytes, QStringList* problems = nullptr,
                         QStringList* messages = nullptr)
    {
        const QString path = dir.write(QStringLiteral("template.html"), bytes);
        return CheckTemplate(path, names, [&](const TemplateProblem& problem) {
            if (problems)
                *problems << describe(problem);
            if (messages)
                *messages << problem.message;
        });
    }

    TempDir dir;
    ProjectDocument names;
};

TEST_F(TemplateCheckTest, ReportsEachKindOfProblemOnItsLine)
{
    // In the clean case, text that names no section ("[未定義]", "a[i]", lenticular text that matches
    // nothing) is not reported. Only near-misses of real names count as look-alikes.
    const CheckCase cases[] = {
        {"clean template",
         cp932(kHead +
               QStringLiteral("<H1>[タイトル]</H1>\r\n[本文]\r\n[未定義] a[i] 【お知らせ】\r\n")),
         {}},
        {"one character off",
         cp932(kHead + QStringLiteral("<P>[本分]</P>\r\n")),
         {QStringLiteral("2 look-alike [本分] → 本文")}},
        {"character missing",
         cp932(kHead + QStringLiteral("[タイル]\r\n")),
         {QStringLiteral("2 look-alike [タイル] → タイトル")}},
        {"full-width square brackets",
         cp932(kHead + QStringLiteral("x\r\n［本文］\r\n")),
         {QStringLiteral("3 look-alike ［本文］ → 本文")}},
        {"lenticular brackets",
         cp932(kHead + QStringLiteral("【タイトル】\r\n")),
         {QStringLiteral("2 look-alike 【タイトル】 → タイトル")}},
        {"spaces inside",
         cp932(kHead + QStringLiteral("[ 本文 ] [　日付]\r\n")),
         {QStringLiteral("2 look-alike [ 本文 ] → 本文"),
          QStringLiteral("2 look-alike [　日付] → 日付")}},
        {"full-width digit",
         cp932(kHead + QStringLiteral("[画像１]\r\n")),
         {QStringLiteral("2 look-alike [画像１] → 画像1")}},
        {"half-width katakana",
         utf8(kHead + QStringLiteral("[ﾀｲﾄﾙ]\n")),
         {QStringLiteral("2 look-alike [ﾀｲﾄﾙ] → タイトル")}},
        {"every mistake at once",
         cp932(kHead + QStringLiteral("［ 画像２ ］\r\n")),
         {QStringLiteral("2 look-alike ［ 画像２ ］ → 画像2")}},
        {"a real placeholder beside a look-alike",
         cp932(kHead + QStringLiteral("[日付][日付 ]\r\n")),
         {QStringLiteral("2 look-alike [日付 ] → 日付")}},
        {"default name of a renamed section",
         cp932(kHead + QStringLiteral("[本文]\r\n")),
         {QStringLiteral("2 look-alike [本文] → 本文")},
         [](ProjectDocument& d) { d.strSecBody = QStringLiteral("記事"); }},
        {"default name that another section now has",
         cp932(kHead + QStringLiteral("[本文]\r\n")),
         {},
         [](ProjectDocument& d) {
             // With the header now called 本文, "[本文]" is a real placeholder again. So the renamed
             // body's default name is not flagged.
             d.strSecBody = QStringLiteral("記事");
             d.strSecHeader = QStringLiteral("本文");
         }},
        {"placeholder twice on a line",
         cp932(kHead + QStringLiteral("[日付] - [日付]\r\n")),
         {QStringLiteral("2 repeated")}},
        {"two sections with one name",
         cp932(kHead + QStringLiteral("[画像1]\r\n[画像1]\r\n")),
         {QStringLiteral("2 overlap"), QStringLiteral("3 overlap")},
         [](ProjectDocument& d) { d.strSecImage2 = d.strSecImage1; }},
        {"placeholder inside another",
         cp932(kHead + QStringLiteral("[注[本文]]\r\n")),
         {QStringLiteral("2 overlap")},
         [](ProjectDocument& d) { d.strSecFooter = QStringLiteral("注[本文]"); }},
        {"missing title",
         cp932(QStringLiteral("<HTML><BODY>[本文]</BODY></HTML>\r\n")),
         {QStringLiteral("0 no-title")}},
        {"title in another case",
         cp932(QStringLiteral("<Title>サイト</Title>\r\n<title lang=\"ja\">x</title>\r\n"
                              "<titlebar>\r\n")),
         {QStringLiteral("1 title-form"), QStringLiteral("2 title-form"),
          QStringLiteral("0 no-title")}},
        {"UTF-8 without a byte-order mark",
         utf8(kHead + QStringLiteral("[本分]\n")),
         {QStringLiteral("2 look-alike [本分] → 本文")}},
        {"UTF-8 with a byte-order mark",
         QByteArray("\xEF\xBB\xBF") + utf8(kHead + QStringLiteral("[本文]\n")),
         {}},
        {"empty template", QByteArray(), {QStringLiteral("0 empty")}},
        {"binary junk",
         QByteArray("<TITLE>\r\n\x00\x81\xff\xfe junk\r\nok\x80\x80\r\n", 25),
         {QStringLiteral("2 undecodable"), QStringLiteral("3 undecodable")}},
        {"UTF-8 by declaration, with lines of code page 932",
         QByteArray("<meta charset=\"utf-8\">\r\n") + utf8(kHead) +
             cp932(QStringLiteral("<P>日本</P>\r\n<P>ok</P>\r\n<P>本</P>\r\n")),
         {QStringLiteral("3 not-utf8"), QStringLiteral("5 not-utf8")}},
        {"UTF-8 by its mark, with a stray byte",
         QByteArray("\xEF\xBB\xBF") + utf8(kHead) + "<P>caf\xe9</P>\n",
         {QStringLiteral("2 not-utf8")}},
        {"EUC-JP with pairs it does not define",
         QByteArray("<meta charset=\"euc-jp\">\n") + encodeText(kHead, TextEncoding::EucJp) +
             "<P>\xa9\xa1</P>\n",
         {QStringLiteral("3 undecodable")}},
        {"a charset the program cannot read",
         QByteArray("<html><head>\n<meta http-equiv=\"Content-Type\" "
                    "content=\"text/html; charset=iso-8859-1\">\n<title>Caf\xe9</title>\n"),
         {QStringLiteral("2 unknown-charset"), QStringLiteral("3 undecodable")}},
    };
    // Section names are reset on every row so that renames from one row cannot leak into the next.
    for (const CheckCase& row : cases) {
        SCOPED_TRACE(row.name);
        names.setDefaultSectionNames();
        if (row.names)
            row.names(names);
        QStringList problems;
        const TemplateReport report = check(row.bytes, &problems);
        // Even zero bytes or binary junk still count as readable. Only a missing path or a folder
        // is unreadable, as a later test shows.
        EXPECT_TRUE(report.readable);
        EXPECT_EQ(problems.join(QLatin1Char('\n')).toStdString(),
                  row.problems.join(QLatin1Char('\n')).toStdString());
        // problemCount must agree with the number of callbacks made. Verdict changes its wording
        // between zero problems and a count.
        EXPECT_EQ(report.problemCount, row.problems.size());
        EXPECT_EQ(Verdict(report),
                  row.problems.isEmpty()
                      ? QStringLiteral("問題はありません")
                      : QStringLiteral("問題が %1 件あります").arg(row.problems.size()));
    }
}

TEST_F(TemplateCheckTest, MessagesSayWhatIsWrongAndWhatWasMeant)
{
    QStringList messages;
    // Giving image 2 the same name as image 1 makes "[画像1]" an overlap.
    names.strSecImage2 = names.strSecImage1;
    // Each template line holds one problem: a look-alike with all three kinds of mistake, an
    // overlap, and a repeated placeholder. Messages arrive in line order.
    check(utf8(kHead + QStringLiteral("［ ﾀｲﾄﾙ ］\r\n[画像1]\r\n[日付][日付]\r\n")), nullptr,
          &messages);
    EXPECT_EQ(
        messages.join(QLatin1Char('\n')).toStdString(),
        QStringList(
            {
                QStringLiteral("［ ﾀｲﾄﾙ ］ はプレースホルダーではないので、そのままページに"
                               "残ります（全角の括弧、括弧の内側に空白、全角と半角の違い）。"
                               "セクション「タイトル」なら [タイトル] と書きます。"),
                QStringLiteral("この行でHTMLページの作成が失敗します。セクション「画像1」と"
                               "「画像2」が同じ名前なので、プレースホルダー [画像1] が重なって"
                               "います。"),
                QStringLiteral("[日付] がこの行に二つ以上あります。置き換えられるのは最初の一つ"
                               "だけで、ほかはそのままページに残ります。"),
            })
            .join(QLatin1Char('\n'))
            .toStdString());
}

// Bytes a template's encoding cannot read go to the page as they are: the
// check says so, and calls them an error where no browser can read them.
TEST_F(TemplateCheckTest, EncodingProblemsSayWhatBecomesOfTheBytes)
{
    using Severity = TemplateProblem::Severity;
    // Every case below produces exactly one problem. Its message says what happens to the
    // unreadable bytes, and its severity is checked with it.
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;
        Severity severity;
    } cases[] = {
        {"UTF-8", "<meta charset=\"utf-8\"><title>x</title>\n\x93\xfa\n",
         QStringLiteral("UTF-8 ではないバイトがあります。そのバイトはページにそのまま写されますが、"
                        "ブラウザーでは文字化けします。"),
         Severity::Error},
        {"code page 932", "<title>x</title>\n\xfd\n",
         QStringLiteral(
             "コードページ 932 の文字として読めないバイトがあります。そのバイトはページに"
             "そのまま写されます。"),
         Severity::Warning},
        {"EUC-JP", "<meta charset=euc-jp><title>x</title>\n\xa9\xa1\n",
         QStringLiteral("EUC-JP の文字として読めないバイトがあります。そのバイトはページにそのまま"
                        "写されます。"),
         Severity::Warning},
        {"unknown charset", "<meta charset=\"gb2312\"><title>x</title>\n",
         QStringLiteral(
             "宣言された文字コード charset=gb2312 には対応していません。テンプレートは"
             "コードページ 932 (Shift_JIS)として読み、ページもその文字コードで書きます。"),
         Severity::Warning},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        QList<TemplateProblem> problems;
        const QString path = dir.write(QStringLiteral("template.html"), row.bytes);
        CheckTemplate(path, names, [&](const TemplateProblem& p) { problems << p; });
        ASSERT_EQ(problems.size(), 1);
        EXPECT_EQ(problems[0].message, row.message);
        EXPECT_EQ(problems[0].severity(), row.severity);
    }
    // severity() is checked here on problems that have only a kind set. An overlap is an error and
    // a look-alike a warning, with no file involved.
    TemplateProblem overlap;
    overlap.kind = Kind::Overlap;
    EXPECT_EQ(overlap.severity(), Severity::Error);
    TemplateProblem lookAlike;
    lookAlike.kind = Kind::LookAlike;
    EXPECT_EQ(lookAlike.severity(), Severity::Warning);
}

TEST_F(TemplateCheckTest, NamesBeforeARenameAreReportedWhereTheTemplateStillHoldsThem)
{
    // former is copied before either rename, so it still holds the default date name. Only former
    // then names 公開日, and only the current names hold 掲載日.
    ProjectDocument former = names;
    former.strSecDate = QStringLiteral("公開日");
    names.strSecDate = QStringLiteral("掲載日");
    const QString path = dir.write(QStringLiteral("t.html"),
                                   cp932(kHead + QStringLiteral("[公開日]\r\n[掲載日]\r\n")));
    QStringList problems;
    const auto collect = [&problems](const TemplateProblem& p) { problems << describe(p); };
    // Without former, "[公開日]" is just unknown text and nothing is reported.
    CheckTemplate(path, names, collect);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u' ').toStdString();
    // The list is not cleared between calls. The first call left it empty, so it now holds only
    // what this call reported.
    CheckTemplate(path, names, collect, &former);
    // The look-alike points to the date section, and describe shows that section's default name,
    // 日付, not the 掲載日 it now has.
    EXPECT_EQ(problems, QStringList{QStringLiteral("2 look-alike [公開日] → 日付")});
}

TEST_F(TemplateCheckTest, ReportsEncodingLinesSectionsAndTitle)
{
    // The four template lines are: the head with its title element, the title placeholder, and the
    // body placeholder twice.
    const QString text = kHead + QStringLiteral("<H1>[タイトル]</H1>\r\n[本文]\r\n[本文]\r\n");
    // This detection reason is shared by the code page 932 rows. It covers bytes that are not
    // valid UTF-8 and bytes that are ASCII only.
    const QString byBytes =
        QStringLiteral("判定: バイト列（UTF-8 として正しくないか、ASCII 文字だけ）");
    struct EncodingCase {
        const char* name;
        QByteArray bytes;
        TextEncoding encoding;
        bool byteOrderMark;
        QString description;
    } cases[] = {
        {"code page 932", cp932(text), TextEncoding::Cp932, false,
         QStringLiteral("文字コード: コードページ 932 (Shift_JIS)、") + byBytes},
        {"UTF-8", utf8(text), TextEncoding::Utf8, false,
         QStringLiteral("文字コード: UTF-8（バイト順マークなし）、判定: バイト列（UTF-8 として"
                        "正しく、ASCII 以外の文字を含む）")},
        {"UTF-8 with mark", QByteArray("\xEF\xBB\xBF") + utf8(text), TextEncoding::Utf8, true,
         QStringLiteral("文字コード: UTF-8（バイト順マークあり）、判定: 先頭のバイト順マーク")},
        {"ASCII only", QByteArray("<title>x</title>\n[Body]\n"), TextEncoding::Cp932, false,
         QStringLiteral("文字コード: コードページ 932 (Shift_JIS)、") + byBytes},
        {"EUC-JP by declaration",
         "<html>\n<meta charset=\"EUC-JP\">\n" + encodeText(text, TextEncoding::EucJp),
         TextEncoding::EucJp, false,
         QStringLiteral("文字コード: EUC-JP、判定: 2 行目の文字コード宣言 charset=EUC-JP")},
        {"UTF-8 by declaration of an ASCII file", "<meta charset=utf-8><title>x</title>\n",
         TextEncoding::Utf8, false,
         QStringLiteral("文字コード: UTF-8（バイト順マークなし）、判定: 1 行目の文字コード宣言 "
                        "charset=utf-8")},
        {"code page 932 by bytes, an unknown charset declared",
         "<meta charset=\"iso-8859-1\"><title>x</title>\n", TextEncoding::Cp932, false,
         QStringLiteral("文字コード: コードページ 932 (Shift_JIS)、") + byBytes},
    };
    // In the last row, the declared charset is one the check does not support. Detection falls
    // back to the bytes and ignores the declaration.
    for (const EncodingCase& row : cases) {
        SCOPED_TRACE(row.name);
        const TemplateReport report = check(row.bytes);
        EXPECT_EQ(report.detected.encoding, row.encoding);
        EXPECT_EQ(report.byteOrderMark, row.byteOrderMark);
        EXPECT_EQ(EncodingLine(report), row.description);
    }

    const TemplateReport report = check(cp932(text));
    EXPECT_EQ(report.lineCount, 4);
    EXPECT_EQ(report.titleLine, 1);
    EXPECT_EQ(report.titleLines, 1);
    EXPECT_EQ(report.use(SectionIndex::Title).placeholder, QStringLiteral("[タイトル]"));
    EXPECT_EQ(report.use(SectionIndex::Title).count, 1);
    EXPECT_EQ(report.use(SectionIndex::Title).lines, QList<qint32>{2});
    EXPECT_EQ(report.use(SectionIndex::Body).count, 2);
    EXPECT_EQ(report.use(SectionIndex::Body).lines, (QList<qint32>{3, 4}));
    EXPECT_EQ(report.use(SectionIndex::Footer).count, 0);
    EXPECT_TRUE(report.use(SectionIndex::Footer).lines.isEmpty());
}

TEST_F(TemplateCheckTest, ListsOnlyTheFirstLinesOfAPlaceholderButCountsThemAll)
{
    QString text = kHead;
    // This writes kListedLines + 25 date lines after kHead.
    for (int i = 0; i < kListedLines + 25; ++i)
        text += QStringLiteral("<P>[日付]</P>\r\n");
    const TemplateReport report = check(cp932(text));
    EXPECT_EQ(report.use(SectionIndex::Date).count, kListedLines + 25);
    ASSERT_EQ(report.use(SectionIndex::Date).lines.size(), kListedLines);
    EXPECT_EQ(report.use(SectionIndex::Date).lines.front(), 2);
}

TEST_F(TemplateCheckTest, AMissingOrUnreadableTemplateIsNoReport)
{
    // An empty callback is passed because only the report itself is checked. An unreadable path
    // gives readable false, and readError holds the reason.
    const TemplateReport missing =
        CheckTemplate(dir.path(QStringLiteral("missing.html")), names, {});
    EXPECT_FALSE(missing.readable);
    EXPECT_EQ(Verdict(missing), QStringLiteral("テンプレートファイルが見つかりません。"));
    const TemplateReport folder = CheckTemplate(dir.path(), names, {});
    EXPECT_FALSE(folder.readable);
    EXPECT_EQ(folder.readError, QStringLiteral("テンプレートは通常のファイルではありません。"));
}

// The merge fails on a template exactly at the first line the check reports
// as an overlap, for lines made of placeholders that overlap in every way.
TEST_F(TemplateCheckTest, FindsExactlyTheLinesOnWhichTheMergeFails)
{
    // These renames make each kind of overlap possible. Image 1 and 2 share a name. "タイ" is the
    // start of "タイトル". The footer's name contains "[本文]". "[TITLE>]" shares text with the title
    // tag.
    names.strSecImage2 = names.strSecImage1;         // [画像1] twice
    names.strSecSubTitle = QStringLiteral("タイ");   // [タイ]
    names.strSecFooter = QStringLiteral("注[本文]"); // holds [本文]
    names.strSecHeader = QStringLiteral("TITLE>");   // [TITLE>] meets <TITLE>
    // Fragments such as "[注", "]", "<" and "[" let random joins build placeholders and tags that
    // span several pieces.
    const QStringList pieces = {
        QStringLiteral("[画像1]"), QStringLiteral("[タイトル]"), QStringLiteral("[タイ]"),
        QStringLiteral("[本文]"),  QStringLiteral("[注"),        QStringLiteral("]"),
        QStringLiteral("<TITLE>"), QStringLiteral("<title>"),    QStringLiteral("[TITLE>]"),
        QStringLiteral("<"),       QStringLiteral("["),          QStringLiteral("x"),
        QStringLiteral("[日付]"),
    };
    basVariables vars;
    vars.document = names;
    MemoryArticleFields fields;
    // A fixed seed makes the 500 lines the same on every run, so the bounds on failingLines below
    // stay stable.
    QRandomGenerator random(16);
    int failingLines = 0;
    for (int round = 0; round < 500; ++round) {
        QString line;
        // bounded(6) gives 0 to 5, so each line has 1 to 6 pieces.
        const int count = 1 + random.bounded(6);
        for (int i = 0; i < count; ++i)
            line += pieces[random.bounded(int(pieces.size()))];
        const QString path = dir.write(QStringLiteral("t.html"),
                                       utf8(QStringLiteral("ok\n") + line + QStringLiteral("\n")));

        basExportAsHTML::MergeFailure failure;
        const qint32 merged = basExportAsHTML::ExportAsHTML(
            path, dir.path(QStringLiteral("page.html")), vars, fields, failure);
        QList<qint32> overlapLines;
        QString overlapMessage;
        CheckTemplate(path, names, [&](const TemplateProblem& problem) {
            if (problem.kind == Kind::Overlap) {
                overlapLines << problem.line;
                overlapMessage = problem.message;
            }
        });
        // A negative merge count marks a failed merge. The check must report an overlap exactly
        // when that happens.
        const bool mergeFailed = merged < 0;
        failingLines += mergeFailed;
        ASSERT_EQ(mergeFailed, !overlapLines.isEmpty()) << line.toStdString();
        if (mergeFailed) {
            EXPECT_EQ(failure.line, 2);
            EXPECT_EQ(overlapLines, QList<qint32>{2});
            // The check's overlap message is the merge's own failure reason after a fixed lead
            // sentence, so both report the same cause.
            EXPECT_EQ(overlapMessage,
                      QStringLiteral("この行でHTMLページの作成が失敗します。") + failure.reason);
        }
        // Merging the random line alone must agree with the whole-file merge: no value exactly
        // when the file merge failed.
        ASSERT_EQ(basExportAsHTML::MergeTemplateLine(line, vars, fields).has_value(), !mergeFailed);
    }
    // The lines were a fair mix of failing and merging ones.
    EXPECT_GT(failingLines, 60);
    EXPECT_LT(failingLines, 440);
}

TEST_F(TemplateCheckTest, PageTitleIsWhatTheMergeWritesIntoTheTitleElement)
{
    // In every row, PageTitle gives the project page title, then a space, then the merged text of
    // the title element. With an empty element, only the project title is left.
    basVariables vars;
    vars.document.setDefaultSectionNames();
    vars.document.strHTMLPageTitle = QStringLiteral("春の記事");
    MemoryArticleFields fields;
    fields.setText(ArticleText::Title, QStringLiteral("桜"));
    fields.setText(ArticleText::Date, QStringLiteral("2003年4月1日"));
    const struct {
        const char* name;
        QString text;
        QString title;
    } cases[] = {
        {"template text after the title", QStringLiteral("<TITLE>Site</TITLE>"),
         QStringLiteral("春の記事 Site")},
        {"empty title element", QStringLiteral("<title></title>"), QStringLiteral("春の記事")},
        {"placeholders before and inside",
         QStringLiteral("<P>[日付]</P><TITLE>[タイトル] | Site</Title>"),
         QStringLiteral("春の記事 桜 | Site")},
        {"title element going on to the next line", QStringLiteral("<head><title>Site"),
         QStringLiteral("春の記事 Site")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const TemplateReport report = check(cp932(row.text + QStringLiteral("\r\n")));
        EXPECT_EQ(PageTitle(report, vars, fields), row.title);
    }
    // A template with no title element gives an empty title, not the project title alone.
    EXPECT_TRUE(PageTitle(check(cp932(QStringLiteral("<P>x</P>"))), vars, fields).isEmpty());
}

TEST_F(TemplateCheckTest, RenamedSectionsWhosePlaceholdersOnlyTheOldNameHas)
{
    // The template uses the default names of the body and date sections.
    const QString path =
        dir.write(QStringLiteral("t.html"), cp932(kHead + QStringLiteral("[本文]\r\n[日付]\r\n")));
    ProjectDocument renamed = names;
    renamed.strSecBody = QStringLiteral("記事");
    renamed.strSecDate = QStringLiteral("公開日");
    renamed.strSecTitle = QStringLiteral("題");

    // Date comes before Body, even though "[本文]" appears first in the template. So the order does
    // not follow the template's lines.
    const QList<OrphanedSection> orphaned = OrphanedPlaceholders(path, names, renamed);
    ASSERT_EQ(orphaned.size(), 2); // the title was renamed but never used
    EXPECT_EQ(orphaned[0].section, SectionIndex::Date);
    EXPECT_EQ(orphaned[0].oldPlaceholder, QStringLiteral("[日付]"));
    EXPECT_EQ(orphaned[0].newPlaceholder, QStringLiteral("[公開日]"));
    EXPECT_EQ(orphaned[1].section, SectionIndex::Body);

    // A template already written with the new name, no rename, no template.
    dir.write(QStringLiteral("t.html"), cp932(QStringLiteral("[本文]\r\n[記事][公開日]\r\n")));
    EXPECT_TRUE(OrphanedPlaceholders(path, names, renamed).isEmpty());
    // The same names on both sides mean nothing was renamed. A missing template also gives an
    // empty list rather than a failure.
    EXPECT_TRUE(OrphanedPlaceholders(path, names, names).isEmpty());
    EXPECT_TRUE(
        OrphanedPlaceholders(dir.path(QStringLiteral("missing.html")), names, renamed).isEmpty());
}

} // namespace
