// Article tabs, the active editor, the modified flag, the today button and the
// calendar.
#include "MainWindowFixture.h"

#include "ui/frmMain/ArticleTabStrip.h"
#include "ui/frmMain/AuthorComboBox.h"
#include "ui/frmMain/ImagePanel.h"

#include "platform/Dates.h"
#include "platform/Twips.h"
#include "platform/editor/RichTextEditor.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QToolButton>

namespace {

// Which of the six pages is shown: 1 to 3 the editors, 4 to 6 the panels.
int shownPage(const frmMain& w)
{
    // Returns the number of the one visible page among the three editors and the three image
    // panels. It returns 0 when none is visible and -1 as soon as a second visible page is found;
    // for example, if only the header editor is visible the result is 1.
    int shown = 0;
    for (int page = 1; page <= 6; ++page) {
        // Pages 4 to 6 map to image panels 1 to 3 by subtracting 3, so page 5 asks for
        // imagePanel(2).
        const QWidget* p = page <= 3 ? static_cast<QWidget*>(w.editor(page))
                                     : static_cast<QWidget*>(w.imagePanel(page - 3));
        if (!p->isHidden()) {
            if (shown != 0)
                return -1; // more than one
            shown = page;
        }
    }
    return shown;
}

TEST_F(MainWindowTest, PreparationShowsTheHeaderWithoutMakingItActive)
{
    EXPECT_EQ(window->objActiveEditor(), nullptr);
    // A nonzero value is seeded so the test can see preparation reset it to 0, while
    // objActiveEditor still points at editor 1; the active index and the referenced editor are
    // tracked separately.
    vars.lngActiveEditor = 2;
    prepared();
    EXPECT_EQ(vars.lngActiveEditor, 0);
    EXPECT_EQ(window->objActiveEditor(), window->editor(1));
    EXPECT_EQ(shownPage(*window), 1);
    EXPECT_FALSE(vars.blnModified);
}

// One scenario. The tab numbers are 1-based, activeEditor is the expected lngActiveEditor,
// referencedEditor is the editor that objActiveEditor must still return, and shownPage is what
// shownPage() must find.
struct TabCase {
    const char* name;
    std::vector<int> tabs; // selected in this order, after the preparation
    int activeEditor;
    int referencedEditor;
    int shownPage;
};

class ArticleTabSelection : public MainWindowTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(ArticleTabSelection, ShowsOnePageAndSetsTheActiveEditor)
{
    const TabCase& c = GetParam();
    prepared();
    // Case tabs are 1-based and the tab strip is 0-based, so tab 2 selects index 1.
    for (int tab : c.tabs)
        window->tabArticle()->setCurrentIndex(tab - 1);
    EXPECT_EQ(vars.lngActiveEditor, c.activeEditor);
    EXPECT_EQ(window->objActiveEditor(), window->editor(c.referencedEditor));
    EXPECT_EQ(shownPage(*window), c.shownPage);
    EXPECT_FALSE(vars.blnModified);
}

// Image tabs 4 to 6 set lngActiveEditor to 0 but keep objActiveEditor on the last editor tab, so
// {2, 5} expects 0, 2 and 5. Going back to an editor tab, as in {6, 2}, makes that editor active
// again.
INSTANTIATE_TEST_SUITE_P(Tabs, ArticleTabSelection,
                         ::testing::Values(TabCase{"body", {2}, 2, 2, 2},
                                           TabCase{"footer", {3}, 3, 3, 3},
                                           TabCase{"footer_then_header", {3, 1}, 1, 1, 1},
                                           TabCase{"image1_keeps_header_referenced", {4}, 0, 1, 4},
                                           TabCase{"body_then_image2", {2, 5}, 0, 2, 5},
                                           TabCase{"footer_then_image3", {3, 6}, 0, 3, 6},
                                           TabCase{"image_then_body", {6, 2}, 2, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, EditorFocusActivatesAndUserChangeAlsoMarksModified)
{
    prepared();
    // The spy is attached after preparation, so only signals from the steps below are counted.
    QSignalSpy modifiedSpy(window.get(), &frmMain::modifiedChanged);

    Q_EMIT window->editor(2)->focusReceived();
    EXPECT_EQ(vars.lngActiveEditor, 2);
    EXPECT_EQ(window->objActiveEditor(), window->editor(2));
    EXPECT_FALSE(vars.blnModified);

    // userChanged both activates editor 3 and sets the flag, while focusReceived above only
    // activated editor 2. Exactly one modifiedChanged(true) is expected.
    Q_EMIT window->editor(3)->userChanged();
    EXPECT_EQ(vars.lngActiveEditor, 3);
    EXPECT_EQ(window->objActiveEditor(), window->editor(3));
    EXPECT_TRUE(vars.blnModified);
    ASSERT_EQ(modifiedSpy.count(), 1);
    EXPECT_TRUE(modifiedSpy.at(0).at(0).toBool());
}

TEST_F(MainWindowTest, TextBoxesDeactivateTheEditorOnFocusOrClickAndMarkChanges)
{
    prepared();
    for (QLineEdit* box :
         {window->txtDate(), window->txtDateUpdated(), window->txtTitle(), window->txtSubTitle()}) {
        SCOPED_TRACE(box->objectName().toStdString());
        // The flag is reset for each box, so every pass starts from false whatever the previous
        // box did.
        window->setModified(false);

        Q_EMIT window->editor(2)->focusReceived();
        QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &focusIn);
        // Focus on a text box drops the active index to 0, yet objActiveEditor still refers to
        // editor 2.
        EXPECT_EQ(vars.lngActiveEditor, 0);
        EXPECT_EQ(window->objActiveEditor(), window->editor(2));

        Q_EMIT window->editor(1)->focusReceived();
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_EQ(vars.lngActiveEditor, 0);
        EXPECT_FALSE(vars.blnModified) << "focus and clicks change nothing";

        // A text change made by the program counts as a change just as typing does, unlike focus
        // or clicks.
        box->setText(QStringLiteral("set by the program"));
        EXPECT_TRUE(vars.blnModified);
        window->setModified(false);
        QTest::keyClicks(box, QStringLiteral("x"));
        EXPECT_TRUE(vars.blnModified);
    }
}

TEST_F(MainWindowTest, AuthorBoxMarksModifiedOnlyWhenAnEntryIsChosenFromItsList)
{
    // The window is shown first because the focus and drop-down steps below act on visible
    // widgets.
    shown();
    prepared();
    AuthorComboBox* author = window->cmbWrittenBy();
    window->addAuthor(QStringLiteral("Sato"));
    window->addAuthor(QStringLiteral("Tanaka"));

    Q_EMIT window->editor(2)->focusReceived();
    author->setFocus();
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(author, &focusIn);
    EXPECT_EQ(vars.lngActiveEditor, 0);

    // Typing, even a name of the list followed by Return, is no choice.
    QTest::keyClicks(author, QStringLiteral("Tanaka"));
    QTest::keyClick(author, Qt::Key_Return);
    // Writing the author text through the window also leaves the flag alone. The count of 2 shows
    // that typing a name and pressing Return added no entry.
    window->setText(ArticleText::WrittenBy, QStringLiteral("鈴木"));
    EXPECT_FALSE(vars.blnModified);
    EXPECT_EQ(author->count(), 2);

    // The arrow keys choose from the list.
    Q_EMIT window->editor(2)->focusReceived();
    // The selection is cleared first so that Down moves onto a real entry and the index actually
    // changes.
    author->setCurrentIndex(-1);
    QTest::keyClick(author, Qt::Key_Down);
    EXPECT_TRUE(vars.blnModified);
    EXPECT_EQ(vars.lngActiveEditor, 0);

    // So does the drop-down list.
    window->setModified(false);
    Q_EMIT window->editor(2)->focusReceived();
    author->showPopup();
    QAbstractItemView* list = author->view();
    // Row 1 is the second author added, which is what currentText is checked against.
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(author->currentText(), QStringLiteral("Tanaka"));
    EXPECT_TRUE(vars.blnModified);
    EXPECT_EQ(vars.lngActiveEditor, 0);
}

TEST_F(MainWindowTest, SetModifiedSignalsOnlyRealChanges)
{
    prepared();
    QSignalSpy spy(window.get(), &frmMain::modifiedChanged);
    // The repeated true emits nothing, so the two signals are true and then false.
    window->setModified(true);
    window->setModified(true);
    window->setModified(false);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_FALSE(spy.at(1).at(0).toBool());
    EXPECT_FALSE(vars.blnModified);
}

TEST_F(MainWindowTest, TodayButtonFillsTheUpdatedDateInShortForm)
{
    prepared();
    // Even with a long format set, the button writes Dates::todayShort() into the updated-date box
    // and leaves txtDate empty.
    vars.document.strDateFormat = QStringLiteral("yyyy年m月d日");
    QTest::mouseClick(window->btnToday(), Qt::LeftButton);
    EXPECT_EQ(window->txtDateUpdated()->text(), Dates::todayShort());
    EXPECT_EQ(window->txtDate()->text(), QString());
    EXPECT_TRUE(vars.blnModified);
}

struct CalendarCase {
    const char* name;
    // format becomes the document's strDateFormat, and expected is what txtDate must read after
    // the day is clicked; both are UTF-8.
    const char* format;
    QDate day;
    const char* expected;
};

class CalendarDate : public MainWindowTest, public ::testing::WithParamInterface<CalendarCase> {};

TEST_P(CalendarDate, WritesTheDayInTheProjectsFormatAndCloses)
{
    const CalendarCase& c = GetParam();
    prepared();
    vars.document.strDateFormat = QString::fromUtf8(c.format);
    QToolButton* check = window->chkShowMonthView();

    // Checking the button shows the calendar. Clicking a day then writes the date, hides the
    // calendar and unchecks the button, without the button being touched again.
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_TRUE(check->isChecked());
    EXPECT_FALSE(window->mvwDate()->isHidden());

    Q_EMIT window->mvwDate()->clicked(c.day);
    EXPECT_EQ(window->txtDate()->text(), QString::fromUtf8(c.expected));
    EXPECT_EQ(window->txtDateUpdated()->text(), QString());
    EXPECT_TRUE(window->mvwDate()->isHidden());
    EXPECT_FALSE(check->isChecked());
    EXPECT_TRUE(vars.blnModified);
}

// An empty format falls back to the short, zero-padded date, so 2002-09-01 is written as
// "2002/09/01".
INSTANTIATE_TEST_SUITE_P(
    Formats, CalendarDate,
    ::testing::Values(CalendarCase{"default", "yyyy年m月d日", {2002, 9, 1}, "2002年9月1日"},
                      CalendarCase{"era", "ggge年m月d日", {2002, 9, 1}, "平成14年9月1日"},
                      CalendarCase{"padded", "yyyy/mm/dd", {2019, 5, 1}, "2019/05/01"},
                      CalendarCase{"empty_is_the_short_date", "", {2002, 9, 1}, "2002/09/01"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, CalendarCheckBoxHidesTheCalendarAgain)
{
    shown();
    prepared();
    QToolButton* check = window->chkShowMonthView();
    QTest::mouseClick(check, Qt::LeftButton);
    // Shown whole, inside the window and over the fields.
    QCalendarWidget* calendar = window->mvwDate();
    // At the window's starting size the calendar must still get its minimum size hint and lie
    // inside the central widget. It must also be on top, which holds when the widget found in the
    // window at its centre is the same one the calendar reports at its own centre.
    EXPECT_GE(calendar->width(), calendar->minimumSizeHint().width());
    EXPECT_GE(calendar->height(), calendar->minimumSizeHint().height());
    EXPECT_TRUE(window->centralWidget()->rect().contains(calendar->geometry()));
    EXPECT_EQ(window->centralWidget()->childAt(calendar->geometry().center()),
              calendar->childAt(calendar->rect().center()));
    // A wider window gives it back its own place.
    window->resize(700, window->height());
    // Once the window is 700 pixels wide, the calendar goes back to its fixed position, given in
    // twips and converted to pixels.
    EXPECT_EQ(calendar->pos(), Twips::toPixels(QPoint(3180, 480)));
    // The second click hides the calendar without writing any date.
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_FALSE(check->isChecked());
    EXPECT_TRUE(window->mvwDate()->isHidden());
    EXPECT_EQ(window->txtDate()->text(), QString());
}

TEST_F(MainWindowTest, PictureFieldsAndButtonsLeaveTheActiveEditorAlone)
{
    prepared();
    // Editor 3 is made active first, so any reset to 0 by the picture fields, the clear button or
    // the today button would show up in the final check.
    Q_EMIT window->editor(3)->focusReceived();
    ImagePanel* panel = window->imagePanel(1);
    QTest::mouseClick(panel->altText(), Qt::LeftButton);
    QTest::keyClicks(panel->altText(), QStringLiteral("logo"));
    QTest::mouseClick(panel->clearButton(), Qt::LeftButton);
    QTest::mouseClick(window->btnToday(), Qt::LeftButton);
    EXPECT_EQ(vars.lngActiveEditor, 3);
}

} // namespace

namespace {

TEST_F(MainWindowTest, WorkingInTheRealEditorMakesItActiveAndMarksTheArticle)
{
    shown();
    prepared();
    // Index 1 is tab 2, the body editor.
    window->tabArticle()->setCurrentIndex(1);
    RichTextEditor* body = window->editor(2);
    body->waitUntilReady();
    // The index is reset after the tab change, so the wait below proves that focus itself sets it
    // to 2.
    vars.lngActiveEditor = 0;

    window->activateWindow();
    // Focus only moves inside an active window, so activation is asserted before focus is set.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    body->setFocus();
    // Polls for up to 10 seconds until the focus has reached the window's active-editor state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return vars.lngActiveEditor == 2; }, 10000));
    EXPECT_EQ(window->objActiveEditor(), body);
    EXPECT_FALSE(vars.blnModified) << "focus alone is no change";

    // Keystrokes go to the editor's focus proxy when it has one, otherwise to the editor itself.
    QWidget* typing = body->focusProxy() ? body->focusProxy() : body;
    QTest::keyClicks(typing, QStringLiteral("abc"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return vars.blnModified; }, 10000));
    EXPECT_EQ(vars.lngActiveEditor, 2);
    // The typed text must reach the body's HTML as returned by documentHTML.
    EXPECT_TRUE(window->documentHTML(ArticlePart::Body).contains(QStringLiteral("abc")));
}

} // namespace
