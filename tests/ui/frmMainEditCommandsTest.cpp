// The editing commands of the main window: the formatting toolbar, the
// font-size and colour lists, the Edit menu with its HTML editor submenu.
#include "MainWindowFixture.h"

#include "tests/editor/EditorHarness.h"

#include "ui/frmMain/ArticleTabStrip.h"
#include "ui/frmMain/AuthorComboBox.h"
#include "ui/frmMain/ImagePanel.h"
#include "ui/frmMain/MainStatusBar.h"

#include "platform/Dates.h"
#include "platform/editor/FindDialog.h"
#include "platform/editor/RichTextEditor.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QToolButton>

#include <array>
#include <map>
#include <optional>

using namespace EditorHarness;

namespace {

// The expected bodies put a CRLF before each block element, as the editor's `DocumentHTML` output
// does.
const QString CRLF = QStringLiteral("\r\n");
// The texts below are compared in full with what the window asked its message box to show.
const QString kActivateEditor = QStringLiteral("HTMLエディタをアクティブにしてください。");
const QString kClearDocument = QStringLiteral("現在の文書をすべて消去しますか？");
const QString kClearFontInfo = QStringLiteral("選択中のフォント情報をクリアしますか？");

// Returns an empty string when the clipboard has no data, so a cleared clipboard compares equal to
// `QString()`.
QString clipboardText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data ? data->text() : QString();
}

// What a message box was asked to show, title included.
struct Shown {
    QString text;
    MessageIcon icon;
    MessageButtons buttons;
    // The messages below leave the title unset, so they expect this default.
    QString title = QStringLiteral("Folvane");
    friend bool operator==(const Shown&, const Shown&) = default;
    // Lets gtest print a readable `Shown` when a comparison of message lists fails.
    friend void PrintTo(const Shown& s, std::ostream* os)
    {
        *os << s.text.toStdString() << " icon " << int(s.icon) << " buttons " << int(s.buttons)
            << " title " << s.title.toStdString();
    }
};

const Shown kActivateNotice{kActivateEditor, MessageIcon::Information, MessageButtons::OK};
const Shown kClearFontInfoQuestion{kClearFontInfo, MessageIcon::Question, MessageButtons::YesNo};
const Shown kClearDocumentQuestion{kClearDocument, MessageIcon::Question, MessageButtons::YesNo};

class EditCommands : public MainWindowTest {
protected:
    // Copies the recorded message-box calls in order, so comparing vectors checks the count, the
    // order and every field at once.
    std::vector<Shown> shownMessages() const
    {
        std::vector<Shown> shown;
        for (const ScriptedMessageBoxes::Call& c : messages.calls)
            shown.push_back({c.text, c.icon, c.buttons, c.title});
        return shown;
    }

    // Fires the window's `QAction` the same way its menu item or toolbar would.
    void trigger(MainCommand command) { window->action(command)->trigger(); }

    // Editor n is at index n - 1: header, body, footer.
    std::array<QString, 3> documents() const
    {
        return {window->editor(1)->DocumentHTML(), window->editor(2)->DocumentHTML(),
                window->editor(3)->DocumentHTML()};
    }

    void loadAll(const QString& html)
    {
        for (int n = 1; n <= 3; ++n)
            window->editor(n)->setDocumentHTML(html);
    }

    void selectInAll(const QString& text)
    {
        for (int n = 1; n <= 3; ++n)
            selectText(*window->editor(n), text);
    }

    // Chooses an entry of a list the way the user does: from the open list.
    static void chooseFromList(QComboBox* combo, int index)
    {
        // Confirming an entry of the open list with Return activates it as a user's choice does.
        // Calling `setCurrentIndex` on the combo itself would not emit `activated`.
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        list->setCurrentIndex(list->model()->index(index, 0));
        QTest::keyClick(list, Qt::Key_Return);
    }

