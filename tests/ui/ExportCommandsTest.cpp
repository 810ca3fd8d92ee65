// The text and CSV exports of the File menu, run on the real main window with
// its real editors.
#include "CommandWindowFixture.h"

#include "platform/editor/RichTextEditor.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>

namespace {

// Each filter is a run of description|pattern pairs. The tests compare it character for character
// with the filter in the dialog request, so its wording, full-width characters included, must
// match what the command sends.
const QString kTextFilter =
    QStringLiteral("テキストファイル(*.txt)|*.txt|すべてのファイル(*.*)|*.*");
const QString kCsvFilter = QStringLiteral("CSVファイル(*.csv)|*.csv|すべてのファイル(*.*)|*.*");
const QString kExportError = QStringLiteral("書き出し中にエラーが発生しました。");

// One row per export command, so that the failure, replace, cancel and Unicode tests run the same
// steps for text and CSV. name labels the SCOPED_TRACE output, and fileName is a bare name that
// each test joins onto the temporary folder or a subfolder.
struct ExportCase {
    const char* name;
    MainCommand command;
    const char* fileName;
    QString filter;
};

// The order matters: ExportCommandsUnwritable builds its cases from kExports[0] as the text export
// and kExports[1] as the CSV export.
const ExportCase kExports[] = {
    {"Text", MainCommand::mnuExportToText, "article.txt", kTextFilter},
    {"Csv", MainCommand::mnuExportToCSV, "article.csv", kCsvFilter},
};

// Expected output is read as raw bytes from the ui fixtures folder and compared exactly. The
// fixture files therefore fix the encoding and the CRLF line endings as well as the text.
QByteArray fixture(const char* name)
{
    return TempDir::read(QStringLiteral(FOLVANE_FIXTURES_DIR "/ui/") + QLatin1String(name));
}

// Both exports go through the same save dialog name, kind and flags, so only the proposed name and
// the filter vary. proposed is empty before any export and afterwards holds the last chosen export
// path, whatever its extension.
void expectExportRequest(const FileDialogRequest& request, const QString& proposed,
                         const QString& filter)
{
    EXPECT_EQ(request.dialog, QStringLiteral("cdlOpenProject"));
    EXPECT_EQ(request.kind, FileDialogKind::Save);
    EXPECT_EQ(request.flags, 6);
    EXPECT_EQ(request.fileName, proposed);
    EXPECT_EQ(request.filter, filter);
    EXPECT_FALSE(request.firstFilterListsPrograms);
}

class ExportCommands : public CommandWindowTest {
protected:
    // startUp runs first so that window exists. Every article text and all three HTML parts are
    // then filled with known content, which the byte-exact fixtures depend on. The subtitle holds
    // a comma, so the CSV fixture covers a field that contains the separator.
    ExportCommands()
    {
        startUp();
        vars.document.strProjectName = QStringLiteral("試験プロジェクト");
        window->setText(ArticleText::Title, QStringLiteral("題名"));
        window->setText(ArticleText::SubTitle, QStringLiteral("副題, カンマ入り"));
        window->setText(ArticleText::Date, QStringLiteral("2003年4月1日"));
        window->setText(ArticleText::DateUpdated, QStringLiteral("2003/04/02"));
        window->setText(ArticleText::WrittenBy, QStringLiteral("山田"));
        window->setDocumentHTML(ArticlePart::Header,
                                QStringLiteral("<HTML><BODY><P>ヘッダーの文</P></BODY></HTML>"));
        window->setDocumentHTML(ArticlePart::Body,
                                QStringLiteral("<HTML><BODY><P>一段落目です。</P>"
                                               "<P>二段落目、①と～。</P><P>三段落目</P>"
                                               "</BODY></HTML>"));
        window->setDocumentHTML(ArticlePart::Footer,
                                QStringLiteral("<HTML><BODY><P>フッター</P></BODY></HTML>"));
        // The setters above leave the window marked modified. Clearing the flag here means any
        // later blnModified check only sees what the export itself did. Editor 2 is made active so
        // that tests can tell an export that ran (active editor becomes 0) from one that stopped
        // early (it stays 2).
        window->setModified(false);
        // An editor was active before the export.
        window->setActiveEditor(2);
    }
};

// The three body paragraphs come back in strBodyText joined by CRLF, so three paragraphs give two
// separators. The clipboard check shows that the export leaves the clipboard holding the last part
// it read.
TEST_F(ExportCommands, TextExportWritesTheArticleInCodePage932WithCrLf)
{
    const QString target = dir.path(QStringLiteral("article.txt"));
    // The scripted dialog answers the next file request with this path. It has to be queued before
    // trigger, because the command asks for the file synchronously.
    dialogs.choose(target);
    trigger(MainCommand::mnuExportToText);

    ASSERT_EQ(dialogs.requests.size(), 1);
    // No export has happened yet, so the dialog is offered an empty file name rather than a
    // remembered one.
    expectExportRequest(dialogs.requests[0], QString(), kTextFilter);
    EXPECT_EQ(TempDir::read(target), fixture("export-paragraphs.txt"));
    EXPECT_EQ(vars.strExportPath, target);
    EXPECT_EQ(vars.strBodyText, QStringLiteral("一段落目です。\r\n二段落目、①と～。\r\n三段落目"));
    EXPECT_EQ(statusText(), QStringLiteral("書き出し完了"));
    EXPECT_TRUE(messages.calls.isEmpty());
    EXPECT_EQ(vars.lngActiveEditor, 0) << "the export leaves no editor active";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("フッター"))
        << "the footer was copied last";
    EXPECT_FALSE(vars.blnModified);
}

