/*
 * Tests the source editor window, which shows the HTML of one article part for editing and, on OK,
 * writes the edited text back into the part chosen by vars.lngActiveEditor. The fixture fills the
 * Header and Body documents in a MemoryArticleFields object and builds one window whose child
 * widgets it looks up once. showSource loads text and shows the window. OK stores the result of
 * basTransformHTML::AddHTMLTag into the part that is active when OK is pressed. A resize rule,
 * stated in twips of the outer window size, places the text view and the two buttons and stops at
 * the first negative value.
 */
#include "ui/frmSourceEditor/frmSourceEditor.h"

#include "core/MemoryArticleFields.h"
#include "core/basVariables.h"
#include "page/basTransformHTML.h"
#include "platform/Twips.h"

#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

// Two different documents, so a write into the wrong part shows up as a changed or swapped value.
const QString kHeaderDocument = QStringLiteral("<HTML><BODY>\r\n<P>head</P></BODY></HTML>");
const QString kBodyDocument = QStringLiteral("<HTML><BODY>\r\n<P>body</P></BODY></HTML>");

class SourceEditor : public ::testing::Test {
protected:
    SourceEditor()
    {
        // Footer is left out on purpose, so its absence later shows that nothing wrote to it.
        fields.documents[ArticlePart::Header] = kHeaderDocument;
        fields.documents[ArticlePart::Body] = kBodyDocument;
        source = window.findChild<QPlainTextEdit*>(QStringLiteral("txtSourceView"));
        ok = window.findChild<QPushButton*>(QStringLiteral("btnOK"));
        cancel = window.findChild<QPushButton*>(QStringLiteral("btnCancel"));
    }

    // Geometry of a control in twips.
    static QRect twips(const QWidget* widget)
    {
        // Converts the pixel geometry back to twips, so positions can be compared with the form's
        // design values such as 60 and 120.
        const QRect pixels = widget->geometry();
        return QRect(Twips::fromPixels(pixels.topLeft()), Twips::fromPixels(pixels.size()));
    }

