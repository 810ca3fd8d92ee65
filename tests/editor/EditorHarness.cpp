/*
 * Helpers the editor tests share: a single shown editor made on first use, blocking page script
 * calls, selection and focus control, and event-loop waits. runInPage turns the asynchronous
 * script call into a blocking one by running a local event loop with a five-second limit, and
 * selectText, placeCaretAfter and focusEditor build on it. bodyOf and documentWithBody cut out and
 * wrap the body of a serialised document.
 */
#include "EditorHarness.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QWebEngineScript>

#include <gtest/gtest.h>

namespace EditorHarness {

namespace {
// Lives until releaseSharedEditor, so every test using it shares one editor and its page.
std::unique_ptr<RichTextEditor> g_editor;
}

std::unique_ptr<RichTextEditor> makeShownEditor()
{
    auto editor = std::make_unique<RichTextEditor>();
    editor->resize(640, 400);
    editor->show();
    // Returns only once the editor reports ready, so callers can run scripts at once.
    editor->waitUntilReady();
    return editor;
}

RichTextEditor& sharedEditor()
{
    if (!g_editor)
        g_editor = makeShownEditor();
    return *g_editor;
}

void releaseSharedEditor()
{
    g_editor.reset();
}

QVariant runInPage(RichTextEditor& editor, const QString& script)
{
    bool done = false;
    QVariant result;
    QEventLoop loop;
    editor.page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                 [&](const QVariant& value) {
                                     result = value;
                                     done = true;
                                     loop.quit();
                                 });
    // The timer ends the loop if the page never answers; done then stays false and the check below
    // names the script.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    // The answer may already have come, in which case exec would only wait for the timer.
    if (!done)
        loop.exec();
    EXPECT_TRUE(done) << "the page did not answer: " << script.toStdString();
    return result;
}

void selectText(RichTextEditor& editor, const QString& text)
{
    // Walks text nodes in order and selects the first occurrence that lies within a single node;
    // text split across nodes is not found.
    const QString script = QStringLiteral(
        "(() => { const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);"
        " for (let n = walker.nextNode(); n; n = walker.nextNode()) {"
        "   const at = n.data.indexOf(%1); if (at < 0) continue;"
        "   const r = document.createRange(); r.setStart(n, at); r.setEnd(n, at + %1.length);"
        "   getSelection().removeAllRanges(); getSelection().addRange(r); return true; }"
        " return false; })()");
    // The text goes into the script between double quotes without escaping, so it must contain no
    // quote or backslash.
    ASSERT_TRUE(runInPage(editor, script.arg(QLatin1Char('"') + text + QLatin1Char('"'))).toBool())
        << "text not in the document: " << text.toStdString();
}

void placeCaretAfter(RichTextEditor& editor, const QString& text)
{
    selectText(editor, text);
    // Collapses the selection to its end, leaving the caret right after the text.
    runInPage(editor, QStringLiteral("getSelection().collapseToEnd(); true"));
}

void focusEditor(RichTextEditor& editor)
{
    QWidget* window = editor.window();
    window->activateWindow();
    // The window must be active before focus can move into the editor.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    editor.setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(waitUntil(
        [&editor] {
            QWidget* focus = QApplication::focusWidget();
            // Focus may sit on the editor itself or on any widget inside it.
            return focus && (focus == &editor || editor.isAncestorOf(focus));
        },
        5000));
    // The runtime puts the caret in at the next frame.
    ASSERT_TRUE(waitUntil(
        [&editor] {
            return runInPage(editor, QStringLiteral(
                                         "document.hasFocus() && getSelection().rangeCount > 0"
                                         " && document.body.contains(getSelection().anchorNode)"))
                .toBool();
        },
        5000));
}

bool waitUntil(const std::function<bool()>& done, int milliseconds)
{
    // Polls every 10 ms, processing events in between; done is checked before the deadline, so a
    // condition already true returns at once.
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

void pump(int milliseconds)
{
    // Runs events for the full time, unlike waitUntil, which stops as soon as its condition holds.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

QString documentWithBody(const QString& body)
{
    return QStringLiteral("<HTML><HEAD>\r\n<TITLE></TITLE></HEAD>\r\n<BODY>") + body +
           QStringLiteral("</BODY></HTML>");
}

QString bodyOf(const QString& document)
{
    // Takes the first opening and the last closing tag; 6 is the opening tag's length. For
    // <BODY>x</BODY>, start is 0 and end is 7, so mid(6, 1) gives x; a missing tag or a wrong
    // order gives an empty string.
    const qsizetype start = document.indexOf(QLatin1String("<BODY>"));
    const qsizetype end = document.lastIndexOf(QLatin1String("</BODY>"));
    if (start < 0 || end < start)
        return QString();
    return document.mid(start + 6, end - start - 6);
}

} // namespace EditorHarness