// The proposed name is strExportPath, which is shared by both commands. The CSV request therefore
// proposes first.txt, extension and all, and the text request after it proposes article.csv. In
// the CSV export the body paragraphs are joined by single spaces instead of CRLF.
TEST_F(ExportCommands, CsvExportProposesThePreviousExportAndJoinsParagraphsWithSpaces)
{
    const QString textTarget = dir.path(QStringLiteral("first.txt"));
    dialogs.choose(textTarget);
    trigger(MainCommand::mnuExportToText);

    const QString csvTarget = dir.path(QStringLiteral("article.csv"));
    dialogs.choose(csvTarget);
    trigger(MainCommand::mnuExportToCSV);

    ASSERT_EQ(dialogs.requests.size(), 2);
    expectExportRequest(dialogs.requests[1], textTarget, kCsvFilter);
    EXPECT_EQ(TempDir::read(csvTarget), fixture("export-paragraphs.csv"));
    EXPECT_EQ(vars.strBodyText, QStringLiteral("一段落目です。 二段落目、①と～。 三段落目"));
    EXPECT_EQ(statusText(), QStringLiteral("書き出し完了"));

    // And back: the text export proposes the CSV file, extension included.
    dialogs.cancel();
    // A cancelled request still shows which name was proposed, and it leaves strExportPath at the
    // CSV target.
    trigger(MainCommand::mnuExportToText);
    ASSERT_EQ(dialogs.requests.size(), 3);
    expectExportRequest(dialogs.requests[2], csvTarget, kTextFilter);
    EXPECT_EQ(vars.strExportPath, csvTarget);
    EXPECT_TRUE(messages.calls.isEmpty());
    EXPECT_FALSE(vars.blnModified);
}