    basVariables vars;
    MemoryArticleFields fields;
    // Declared after vars and fields, so both are built before the window that takes them and
    // still exist when it is destroyed.
    frmSourceEditor window{vars, fields};
    QPlainTextEdit* source = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

TEST_F(SourceEditor, DesignLayoutInTwips)
{
    ASSERT_TRUE(source && ok && cancel);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("HTMLソースの編集"));
    EXPECT_TRUE(window.isWindow());
    // The editor is not modal and does not block the window that opened it.
    EXPECT_EQ(window.windowModality(), Qt::NonModal);
    EXPECT_EQ(window.size(), Twips::toPixels(QSize(8040, 5295)));
    EXPECT_EQ(source->geometry(), Twips::toPixels(60, 60, 6675, 5175));
    EXPECT_EQ(ok->geometry(), Twips::toPixels(6840, 120, 1095, 315));
    EXPECT_EQ(cancel->geometry(), Twips::toPixels(6840, 540, 1095, 315));
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_EQ(cancel->text(), QStringLiteral("キャンセル"));
    // QFontInfo reports the font actually resolved, so this checks that a monospaced face was
    // found.
    EXPECT_TRUE(QFontInfo(source->font()).fixedPitch());
    EXPECT_EQ(source->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(SourceEditor, LongLinesWrapWithoutAHorizontalScrollBar)
{
    // Twenty copies of a paragraph with spaces, next to a 300-character address with no space in
    // it. The second line can only wrap if breaks are allowed inside a word.
    const QString words = QStringLiteral("<P>長い段落の文 with words </P>").repeated(20);
    const QString address =
        QStringLiteral("<A href=\"http://example.com/") + QString(300, u'x') + "\">link</A>";
    window.showSource(words + QStringLiteral("\r\n") + address);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Wrapping must make the horizontal scroll range zero, not just hide the bar.
    EXPECT_FALSE(source->horizontalScrollBar()->isVisible());
    EXPECT_EQ(source->horizontalScrollBar()->maximum(), 0);
    const QTextDocument* document = source->document();
    // Block 0 is the repeated paragraphs and block 1 is the address. Each must lay out as more
    // than two visual lines.
    for (int block = 0; block < 2; ++block)
        EXPECT_GT(document->findBlockByNumber(block).layout()->lineCount(), 2) << block;
    // Wrapping changes only the view: the text is the same.
    EXPECT_EQ(source->toPlainText(), words + QStringLiteral("\n") + address);
}

TEST_F(SourceEditor, ShowSourceReplacesTheTextAndShowsTheWindow)
{
    window.showSource(QStringLiteral("one<BR><BR>\r\ntwo"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(source->toPlainText(), QStringLiteral("one<BR><BR>\ntwo"));
    // The edit simulates a user change that the next showSource must throw away.
    source->setPlainText(QStringLiteral("edited"));
    window.showSource(QStringLiteral("again"));
    EXPECT_EQ(source->toPlainText(), QStringLiteral("again"));
}

TEST_F(SourceEditor, OkWritesIntoThePartActiveAtThatMoment)
{
    // The active editor changes between showSource and OK, so the part written is the one active
    // at OK time.
    vars.lngActiveEditor = 1;
    window.showSource(QStringLiteral("one<BR><BR>\r\ntwo"));
    vars.lngActiveEditor = 2;
    ok->click();

    EXPECT_EQ(fields.documents.value(ArticlePart::Body),
              basTransformHTML::AddHTMLTag(QStringLiteral("one<BR><BR>\r\ntwo")));
    EXPECT_EQ(fields.documents.value(ArticlePart::Header), kHeaderDocument);
    EXPECT_FALSE(fields.documents.contains(ArticlePart::Footer));
    EXPECT_FALSE(window.isVisible());
    // OK in this window does not set the project's modified flag.
    EXPECT_FALSE(vars.blnModified);
}

TEST_F(SourceEditor, OkReachesEachPartByItsNumber)
{
    // Editor numbers 1, 2 and 3 map to Header, Body and Footer.
    const std::pair<qint32, ArticlePart> parts[] = {
        {1, ArticlePart::Header}, {2, ArticlePart::Body}, {3, ArticlePart::Footer}};
    for (const auto& [number, part] : parts) {
        vars.lngActiveEditor = number;
        window.showSource(QStringLiteral("part %1").arg(number));
        window.btnOK_Click();
        EXPECT_EQ(fields.documents.value(part),
                  basTransformHTML::AddHTMLTag(QStringLiteral("part %1").arg(number)))
            << number;
    }
}

TEST_F(SourceEditor, OkWithNoActiveEditorWritesNothingAndCloses)
{
    // Number 0 matches no part, so OK only hides the window and the map keeps its two entries.
    vars.lngActiveEditor = 0;
    window.showSource(QStringLiteral("lost"));
    ok->click();
    EXPECT_EQ(fields.documents.size(), 2);
    EXPECT_EQ(fields.documents.value(ArticlePart::Header), kHeaderDocument);
    EXPECT_EQ(fields.documents.value(ArticlePart::Body), kBodyDocument);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(SourceEditor, CancelAndCloseBoxLeaveTheDocumentsByteForByte)
{
    vars.lngActiveEditor = 2;
    for (bool byCloseBox : {false, true}) {
        window.showSource(QStringLiteral("body"));
        source->setPlainText(QStringLiteral("<P>changed</P>"));
        if (byCloseBox)
            window.close();
        else
            cancel->click();
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(fields.documents.value(ArticlePart::Body), kBodyDocument);
        EXPECT_EQ(fields.documents.value(ArticlePart::Header), kHeaderDocument);
        EXPECT_FALSE(vars.blnModified);
    }
}

// The rule subtracts 1500 from the width for the view, 550 from the height for the view, and 1095
// plus 200 from the width for the button left edge. It stops at the first negative result. For
// "too low", 6000 by 549: the view width becomes 4500, the height gives -1, so the height and the
// buttons keep their design values 5175 and 6840. For "too narrow" the width is already negative,
// so nothing moves.
TEST_F(SourceEditor, ResizeRuleStopsAtTheFirstNegativeValue)
{
    struct Row {
        const char* name;
        int width, height;
        bool widthChanges, heightChanges, buttonsMove;
    };
    const Row rows[] = {
        {"larger", 12000, 9000, true, true, true},
        {"smaller", 4000, 2000, true, true, true},
        {"exactly the margins", 1500, 550, true, true, true},
        {"too low: only the width follows", 6000, 549, true, false, false},
        {"too narrow: nothing follows", 1499, 9000, false, false, false},
    };
    for (const Row& row : rows) {
        // A new window for each row, so one row's layout cannot carry over into the next.
        frmSourceEditor fresh(vars, fields);
        auto* view = fresh.findChild<QPlainTextEdit*>(QStringLiteral("txtSourceView"));
        auto* okButton = fresh.findChild<QPushButton*>(QStringLiteral("btnOK"));
        auto* cancelButton = fresh.findChild<QPushButton*>(QStringLiteral("btnCancel"));
        // The size is passed in twips as the outer window size, not the client area.
        fresh.adjustToOuterSize(row.width, row.height);

        // The view's top left corner stays at the design position in every case.
        EXPECT_EQ(twips(view).topLeft(), QPoint(60, 60)) << row.name;
        EXPECT_EQ(view->width(),
                  row.widthChanges ? Twips::toPixels(row.width - 1500) : Twips::toPixels(6675))
            << row.name;
        EXPECT_EQ(view->height(),
                  row.heightChanges ? Twips::toPixels(row.height - 550) : Twips::toPixels(5175))
            << row.name;
        const int buttonLeft =
            row.buttonsMove ? Twips::toPixels(row.width - 1095 - 200) : Twips::toPixels(6840);
        EXPECT_EQ(okButton->x(), buttonLeft) << row.name;
        EXPECT_EQ(cancelButton->x(), buttonLeft) << row.name;
        EXPECT_EQ(twips(okButton).top(), 120) << row.name;
        EXPECT_EQ(twips(cancelButton).top(), 540) << row.name;
    }
}

TEST_F(SourceEditor, MinimisedWindowKeepsItsLayout)
{
    // While minimised, the rule leaves every child where it was, even for a larger size.
    window.setWindowState(Qt::WindowMinimized);
    const QRect sourceBefore = source->geometry();
    const QRect okBefore = ok->geometry();
    window.adjustToOuterSize(12000, 9000);
    EXPECT_EQ(source->geometry(), sourceBefore);
    EXPECT_EQ(ok->geometry(), okBefore);
}

TEST_F(SourceEditor, ResizingTheWindowAppliesTheRuleToItsOuterSize)
{
    window.show();
    window.resize(Twips::toPixels(QSize(9000, 6000)));
    // The rule is checked against the frame size, which includes the window decoration, because
    // adjustToOuterSize takes the outer size.
    const QSize outer = Twips::fromPixels(window.frameGeometry().size());
    EXPECT_EQ(source->width(), Twips::toPixels(outer.width() - 1500));
    EXPECT_EQ(source->height(), Twips::toPixels(outer.height() - 550));
    EXPECT_EQ(ok->x(), Twips::toPixels(outer.width() - 1095 - 200));
    EXPECT_EQ(cancel->x(), ok->x());
}

} // namespace
