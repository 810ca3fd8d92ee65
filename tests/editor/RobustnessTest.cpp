/*
 * Covers the editor's failure paths and its behaviour as a component. Each test builds its own
 * editor with makeShownEditor or a plain RichTextEditor instead of the shared suite editor,
 * because several tests hang or kill the renderer. A hung page must make calls raise EditorTimeout
 * rather than block. A killed renderer must end waiting calls and then be replaced, with each
 * editor's last document restored. Other tests cover a runtime whose functions throw, a page whose
 * injected scripts were cleared, a reload, a hidden editor, several editors side by side, and the
 * conversion between twips and pixels.
 */
#include "EditorHarness.h"

#include <QSignalSpy>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <gtest/gtest.h>

#include <array>
#include <csignal>

using namespace EditorHarness;
using namespace std::chrono_literals;

namespace {

// Every written-out block starts after a CRLF, so expected bodies are built from this constant.
const QString CRLF = QStringLiteral("\r\n");

void hangThePage(RichTextEditor& editor)
{
    // The endless loop keeps the page's script thread busy, so every later call into the page gets
    // no answer; it runs in the application world, apart from the page's own scripts.
    editor.page()->runJavaScript(QStringLiteral("for (;;) {}"), QWebEngineScript::ApplicationWorld);
}

TEST(EditorRobustness, AHungPageRaisesTimeoutAndACrashedOneIsRestored)
{
    auto editor = makeShownEditor();
    editor->setDocumentHTML(QStringLiteral("<p>kept</p>"));
    // The serialised form is kept, not the input, so the document restored after the crash can be
    // compared exactly.
    const QString kept = editor->DocumentHTML();

    // A short timeout keeps the hang quick to detect: both a command and a get must give up with
    // EditorTimeout instead of blocking.
    editor->setTimeout(300ms);
    hangThePage(*editor);
    EXPECT_THROW(editor->ExecCommand(DECMD_BOLD), EditorTimeout);
    EXPECT_THROW(editor->DocumentHTML(), EditorTimeout);

    // With a long timeout in place, the call below can only end early because the renderer died,
    // not because the timeout ran out.
    editor->setTimeout(10s);
    // The pid must be positive before kill is used on it.
    const qint64 renderer = editor->page()->renderProcessPid();
    ASSERT_GT(renderer, 0);
    ::kill(pid_t(renderer), SIGKILL);
    EXPECT_THROW(editor->ExecCommand(DECMD_SELECTALL), EditorTimeout)
        << "a call waiting on a dead page ends at once";

    // After the crash the editor gets a new page; waitUntilReady blocks until it answers, and the
    // document set before the hang must come back unchanged.
    editor->waitUntilReady();
    EXPECT_EQ(editor->DocumentHTML(), kept);
    editor->setDocumentHTML(QStringLiteral("<p>after</p>"));
    EXPECT_EQ(bodyOf(editor->DocumentHTML()), QString(CRLF + "<P>after</P>"));
}

TEST(EditorRobustness, ThreeEditorsShareOneRendererAndAllComeBackAfterItCrashes)
{
    std::array<std::unique_ptr<RichTextEditor>, 3> editors;
    std::array<QString, 3> kept;
    for (std::size_t i = 0; i < editors.size(); ++i) {
        editors[i] = makeShownEditor();
        editors[i]->setDocumentHTML(QStringLiteral("<p>editor %1</p>").arg(i));
        kept[i] = editors[i]->DocumentHTML();
    }
    const qint64 renderer = editors[0]->page()->renderProcessPid();
    ASSERT_GT(renderer, 0);
    // All three editors must share one renderer process, so a single kill takes all of them down
    // at once.
    for (const auto& editor : editors)
        EXPECT_EQ(editor->page()->renderProcessPid(), renderer);

    ::kill(pid_t(renderer), SIGKILL);
    // Each editor must get a new renderer (pid non-zero and not the killed one), become ready and
    // restore its own document within 10 seconds.
    for (std::size_t i = 0; i < editors.size(); ++i) {
        ASSERT_TRUE(waitUntil(
            [&] {
                const qint64 pid = editors[i]->page()->renderProcessPid();
                return pid > 0 && pid != renderer && editors[i]->isReady();
            },
            10000));
        EXPECT_EQ(editors[i]->DocumentHTML(), kept[i]);
    }
    // An edit after the restart shows the editor still works; the last check shows the restarted
    // editors share a renderer again.
    editors[1]->setDocumentHTML(QStringLiteral("<p>after</p>"));
    EXPECT_EQ(bodyOf(editors[1]->DocumentHTML()), QString(CRLF + "<P>after</P>"));
    EXPECT_EQ(editors[2]->page()->renderProcessPid(), editors[0]->page()->renderProcessPid());
}

TEST(EditorRobustness, AFailingRuntimeCallRaisesInsteadOfHanging)
{
    auto editor = makeShownEditor();
    editor->setDocumentHTML(QStringLiteral("<p>x</p>"));
    // Both runtime entry points are replaced by functions that throw; the trailing 1 gives
    // runInPage a value to return.
    runInPage(
        *editor,
        QStringLiteral("window.folvaneEditor.documentHTML = () => { throw new Error('broken'); };"
                       " window.folvaneEditor.exec = () => { throw new Error('broken'); }; 1"));
    // A failing command is expected to pass silently, while a get, which needs a value back,
    // raises EditorTimeout instead of waiting forever.
    EXPECT_NO_THROW(editor->ExecCommand(DECMD_BOLD));
    EXPECT_THROW(editor->DocumentHTML(), EditorTimeout);
}

TEST(EditorRobustness, APageLoadedWithoutTheInjectedRuntimeGetsItByHand)
{
    auto editor = makeShownEditor();
    // Clearing the page's script collection removes what the editor injects at load, so the
    // runtime has to reach the page another way for set and get to work.
    editor->page()->scripts().clear();
    editor->setDocumentHTML(QStringLiteral("<p>by hand</p>"));
    EXPECT_EQ(bodyOf(editor->DocumentHTML()), QString(CRLF + "<P>by hand</P>"));

    // commandChanged is reported from the page, so a signal after bold proves that the web channel
    // was connected as well.
    QSignalSpy changed(editor.get(), &RichTextEditor::commandChanged);
    selectText(*editor, QStringLiteral("hand"));
    editor->ExecCommand(DECMD_BOLD);
    EXPECT_TRUE(waitUntil([&changed] { return changed.count() > 0; }, 5000))
        << "the web channel was not connected";
}

TEST(EditorComponent, ReloadDoesNotReplaceTheDocument)
{
    auto editor = makeShownEditor();
    editor->setDocumentHTML(QStringLiteral("<p>kept</p>"));
    // The reload must not replace the document; pump gives it time to finish before the body text
    // is read.
    editor->page()->triggerAction(QWebEnginePage::Reload);
    pump(500);
    EXPECT_EQ(runInPage(*editor, QStringLiteral("document.body.textContent")).toString(),
              QStringLiteral("kept"));
}

TEST(EditorComponent, HiddenEditorStillTakesDocumentsAndCommands)
{
    // This editor is never shown, so waitUntilReady is needed; set, select, command and get must
    // all work without a visible window.
    RichTextEditor editor;
    editor.waitUntilReady();
    EXPECT_FALSE(editor.isVisible());
    editor.setDocumentHTML(QStringLiteral("<p>abc def</p>"));
    selectText(editor, QStringLiteral("def"));
    editor.ExecCommand(DECMD_BOLD);
    EXPECT_EQ(bodyOf(editor.DocumentHTML()), QString(CRLF + "<P>abc <B>def</B></P>"));
}

TEST(EditorComponent, ThreeEditorsKeepTheirOwnDocuments)
{
    // There is no waitUntilReady here: set and get must work on freshly constructed editors, and
    // each editor keeps only its own document.
    RichTextEditor header, body, footer;
    header.setDocumentHTML(QStringLiteral("<p>header</p>"));
    body.setDocumentHTML(QStringLiteral("<p>body</p>"));
    footer.setDocumentHTML(QStringLiteral("<p>footer</p>"));
    EXPECT_EQ(bodyOf(header.DocumentHTML()), QString(CRLF + "<P>header</P>"));
    EXPECT_EQ(bodyOf(body.DocumentHTML()), QString(CRLF + "<P>body</P>"));
    EXPECT_EQ(bodyOf(footer.DocumentHTML()), QString(CRLF + "<P>footer</P>"));
}

TEST(EditorComponent, SizeInTwips)
{
    RichTextEditor editor;
    // The conversion is 15 twips per pixel: 3000 gives 200 px and 1507 gives 100 px, and twips are
    // read back from pixels, so heightTwips gives 100 × 15 = 1500 rather than the 1507 that was
    // set.
    editor.setWidthTwips(3000);
    editor.setHeightTwips(1507);
    EXPECT_EQ(editor.size(), QSize(200, 100));
    EXPECT_EQ(editor.widthTwips(), 3000);
    EXPECT_EQ(editor.heightTwips(), 1500);
    // A negative height is clamped to 0 pixels.
    editor.setHeightTwips(-600);
    EXPECT_EQ(editor.height(), 0);
}

} // namespace
