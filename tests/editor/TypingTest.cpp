// What the user types reaches the document: after a click anywhere in the
// pane, and whole for characters outside the Basic Multilingual Plane.
#include "EditorTest.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

using namespace EditorHarness;

namespace {

const QString CRLF = QStringLiteral("\r\n");

class Typing : public EditorTest {};

// One row of the click table: the HTML loaded into the editor, where to click, and the body markup
// expected after typing "xy" there.
struct ClickCase {
    const char* name;
    const char* document;
    QPointF place; // as a fraction of the pane's width and height
    const char* expected;
};

class ClickToType : public EditorTableTest<ClickCase> {};

TEST_P(ClickToType, TheTypedTextLandsWhereTheClickPutTheCaret)
{
    const ClickCase& c = GetParam();
    RichTextEditor& e = editor();
    // A fixed 400 by 300 pane turns each fraction into the same pixel on every run: {0.05, 0.95}
    // becomes (20, 285), and {0.005, 0.08} becomes (2, 24).
    e.resize(400, 300);
    e.setDocumentHTML(QString::fromUtf8(c.document));
    focusEditor(e);
    const QPoint place(int(c.place.x() * e.width()), int(c.place.y() * e.height()));
    QTest::mouseClick(e.focusProxy(), Qt::LeftButton, Qt::NoModifier, place);
    // Lets the click be handled and the caret placed before any key is typed.
    pump(150);

    // The spy is made after loading and clicking, so only the typed keys count; the wait ends once
    // two changes are seen, as many as the characters typed.
    QSignalSpy changed(&e, &RichTextEditor::userChanged);
    QTest::keyClicks(e.focusProxy(), QStringLiteral("xy"));
    ASSERT_TRUE(waitUntil([&] { return changed.count() >= 2; }, 5000));
    EXPECT_EQ(bodyOf(e.DocumentHTML()), QString::fromUtf8(c.expected));
}

// Each expected paragraph is preceded by CR LF. A click below the text puts "xy" at the end of the
// last paragraph, and a click in the left margin puts it at the start of the first.
INSTANTIATE_TEST_SUITE_P(
    Places, ClickToType,
    ::testing::Values(ClickCase{"EmptyDocumentMiddle", "", {0.5, 0.5}, "\r\n<P>xy</P>"},
                      ClickCase{"EmptyDocumentBottomLeft", "", {0.05, 0.95}, "\r\n<P>xy</P>"},
                      ClickCase{"BelowShortDocument",
                                "<p>one</p><p>two</p>",
                                {0.5, 0.6},
                                "\r\n<P>one</P>\r\n<P>twoxy</P>"},
                      ClickCase{"BelowAnEmptyLastParagraph",
                                "<p>one</p><p></p>",
                                {0.3, 0.9},
                                "\r\n<P>one</P>\r\n<P>xy</P>"},
                      ClickCase{"LeftMarginOfFirstLine",
                                "<p>one</p><p>two</p>",
                                {0.005, 0.08},
                                "\r\n<P>xyone</P>\r\n<P>two</P>"}),
    CaseName());

TEST_F(Typing, ACharacterOutsideTheBasicPlaneTypedAsAKeyArrivesWhole)
{
    editor().NewDocument();
    focusEditor(editor());
    QSignalSpy changed(&editor(), &RichTextEditor::userChanged);
    // U+1F600 is one code point but two UTF-16 units, sent here as the text of one key event;
    // &#128512; in the expected body is that code point in decimal.
    const QString grin = QString::fromUcs4(U"\U0001F600", 1);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, grin);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, grin);
    QCoreApplication::sendEvent(editor().focusProxy(), &press);
    QCoreApplication::sendEvent(editor().focusProxy(), &release);
    // The plain "a" gives a second change to wait for, and its place right after the single
    // reference shows the pair was not split.
    QTest::keyClicks(editor().focusProxy(), QStringLiteral("a"));
    ASSERT_TRUE(waitUntil([&] { return changed.count() >= 2; }, 5000));
    pump(100);
    EXPECT_EQ(bodyOf(editor().DocumentHTML()), CRLF + QStringLiteral("<P>&#128512;a</P>"));
}

} // namespace