    void activateWindow()
    {
        // The window must be shown and active before focus-dependent steps, since focus moves only
        // within an active window.
        shown();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
};

// --- Which editor each group of commands acts on -----------------------------

enum class State {
    NoEditor,         // after the preparation: header shown and referenced, none active
    Body,             // the body tab selected
    PictureAfterBody, // the body tab, then a picture tab: the body stays referenced
};

enum class Command { BoldButton, FontSizeList, ColourList, Undo, ClearFontInfo };

struct GroupCase {
    const char* name;
    State state;
    Command command;
    // When this is 0, all three documents must stay as they were.
    int actedOn; // 1 to 3, or 0 when no document may change
    std::vector<Shown> messages;
    std::optional<MessageAnswer> answer; // to the one message shown
    const char* present;                 // in the changed document afterwards
    const char* absent;                  // no longer in it
};

class CommandGroup : public EditCommands, public ::testing::WithParamInterface<GroupCase> {};

// Each case builds one editor state, runs one command and checks that only the editor chosen by
// that command's group changed, with exactly the expected messages.
TEST_P(CommandGroup, ActsOnTheEditorItsGroupChooses)
{
    const GroupCase& c = GetParam();
    // Showing the window moves the focus; the preparation comes after.
    activateWindow();
    // Every editor has "def" underlined, with the underline to undo; the
    // preparation then leaves the header referenced and none active.
    loadAll(QStringLiteral("<p>abc def ghi</p>"));
    // Each editor gets an underline on "def", so undo and "clear font information" have something
    // to remove. The signal may already have fired by the time of the check, so the count is
    // tested before waiting.
    for (int n = 1; n <= 3; ++n) {
        RichTextEditor* e = window->editor(n);
        QSignalSpy changed(e, &RichTextEditor::commandChanged);
        selectText(*e, QStringLiteral("def"));
        e->ExecCommand(DECMD_UNDERLINE);
        ASSERT_TRUE(changed.count() > 0 || changed.wait(5000));
    }
    prepared();
    // Every editor gets the same selection, so whichever editor a command reaches has "def" to
    // format.
    selectInAll(QStringLiteral("def"));
    // Tab 1 is the body. Moving on to tab 3, a picture tab, clears the active editor but leaves
    // the body referenced.
    if (c.state != State::NoEditor)
        window->tabArticle()->setCurrentIndex(1);
    if (c.state == State::PictureAfterBody)
        window->tabArticle()->setCurrentIndex(3);
    // Only the body state leaves an active editor; after the picture tab, `lngActiveEditor` is
    // back to 0.
    ASSERT_EQ(vars.lngActiveEditor, c.state == State::Body ? 2 : 0);
    const std::array<QString, 3> before = documents();
    // The answer is queued before the command, so the scripted message box returns it to the
    // command's question.
    if (c.answer)
        messages.answer(*c.answer);

    switch (c.command) {
    case Command::BoldButton:
        // The first toolbar button is bold (case "1_Bold" uses place 1).
        QTest::mouseClick(window->editorToolbarButtons().at(0).button, Qt::LeftButton);
        break;
    case Command::FontSizeList:
        // The cases expect entry 5 of the size list to give `size="5"`, and entry 9 of the colour
        // list to give `color="#ff0000"`.
        chooseFromList(window->cmbFontSize(), 5);
        break;
    case Command::ColourList:
        chooseFromList(window->icbForeColor(), 9);
        break;
    case Command::Undo:
        trigger(MainCommand::mnuUndo);
        break;
    case Command::ClearFontInfo:
        trigger(MainCommand::mnuClearFontInfo);
        break;
    }

    EXPECT_EQ(shownMessages(), c.messages);
    const std::array<QString, 3> after = documents();
    // Editors not acted on must be byte-for-byte unchanged. The one acted on must differ, and then
    // contain `present` and lack `absent`; an empty marker skips its check.
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        if (n != c.actedOn) {
            EXPECT_EQ(after.at(std::size_t(n - 1)), before.at(std::size_t(n - 1)));
            continue;
        }
        const QString& changed = after.at(std::size_t(n - 1));
        EXPECT_NE(changed, before.at(std::size_t(n - 1)));
        if (*c.present) {
            EXPECT_TRUE(changed.contains(QString::fromUtf8(c.present))) << changed.toStdString();
        }
        if (*c.absent) {
            EXPECT_FALSE(changed.contains(QString::fromUtf8(c.absent))) << changed.toStdString();
        }
    }
}