// A target inside a folder that does not exist makes the write fail. The expected result is one
// information box with an OK button and the error status, while strExportPath already holds the
// failed target. messages.calls is cleared each round so that the count covers one command only.
TEST_F(ExportCommands, AnUnwritableTargetReportsTheErrorAndKeepsTheChosenName)
{
    for (const ExportCase& c : kExports) {
        SCOPED_TRACE(c.name);
        messages.calls.clear();
        const QString target =
            dir.path(QStringLiteral("missing-folder/") + QLatin1String(c.fileName));
        dialogs.choose(target);
        messages.answer(MessageAnswer::OK);
        trigger(c.command);

        EXPECT_EQ(statusText(), QStringLiteral("書き出しエラー"));
        ASSERT_EQ(messages.calls.size(), 1);
        EXPECT_EQ(messages.calls[0].text, kExportError);
        EXPECT_EQ(messages.calls[0].icon, MessageIcon::Information);
        EXPECT_EQ(messages.calls[0].buttons, MessageButtons::OK);
        EXPECT_EQ(vars.strExportPath, target);
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

TEST_F(ExportCommands, AnExistingFileIsReplacedWhole)
{
    for (const ExportCase& c : kExports) {
        SCOPED_TRACE(c.name);
        const QString target =
            dir.write(QLatin1String(c.fileName),
                      QByteArray("an older and much longer file\r\n").repeated(100));
        dialogs.choose(target);
        trigger(c.command);
        EXPECT_EQ(TempDir::read(target),
                  fixture(c.command == MainCommand::mnuExportToText ? "export-paragraphs.txt"
                                                                    : "export-paragraphs.csv"));
    }
}

// Four requests in total: two commands, each answered once by cancel and once by an empty name.
// Both answers must stop the command before it touches strExportPath, strBodyText, the active
// editor or the status bar. earlier.txt is only a remembered name, so it must still not exist at
// the end.
TEST_F(ExportCommands, CancelOrAnEmptyNameWritesNothingAndKeepsThePath)
{
    vars.strExportPath = dir.path(QStringLiteral("earlier.txt"));
    vars.strBodyText = QStringLiteral("前回の本文");
    for (const ExportCase& c : kExports) {
        SCOPED_TRACE(c.name);
        for (const bool cancel : {true, false}) {
            if (cancel)
                dialogs.cancel();
            else
                dialogs.choose(QString());
            trigger(c.command);
            EXPECT_EQ(vars.strExportPath, dir.path(QStringLiteral("earlier.txt")));
            EXPECT_EQ(vars.strBodyText, QStringLiteral("前回の本文"));
            EXPECT_EQ(vars.lngActiveEditor, 2);
            EXPECT_TRUE(statusText().isEmpty());
        }
    }
    EXPECT_EQ(dialogs.requests.size(), 4);
    EXPECT_TRUE(messages.calls.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.path(QStringLiteral("earlier.txt"))));
}

// Replaces the title and body with characters that have no code page 932 form. These are emoji,
// supplementary-plane ideographs, an ideograph followed by a variation selector, and accented
// Latin letters. This forces the encoding question.
class ExportCommandsUnwritable : public ExportCommands {
protected:
    ExportCommandsUnwritable()
    {
        window->setText(ArticleText::Title, QStringLiteral("題名😀"));
        window->setDocumentHTML(ArticlePart::Body,
                                QStringLiteral("<HTML><BODY><P>𠮷と🍣</P>"
                                               "<P>葛\U000E0100 é ü ñ</P></BODY></HTML>"));
        window->setModified(false);
    }
};

// The question lists at most five characters, each with its output line and code point, and then a
// note that there are more. Here ü and ñ are left out. Line numbers follow each format's layout:
// 5, 23 and 24 in the text file, 2 and 8 in the CSV. After Yes, only the CSV file starts with a
// UTF-8 byte order mark.
TEST_F(ExportCommandsUnwritable, NamesTheCharactersAndWritesUtf8WhenAsked)
{
    const struct {
        ExportCase exportCase;
        QString question;
        QByteArray start;
    } cases[] = {
        {kExports[0],
         QStringLiteral("次の文字はShift_JISで書き出せません。\n\n"
                        "5行目: 😀 (U+1F600)\n23行目: 𠮷 (U+20BB7)\n23行目: 🍣 (U+1F363)\n"
                        "24行目: 葛\U000E0100 (U+E0100)\n24行目: é (U+00E9)\nほかにもあります。\n\n"
                        "UTF-8で書き出しますか？\n「いいえ」を選ぶと書き出しを中止します。"),
         QByteArray()},
        {kExports[1],
         QStringLiteral("次の文字はShift_JISで書き出せません。\n\n"
                        "2行目: 😀 (U+1F600)\n8行目: 𠮷 (U+20BB7)\n8行目: 🍣 (U+1F363)\n"
                        "8行目: 葛\U000E0100 (U+E0100)\n8行目: é (U+00E9)\nほかにもあります。\n\n"
                        "UTF-8で書き出しますか？\n「いいえ」を選ぶと書き出しを中止します。"),
         QByteArray("\xEF\xBB\xBF")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exportCase.name);
        messages.calls.clear();
        const QString target = dir.path(QLatin1String(c.exportCase.fileName));
        dialogs.choose(target);
        messages.answer(MessageAnswer::Yes);
        trigger(c.exportCase.command);

        ASSERT_EQ(messages.calls.size(), 1);
        EXPECT_EQ(messages.calls[0].text, c.question);
        EXPECT_EQ(messages.calls[0].icon, MessageIcon::Question);
        EXPECT_EQ(messages.calls[0].buttons, MessageButtons::YesNo);
        EXPECT_EQ(messages.calls[0].title, QStringLiteral("Folvane"));

        const QByteArray bytes = TempDir::read(target);
        ASSERT_TRUE(bytes.startsWith(c.start));
        // The BOM is skipped before decoding. fromUtf8 replaces bytes that are not valid UTF-8, so
        // re-encoding gives back the same bytes only if the file was valid.
        const QString text = QString::fromUtf8(bytes.sliced(c.start.size()));
        EXPECT_EQ(text.toUtf8(), bytes.sliced(c.start.size())) << "valid UTF-8";
        EXPECT_FALSE(text.startsWith(QChar(0xFEFF)));
        EXPECT_TRUE(text.contains(QStringLiteral("題名😀\r\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("𠮷と🍣")));
        EXPECT_TRUE(text.contains(QStringLiteral("葛\U000E0100 é ü ñ")));
        // The CRLF counts, 27 in the text layout and 9 in the CSV, fix how many lines each format
        // writes.
        EXPECT_EQ(text.count(QStringLiteral("\r\n")), c.start.isEmpty() ? 27 : 9);
        EXPECT_FALSE(text.contains(u'?'));
        EXPECT_EQ(statusText(), QStringLiteral("書き出し完了"));
    }
}

// No and Cancel both stop the export. A new target must not be created, and an existing file must
// keep its bytes. Each pass asks the question twice and shows no error. strExportPath is still
// updated to the declined target, and the status stays empty because it is reset at the start of
// each pass.
TEST_F(ExportCommandsUnwritable, DecliningWritesNothingAndKeepsAnOlderFile)
{
    for (const ExportCase& c : kExports) {
        for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Cancel}) {
            SCOPED_TRACE(c.name);
            messages.calls.clear();
            window->setStatusText(QString());
            const QString missing = dir.path(QStringLiteral("new-") + QLatin1String(c.fileName));
            dialogs.choose(missing);
            messages.answer(answer);
            trigger(c.command);
            EXPECT_FALSE(QFileInfo::exists(missing));

            const QString older = dir.write(QLatin1String(c.fileName), "older\r\n");
            dialogs.choose(older);
            messages.answer(answer);
            trigger(c.command);
            EXPECT_EQ(TempDir::read(older), QByteArray("older\r\n"));

            ASSERT_EQ(messages.calls.size(), 2) << "the question only, no error";
            EXPECT_EQ(messages.calls[1].buttons, MessageButtons::YesNo);
            EXPECT_TRUE(statusText().isEmpty());
            EXPECT_EQ(vars.strExportPath, older);
        }
    }
}

// These characters have a code page 932 form, so both exports write them without a question. pairs
// holds the bytes the title must become followed by CRLF. In the CSV output those bytes follow a
// comma, and the footer's range text must be written the same way.
TEST_F(ExportCommands, BestFitPairsAreWrittenInCodePage932WithoutAQuestion)
{
    window->setText(ArticleText::Title,
                    QStringLiteral("\u301C\u2212\u2016\u2014\u00A2\u00A3\u00AC"));
    window->setDocumentHTML(ArticlePart::Footer,
                            QStringLiteral("<HTML><BODY><P>9\u301C17時</P></BODY></HTML>"));
    const QByteArray pairs = "\x81\x60\x81\x7C\x81\x61\x81\x5C\x81\x91\x81\x92\x81\xCA\r\n";
    for (const ExportCase& c : kExports) {
        SCOPED_TRACE(c.name);
        const QString target = dir.path(QLatin1String(c.fileName));
        dialogs.choose(target);
        trigger(c.command);
        const QByteArray bytes = TempDir::read(target);
        EXPECT_TRUE(bytes.contains(
            QByteArray((c.command == MainCommand::mnuExportToText ? "" : ",") + pairs)));
        EXPECT_TRUE(bytes.contains("9\x81\x60"
                                   "17\x8E\x9E"));
        EXPECT_EQ(statusText(), QStringLiteral("書き出し完了"));
    }
    EXPECT_TRUE(messages.calls.isEmpty());
}

} // namespace
