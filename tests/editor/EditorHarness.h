#pragma once

#include "platform/editor/RichTextEditor.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <ostream>

// Failure messages show strings as text, line ends escaped.
inline void PrintTo(const QString& text, std::ostream* os)
{
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1String("\\r"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
    *os << '"' << shown.toStdString() << '"';
}

// Helpers of the editor tests: one real editor per test suite, shown in an
// active offscreen window so focus and key presses reach the page.
namespace EditorHarness {

// The editor of the running suite, created on first use.
RichTextEditor& sharedEditor();
// Destroys the shared editor; called when a suite ends.
void releaseSharedEditor();

std::unique_ptr<RichTextEditor> makeShownEditor();

// Runs script in the runtime's world of the editor's page and returns its
// value; fails the test when the page does not answer.
QVariant runInPage(RichTextEditor& editor, const QString& script);

// Selects the first occurrence of text (case-sensitive) in the document.
void selectText(RichTextEditor& editor, const QString& text);
// Puts the caret at the end of the first occurrence of text.
void placeCaretAfter(RichTextEditor& editor, const QString& text);

// Gives the editor's page the keyboard focus and waits for the caret.
void focusEditor(RichTextEditor& editor);

// Runs the event loop until done() holds; false after the time passed.
bool waitUntil(const std::function<bool()>& done, int milliseconds);

// Lets the event loop run for the given time.
void pump(int milliseconds);

// The whole serialised document around a body content.
QString documentWithBody(const QString& body);
// The text between "<BODY>" and "</BODY>".
QString bodyOf(const QString& document);

} // namespace EditorHarness
