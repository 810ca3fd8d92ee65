// "HTMLソースの編集" of the main window: the source editor window beside it.
#include "MainWindowFixture.h"

#include "tests/editor/EditorHarness.h"

#include "ui/frmMain/ArticleTabStrip.h"
#include "ui/frmSourceEditor/frmSourceEditor.h"

#include "platform/editor/RichTextEditor.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <array>

using namespace EditorHarness;

namespace {

// Fixture for the source-editor command. sourceWindow looks up the main window's frmSourceEditor
// child. sourceView and press look up children of that window by object name, so they can only be
// used after open() has created it.
class SourceCommand : public MainWindowTest {
protected:
    // Triggers the menu action, so the command runs the same way as when the user picks the menu
    // item.
    void open() { window->action(MainCommand::mnuEditHTMLSource)->trigger(); }

    frmSourceEditor* sourceWindow() const { return window->findChild<frmSourceEditor*>(); }

    QPlainTextEdit* sourceView() const
    {
        return sourceWindow()->findChild<QPlainTextEdit*>(QStringLiteral("txtSourceView"));
    }

    void press(const char* button) const
    {
        auto* b = sourceWindow()->findChild<QPushButton*>(QString::fromLatin1(button));
        // A missing button fails the test and returns from press without clicking. Code after the
        // call in the test body still runs.
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // The body of an editor's document with every line end written "\n":
    // inside text the editor may keep a line end as it was given.
    QString bodyLines(int editor) const
    {
        // bodyOf strips the document down to its body, and every "\r\n" is then folded to "\n".
        // This lets one expected string match whichever line ends the editor kept.
        return bodyOf(window->editor(editor)->DocumentHTML())
            .replace(QLatin1String("\r\n"), QLatin1String("\n"));
    }

    std::array<QString, 3> documents() const
    {
        // Index 0 is the header (editor 1), index 1 the body and index 2 the footer, matching the
        // editor numbers minus one.
        return {window->editor(1)->DocumentHTML(), window->editor(2)->DocumentHTML(),
                window->editor(3)->DocumentHTML()};
    }

    // Shows the window with header, body and footer documents and the tab of
    // the given editor selected.
    void prepareWithEditor(int active)
    {
        // The window must be shown and prepared before the documents are set. The ASSERT at the
        // end means callers wrap this in ASSERT_NO_FATAL_FAILURE so that a failure stops the test.
        shown();
        prepared();
        window->editor(1)->setDocumentHTML(QStringLiteral("<p>head</p>"));
        window->editor(2)->setDocumentHTML(QStringLiteral("<p>one</p><p>two</p>"));
        window->editor(3)->setDocumentHTML(QStringLiteral("<p>foot</p>"));
        // Tab numbers match editor numbers here: tab 2 selects the body, and lngActiveEditor must
        // then be 2.
        window->selectArticleTab(active);
        ASSERT_EQ(vars.lngActiveEditor, active);
    }
};

TEST_F(SourceCommand, WithoutAnActiveEditorAsksForOneAndOpensNothing)
{
    // No tab is selected, so no editor is active. The scripted box answers OK to the single
    // prompt.
    shown();
    prepared();
    messages.answer(MessageAnswer::OK);
    open();
    ASSERT_EQ(messages.calls.size(), 1);
    EXPECT_EQ(messages.calls[0].text, QStringLiteral("HTMLエディタをアクティブにしてください。"));
    EXPECT_EQ(messages.calls[0].icon, MessageIcon::Information);
    EXPECT_EQ(messages.calls[0].buttons, MessageButtons::OK);
    EXPECT_EQ(messages.calls[0].title, QStringLiteral("Folvane"));
    // Passes whether the source window was never created or only stayed hidden.
    EXPECT_TRUE(sourceWindow() == nullptr || !sourceWindow()->isVisible());
}

TEST_F(SourceCommand, OkWithoutChangesTurnsParagraphBoundariesIntoDoubleBreaks)
{
    ASSERT_NO_FATAL_FAILURE(prepareWithEditor(2));
    const std::array<QString, 3> before = documents();
    open();

    frmSourceEditor* source = sourceWindow();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isVisible());
    EXPECT_TRUE(source->isWindow());
    EXPECT_EQ(source->parent(), window.get()) << "the main window owns it";
    EXPECT_EQ(source->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Example: the body "<p>one</p><p>two</p>" shows as "one<BR><BR>\ntwo". The outer <p> tags are
    // dropped, and the boundary between the paragraphs becomes two breaks plus a line end.
    EXPECT_EQ(sourceView()->toPlainText(), QStringLiteral("one<BR><BR>\ntwo"));

    press("btnOK");
    EXPECT_FALSE(source->isVisible());
    // After OK, the edited text comes back as a single <P> holding the breaks, preceded by a line
    // end.
    EXPECT_EQ(bodyLines(2), QStringLiteral("\n<P>one<BR><BR>\ntwo</P>"));
    open();
    // Opening again shows the same text, so one OK with no edits gives a stable round trip.
    EXPECT_EQ(sourceView()->toPlainText(), QStringLiteral("one<BR><BR>\ntwo"));
    press("btnCancel");
    EXPECT_EQ(window->editor(1)->DocumentHTML(), before[0]);
    EXPECT_EQ(window->editor(3)->DocumentHTML(), before[2]);
    // Only editor 2 was active, so the header and footer must be unchanged.
    EXPECT_FALSE(vars.blnModified) << "OK leaves the modified flag alone";
    EXPECT_TRUE(messages.calls.isEmpty());
}

// One row of the parameterized OK test. The name becomes the test name through the lambda in the
// INSTANTIATE_TEST_SUITE_P call.
struct SwitchCase {
    const char* name;
    int tabAtOk;     // tab selected while the source window is open, from 1
    int writtenInto; // editor 1 to 3, or 0 for none
};

class SourceOkTarget : public SourceCommand, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SourceOkTarget, WritesIntoTheEditorActiveAtOk)
{
    const SwitchCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(prepareWithEditor(1));
    open();
    ASSERT_NE(sourceWindow(), nullptr);
    // Editor 1 is active, so the view shows the header's "<p>head</p>" as plain "head".
    ASSERT_EQ(sourceView()->toPlainText(), QStringLiteral("head"));
    sourceView()->setPlainText(QStringLiteral("<B>new</B>\nline"));
    // The main window stays usable while the source window is open.
    window->tabArticle()->setCurrentIndex(c.tabAtOk - 1);
    // Taken after the tab switch and before OK, so each document that is not written must stay
    // exactly as it was.
    const std::array<QString, 3> before = documents();

