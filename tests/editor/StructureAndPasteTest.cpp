// Lists, headings, quotes and indents from the editing commands; pasting
// through the real clipboard: HTML cleaned down to its structure, plain text
// as paragraphs and line breaks.
#include "EditorTest.h"

#include "page/basTransformHTML.h"
#include "tests/page/BlockFragmentCases.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace EditorHarness;

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Reads a clipboard sample as UTF-8 from the fixtures directory; a file that cannot be opened
// gives an empty string, which the paste test rejects.
QString fixture(const char* name)
{
    QFile file(QStringLiteral(FOLVANE_FIXTURES_DIR "/clipboard/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void putOnClipboard(const QString& html, const QString& text)
{
    // The clipboard takes ownership of the mime data. A null html or text leaves that format off,
    // so a test can offer either format alone or both.
    auto* mime = new QMimeData;
    if (!text.isNull())
        mime->setText(text);
    if (!html.isNull())
        mime->setHtml(html);
    QGuiApplication::clipboard()->setMimeData(mime);
}

// --- Structure ---------------------------------------------------------------

struct StructureCase {
    // Each row sets document, puts the caret after select, runs commands in order with their
    // arguments and expects body as the result.
    std::string name;
    friend void PrintTo(const StructureCase& c, std::ostream* os) { *os << c.name; }
    const char* document;
    const char* select;                        // text the caret goes after
    std::vector<std::pair<int, int>> commands; // command number and argument
    QString body;
};

class StructureCommands : public EditorTableTest<StructureCase> {};

TEST_P(StructureCommands, GiveTheBlocks)
{
    editor().setDocumentHTML(QString::fromUtf8(GetParam().document));
    focusEditor(editor());
    placeCaretAfter(editor(), QString::fromUtf8(GetParam().select));
    // before is taken after the caret is placed, so it is exactly the document the commands start
    // from.
    const QString before = editor().DocumentHTML();
    for (const auto& [command, argument] : GetParam().commands)
        editor().ExecCommand(command, argument);
    const QString after = editor().DocumentHTML();
    EXPECT_EQ(bodyOf(after), GetParam().body);
    // Nothing but the blocks changes: the same text in the same order.
    const auto text = [](QString html) {
        // Tags and all whitespace are removed, leaving only the characters; blocks may change, but
        // no text may be lost, added or reordered.
        return html.remove(QRegularExpression(QStringLiteral("<[^>]*>|\\s")));
    };
    EXPECT_EQ(text(after), text(before));
}

// In these rows SETBLOCKFMT with argument n gives H n, and the same level again turns the block
// back into a paragraph. ORDERLIST run twice also gives back P. INDENT followed by OUTDENT on a
// plain paragraph leaves it as it was.
INSTANTIATE_TEST_SUITE_P(
    Commands, StructureCommands,
    ::testing::Values(StructureCase{"BulletList",
                                    "<p>a</p><p>b</p>",
                                    "a",
                                    {{DECMD_UNORDERLIST, 0}},
                                    CRLF + "<UL>" + CRLF + "<LI>a</LI></UL>" + CRLF + "<P>b</P>"},
                      StructureCase{"NumberedListAndBackToAParagraph",
                                    "<p>a</p>",
                                    "a",
                                    {{DECMD_ORDERLIST, 0}, {DECMD_ORDERLIST, 0}},
                                    CRLF + "<P>a</P>"},
                      StructureCase{"IndentNestsAListItem",
                                    "<ul><li>a</li><li>b</li></ul>",
                                    "b",
                                    {{DECMD_INDENT, 0}},
                                    CRLF + "<UL>" + CRLF + "<LI>a" + CRLF + "<UL>" + CRLF +
                                        "<LI>b</LI></UL></LI></UL>"},
                      StructureCase{"IndentOutsideAListDoesNothing",
                                    "<p>a</p>",
                                    "a",
                                    {{DECMD_INDENT, 0}, {DECMD_OUTDENT, 0}},
                                    CRLF + "<P>a</P>"},
                      StructureCase{"HeadingsAndBackToAParagraph",
                                    "<p>見出し</p><p>本文</p>",
                                    "見出し",
                                    {{DECMD_SETBLOCKFMT, 2}, {DECMD_SETBLOCKFMT, 3}},
                                    CRLF + "<H3>見出し</H3>" + CRLF + "<P>本文</P>"},
                      StructureCase{"SameHeadingAgainIsAParagraph",
                                    "<h1>見出し</h1>",
                                    "見出し",
                                    {{DECMD_SETBLOCKFMT, 1}},
                                    CRLF + "<P>見出し</P>"},
                      StructureCase{"BlockQuote",
                                    "<p>a</p><p>引用</p>",
                                    "引用",
                                    {{DECMD_BLOCKQUOTE, 0}},
                                    CRLF + "<P>a</P>" + CRLF + "<BLOCKQUOTE>引用</BLOCKQUOTE>"}),
    CaseName());

// The fragments of a page with blocks, as the HTML source editor hands them
// to the editor, come back from it unchanged; the editor writes the bodies
// they were cut from. Line ends are compared as "\n": inside text the
// editor keeps a line end as the parser gives it.
class BlockFragmentsInTheEditor : public EditorTest {};

TEST_F(BlockFragmentsInTheEditor, ComeBackUnchanged)
{
    // Only CRLF pairs become "\n"; a lone "\r" or "\n" is left as it is.
    const auto lines = [](QString text) { return text.replace(CRLF, QStringLiteral("\n")); };
    for (const BlockCase& c : kBlockCases) {
        // Rows whose editorForm is not set are not run through the editor.
        if (!c.editorForm)
            continue;
        SCOPED_TRACE(c.name);
        // The fragment goes through AddHTMLTag before the set. bodyOf of the written document must
        // give the row's body, and ExtractBODYSource of it must give the fragment back.
        editor().setDocumentHTML(basTransformHTML::AddHTMLTag(c.fragment));
        const QString document = editor().DocumentHTML();
        EXPECT_EQ(lines(bodyOf(document)), lines(c.body));
        EXPECT_EQ(lines(basTransformHTML::ExtractBODYSource(document)), lines(c.fragment));
    }
}

// --- Paste -------------------------------------------------------------------

struct PasteCase {
    std::string name;
    friend void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }
    const char* fixture;
    QString body;
    // The count that pastedPicturesDropped must report; 0 means that the signal must not fire at
    // all.
    int droppedPictures;
};

class PastedHtml : public EditorTableTest<PasteCase> {};

TEST_P(PastedHtml, KeepsTheStructureOnly)
{
    // Starting from an empty document, the expected body is the pasted content alone.
    editor().setDocumentHTML(QString());
    focusEditor(editor());
    const QString html = fixture(GetParam().fixture);
    ASSERT_FALSE(html.isEmpty());
    // Both HTML and a plain form are offered; the expected bodies show that the HTML form is the
    // one used.
    putOnClipboard(html, QStringLiteral("plain form"));
    QSignalSpy dropped(&editor(), &RichTextEditor::pastedPicturesDropped);
    editor().ExecCommand(DECMD_PASTE);
    EXPECT_EQ(bodyOf(editor().DocumentHTML()), GetParam().body);
    // The first argument of the first emission must equal the row's count; with no pictures the
    // loop runs briefly and no emission may appear.
    if (GetParam().droppedPictures > 0) {
        ASSERT_TRUE(waitUntil([&] { return !dropped.isEmpty(); }, 5000));
        EXPECT_EQ(dropped.first().first().toInt(), GetParam().droppedPictures);
    } else {
        pump(100);
        EXPECT_TRUE(dropped.isEmpty());
    }
}

// Across these fixtures the bodies keep only headings, paragraphs, B, I, U, BR, links with href,
// lists and tables, where colspan is the only attribute left.
INSTANTIATE_TEST_SUITE_P(
    Clipboards, PastedHtml,
    ::testing::Values(
        PasteCase{"WordProcessor", "writer.html",
                  CRLF + "<H2>春の記事</H2>" + CRLF +
                      "<P>春はあけぼの。やうやう白くなりゆく山ぎは、<B>少し</"
                      "B>あかりて、紫だちたる雲の細くたなびきたる。</P>" +
                      CRLF +
                      "<P><I>Italic</I> and <U>underlined</U> words<BR>second line with <A "
                      "href=\"https://example.org/spring\">a link</A></P>" +
                      CRLF + "<UL>" + CRLF + "<LI>項目一</LI>" + CRLF + "<LI>項目二</LI></UL>",
                  1},
        PasteCase{"Browser", "browser.html",
                  CRLF + "<H3>東京の天気</H3>" + CRLF +
                      "<P>今日は<B>晴れ</B>のちくもり。<A "
                      "href=\"https://weather.example.jp/tokyo\">詳しくは</A> こちら</P>" +
                      CRLF + "<OL>" + CRLF + "<LI>朝は<I>冷える</I></LI>" + CRLF +
                      "<LI>午後は<B>暖かい</B></LI></OL>" + CRLF + "<P>風<BR>弱い</P>",
                  2},
        PasteCase{"Spreadsheet", "spreadsheet.html",
                  CRLF + "<TABLE>" + CRLF + "<TBODY>" + CRLF + "<TR>" + CRLF + "<TD>品名</TD>" +
                      CRLF + "<TD>価格</TD></TR>" + CRLF + "<TR>" + CRLF + "<TD>りんご</TD>" +
                      CRLF + "<TD>1,200</TD></TR>" + CRLF + "<TR>" + CRLF +
                      "<TD colspan=\"2\">合計は 別表</TD></TR></TBODY></TABLE>",
                  0}),
    CaseName());

struct PlainCase {
    std::string name;
    friend void PrintTo(const PlainCase& c, std::ostream* os) { *os << c.name; }
    QString text;
    QString body;
};

class PastedPlainText : public EditorTableTest<PlainCase> {};

// The text goes after "a" of the paragraph "ab"; the clipboard's HTML is
// not used.
TEST_P(PastedPlainText, MakesParagraphsAtBlankLines)
{
    editor().setDocumentHTML(QStringLiteral("<p>ab</p>"));
    focusEditor(editor());
    placeCaretAfter(editor(), QStringLiteral("a"));
    putOnClipboard(QStringLiteral("<b>formatted</b>"), GetParam().text);
    // DECMD_PASTEPLAIN takes only the text format, so the HTML <b>formatted</b> never appears in
    // any row's body.
    editor().ExecCommand(DECMD_PASTEPLAIN);
    EXPECT_EQ(bodyOf(editor().DocumentHTML()), GetParam().body);
}

// The rows trace the text rules. A single line end becomes a BR. One or more blank lines,
// including lines of only spaces, tabs or U+3000, start a new paragraph. The first part joins "a"
// and the last part joins "b". Leading and trailing line ends are dropped, and text made only of
// line ends inserts nothing. Text is escaped, as x<y> shows.
INSTANTIATE_TEST_SUITE_P(
    Texts, PastedPlainText,
    ::testing::Values(
        PlainCase{"OneLine", QStringLiteral("x<y>"), CRLF + "<P>ax&lt;y&gt;b</P>"},
        PlainCase{"LineBreakStays", QStringLiteral("一\n二"), CRLF + "<P>a一<BR>二b</P>"},
        PlainCase{"BlankLinesSeparateParagraphs",
                  QStringLiteral("\r\n一\r\n\r\n\r\n二\r\n三\r\n\r\n"),
                  CRLF + "<P>a一</P>" + CRLF + "<P>二<BR>三b</P>"},
        PlainCase{"BlankLinesOfSpaces", QStringLiteral("一\n \t\n\u3000\n二"),
                  CRLF + "<P>a一</P>" + CRLF + "<P>二b</P>"},
        PlainCase{"NothingButLineEnds", QStringLiteral("\n\n\n"), CRLF + "<P>ab</P>"}),
    CaseName());

} // namespace
