// folvane-build run as a process on projects made in a temporary folder.
#include "core/MemoryArticleFields.h"
#include "core/ProjectRoutines.h"
#include "core/SiteSettings.h"
#include "core/basIOPoject.h"
#include "page/basExportAsHTML.h"
#include "platform/TextEncoding.h"

#include "PublishChildEnvironment.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

// Readable failure messages for texts and lists of texts.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The outcome of one folvane-build run: its exit code and both output streams, decoded as UTF-8.
struct ProcessResult {
    // Stays -1 when the process did not finish normally; no test expects -1, so such a run fails
    // every exit-code check.
    int exitCode = -1;
    QString out;
    QString err;

    // Splitting with SkipEmptyParts drops the empty piece after the final newline, so "a\nb\n"
    // gives two lines and an empty stream gives none.
    QStringList errLines() const { return err.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    QStringList outLines() const { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// Starts the built program, whose path comes from the FOLVANE_BUILD_EXECUTABLE define, with the
// arguments passed directly, so they need no quoting.
ProcessResult runBuild(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(FOLVANE_BUILD_EXECUTABLE), arguments);
    ProcessResult run;
    // Allows two minutes for a run; a timeout or a crash is recorded as a test failure, and the
    // empty result is returned instead of any partial output.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "folvane-build did not finish";
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Wraps paragraphs in the document shell the editor saves, with CRLF line ends, so the stored
// parts look like editor output.
QString editorDocument(const QString& paragraphs)
{
    return QStringLiteral("<HTML><HEAD>\r\n<TITLE></TITLE></HEAD>\r\n<BODY>\r\n") + paragraphs +
           QStringLiteral("</BODY></HTML>");
}

// A template with the title tag and all eleven placeholders, in code page 932.
const QString kTemplate = QStringLiteral(
    "<HTML>\r\n<HEAD><TITLE>サイト</TITLE></HEAD>\r\n<BODY>\r\n<DIV>[ヘッダー]</DIV>\r\n"
    "<H1>[タイトル]</H1><H2>[サブタイトル]</H2>\r\n<P>[日付]（[更新日]） [筆者]</P>\r\n"
    "[画像1][画像2][画像3]\r\n<DIV>\r\n[本文]\r\n</DIV>\r\n<DIV>[フッター]</DIV>\r\n</BODY>\r\n"
    "</HTML>\r\n");

// A folder with the template and projects written by the project file writer.
class FolvaneBuild : public ::testing::Test {
public:
    // Each test starts with a fresh temporary folder that holds a pages folder for output and the
    // template encoded in code page 932.
    FolvaneBuild()
    {
        QDir(dir.path()).mkpath(QStringLiteral("pages"));
        templatePath =
            dir.write(QStringLiteral("tpl.html"), encodeText(kTemplate, TextEncoding::Cp932));
    }

    // The output path for a project's page is pages/<name>.html inside the test folder.
    QString pagePath(const QString& name) const
    {
        return dir.path(QStringLiteral("pages/") + name + QStringLiteral(".html"));
    }

    // Writes a project holding a full article; `change` adjusts it first.
    QString
    writeProject(const QString& name,
                 const std::function<void(basVariables&, MemoryArticleFields&)>& change = {})
    {
        // The project is set up the way a user would before saving. The save flags below store the
        // article and the output path, which the build needs; the project_without_article and
        // project_without_page_path cases fail without them.
        basVariables vars;
        MemoryArticleFields fields;
        ProjectDocument& document = vars.document;
        vars.strProjectFile = dir.path(name + QStringLiteral(".fvp"));
        document.strProjectName = name;
        document.setDefaultSectionNames();
        document.intDefaultByDate = 1;
        document.intSaveDocument = 1;
        document.strHTMLTemplatePath = templatePath;
        document.intSaveHTMLFilePath = 1;
        document.strHTMLPagePath = pagePath(name);
        // Title mode 1, together with the prefix and suffix below, composes a new page title. For
        // example, the title 桜 a gives 【桜 a】, then a space, then the template's own title text.
        // The stale stored title must not appear in the page.
        document.lngHTMLPageTitleMode = 1;
        document.strTitlePrefix = QStringLiteral("【");
        document.strTitleSuffix = QStringLiteral("】");
        document.strHTMLPageTitle = QStringLiteral("古いタイトル");
        document.strWrittenByList = {QStringLiteral("山田")};
        document.strDateFormat = kDefaultDateFormat;

        fields.setText(ArticleText::Date, QStringLiteral("2003年4月1日"));
        fields.setText(ArticleText::DateUpdated, QStringLiteral("2003年4月2日"));
        // The title carries the project name, so the pages of a many-project run can be told
        // apart.
        fields.setText(ArticleText::Title, QStringLiteral("桜 ") + name);
        fields.setText(ArticleText::SubTitle, QStringLiteral("春"));
        fields.setText(ArticleText::WrittenBy, QStringLiteral("山田"));
        fields.setDocumentHTML(ArticlePart::Header,
                               editorDocument(QStringLiteral("<P>お知らせ</P>")));
        // Two body paragraphs, one with a full-width tilde and one with a numeric character
        // reference, show that both survive code page 932 and that paragraphs are joined by
        // <BR><BR>.
        fields.setDocumentHTML(ArticlePart::Body,
                               editorDocument(QStringLiteral("<P>一～</P>\r\n<P>二&#128512;</P>")));
        fields.setDocumentHTML(ArticlePart::Footer,
                               editorDocument(QStringLiteral("<P>&copy;</P>")));
        vars.image(1).strFile = dir.path(QStringLiteral("img/a.gif"));
        fields.setImageField(1, ImageField::Src, QStringLiteral("img/a.gif"));
        fields.setImageField(1, ImageField::AltText, QStringLiteral("ロゴ"));
        // Border "2px" comes out as BORDER="2", the whole-number part.
        fields.setImageField(1, ImageField::Border, QStringLiteral("2px"));
        fields.setImageField(1, ImageField::Link, QStringLiteral("index.html"));
        fields.setImageField(2, ImageField::Src, QStringLiteral("b.png"));
        // Image 2's empty border comes out as BORDER="0". Image 3 has a border but no source and
        // produces nothing, so [画像3] disappears from the page, as the expected text in
        // WritesTheSamePageAsTheMainWindow shows.
        fields.setImageField(2, ImageField::Border, QString());
        fields.setImageField(3, ImageField::Border, QStringLiteral("0"));
        // The change runs after all the defaults and before writing, so a case can undo any of
        // them.
        if (change)
            change(vars, fields);
        // WriteProjectFile reports success with 0.
        EXPECT_EQ(basIOPoject::WriteProjectFile(vars, fields), 0);
        return vars.strProjectFile;
    }

    // The page the main window makes for the project: opened as at start-up,
    // then "HTMLページ作成" into `page`.
    static QByteArray mainWindowPage(const QString& project, const QString& page)
    {
        // Message boxes are scripted, so reading the project never waits on a user.
        basVariables vars;
        MemoryArticleFields fields;
        ScriptedMessageBoxes messages;
        vars.strProjectFile = project;
        // Follows the start-up order given in the comment above: clear, read, then derive the
        // section names, image slots and title from what was read, and only then export.
        ClearArticle(vars, fields);
        EXPECT_EQ(basIOPoject::ReadProjectFile(vars, fields, messages), 0);
        ShowSectionNames(vars, fields);
        LoadImageSlots(vars, fields);
        MakeHTMLPageTitle(vars, fields);
        // The test expects a positive result from ExportAsHTML, then reads the written page back
        // for comparison.
        EXPECT_GT(
            basExportAsHTML::ExportAsHTML(vars.document.strHTMLTemplatePath, page, vars, fields),
            0);
        return TempDir::read(page);
    }

    TempDir dir;
    // The path of the code page 932 template; failure reasons refer to it as %1.
    QString templatePath;
};

// The tool must write byte for byte what the main window writes. It reports the page and the
// project on one line, followed by a summary line.
TEST_F(FolvaneBuild, WritesTheSamePageAsTheMainWindow)
{
    const QString project = writeProject(QStringLiteral("a"));
    const ProcessResult run = runBuild({project});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    EXPECT_EQ(
        run.outLines(),
        QStringList({QStringLiteral("作成: %1 （%2）").arg(pagePath(QStringLiteral("a")), project),
                     QStringLiteral("作成 1 件、失敗 0 件")}));

    const QByteArray built = TempDir::read(pagePath(QStringLiteral("a")));
    // The reference page goes to its own file so it cannot overwrite the page under test.
    EXPECT_EQ(built, mainWindowPage(project, dir.path(QStringLiteral("expected.html"))));
    // The page title is composed anew and the border shows its whole number
    // value.
    const QString text = decodeText(built, TextEncoding::Cp932);
    // The template's title サイト follows the composed 【桜 a】 and a space.
    EXPECT_TRUE(text.contains(QStringLiteral("<TITLE>【桜 a】 サイト</TITLE>")));
    EXPECT_TRUE(text.contains(QStringLiteral(
        "<A HREF=\"index.html\"><IMG BORDER=\"2\" SRC=\"img/a.gif\" ALT=\"ロゴ\"></A>"
        "<IMG BORDER=\"0\" SRC=\"b.png\"><DIV>\r\n")));
    // Paragraphs are joined by two <BR> tags and a CRLF; the last one has no break before </DIV>.
    EXPECT_TRUE(text.contains(QStringLiteral("一～<BR><BR>\r\n二&#128512;</DIV>")));
}

// One way a project can fail: how to make it, and the reason expected on standard error.
struct FailureCase {
    const char* name;
    std::function<QString(FolvaneBuild&)> makeProject; // returns the project path
    QString reason;                                    // expected after "project: "
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

// Built on the fixture, so each case can write projects and change the template in the test
// folder.
class FolvaneBuildFailures : public FolvaneBuild,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FolvaneBuildFailures, NameTheProjectAndTheReasonOnOneLine)
{
    const QString project = GetParam().makeProject(*this);
    // A page left from an earlier build: a failed build must neither replace it nor leave a
    // temporary file beside it.
    dir.write(QStringLiteral("pages/a.html"), "previous page");
    const ProcessResult run = runBuild({project});
    // Exit code 1 means a build failed, as opposed to 2 for usage errors.
    EXPECT_EQ(run.exitCode, 1);
    // "%1" in a reason stands for the template's path.
    const QString reason = QString(GetParam().reason).replace(QStringLiteral("%1"), templatePath);
    // Exactly one error line, made of the program name, the project path and the reason.
    EXPECT_EQ(run.errLines(), QStringList{QStringLiteral("folvane-build: ") + project +
                                          QStringLiteral(": ") + reason});
    // The summary still goes to standard output: zero pages made, one failed.
    EXPECT_EQ(run.outLines(), QStringList{QStringLiteral("作成 0 件、失敗 1 件")});
    EXPECT_EQ(TempDir::read(pagePath(QStringLiteral("a"))), QByteArray("previous page"));
    // Hidden is included, so a dot-named temporary file would still be found.
    EXPECT_EQ(QDir(dir.path(QStringLiteral("pages"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("a.html")})
        << "no temporary file is left";
}

// The cases run from a missing file, through damaged headers, to settings the build needs. The
// unreadable_project case writes an empty file, which is reported as unreadable rather than as a
// file that does not belong to Folvane.
INSTANTIATE_TEST_SUITE_P(
    FolvaneBuild, FolvaneBuildFailures,
    ::testing::Values(
        FailureCase{"missing_project",
                    [](FolvaneBuild& t) { return t.dir.path(QStringLiteral("missing.fvp")); },
                    QStringLiteral("プロジェクトファイルが見つかりません。")},
        FailureCase{"not_a_project_file",
                    [](FolvaneBuild& t) {
                        // Starts with an HTML tag instead of the project header line.
                        return t.dir.write(QStringLiteral("a.fvp"), "<HTML>\r\n1.0\r\n");
                    },
                    QStringLiteral("このファイルはFolvaneのものではありません。")},
        FailureCase{"binary_junk",
                    [](FolvaneBuild& t) {
                        // Three bytes, including a NUL; the length is given explicitly because the
                        // literal holds a NUL.
                        return t.dir.write(QStringLiteral("a.fvp"), QByteArray("\x00\xff\x81", 3));
                    },
                    QStringLiteral("このファイルはFolvaneのものではありません。")},
        FailureCase{"newer_version",
                    [](FolvaneBuild& t) {
                        // The project header with version 2.0, newer than this program reads.
                        return t.dir.write(QStringLiteral("a.fvp"), "@FVFolvane\r\n2.0\r\n");
                    },
                    QStringLiteral("このファイルは新バージョンのFolvaneで作成されています。")},
        FailureCase{"unreadable_project",
                    [](FolvaneBuild& t) { return t.dir.write(QStringLiteral("a.fvp"), ""); },
                    QStringLiteral("プロジェクトファイルを読み込めません。")},
        FailureCase{"project_is_a_folder",
                    [](FolvaneBuild& t) {
                        // A folder sits where the project file should be.
                        QDir(t.dir.path()).mkpath(QStringLiteral("a.fvp"));
                        return t.dir.path(QStringLiteral("a.fvp"));
                    },
                    QStringLiteral("プロジェクトファイルではなくフォルダーです。")},
        FailureCase{
            "project_without_article",
            [](FolvaneBuild& t) {
                // The article is not stored, so there is nothing to build from.
                return t.writeProject(QStringLiteral("a"), [](basVariables& vars, auto&) {
                    vars.document.intSaveDocument = 0;
                });
            },
            QStringLiteral("プロジェクトに記事が保存されていません（「文書情報を保存」）。")},
        FailureCase{"project_without_page_path",
                    [](FolvaneBuild& t) {
                        // The output path is not stored, so the project names no page to write.
                        return t.writeProject(QStringLiteral("a"), [](basVariables& vars, auto&) {
                            vars.document.intSaveHTMLFilePath = 0;
                        });
                    },
                    QStringLiteral(
                        "プロジェクトにHTML出力先が保存されていません（「HTML出力先を保存」）。")},
        FailureCase{"project_without_template",
                    [](FolvaneBuild& t) {
                        // An empty template path.
                        return t.writeProject(QStringLiteral("a"), [](basVariables& vars, auto&) {
                            vars.document.strHTMLTemplatePath.clear();
                        });
                    },
                    QStringLiteral("テンプレートが選択されていません。")},
        FailureCase{"missing_template",
                    [](FolvaneBuild& t) {
                        // The template is deleted before the project is written, so the stored
                        // path points at nothing; the reason names that path.
                        QFile::remove(t.templatePath);
                        return t.writeProject(QStringLiteral("a"));
                    },
                    QStringLiteral("テンプレートファイルを開けません: %1")},
        FailureCase{"overlapping_placeholders",
                    [](FolvaneBuild& t) {
                        return t.writeProject(QStringLiteral("a"), [](basVariables& vars, auto&) {
                            vars.document.strSecImage2 = vars.document.strSecImage1;
                        });
                    },
                    QStringLiteral("テンプレートの 7 行目でプレースホルダーが重なっています: %1 "
                                   "セクション「画像1」と「画像2」が同じ名前なので、"
                                   "プレースホルダー [画像1] が重なっています。")}),
    [](const auto& info) { return std::string(info.param.name); });

// Two pages that cannot be written: one in a missing nested folder, and one under a path whose
// parent is a regular file.
TEST_F(FolvaneBuild, UnwritableOutputFolderFails)
{
    const QString notAFolder = dir.write(QStringLiteral("file"), "x");
    const QStringList pages = {dir.path(QStringLiteral("no/such/folder/a.html")),
                               notAFolder + QStringLiteral("/a.html")};
    for (const QString& page : pages) {
        const QString project =
            writeProject(QStringLiteral("a"), [&page](basVariables& vars, auto&) {
                vars.document.strHTMLPagePath = page;
            });
        const ProcessResult run = runBuild({project});
        EXPECT_EQ(run.exitCode, 1);
        // The reason names the page path that failed, after the project path.
        EXPECT_EQ(run.errLines(),
                  QStringList{QStringLiteral("folvane-build: %1: HTMLページを書き込めません: %2")
                                  .arg(project, page)});
    }
}

// A project failing in the middle of the list must not stop the ones after it, whatever the number
// of jobs.
TEST_F(FolvaneBuild, OneFailingProjectDoesNotStopTheOthers)
{
    const QString good1 = writeProject(QStringLiteral("good1"));
    const QString bad = writeProject(QStringLiteral("bad"), [](basVariables& vars, auto&) {
        vars.document.intSaveDocument = 0;
    });
    const QString good2 = writeProject(QStringLiteral("good2"));
    // The reference pages are made once, before the runs, from the same projects.
    const QByteArray expected1 = mainWindowPage(good1, dir.path(QStringLiteral("expected1.html")));
    const QByteArray expected2 = mainWindowPage(good2, dir.path(QStringLiteral("expected2.html")));
    // One job builds everything on the main thread; more jobs than projects
    // leave some threads without work.
    for (const char* jobs : {"1", "2", "8"}) {
        // Pages from the previous loop pass are removed, so only this run can produce them.
        QFile::remove(pagePath(QStringLiteral("good1")));
        QFile::remove(pagePath(QStringLiteral("good2")));
        const ProcessResult run =
            runBuild({QStringLiteral("--jobs"), QString::fromLatin1(jobs), good1, bad, good2});
        EXPECT_EQ(run.exitCode, 1) << jobs;
        ASSERT_EQ(run.errLines().size(), 1) << run.err.toStdString();
        // Only the prefix is checked; the reason itself is covered by the failure cases.
        EXPECT_TRUE(run.errLines()[0].startsWith(QStringLiteral("folvane-build: ") + bad +
                                                 QStringLiteral(": ")));
        // Made pages are listed in argument order, whatever thread built them; the failed project
        // shows only on standard error and in the counts.
        EXPECT_EQ(
            run.outLines(),
            QStringList(
                {QStringLiteral("作成: %1 （%2）").arg(pagePath(QStringLiteral("good1")), good1),
                 QStringLiteral("作成: %1 （%2）").arg(pagePath(QStringLiteral("good2")), good2),
                 QStringLiteral("作成 2 件、失敗 1 件")}))
            << jobs;
        EXPECT_EQ(TempDir::read(pagePath(QStringLiteral("good1"))), expected1) << jobs;
        EXPECT_EQ(TempDir::read(pagePath(QStringLiteral("good2"))), expected2) << jobs;
        // The failing project leaves no page behind.
        EXPECT_FALSE(QFile::exists(pagePath(QStringLiteral("bad")))) << jobs;
    }
}

// Twelve projects spread over three jobs must still be reported in argument order.
TEST_F(FolvaneBuild, ManyProjectsInParallelAreReportedInTheirOrder)
{
    QStringList arguments = {QStringLiteral("--jobs=3")};
    QStringList expected;
    for (int i = 0; i < 12; ++i) {
        // Names run from p11 down to p0 (i = 0 gives p11), so output sorted by name instead of by
        // argument would be caught.
        const QString name = QStringLiteral("p%1").arg(11 - i); // not in file-name order
        const QString project = writeProject(name);
        arguments << project;
        expected << QStringLiteral("作成: %1 （%2）").arg(pagePath(name), project);
    }
    expected << QStringLiteral("作成 12 件、失敗 0 件");
    const ProcessResult run = runBuild(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.outLines(), expected);
    // Each page holds its own title, so no page got another project's article.
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("p%1").arg(i);
        EXPECT_TRUE(decodeText(TempDir::read(pagePath(name)), TextEncoding::Cp932)
                        .contains(QStringLiteral("<H1>桜 ") + name + QStringLiteral("</H1>")))
            << name.toStdString();
    }
}

// Paths given on the command line override those stored in the project.
TEST_F(FolvaneBuild, TemplateAndOutOptionsReplaceTheStoredPaths)
{
    const QString project = writeProject(QStringLiteral("a"), [](basVariables& vars, auto&) {
        // The stored template does not exist, so the run can only succeed if --template replaced
        // it.
        vars.document.strHTMLTemplatePath = QStringLiteral("/no/such/template.html");
    });
    // A UTF-8 template of one title line; the expected output is compared as UTF-8 as well.
    const QString other =
        dir.write(QStringLiteral("other.html"), QStringLiteral("<TITLE>[タイトル]\r\n").toUtf8());
    const QString out = dir.path(QStringLiteral("out.html"));
    const ProcessResult run =
        runBuild({QStringLiteral("--template"), other, QStringLiteral("--out"), out,
                  QStringLiteral("--quiet"), project});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The composed title is 【桜 a】, a space, then the template's title text; here that text is the
    // placeholder [タイトル] itself, which becomes 桜 a, giving 【桜 a】 桜 a.
    EXPECT_TRUE(run.out.isEmpty()) << "--quiet";
    // The line ends with a placeholder, so no line end follows it.
    EXPECT_EQ(TempDir::read(out), QStringLiteral("<TITLE>【桜 a】 桜 a").toUtf8());
    // The stored page path is ignored when --out is given.
    EXPECT_FALSE(QFile::exists(pagePath(QStringLiteral("a"))));
}

// --quiet silences the "made" lines and the summary, but not the failure line.
TEST_F(FolvaneBuild, QuietStillReportsFailures)
{
    const ProcessResult run =
        runBuild({QStringLiteral("--quiet"), dir.path(QStringLiteral("missing.fvp"))});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(run.errLines().size(), 1);
}

// Usage errors exit with 2 before anything is built: an empty argument list, --out with two
// projects, --jobs 0, and an unknown option.
TEST_F(FolvaneBuild, UsageErrorsExitWithTwoAndBuildNothing)
{
    const QString a = writeProject(QStringLiteral("a"));
    const QString b = writeProject(QStringLiteral("b"));
    const QList<QStringList> usages = {
        {},
        {QStringLiteral("--out"), dir.path(QStringLiteral("x.html")), a, b},
        {QStringLiteral("--jobs"), QStringLiteral("0"), a},
        {QStringLiteral("--bogus"), a},
    };
    for (const QStringList& arguments : usages) {
        const ProcessResult run = runBuild(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        // Each message starts with the program name and points to --help; nothing goes to standard
        // output.
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("folvane-build: ")));
        EXPECT_TRUE(run.err.contains(QStringLiteral("--help")));
        EXPECT_TRUE(run.out.isEmpty());
    }
    // Valid projects a and b were named, yet no page was made.
    EXPECT_TRUE(QDir(dir.path(QStringLiteral("pages"))).isEmpty());
}

// --check reads projects and templates and prints each problem to standard output as path:line:
// severity: message. It also prints a note on each template's encoding and a summary, and it
// writes no page.
TEST_F(FolvaneBuild, CheckReportsEachProblemAsFileLineSeverityMessageAndWritesNoPage)
{
    const QString good = writeProject(QStringLiteral("good"));
    const QString otherGood = writeProject(QStringLiteral("other"));
    const QString typos =
        dir.write(QStringLiteral("typos.html"),
                  encodeText(QStringLiteral("<HTML><HEAD><TITLE>x</TITLE></HEAD>\r\n<BODY>\r\n"
                                            "<H1>[タイトル]</H1>[本分]\r\n［日付］\r\n"),
                             TextEncoding::Cp932));
    // Two projects share the typos template, so its problems must be reported only once.
    const QString sharesTypos = writeProject(QStringLiteral("a"), [&](basVariables& vars, auto&) {
        vars.document.strHTMLTemplatePath = typos;
    });
    const QString alsoSharesTypos =
        writeProject(QStringLiteral("b"),
                     [&](basVariables& vars, auto&) { vars.document.strHTMLTemplatePath = typos; });
    // The same duplicate section names as in the overlapping_placeholders case.
    const QString duplicateNames = writeProject(QStringLiteral("c"), [](basVariables& vars, auto&) {
        vars.document.strSecImage2 = vars.document.strSecImage1;
    });
    // A template whose declaration says UTF-8 while two of its lines are
    // code page 932.
    const QString mixed = dir.write(
        QStringLiteral("mixed.html"),
        "<html><head><meta charset=\"utf-8\">\n<title>x</title></head>\n" +
            encodeText(QStringLiteral("<p>日本</p>\n<p>[本文]</p>\n"), TextEncoding::Cp932));
    const QString readsMixed = writeProject(QStringLiteral("d"), [&](basVariables& vars, auto&) {
        vars.document.strHTMLTemplatePath = mixed;
    });
    // Reported once for each line of a UTF-8 template that holds bytes which are not UTF-8.
    const QString kNotUtf8 =
        QStringLiteral("UTF-8 ではないバイトがあります。そのバイトはページにそのまま写されますが、"
                       "ブラウザーでは文字化けします。");
    // The placeholders are: %1 the path, %2 the line, %3 the text found, %4 why it looks like a
    // placeholder, %5 the section meant, and %6 the placeholder to write.
    const QString lookAlike =
        QStringLiteral("%1:%2: warning: %3 はプレースホルダーではないので、そのままページに残ります"
                       "（%4）。セクション「%5」なら %6 と書きます。");
    // The encoding each template is read in, and why.
    const auto byBytes = [](const QString& path) -> QString {
        // The note for a template read as code page 932 because of its bytes; each template used
        // gets one, ahead of its problems.
        return path + QStringLiteral(": note: 文字コード: コードページ 932 (Shift_JIS)、判定: "
                                     "バイト列（UTF-8 として正しくないか、ASCII 文字だけ）");
    };

    // Image 2 renamed to image 1's name: line 7 fails, and its [画像2] is
    // left under the section's default name.
    const QString failingLine =
        templatePath + QStringLiteral(":7: error: この行でHTMLページの作成が失敗します。"
                                      "セクション「画像1」と「画像2」が同じ名前なので、"
                                      "プレースホルダー [画像1] が重なっています。");
    const QString formerPlaceholder = lookAlike.arg(
        templatePath, QStringLiteral("7"), QStringLiteral("[画像2]"),
        QStringLiteral("変更前のセクション名"), QStringLiteral("画像2"), QStringLiteral("[画像1]"));

    // What the template with the two typos gives.
    const QStringList typoLines = {
        lookAlike.arg(typos, QStringLiteral("3"), QStringLiteral("[本分]"),
                      QStringLiteral("一文字違い"), QStringLiteral("本文"),
                      QStringLiteral("[本文]")),
        lookAlike.arg(typos, QStringLiteral("4"), QStringLiteral("［日付］"),
                      QStringLiteral("全角の括弧"), QStringLiteral("日付"),
                      QStringLiteral("[日付]"))};

    // One run in the table: its arguments (--check is added if absent), the expected exit code,
    // and the exact standard output and standard error lines.
    struct CheckRun {
        const char* name;
        QStringList arguments;
        int exitCode;
        QStringList out;
        QStringList err;
    } runs[] = {
        {"no problems",
         {good, otherGood},
         0,
         {byBytes(templatePath),
          QStringLiteral("確認 2 件、問題のあるプロジェクト 0 件、問題 0 件")},
         {}},
        {"a shared template is reported once; warnings alone pass",
         {good, sharesTypos, alsoSharesTypos},
         0,
         QStringList{byBytes(templatePath), byBytes(typos)} + typoLines +
             QStringList{QStringLiteral("確認 3 件、問題のあるプロジェクト 2 件、問題 2 件")},
         {}},
        {"--strict counts warnings",
         {QStringLiteral("--strict"), sharesTypos},
         1,
         QStringList{byBytes(typos)} + typoLines +
             QStringList{QStringLiteral("確認 1 件、問題のあるプロジェクト 1 件、問題 2 件")},
         {}},
        {"a failing line is an error",
         {duplicateNames},
         1,
         {byBytes(templatePath), failingLine, formerPlaceholder,
          QStringLiteral("確認 1 件、問題のあるプロジェクト 1 件、問題 2 件")},
         {}},
        {"--template replaces each project's template",
         {QStringLiteral("--check"), QStringLiteral("--template=") + typos, good},
         0,
         QStringList{byBytes(typos)} + typoLines +
             QStringList{QStringLiteral("確認 1 件、問題のあるプロジェクト 1 件、問題 2 件")},
         {}},
        {"bytes that are not UTF-8 in a template declared UTF-8",
         {readsMixed},
         1,
         {mixed + QStringLiteral(": note: 文字コード: UTF-8（バイト順マークなし）、判定: 1 行目の"
                                 "文字コード宣言 charset=utf-8"),
          mixed + QStringLiteral(":3: error: ") + kNotUtf8,
          mixed + QStringLiteral(":4: error: ") + kNotUtf8,
          QStringLiteral("確認 1 件、問題のあるプロジェクト 1 件、問題 2 件")},
         {}},
        {"a missing template and a missing project",
         {QStringLiteral("--template"), dir.path(QStringLiteral("gone.html")), good,
          dir.path(QStringLiteral("missing.fvp"))},
         1,
         {dir.path(QStringLiteral("gone.html")) +
              QStringLiteral(": error: テンプレートファイルが見つかりません。"),
          QStringLiteral("確認 2 件、問題のあるプロジェクト 2 件、問題 1 件")},
         {QStringLiteral("folvane-build: ") + dir.path(QStringLiteral("missing.fvp")) +
          QStringLiteral(": プロジェクトファイルが見つかりません。")}},
        {"quiet leaves the problems only",
         {QStringLiteral("--quiet"), duplicateNames},
         1,
         {failingLine, formerPlaceholder},
         {}},
    };
    // The rows show the following. Warnings alone exit 0 unless --strict is given, and an error
    // exits 1. A template shared by two projects is reported once. The summary counts checked
    // projects, projects with problems, and problems. A missing project goes to standard error and
    // counts as a project with a problem but not as a problem. --quiet keeps only the problem
    // lines.
    for (CheckRun& row : runs) {
        SCOPED_TRACE(row.name);
        // Rows that already give --check keep it where they put it.
        if (!row.arguments.contains(QStringLiteral("--check")))
            row.arguments.prepend(QStringLiteral("--check"));
        const ProcessResult run = runBuild(row.arguments);
        EXPECT_EQ(run.exitCode, row.exitCode);
        // Compared as one joined string, so a failure prints both outputs whole.
        EXPECT_EQ(run.outLines().join(u'\n').toStdString(), row.out.join(u'\n').toStdString());
        EXPECT_EQ(run.errLines(), row.err);
    }
    // None of the runs wrote a page.
    EXPECT_TRUE(QDir(dir.path(QStringLiteral("pages"))).isEmpty()) << "--check writes no page";

    // --check with --out is a usage error: exit 2 and no report.
    const ProcessResult withOut = runBuild({QStringLiteral("--check"), QStringLiteral("--out"),
                                            dir.path(QStringLiteral("x.html")), good});
    EXPECT_EQ(withOut.exitCode, 2);
    EXPECT_TRUE(withOut.out.isEmpty());
}

// --version prints the same text that BuildVersionText returns; --help writes to standard output
// only.
TEST_F(FolvaneBuild, HelpAndVersion)
{
    const ProcessResult version = runBuild({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("folvane-build 1.22\n"));

    const ProcessResult help = runBuild({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("使い方: folvane-build")));
    EXPECT_TRUE(help.err.isEmpty());
}

} // namespace

namespace {

// The record of pages made lives under XDG_STATE_HOME: a folder of the test's
// own while it runs.
class StateHome {
public:
    // Saves the current value and points XDG_STATE_HOME at the given folder for the object's
    // lifetime.
    explicit StateHome(const QString& folder) : m_saved(qgetenv("XDG_STATE_HOME"))
    {
        qputenv("XDG_STATE_HOME", folder.toLocal8Bit());
    }
    // Puts the saved value back when the test ends.
    ~StateHome() { qputenv("XDG_STATE_HOME", m_saved); }

private:
    QByteArray m_saved;
};

// A list template in code page 932. The lines between [新着一覧] and [新着一覧ここまで] repeat once for each
// recorded page, filling in [日付], [リンク], [タイトル] and [概要].
const QByteArray kListTemplate =
    encodeText(QStringLiteral("<html><head><title>新着</title></head><body><ul>\r\n[新着一覧]\r\n"
                              "<li>[日付] <a href=\"[リンク]\">[タイトル]</a> [概要]</li>\r\n"
                              "[新着一覧ここまで]\r\n</ul></body></html>\r\n"),
               TextEncoding::Cp932);

} // namespace

// Each page built is recorded in the state folder; --index then builds the list and the feed from
// that record without naming any project.
TEST_F(FolvaneBuild, PagesBuiltAreRecordedAndIndexListsThemWithoutProjects)
{
    const StateHome state(dir.path(QStringLiteral("state")));
    const QString a = writeProject(QStringLiteral("a"));
    // b is dated a month after a, so it is listed first.
    const QString b = writeProject(QStringLiteral("b"), [](basVariables&, MemoryArticleFields& f) {
        f.setText(ArticleText::Date, QStringLiteral("2003年5月1日"));
    });
    ASSERT_EQ(runBuild({a, b}).exitCode, 0);
    // Built again: the entry is replaced, not added.
    ASSERT_EQ(runBuild({a}).exitCode, 0);
    // Two record files after building a twice and b once, because the rebuild replaced a's entry.
    EXPECT_EQ(QDir(dir.path(QStringLiteral("state/folvane/pages"))).entryList(QDir::Files).size(),
              2);

    const QString listTemplate = dir.write(QStringLiteral("list-template.html"), kListTemplate);
    const QString list = dir.path(QStringLiteral("index.html"));
    const QString feed = dir.path(QStringLiteral("feed.xml"));
    // The list page, the feed and the site address; --feed needs --site-url.
    const QStringList arguments = {QStringLiteral("--index"),    listTemplate,
                                   QStringLiteral("--out"),      list,
                                   QStringLiteral("--feed"),     feed,
                                   QStringLiteral("--site-url"), QStringLiteral("https://a.jp/")};
    const ProcessResult run = runBuild(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    EXPECT_EQ(run.outLines(), QStringList({QStringLiteral("新着一覧: %1 （2 件）").arg(list),
                                           QStringLiteral("フィード: %1").arg(feed)}));
    const QByteArray listBytes = TempDir::read(list);
    // Entries are newest first, and links are relative to the list page (pages/b.html beside
    // index.html). The summary is the body's paragraphs joined by a space, 一～ 二&#128512;, with the
    // character reference kept.
    EXPECT_EQ(
        listBytes,
        encodeText(QStringLiteral("<html><head><title>新着</title></head><body><ul>\r\n"
                                  "<li>2003年5月1日 <a href=\"pages/b.html\">桜 b</a> 一～ 二"
                                  "&#128512;</li>\r\n<li>2003年4月1日 <a href=\"pages/a.html\">"
                                  "桜 a</a> 一～ 二&#128512;</li>\r\n</ul></body></html>\r\n"),
                   TextEncoding::Cp932));
    const QByteArray feedBytes = TempDir::read(feed);
    // A feed entry's id is the site address joined to the page's relative link.
    EXPECT_TRUE(feedBytes.contains("<id>https://a.jp/pages/b.html</id>"));

    // The same record gives the same bytes, and --limit keeps the newest.
    ASSERT_EQ(runBuild(arguments).exitCode, 0);
    // A second run from the unchanged record gives identical list and feed bytes.
    EXPECT_EQ(TempDir::read(list), listBytes);
    EXPECT_EQ(TempDir::read(feed), feedBytes);
    // --limit=1 keeps only the newest entry, b.
    ASSERT_EQ(runBuild(arguments + QStringList{QStringLiteral("--limit=1")}).exitCode, 0);
    EXPECT_TRUE(TempDir::read(list).contains("pages/b.html"));
    EXPECT_FALSE(TempDir::read(list).contains("pages/a.html"));
}

// Errors in a list template exit with 1, are reported as path:line: error, and leave no list page.
TEST_F(FolvaneBuild, IndexErrorsExitWithOneAsFileLineError)
{
    const StateHome state(dir.path(QStringLiteral("state")));
    const QString bad = dir.write(
        QStringLiteral("bad.html"),
        encodeText(QStringLiteral("<ul>\r\n[新着一覧]\r\n[新着一覧ここまで]\r\n[新着一覧]\r\n"),
                   TextEncoding::Cp932));
    const QString list = dir.path(QStringLiteral("index.html"));
    ProcessResult run = runBuild({QStringLiteral("--index"), bad, QStringLiteral("--out"), list});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errLines(),
              QStringList{bad + QStringLiteral(":4: error: 繰り返しが二つあります（一つ目"
                                               "は 2 行目）。[新着一覧] は一つだけにします。")});
    EXPECT_FALSE(QFile::exists(list));

    // The check of a list template reports the same line, and no page is made.
    run = runBuild({QStringLiteral("--check"), QStringLiteral("--index"), bad});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.outLines().contains(
        bad + QStringLiteral(":4: error: 繰り返しが二つあります（一つ目は 2 行目）。[新着一覧] は"
                             "一つだけにします。")))
        << run.out.toStdString();

    // Bad usage: 2, nothing written.
    run = runBuild({QStringLiteral("--index"), bad, QStringLiteral("--out"), list,
                    QStringLiteral("--feed"), dir.path(QStringLiteral("feed.xml"))});
    // --feed without --site-url is a usage error: exit 2, and the list is still absent.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("--site-url"))) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(list));
}

// The transports live in a module the program loads when it first publishes.
// Without it, publishing fails and says why; with it, the same run gets as far
// as the server (here none listens).
TEST(FolvaneBuildPublishModule, WithoutTheModulePublishingSaysSoAndStops)
{
    TempDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.path(QStringLiteral("site"))));
    ASSERT_TRUE(QDir().mkpath(dir.path(QStringLiteral("alone"))));
    const QString page = dir.write(QStringLiteral("site/index.html"), "<p>a</p>");
    SiteSettings::Site site;
    site.name = QStringLiteral("diary");
    site.localFolder = dir.path(QStringLiteral("site"));
    site.host = QStringLiteral("127.0.0.1");
    site.port = 1;
    site.user = QStringLiteral("writer");
    site.remoteFolder = QStringLiteral("/www");
    ASSERT_TRUE(
        SiteSettings::SiteStore(dir.path(QStringLiteral("config/folvane/sites"))).write(site));
    // The program alone in a folder, without its module beside it.
    const QString alone = dir.path(QStringLiteral("alone/folvane-build"));
    // A copy of the program in a folder of its own, with nothing beside it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(FOLVANE_BUILD_EXECUTABLE), alone));

    const auto publish = [&](const QString& program) {
        QProcess process;
        // Both runs get the environment PublishChildEnvironment builds for the test folder.
        process.setProcessEnvironment(PublishChildEnvironment(dir));
        process.start(program, {QStringLiteral("--publish"), page});
        // Standard input is closed, so the child sees end of input instead of waiting on it.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        return std::pair{process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
    };
    const QString missing = QStringLiteral("公開のためのモジュールを読み込めません");

    // The lone copy cannot load the module and fails with that message.
    const auto [aloneExit, aloneErr] = publish(alone);
    EXPECT_EQ(aloneExit, 1);
    EXPECT_TRUE(aloneErr.contains(missing)) << aloneErr.toStdString();

    // The built program in its own folder loads the module and fails later, at the connection,
    // with a different message.
    const auto [builtExit, builtErr] = publish(QStringLiteral(FOLVANE_BUILD_EXECUTABLE));
    EXPECT_EQ(builtExit, 1);
    EXPECT_FALSE(builtErr.isEmpty());
    EXPECT_FALSE(builtErr.contains(missing)) << builtErr.toStdString();
}