    press("btnOK");

    EXPECT_FALSE(sourceWindow()->isVisible());
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        if (n == c.writtenInto) {
            // Example: "<B>new</B>\nline" is stored wrapped in one <P>, with the tags kept as
            // typed.
            EXPECT_EQ(bodyLines(n), QStringLiteral("\n<P><B>new</B>\nline</P>"));
        } else {
            EXPECT_EQ(window->editor(n)->DocumentHTML(), before.at(std::size_t(n - 1)));
        }
    }
    EXPECT_FALSE(vars.blnModified);
}

// Tab 1 maps to index 0 (header), tab 3 to index 2 (footer), and tab 5 to index 4, the second
// picture tab, which has no editor and so receives nothing.
INSTANTIATE_TEST_SUITE_P(Switches, SourceOkTarget,
                         ::testing::Values(SwitchCase{"SameEditor", 1, 1},
                                           SwitchCase{"FooterMadeActive", 3, 3},
                                           SwitchCase{"PictureTabWritesNothing", 5, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SourceCommand, OpeningAgainReplacesTheTextInTheSameWindow)
{
    ASSERT_NO_FATAL_FAILURE(prepareWithEditor(1));
    open();
    frmSourceEditor* first = sourceWindow();
    ASSERT_NE(first, nullptr);
    sourceView()->setPlainText(QStringLiteral("edits that are dropped"));

    // Index 2 is the footer tab. Opening again must drop the unsaved edits and show the footer's
    // text.
    window->tabArticle()->setCurrentIndex(2);
    open();
    EXPECT_EQ(sourceWindow(), first);
    // The window is reused, not created a second time.
    EXPECT_EQ(window->findChildren<frmSourceEditor*>().size(), 1);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(sourceView()->toPlainText(), QStringLiteral("foot"));
}

TEST_F(SourceCommand, CancelAndTheFrameCloseWriteNothing)
{
    ASSERT_NO_FATAL_FAILURE(prepareWithEditor(2));
    window->setModified(true);
    const std::array<QString, 3> before = documents();
    // Cancel runs first, then the frame close. Each pass reopens the same window and types over
    // its text.
    for (bool frameClose : {false, true}) {
        SCOPED_TRACE(frameClose ? "frame close" : "Cancel");
        open();
        ASSERT_NE(sourceWindow(), nullptr);
        ASSERT_TRUE(sourceWindow()->isVisible());
        sourceView()->setPlainText(QStringLiteral("changed"));
        if (frameClose)
            sourceWindow()->close();
        else
            press("btnCancel");
        EXPECT_FALSE(sourceWindow()->isVisible());
        EXPECT_EQ(documents(), before);
        // The flag was set to true before the loop. Neither way of closing may clear it.
        EXPECT_TRUE(vars.blnModified);
    }
}

} // namespace
