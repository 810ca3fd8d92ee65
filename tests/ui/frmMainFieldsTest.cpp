// The main window as the article's fields (ArticleFields), with the project
// routines that show a project in it.
#include "MainWindowFixture.h"
#include "TempDir.h"

#include "ui/frmMain/ArticleTabStrip.h"
#include "ui/frmMain/AuthorComboBox.h"
#include "ui/frmMain/ImagePanel.h"
#include "ui/frmMain/MainStatusBar.h"

#include "core/ProjectRoutines.h"
#include "platform/editor/RichTextEditor.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QWindow>

namespace {

struct TextCase {
    const char* name;
    ArticleText field;
    const char* widget;
    bool marksModified;
};

class ArticleTextFields : public MainWindowTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ArticleTextFields, WriteAndReadTheirWidget)
{
    const TextCase& c = GetParam();
    prepared();
    // A string of CJK characters, a full-width tilde and a circled digit, so the round trip
    // through each widget is checked with text that is not ASCII.
    window->setText(c.field, QStringLiteral("二〇〇二年 ～ ①"));
    EXPECT_EQ(window->text(c.field), QStringLiteral("二〇〇二年 ～ ①"));
    QWidget* w = child(c.widget);
    ASSERT_NE(w, nullptr);
    // The four date and title fields are QLineEdits and the author field is a QComboBox. Its shown
    // text is read through currentText(), and the cast picks which accessor applies.
    const QString shown = qobject_cast<QLineEdit*>(w) ? qobject_cast<QLineEdit*>(w)->text()
                                                      : qobject_cast<QComboBox*>(w)->currentText();
    EXPECT_EQ(shown, QStringLiteral("二〇〇二年 ～ ①"));
    // Per the rows below, setting any of the four line-edit fields sets blnModified, while setting
    // the author combo's text leaves it false.
    EXPECT_EQ(vars.blnModified, c.marksModified);
}