// Bold and font size act on the referenced editor even when none is active. Colour needs an active
// editor but stays silent without one. Undo and "clear font information" also need an active
// editor and show the activation notice when there is none. "Clear font information" further asks
// first, and only Yes removes the underline.
INSTANTIATE_TEST_SUITE_P(
    Groups, CommandGroup,
    ::testing::Values(
        // By reference, without any check.
        GroupCase{"Bold_NoEditor_ActsOnTheShownHeader",
                  State::NoEditor,
                  Command::BoldButton,
                  1,
                  {},
                  std::nullopt,
                  "<B>",
                  ""},
        GroupCase{"Bold_Body", State::Body, Command::BoldButton, 2, {}, std::nullopt, "<B>", ""},
        GroupCase{"Bold_PictureTab_ActsOnTheHiddenBody",
                  State::PictureAfterBody,
                  Command::BoldButton,
                  2,
                  {},
                  std::nullopt,
                  "<B>",
                  ""},
        GroupCase{"FontSize_NoEditor_ActsOnTheShownHeader",
                  State::NoEditor,
                  Command::FontSizeList,
                  1,
                  {},
                  std::nullopt,
                  "size=\"5\"",
                  ""},
        GroupCase{"FontSize_PictureTab_ActsOnTheHiddenBody",
                  State::PictureAfterBody,
                  Command::FontSizeList,
                  2,
                  {},
                  std::nullopt,
                  "size=\"5\"",
                  ""},
        // By number, silent.
        GroupCase{"Colour_NoEditor_DoesNothing",
                  State::NoEditor,
                  Command::ColourList,
                  0,
                  {},
                  std::nullopt,
                  "",
                  ""},
        GroupCase{"Colour_Body",
                  State::Body,
                  Command::ColourList,
                  2,
                  {},
                  std::nullopt,
                  "color=\"#ff0000\"",
                  ""},
        GroupCase{"Colour_PictureTab_DoesNothing",
                  State::PictureAfterBody,
                  Command::ColourList,
                  0,
                  {},
                  std::nullopt,
                  "",
                  ""},
        // By number, with the check.
        GroupCase{"Undo_NoEditor_AsksForAnEditor",
                  State::NoEditor,
                  Command::Undo,
                  0,
                  {kActivateNotice},
                  MessageAnswer::OK,
                  "",
                  ""},
        GroupCase{"Undo_Body", State::Body, Command::Undo, 2, {}, std::nullopt, "", "<U>"},
        GroupCase{"Undo_PictureTab_AsksForAnEditor",
                  State::PictureAfterBody,
                  Command::Undo,
                  0,
                  {kActivateNotice},
                  MessageAnswer::OK,
                  "",
                  ""},
        GroupCase{"ClearFontInfo_NoEditor_AsksNothingFurther",
                  State::NoEditor,
                  Command::ClearFontInfo,
                  0,
                  {kActivateNotice},
                  MessageAnswer::OK,
                  "",
                  ""},
        GroupCase{"ClearFontInfo_Body_Yes",
                  State::Body,
                  Command::ClearFontInfo,
                  2,
                  {kClearFontInfoQuestion},
                  MessageAnswer::Yes,
                  "def",
                  "<U>"},
        GroupCase{"ClearFontInfo_Body_No",
                  State::Body,
                  Command::ClearFontInfo,
                  0,
                  {kClearFontInfoQuestion},
                  MessageAnswer::No,
                  "",
                  ""},
        GroupCase{"ClearFontInfo_PictureTab_AsksForAnEditor",
                  State::PictureAfterBody,
                  Command::ClearFontInfo,
                  0,
                  {kActivateNotice},
                  MessageAnswer::OK,
                  "",
                  ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Redo and Find, with selections but no active editor, each show only the notice, change no
// document and open no find dialog.
TEST_F(EditCommands, CheckedCommandsWithoutAnActiveEditorOnlyShowTheNotice)
{
    prepared();
    loadAll(QStringLiteral("<p>abc def</p>"));
    selectInAll(QStringLiteral("def"));
    const std::array<QString, 3> before = documents();
    for (MainCommand command : {MainCommand::Redo, MainCommand::mnuFind}) {
        SCOPED_TRACE(int(command));
        // Each command starts from an empty record with an OK queued, so the check sees only that
        // command's messages.
        messages.calls.clear();
        messages.answer(MessageAnswer::OK);
        trigger(command);
        EXPECT_EQ(shownMessages(), std::vector<Shown>{kActivateNotice});
    }
    EXPECT_EQ(documents(), before);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(window->editor(n)->findDialog(), nullptr);
    }
}

// Tab 2 makes the footer the active editor, so the menu's Undo and Redo act on it. Undo returns
// the footer to its state before the italic, and Redo restores the italic.
TEST_F(EditCommands, UndoRedoAndFindWorkOnTheActiveEditor)
{
    prepared();
    loadAll(QStringLiteral("<p>abc def ghi</p>"));
    window->tabArticle()->setCurrentIndex(2);
    RichTextEditor* footer = window->editor(3);
    const QString original = footer->DocumentHTML();
    selectText(*footer, QStringLiteral("def"));
    footer->ExecCommand(DECMD_ITALIC);
    const QString italic = footer->DocumentHTML();

    trigger(MainCommand::mnuUndo);
    EXPECT_EQ(footer->DocumentHTML(), original);
    trigger(MainCommand::Redo);
    EXPECT_EQ(footer->DocumentHTML(), italic);

    selectText(*footer, QStringLiteral("def"));
    // Find opens a dialog only on the active editor, seeded with its selected text "def"; the
    // header gets none.
    trigger(MainCommand::mnuFind);
    ASSERT_NE(footer->findDialog(), nullptr);
    EXPECT_TRUE(footer->findDialog()->isVisible());
    EXPECT_EQ(footer->findDialog()->searchText(), QStringLiteral("def"));
    EXPECT_EQ(window->editor(1)->findDialog(), nullptr);
    footer->findDialog()->close();
    // None of these commands asks anything when an editor is active.
    EXPECT_TRUE(messages.calls.isEmpty());
}

// --- The formatting toolbar and the lists ----------------------------------

const char* const kPlain = "<p>abc def ghi</p>";

struct ButtonCase {
    const char* name;
    // Places start from 1 and are converted to the toolbar list's index with - 1 below.
    int index; // place on the toolbar, from 1
    const char* document;
    QString body; // of the referenced editor afterwards
};

class FormattingButton : public EditCommands, public ::testing::WithParamInterface<ButtonCase> {};

// The toolbar formats the header, which the preparation leaves referenced with no editor active;
// the body and footer must stay unchanged.
TEST_P(FormattingButton, RunsItsCommandOnTheReferencedEditor)
{
    const ButtonCase& c = GetParam();
    shown();
    prepared();
    // The link button asks the header for a URL; this prompt answers at once without opening a
    // dialog.
    window->editor(1)->setLinkPrompt(
        [](QWidget*, const QString&) { return QStringLiteral("http://example.com/"); });
    loadAll(QString::fromUtf8(c.document));
    selectInAll(QStringLiteral("def"));
    const std::array<QString, 3> before = documents();

    const ToolbarButton& button = window->editorToolbarButtons().at(std::size_t(c.index - 1));
    ASSERT_NE(button.button, nullptr);
    ASSERT_TRUE(button.button->isEnabled());
    QTest::mouseClick(button.button, Qt::LeftButton);

    EXPECT_EQ(bodyOf(window->editor(1)->DocumentHTML()), c.body);
    EXPECT_EQ(window->editor(2)->DocumentHTML(), before[1]);
    EXPECT_EQ(window->editor(3)->DocumentHTML(), before[2]);
    EXPECT_TRUE(messages.calls.isEmpty()) << "no button asks anything";
}

// The expected bodies use the editor's output form: upper-case tags, double-quoted attributes and
// a CRLF before the paragraph. Unlink removes the anchor and keeps its text.
INSTANTIATE_TEST_SUITE_P(
    Buttons, FormattingButton,
    ::testing::Values(ButtonCase{"1_Bold", 1, kPlain, CRLF + "<P>abc <B>def</B> ghi</P>"},
                      ButtonCase{"2_Italic", 2, kPlain, CRLF + "<P>abc <I>def</I> ghi</P>"},
                      ButtonCase{"3_Underline", 3, kPlain, CRLF + "<P>abc <U>def</U> ghi</P>"},
                      ButtonCase{"5_AlignLeft", 5, "<p style='text-align: center;'>abc def ghi</p>",
                                 CRLF + "<P style=\"text-align: left;\">abc def ghi</P>"},
                      ButtonCase{"6_AlighnCenter", 6, kPlain,
                                 CRLF + "<P style=\"text-align: center;\">abc def ghi</P>"},
                      ButtonCase{"7_AlignRight", 7, kPlain,
                                 CRLF + "<P style=\"text-align: right;\">abc def ghi</P>"},
                      ButtonCase{"9_Link", 9, kPlain,
                                 CRLF + "<P>abc <A href=\"http://example.com/\">def</A> ghi</P>"},
                      ButtonCase{"10_UnLinkAtOnce", 10,
                                 "<p>abc <a href='http://x/'>def</a> ghi</p>",
                                 CRLF + "<P>abc def ghi</P>"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ListCase {
    const char* name;
    bool colour; // the colour list, else the font-size list
    int index;   // list index
    const char* document;
    QString body; // of the body editor afterwards
};

class FormattingList : public EditCommands, public ::testing::WithParamInterface<ListCase> {};

// The body tab makes the body the active editor, which the colour list needs; the font-size list
// would act on it as the referenced editor too.
TEST_P(FormattingList, PassesTheChosenEntry)
{
    const ListCase& c = GetParam();
    prepared();
    window->tabArticle()->setCurrentIndex(1);
    window->editor(2)->setDocumentHTML(QString::fromUtf8(c.document));
    selectText(*window->editor(2), QStringLiteral("def"));
    chooseFromList(c.colour ? window->icbForeColor() : window->cmbFontSize(), c.index);
    EXPECT_EQ(bodyOf(window->editor(2)->DocumentHTML()), c.body);
}

// Some entries remove formatting rather than add it: size entry 3 strips an existing `size=5`, and
// colour entry 0 strips an existing red.
INSTANTIATE_TEST_SUITE_P(
    Entries, FormattingList,
    ::testing::Values(ListCase{"Size_Minus3_IsSize0", false, 0, kPlain,
                               CRLF + "<P>abc <FONT size=\"1\">def</FONT> ghi</P>"},
                      ListCase{"Size_Standard_IsSize3", false, 3,
                               "<p>abc <font size=5>def</font> ghi</p>",
                               CRLF + "<P>abc def ghi</P>"},
                      ListCase{"Size_Plus3_IsSize6", false, 6, kPlain,
                               CRLF + "<P>abc <FONT size=\"6\">def</FONT> ghi</P>"},
                      ListCase{"Colour_Black_RemovesRed", true, 0,
                               "<p>abc <font color=#ff0000>def</font> ghi</p>",
                               CRLF + "<P>abc def ghi</P>"},
                      ListCase{"Colour_DrakBlue", true, 4, kPlain,
                               CRLF + "<P>abc <FONT color=\"#000099\">def</FONT> ghi</P>"},
                      ListCase{"Colour_White", true, 15, kPlain,
                               CRLF + "<P>abc <FONT color=\"#ffffff\">def</FONT> ghi</P>"}),
    [](const auto& info) { return std::string(info.param.name); });

// The list takes the focus from the editor, yet the body stays the active editor, so the colour
// still reaches the body's selection.
TEST_F(EditCommands, AListWithTheFocusStillFormatsTheEditorsSelection)
{
    activateWindow();
    prepared();
    RichTextEditor* body = window->editor(2);
    window->tabArticle()->setCurrentIndex(1);
    body->setDocumentHTML(QString::fromUtf8(kPlain));
    focusEditor(*body);
    selectText(*body, QStringLiteral("def"));
    // Choosing from the list takes the focus from the editor.
    window->icbForeColor()->setFocus();
    // Focus changes arrive through the event loop, so the test waits for them rather than checking
    // at once.
    ASSERT_TRUE(waitUntil([&] { return window->icbForeColor()->hasFocus(); }, 5000));
    chooseFromList(window->icbForeColor(), 9);
    EXPECT_EQ(bodyOf(body->DocumentHTML()),
              CRLF + "<P>abc <FONT color=\"#ff0000\">def</FONT> ghi</P>");
    EXPECT_EQ(vars.lngActiveEditor, 2);
}

// Tab 1 then tab 3 leaves the body referenced but no editor active, as in the `PictureAfterBody`
// state.
TEST_F(EditCommands, FormattingFromAPictureTabLeavesNoEditorActive)
{
    activateWindow();
    loadAll(QStringLiteral("<p>abc def ghi</p>"));
    prepared();
    window->tabArticle()->setCurrentIndex(1);
    selectText(*window->editor(2), QStringLiteral("def"));
    window->tabArticle()->setCurrentIndex(3);
    ASSERT_EQ(vars.lngActiveEditor, 0);

    // Bold acts on the hidden body and marks the article modified, but the
    // body does not become the active editor.
    QSignalSpy changed(window->editor(2), &RichTextEditor::commandChanged);
    QTest::mouseClick(window->editorToolbarButtons().at(0).button, Qt::LeftButton);
    ASSERT_TRUE(changed.count() > 0 || changed.wait(5000));
    // Lets queued events settle, so a late activation of the body would show up in the check that
    // follows.
    pump(200);
    EXPECT_EQ(vars.lngActiveEditor, 0);
    EXPECT_TRUE(vars.blnModified);
    const QString bold = window->editor(2)->DocumentHTML();
    EXPECT_TRUE(bold.contains(QStringLiteral("<B>def</B>"))) << bold.toStdString();

    // So a colour still finds no editor, and undo asks for one.
    chooseFromList(window->icbForeColor(), 9);
    pump(200);
    messages.answer(MessageAnswer::OK);
    trigger(MainCommand::mnuUndo);
    EXPECT_EQ(shownMessages(), std::vector<Shown>{kActivateNotice});
    EXPECT_EQ(window->editor(2)->DocumentHTML(), bold);
    EXPECT_EQ(vars.lngActiveEditor, 0);
}

// --- Keyboard ----------------------------------------------------------------

// Ctrl+Shift+V, the editor's own paste as plain text, is also the key of
// "書式なしで貼り付け", which does the same.
TEST_F(EditCommands, NoMenuShortcutTakesTheEditorsOwnKeys)
{
    // No shortcut of any main-window action may equal one of these keys, so each of them reaches
    // the editor's own handling.
    const QKeySequence editorKeys[] = {
        QKeySequence(QStringLiteral("Ctrl+B")),      QKeySequence(QStringLiteral("Ctrl+I")),
        QKeySequence(QStringLiteral("Ctrl+U")),      QKeySequence(QStringLiteral("Ctrl+Z")),
        QKeySequence(QStringLiteral("Ctrl+Y")),      QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
        QKeySequence(QStringLiteral("Ctrl+A")),      QKeySequence(QStringLiteral("Ctrl+C")),
        QKeySequence(QStringLiteral("Ctrl+X")),      QKeySequence(QStringLiteral("Ctrl+V")),
        QKeySequence(QStringLiteral("Ctrl+Insert")), QKeySequence(QStringLiteral("Shift+Insert")),
        QKeySequence(QStringLiteral("Shift+Del")),
    };
    for (const MainCommandInfo& info : mainCommandTable()) {
        const QAction* a = window->action(info.command);
        for (const QKeySequence& key : a->shortcuts()) {
            for (const QKeySequence& taken : editorKeys) {
                EXPECT_NE(key, taken) << a->objectName().toStdString();
            }
        }
    }
    // These Edit commands carry no shortcut at all.
    for (MainCommand command :
         {MainCommand::mnuCopy, MainCommand::mnuCut, MainCommand::mnuPaste,
          MainCommand::mnuClearDoc, MainCommand::mnuUndo, MainCommand::Redo, MainCommand::mnuFind,
          MainCommand::mnuClearFontInfo, MainCommand::mnuEditHTMLSource}) {
        EXPECT_TRUE(window->action(command)->shortcut().isEmpty()) << int(command);
    }
}

TEST_F(EditCommands, EveryShortcutBelongsToOneCommand)
{
    // A map keyed by key sequence: `emplace` fails when a second action claims the same key, and
    // the failure names both actions.
    std::map<QKeySequence, QString> owners;
    for (const MainCommandInfo& info : mainCommandTable()) {
        const QAction* a = window->action(info.command);
        for (const QKeySequence& key : a->shortcuts()) {
            const auto [at, inserted] = owners.emplace(key, a->objectName());
            EXPECT_TRUE(inserted) << key.toString().toStdString() << ": "
                                  << at->second.toStdString() << " and "
                                  << a->objectName().toStdString();
        }
    }
}

// --- Structure and clean paste ---------------------------------------------

TEST_F(EditCommands, StructureCommandsAndTheirKeysFormatTheActiveEditor)
{
    // The body is made active and the modified flag is cleared first, so the final check shows
    // that the commands set it.
    activateWindow();
    prepared();
    RichTextEditor* body = window->editor(2);
    window->tabArticle()->setCurrentIndex(1);
    body->setDocumentHTML(QStringLiteral("<p>見出し</p><p>一</p><p>二</p>"));
    focusEditor(*body);
    ASSERT_EQ(vars.lngActiveEditor, 2);
    window->setModified(false);

    placeCaretAfter(*body, QStringLiteral("見出し"));
    // Heading 2 turns the paragraph holding the caret into an `H2`.
    trigger(MainCommand::mnuHeading2);
    selectText(*body, QStringLiteral("一"));
    // Keys go to the editor's focus proxy when it has one, since that widget receives keyboard
    // input.
    QWidget* keys = body->focusProxy() ? body->focusProxy() : body;
    // Ctrl+Shift+8 makes the selected paragraph a bulleted list. The result appears
    // asynchronously, hence the wait below.
    QTest::keyClick(keys, Qt::Key_8, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(waitUntil(
        [&] { return bodyOf(body->DocumentHTML()).contains(QLatin1String("<UL>")); }, 5000));
    EXPECT_EQ(bodyOf(body->DocumentHTML()), CRLF + "<H2>見出し</H2>" + CRLF + "<UL>" + CRLF +
                                                "<LI>一</LI></UL>" + CRLF + "<P>二</P>");
    EXPECT_TRUE(vars.blnModified);
}

// Reads a clipboard fixture as UTF-8 from the fixtures directory; returns an empty string if the
// file cannot be opened.
QString clipboardFixture(const char* name)
{
    QFile file(QStringLiteral(FOLVANE_FIXTURES_DIR "/clipboard/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST_F(EditCommands, PasteFromTheClipboardKeepsOnlyTheStructure)
{
    activateWindow();
    prepared();
    RichTextEditor* body = window->editor(2);
    window->tabArticle()->setCurrentIndex(1);
    body->setDocumentHTML(QString());
    focusEditor(*body);
    ASSERT_EQ(vars.lngActiveEditor, 2);

    // `QClipboard::setMimeData` takes ownership, so the test never deletes these objects.
    auto* mime = new QMimeData;
    mime->setHtml(clipboardFixture("browser.html"));
    mime->setText(QStringLiteral("東京の天気"));
    QGuiApplication::clipboard()->setMimeData(mime);
    // The status panel is cleared first, so the wait below can only succeed on text written by the
    // paste.
    window->stbMain()->setPanelText(1, QString());
    trigger(MainCommand::mnuPaste);
    const QString pasted = bodyOf(body->DocumentHTML());
    EXPECT_TRUE(pasted.contains(QStringLiteral("<H3>東京の天気</H3>"))) << pasted.toStdString();
    // Paste keeps the structure (the heading) but drops styles, classes, handlers, scripts,
    // images, spans and comments.
    for (const char* gone : {"style", "class", "onclick", "<SCRIPT", "<IMG", "<SPAN", "<!--"})
        EXPECT_FALSE(pasted.contains(QLatin1String(gone), Qt::CaseInsensitive)) << gone;
    EXPECT_TRUE(waitUntil([&] { return !window->stbMain()->panelText(1).isEmpty(); }, 5000));
    EXPECT_EQ(window->stbMain()->panelText(1),
              QStringLiteral("貼り付けた内容の画像は取り込みませんでした。"));

    // "書式なしで貼り付け" and the editor's own Ctrl+Shift+V give the text.
    body->setDocumentHTML(QString());
    focusEditor(*body);
    mime = new QMimeData;
    mime->setHtml(QStringLiteral("<p style=\"color:red\"><b>太字</b></p>"));
    mime->setText(QStringLiteral("一\n\n二\n三"));
    QGuiApplication::clipboard()->setMimeData(mime);
    // Plain paste splits paragraphs at blank lines and turns single line breaks into `BR`. Here
    // "一\n\n二\n三" becomes `<P>一</P>` and `<P>二<BR>三</P>`.
    trigger(MainCommand::mnuPastePlain);
    EXPECT_EQ(bodyOf(body->DocumentHTML()), CRLF + "<P>一</P>" + CRLF + "<P>二<BR>三</P>");

    body->setDocumentHTML(QString());
    focusEditor(*body);
    QWidget* keys = body->focusProxy() ? body->focusProxy() : body;
    QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(waitUntil(
        [&] { return bodyOf(body->DocumentHTML()).contains(QStringLiteral("三")); }, 5000));
    EXPECT_EQ(bodyOf(body->DocumentHTML()), CRLF + "<P>一</P>" + CRLF + "<P>二<BR>三</P>");
    EXPECT_TRUE(messages.calls.isEmpty());
}

TEST_F(EditCommands, TheEditorsOwnKeysWorkInsideTheWindow)
{
    activateWindow();
    prepared();
    RichTextEditor* body = window->editor(2);
    window->tabArticle()->setCurrentIndex(1);
    body->setDocumentHTML(QString::fromUtf8(kPlain));
    focusEditor(*body);
    selectText(*body, QStringLiteral("def"));
    QWidget* keys = body->focusProxy() ? body->focusProxy() : body;

    // Ctrl+B bolds the selection, then Ctrl+Z removes it. Both are the editor's own keys, with no
    // window command involved, so no message appears.
    QTest::keyClick(keys, Qt::Key_B, Qt::ControlModifier);
    ASSERT_TRUE(
        waitUntil([&] { return body->DocumentHTML().contains(QLatin1String("<B>")); }, 5000));
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(
        waitUntil([&] { return !body->DocumentHTML().contains(QLatin1String("<B>")); }, 5000));
    EXPECT_EQ(bodyOf(body->DocumentHTML()), CRLF + "<P>abc def ghi</P>");
    EXPECT_TRUE(messages.calls.isEmpty());
}

// --- Copy, cut and paste -----------------------------------------------------

enum class Field { Title, SubTitle, Author };
enum class ClipboardCommand { Copy, Cut, Paste };

struct ClipboardCase {
    const char* name;
    Field field;
    ClipboardCommand command;
    // The selection is given as in `QLineEdit::setSelection`: start and length in characters.
    int selectionStart; // -1: nothing selected, caret at the end
    int selectionLength;
    std::optional<QString> clipboardBefore; // nullopt: an empty clipboard
    QString textAfter;
    QString clipboardAfter;
    bool modified;
};

class ClipboardFallback : public EditCommands,
                          public ::testing::WithParamInterface<ClipboardCase> {};

// With no editor active, copy, cut and paste fall back on the focused text field: the title, the
// subtitle or the author combo's edit field.
TEST_P(ClipboardFallback, UsesTheFocusedTextFieldWhenNoEditorIsActive)
{
    const ClipboardCase& c = GetParam();
    activateWindow();
    prepared();
    // The body reports focus first; after the field takes focus, the assertion below requires that
    // no editor is active.
    Q_EMIT window->editor(2)->focusReceived();
    QLineEdit* field = c.field == Field::Title      ? window->txtTitle()
                       : c.field == Field::SubTitle ? window->txtSubTitle()
                                                    : window->cmbWrittenBy()->lineEdit();
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("Hello World"));
    // For the author, focus goes to the combo itself while the text is set and read through its
    // line edit.
    QWidget* focus =
        c.field == Field::Author ? static_cast<QWidget*>(window->cmbWrittenBy()) : field;
    focus->setFocus();
    ASSERT_TRUE(waitUntil([&] { return focus->hasFocus(); }, 5000));
    ASSERT_EQ(vars.lngActiveEditor, 0);
    if (c.selectionStart >= 0)
        field->setSelection(c.selectionStart, c.selectionLength);
    else
        field->end(false);
    if (c.clipboardBefore)
        QGuiApplication::clipboard()->setText(*c.clipboardBefore);
    else
        QGuiApplication::clipboard()->clear();
    // Cleared so that `modified` in each case shows whether the command itself marked the article.
    window->setModified(false);

    trigger(c.command == ClipboardCommand::Copy  ? MainCommand::mnuCopy
            : c.command == ClipboardCommand::Cut ? MainCommand::mnuCut
                                                 : MainCommand::mnuPaste);

    EXPECT_EQ(field->text(), c.textAfter);
    EXPECT_EQ(clipboardText(), c.clipboardAfter);
    EXPECT_EQ(vars.blnModified, c.modified);
    EXPECT_EQ(vars.lngActiveEditor, 0);
}

// With "Hello World": selecting (6, 5) gives "World", and cutting (0, 6) leaves "World" with
// "Hello " on the clipboard. Copy or cut with no selection empties the clipboard. Pasting an empty
// clipboard over (5, 6) leaves "Hello". Changes to the author field do not mark the article
// modified.
INSTANTIATE_TEST_SUITE_P(
    Fields, ClipboardFallback,
    ::testing::Values(ClipboardCase{"Copy_Title_Selection", Field::Title, ClipboardCommand::Copy, 6,
                                    5, QStringLiteral("stale"), QStringLiteral("Hello World"),
                                    QStringLiteral("World"), false},
                      ClipboardCase{"Copy_Title_NothingSelected_EmptiesTheClipboard", Field::Title,
                                    ClipboardCommand::Copy, -1, 0, QStringLiteral("stale"),
                                    QStringLiteral("Hello World"), QString(), false},
                      ClipboardCase{"Cut_SubTitle_MarksModified", Field::SubTitle,
                                    ClipboardCommand::Cut, 0, 6, QStringLiteral("stale"),
                                    QStringLiteral("World"), QStringLiteral("Hello "), true},
                      ClipboardCase{"Cut_SubTitle_NothingSelected", Field::SubTitle,
                                    ClipboardCommand::Cut, -1, 0, QStringLiteral("stale"),
                                    QStringLiteral("Hello World"), QString(), false},
                      ClipboardCase{"Paste_Title_ReplacesTheSelection", Field::Title,
                                    ClipboardCommand::Paste, 6, 5, QStringLiteral("Folvane"),
                                    QStringLiteral("Hello Folvane"), QStringLiteral("Folvane"),
                                    true},
                      ClipboardCase{"Paste_Title_AtTheCaret", Field::Title, ClipboardCommand::Paste,
                                    -1, 0, QStringLiteral("!"), QStringLiteral("Hello World!"),
                                    QStringLiteral("!"), true},
                      ClipboardCase{"Paste_SubTitle_EmptyClipboardRemovesTheSelection",
                                    Field::SubTitle, ClipboardCommand::Paste, 5, 6, std::nullopt,
                                    QStringLiteral("Hello"), QString(), true},
                      ClipboardCase{"Cut_Author_EditField", Field::Author, ClipboardCommand::Cut, 0,
                                    5, QStringLiteral("stale"), QStringLiteral(" World"),
                                    QStringLiteral("Hello"), false},
                      ClipboardCase{"Paste_Author_EditField", Field::Author,
                                    ClipboardCommand::Paste, 6, 5, QStringLiteral("佐藤"),
                                    QStringLiteral("Hello 佐藤"), QStringLiteral("佐藤"), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditCommands, ClipboardCommandsLeaveAControlWithoutTextAlone)
{
    activateWindow();
    prepared();
    window->txtTitle()->setText(QStringLiteral("title"));
    window->txtTitle()->selectAll();
    window->setModified(false);
    // The tab strip, the font-size list and the today button hold no text, so each command leaves
    // the clipboard at "kept". The title's selection is not used either.
    for (QWidget* control : std::initializer_list<QWidget*>{
             window->tabArticle(), window->cmbFontSize(), window->btnToday()}) {
        SCOPED_TRACE(control->objectName().toStdString());
        control->setFocus();
        ASSERT_TRUE(waitUntil([&] { return control->hasFocus(); }, 5000));
        for (MainCommand command :
             {MainCommand::mnuCopy, MainCommand::mnuCut, MainCommand::mnuPaste}) {
            QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
            trigger(command);
            EXPECT_EQ(clipboardText(), QStringLiteral("kept"));
        }
    }
    EXPECT_EQ(window->txtTitle()->text(), QStringLiteral("title"));
    EXPECT_FALSE(vars.blnModified);
    EXPECT_TRUE(messages.calls.isEmpty());
}

// The active body takes precedence over the title field, even though the title has all of its text
// selected.
TEST_F(EditCommands, ClipboardCommandsUseTheActiveEditorBeforeAnyField)
{
    activateWindow();
    prepared();
    RichTextEditor* body = window->editor(2);
    window->tabArticle()->setCurrentIndex(1);
    body->setDocumentHTML(QString::fromUtf8(kPlain));
    window->txtTitle()->setText(QStringLiteral("title"));
    window->txtTitle()->selectAll();
    focusEditor(*body);
    ASSERT_EQ(vars.lngActiveEditor, 2);

    selectText(*body, QStringLiteral("ghi"));
    QGuiApplication::clipboard()->setText(QStringLiteral("stale"));
    trigger(MainCommand::mnuCopy);
    EXPECT_EQ(clipboardText(), QStringLiteral("ghi"));

    // A cut of nothing still empties the clipboard first.
    placeCaretAfter(*body, QStringLiteral("abc"));
    trigger(MainCommand::mnuCut);
    EXPECT_EQ(clipboardText(), QString());

    selectText(*body, QStringLiteral("def"));
    trigger(MainCommand::mnuCut);
    EXPECT_EQ(clipboardText(), QStringLiteral("def"));
    EXPECT_FALSE(bodyOf(body->DocumentHTML()).contains(QLatin1String("def")));

    // Paste replaces the selected "ghi" with "def" and leaves the clipboard as it was.
    selectText(*body, QStringLiteral("ghi"));
    trigger(MainCommand::mnuPaste);
    EXPECT_EQ(clipboardText(), QStringLiteral("def")) << "paste keeps the clipboard";
    EXPECT_TRUE(bodyOf(body->DocumentHTML()).contains(QLatin1String("def")));
    EXPECT_FALSE(bodyOf(body->DocumentHTML()).contains(QLatin1String("ghi")));

    EXPECT_EQ(window->txtTitle()->text(), QStringLiteral("title"));
}

// --- Clear document ------------------------------------------------------------

struct ClearCase {
    const char* name;
    MessageAnswer answer;
    // When this is 1, a confirmed clear writes today's short date into the updated-date field;
    // otherwise that field is emptied.
    qint16 defaultByDate;
};

class ClearDocument : public EditCommands, public ::testing::WithParamInterface<ClearCase> {};

// Fills every article field and all three editors, and makes the footer active (tab 2). The
// command asks once. Yes empties the dates, title, subtitle, author and editors and marks the
// article modified; No changes nothing.
TEST_P(ClearDocument, EmptiesTheArticleAfterYes)
{
    const ClearCase& c = GetParam();
    prepared();
    vars.document.intDefaultByDate = c.defaultByDate;
    // Taken right after the preparation, before any content is loaded, so a Yes must return every
    // editor to exactly this state.
    const std::array<QString, 3> empty = documents();
    window->setText(ArticleText::Date, QStringLiteral("2002/09/01"));
    window->setText(ArticleText::DateUpdated, QStringLiteral("2002/09/02"));
    window->setText(ArticleText::Title, QStringLiteral("タイトル"));
    window->setText(ArticleText::SubTitle, QStringLiteral("sub"));
    window->addAuthor(QStringLiteral("佐藤"));
    window->setText(ArticleText::WrittenBy, QStringLiteral("佐藤"));
    loadAll(QStringLiteral("<p>content</p>"));
    window->setImageField(1, ImageField::AltText, QStringLiteral("logo"));
    window->tabArticle()->setCurrentIndex(2);
    const std::array<QString, 3> filled = documents();
    window->setModified(false);
    messages.answer(c.answer);

    trigger(MainCommand::mnuClearDoc);

    EXPECT_EQ(shownMessages(), std::vector<Shown>{kClearDocumentQuestion});
    const bool yes = c.answer == MessageAnswer::Yes;
    EXPECT_EQ(window->text(ArticleText::Date), yes ? QString() : QStringLiteral("2002/09/01"));
    const QString updated = !yes                   ? QStringLiteral("2002/09/02")
                            : c.defaultByDate == 1 ? Dates::todayShort()
                                                   : QString();
    EXPECT_EQ(window->text(ArticleText::DateUpdated), updated);
    EXPECT_EQ(window->text(ArticleText::Title), yes ? QString() : QStringLiteral("タイトル"));
    EXPECT_EQ(window->text(ArticleText::SubTitle), yes ? QString() : QStringLiteral("sub"));
    EXPECT_EQ(window->text(ArticleText::WrittenBy), yes ? QString() : QStringLiteral("佐藤"));
    EXPECT_EQ(documents(), yes ? empty : filled);
    EXPECT_EQ(vars.blnModified, yes);
    // The clear keeps the author list itself, the picture's alt text, the footer as the active
    // editor and the date rule.
    EXPECT_EQ(window->cmbWrittenBy()->count(), 1) << "the authors list stays";
    EXPECT_EQ(window->imageField(1, ImageField::AltText), QStringLiteral("logo"));
    EXPECT_EQ(vars.lngActiveEditor, 3);
    EXPECT_EQ(vars.document.intDefaultByDate, c.defaultByDate);
}

// Each case's `name` becomes its test name.
INSTANTIATE_TEST_SUITE_P(Answers, ClearDocument,
                         ::testing::Values(ClearCase{"No_ChangesNothing", MessageAnswer::No, 1},
                                           ClearCase{"Yes_WithoutDateRule", MessageAnswer::Yes, 0},
                                           ClearCase{"Yes_WithDateRule_WritesToday",
                                                     MessageAnswer::Yes, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