// The name lambda turns each row's name into the test's suffix, so the author case runs as
// Fields/ArticleTextFields.WriteAndReadTheirWidget/author.
INSTANTIATE_TEST_SUITE_P(
    Fields, ArticleTextFields,
    ::testing::Values(TextCase{"date", ArticleText::Date, "txtDate", true},
                      TextCase{"updated", ArticleText::DateUpdated, "txtDateUpdated", true},
                      TextCase{"title", ArticleText::Title, "txtTitle", true},
                      TextCase{"subtitle", ArticleText::SubTitle, "txtSubTitle", true},
                      TextCase{"author", ArticleText::WrittenBy, "cmbWrittenBy", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The combo's item list and its edit text are kept apart: adding, clearing and refilling items
// never changes what text(ArticleText::WrittenBy) returns.
TEST_F(MainWindowTest, AuthorListIsRefilledWithoutTouchingTheEditText)
{
    prepared();
    window->setText(ArticleText::WrittenBy, QStringLiteral("山田"));
    window->addAuthor(QStringLiteral("佐藤"));
    // An empty name is added as a real item rather than skipped, which is why the count below is 3
    // and item 1 is empty.
    window->addAuthor(QString());
    window->addAuthor(QStringLiteral("田中"));
    AuthorComboBox* author = window->cmbWrittenBy();
    ASSERT_EQ(author->count(), 3);
    EXPECT_EQ(author->itemText(0), QStringLiteral("佐藤"));
    EXPECT_EQ(author->itemText(1), QString());
    EXPECT_EQ(author->itemText(2), QStringLiteral("田中"));
    EXPECT_EQ(window->text(ArticleText::WrittenBy), QStringLiteral("山田"));

    // clearAuthorList drops the items only; the text set before, "山田", is still returned
    // afterwards.
    window->clearAuthorList();
    EXPECT_EQ(author->count(), 0);
    EXPECT_EQ(window->text(ArticleText::WrittenBy), QStringLiteral("山田"));

    // FillAuthorCombo rebuilds the items from vars.document.strWrittenByList. A list holding one
    // empty name gives exactly one empty item, keeps the edit text and does not set blnModified.
    vars.document.strWrittenByList = {QString()};
    FillAuthorCombo(vars, *window);
    ASSERT_EQ(author->count(), 1);
    EXPECT_EQ(author->itemText(0), QString());
    EXPECT_EQ(window->text(ArticleText::WrittenBy), QStringLiteral("山田"));
    EXPECT_FALSE(vars.blnModified);
}

TEST_F(MainWindowTest, SectionCaptionsGoToLabelsAndTabs)
{
    // Each section's caption goes either to a QLabel found by object name or to a tab of
    // tabArticle. For label rows the tab value is not read. Header, Body, Footer and Image1 to
    // Image3 are tabs 0 to 5 in that order.
    const struct {
        SectionIndex section;
        const char* label; // nullptr for a tab
        int tab;
    } rows[] = {
        {SectionIndex::Date, "lblDate", 0},
        {SectionIndex::DateUpdated, "lbldateUpdated", 0},
        {SectionIndex::Title, "lblTitle", 0},
        {SectionIndex::SubTitle, "lblSubTitle", 0},
        {SectionIndex::WrittenBy, "lblWrittenBy", 0},
        {SectionIndex::Header, nullptr, 0},
        {SectionIndex::Body, nullptr, 1},
        {SectionIndex::Footer, nullptr, 2},
        {SectionIndex::Image1, nullptr, 3},
        {SectionIndex::Image2, nullptr, 4},
        {SectionIndex::Image3, nullptr, 5},
    };
    for (const auto& row : rows) {
        // The caption carries the section's integer value, so every row sets a different caption;
        // a section whose value is 6 gets "名前6".
        const QString caption = QStringLiteral("名前%1").arg(int(row.section));
        window->setSectionCaption(row.section, caption);
        if (row.label) {
            EXPECT_EQ(child<QLabel>(row.label)->text(), caption) << row.label;
        } else {
            // The failure message counts tabs from one, so tab index 0 is reported as "tab 1".
            EXPECT_EQ(window->tabArticle()->tabText(row.tab), caption) << "tab " << row.tab + 1;
        }
    }

    window->setWrittenByMenuCaption(QStringLiteral("著者の設定"));
    EXPECT_EQ(window->action(MainCommand::mnuWrittenBy)->text(), QStringLiteral("著者の設定"));
    window->setWindowCaption(QStringLiteral("日記 - Folvane"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("日記 - Folvane"));
}

TEST_F(MainWindowTest, ShowSectionNamesShowsTheProjectInTheWindow)
{
    // The defaults are set first so every other caption has a value. Only the project name and two
    // sections are then changed to check where they land.
    vars.document.setDefaultSectionNames();
    vars.document.strProjectName = QStringLiteral("日記");
    vars.document.strSecWrittenBy = QStringLiteral("著者");
    vars.document.strSecImage3 = QStringLiteral("写真");
    // ShowSectionNames builds the title as the project name plus " - Folvane". It builds the menu
    // text from the author section name plus "の設定", so "著者" becomes "著者の設定" as checked below.
    ShowSectionNames(vars, *window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("日記 - Folvane"));
    EXPECT_EQ(child<QLabel>("lblWrittenBy")->text(), QStringLiteral("著者"));
    EXPECT_EQ(window->tabArticle()->tabText(5), QStringLiteral("写真"));
    EXPECT_EQ(window->action(MainCommand::mnuWrittenBy)->text(), QStringLiteral("著者の設定"));
}

// "[*]" is Qt's placeholder for the modified mark in a window title. This test reads the title the
// platform window gets, and each name must appear there unchanged, e.g. "ab[*]cd" gives "ab[*]cd -
// Folvane".
TEST_F(MainWindowTest, CaptionShowsTheProjectNameAsItIs)
{
    // The window is shown first so windowHandle() exists for the checks below.
    shown();
    vars.document.setDefaultSectionNames();
    for (const char* name : {"ab[*]cd", "[*]", "a[*][*]b[*]", "日記[*", "日記"}) {
        vars.document.strProjectName = QString::fromUtf8(name);
        ShowSectionNames(vars, *window);
        ASSERT_NE(window->windowHandle(), nullptr);
        EXPECT_EQ(window->windowHandle()->title(), QString::fromUtf8(name) + " - Folvane") << name;
    }
}

TEST_F(MainWindowTest, SaveOptionMarksFollowTheArguments)
{
    // All four combinations of the two flags are tried, and each menu mark follows its own
    // argument alone.
    for (bool document : {false, true}) {
        for (bool path : {false, true}) {
            window->showSaveOptionMarks(document, path);
            EXPECT_EQ(window->action(MainCommand::mnuSaveDocument)->isChecked(), document);
            EXPECT_EQ(window->action(MainCommand::mnuSaveHTMLFilePath)->isChecked(), path);
        }
    }
}

TEST_F(MainWindowTest, PictureFieldsAndPicturesOfEachSlot)
{
    TempDir dir;
    const QString file = dir.path(QStringLiteral("a.jpg"));
    // A real 5 x 3 JPEG is written so showPicture has a loadable file and the loaded size can be
    // compared.
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(file, "JPG"));

    const struct {
        ImageField field;
        const char* pattern;
    } fields[] = {{ImageField::Src, "txtImage%1Src"},
                  {ImageField::AltText, "txtImage%1AltText"},
                  {ImageField::Border, "txtImage%1Border"},
                  {ImageField::Link, "txtImage%1Link"}};
    for (int slot = 1; slot <= 3; ++slot) {
        for (const auto& f : fields) {
            // The value encodes slot and field, so no two fields share one; slot 2 with a field
            // whose value is 1 gets "2-1".
            const QString value = QStringLiteral("%1-%2").arg(slot).arg(int(f.field));
            window->setImageField(slot, f.field, value);
            EXPECT_EQ(window->imageField(slot, f.field), value);
            // Builds the object name of the line edit, e.g. "txtImage3Border" for slot 3.
            const QString name = QString::fromLatin1(f.pattern).arg(slot);
            EXPECT_EQ(window->findChild<QLineEdit*>(name)->text(), value) << name.toStdString();
        }
        window->showPicture(slot, file);
        EXPECT_EQ(window->imagePanel(slot)->picture().size(), QSize(5, 3));
        // A path to a file that does not exist leaves the panel without a picture instead of
        // keeping the last one.
        window->showPicture(slot, dir.path(QStringLiteral("missing.jpg")));
        EXPECT_FALSE(window->imagePanel(slot)->hasPicture());
        window->showPicture(slot, file);
        // After a successful load, an empty path also removes the picture.
        window->showPicture(slot, QString());
        EXPECT_FALSE(window->imagePanel(slot)->hasPicture());
    }
    EXPECT_FALSE(vars.blnModified) << "picture fields do not mark the project modified";
}

TEST_F(MainWindowTest, StatusTextGoesToTheFirstPanel)
{
    window->setStatusText(QStringLiteral("読み込み完了"));
    // Status panels are numbered from one here, and panel 1 is the one that takes the status text.
    EXPECT_EQ(window->stbMain()->panelText(1), QStringLiteral("読み込み完了"));
}

TEST_F(MainWindowTest, EditorsHoldTheThreeDocuments)
{
    prepared();
    // The three parts map to editors 1 to 3 through int(part) + 1. The checks below show Header is
    // 0 ("part0") and Body is 1 ("part1").
    const ArticlePart parts[] = {ArticlePart::Header, ArticlePart::Body, ArticlePart::Footer};
    for (ArticlePart part : parts) {
        const QString text = QStringLiteral("part%1").arg(int(part));
        window->setDocumentHTML(part, QStringLiteral("<HTML><BODY><P>") + text +
                                          QStringLiteral("</P></BODY></HTML>"));
    }
    for (ArticlePart part : parts) {
        const QString html = window->documentHTML(part);
        EXPECT_TRUE(html.contains(QStringLiteral("<P>part%1</P>").arg(int(part))))
            << html.toStdString();
        // documentHTML returns exactly what the matching editor's DocumentHTML gives, not a
        // modified copy.
        EXPECT_EQ(html, window->editor(int(part) + 1)->DocumentHTML());
    }
    // newDocument empties only the named part; the Header text set above survives.
    window->newDocument(ArticlePart::Body);
    EXPECT_FALSE(window->documentHTML(ArticlePart::Body).contains(QStringLiteral("part1")));
    EXPECT_TRUE(window->documentHTML(ArticlePart::Header).contains(QStringLiteral("part0")));
    // Text set through setDocumentHTML or newDocument counts as the program's own change, so
    // blnModified stays false and the active editor index stays 0.
    EXPECT_FALSE(vars.blnModified) << "the program's own changes are no user changes";
    EXPECT_EQ(vars.lngActiveEditor, 0);
}

TEST_F(MainWindowTest, PreviewFilesAreKeptInOrder)
{
    // The list starts empty, and files are returned in the order added. Two files with the same
    // name in different folders are both kept.
    EXPECT_TRUE(window->previewFiles().isEmpty());
    window->addPreviewFile(QStringLiteral("/site/~Temp_4_Preview.html"));
    window->addPreviewFile(QStringLiteral("/other/~Temp_4_Preview.html"));
    EXPECT_EQ(window->previewFiles(), (QStringList{QStringLiteral("/site/~Temp_4_Preview.html"),
                                                   QStringLiteral("/other/~Temp_4_Preview.html")}));
}

} // namespace
