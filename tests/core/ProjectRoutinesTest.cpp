/*
 * Tests the routines that reset, refill and caption the article window from the project state in
 * basVariables, with MemoryArticleFields as the window they write to and the tests read back.
 * fillWindow puts a value into every article text, author entry, image record and picture, so that
 * any field a routine resets shows the change. expectEmptyPictures checks the reset image state on
 * both sides, the records in vars and the fields and pictures in the window. Each test builds
 * fresh vars and fields, runs one routine, and compares the results with literal expected values.
 */
#include "core/ProjectRoutines.h"
#include "ProjectSamples.h"
#include "TempDir.h"
#include "platform/Dates.h"

#include <gtest/gtest.h>

using namespace ProjectSamples;

namespace {

// The name NewProject gives a fresh project; it becomes both strProjectName and the last part of
// strProjectFile.
const QString kNewName = QStringLiteral("新規プロジェクト");

// Every article field and picture holding something, so a reset shows.
void fillWindow(basVariables& vars, MemoryArticleFields& fields)
{
    // Starts from the sample article, then overwrites every image slot, including those
    // fillArticle leaves empty.
    fillArticle(vars, fields);
    // Slots are numbered from 1 to kImageSlotCount in both vars.image() and the image fields.
    for (int slot = 1; slot <= kImageSlotCount; ++slot) {
        // The record border "5" and field border "7" both differ from the reset value "0", so a
        // missed reset fails the check.
        vars.image(slot) = {QStringLiteral("/p/%1.png").arg(slot), QStringLiteral("s"),
                            QStringLiteral("a"), QStringLiteral("5"), QStringLiteral("l")};
        fields.setImageField(slot, ImageField::Src, QStringLiteral("src"));
        fields.setImageField(slot, ImageField::AltText, QStringLiteral("alt"));
        fields.setImageField(slot, ImageField::Border, QStringLiteral("7"));
        fields.setImageField(slot, ImageField::Link, QStringLiteral("link"));
        // Puts a path into fields.pictures so a routine that clears the pictures leaves a visible
        // change.
        fields.showPicture(slot, QStringLiteral("/p/shown.png"));
    }
    // Two entries, so an emptied list cannot pass by chance.
    fields.authorList = QStringList{QStringLiteral("甲"), QStringLiteral("乙")};
}

// The reset state of a slot is every text empty except the border, which is "0" in the record and
// in the field; streaming the slot number names the failing slot.
void expectEmptyPictures(const basVariables& vars, const MemoryArticleFields& fields)
{
    for (int slot = 1; slot <= kImageSlotCount; ++slot) {
        const ImageSlot& image = vars.image(slot);
        EXPECT_EQ(image.strFile, QString()) << slot;
        EXPECT_EQ(image.strSrc, QString()) << slot;
        EXPECT_EQ(image.strAltText, QString()) << slot;
        EXPECT_EQ(image.strBorder, QStringLiteral("0")) << slot;
        EXPECT_EQ(image.strLink, QString()) << slot;
        // fields.pictures is indexed from 0, so slot 1 is at index 0.
        EXPECT_EQ(fields.pictures.at(slot - 1), QString()) << slot;
        EXPECT_EQ(fields.imageField(slot, ImageField::Src), QString()) << slot;
        EXPECT_EQ(fields.imageField(slot, ImageField::AltText), QString()) << slot;
        EXPECT_EQ(fields.imageField(slot, ImageField::Border), QStringLiteral("0")) << slot;
        EXPECT_EQ(fields.imageField(slot, ImageField::Link), QString()) << slot;
    }
}

TEST(ClearArticle, EmptiesTheArticleAndThePictures)
{
    basVariables vars;
    MemoryArticleFields fields;
    fillWindow(vars, fields);
    // Mode 0 differs from the 1 that ClearArticle sets, so the check on the next lines is
    // meaningful.
    vars.document.lngHTMLPageTitleMode = 0;

    ClearArticle(vars, fields);

    EXPECT_EQ(vars.document.lngHTMLPageTitleMode, 1);
    EXPECT_EQ(vars.document.strHTMLPageTitle, QString());
    for (ArticleText field :
         {ArticleText::Date, ArticleText::DateUpdated, ArticleText::Title, ArticleText::SubTitle})
        EXPECT_EQ(fields.text(field), QString()) << int(field);
    EXPECT_TRUE(fields.authorList.isEmpty());
    // Each part goes back to MemoryArticleFields::emptyDocument(), not to an empty string.
    for (ArticlePart part : {ArticlePart::Header, ArticlePart::Body, ArticlePart::Footer})
        EXPECT_EQ(fields.documentHTML(part), MemoryArticleFields::emptyDocument()) << int(part);
    expectEmptyPictures(vars, fields);
    // The rest of the project document is not the article's.
    EXPECT_EQ(vars.document.strProjectName, QStringLiteral("桜だより, \"春\""));
    EXPECT_EQ(vars.document.strWrittenByList.size(), 3);
    EXPECT_EQ(vars.document.intSaveDocument, 1);
}

TEST(NewProject, ResetsEverythingButTheTemplateAndPageSettings)
{
    TempDir dir;
    basVariables vars;
    MemoryArticleFields fields;
    fillWindow(vars, fields);
    // These three start at values other than the ones NewProject sets, so each reset is checked.
    vars.document.intSaveHTMLFilePath = 0;
    vars.document.lngHTMLPageTitleMode = 0;
    // A renamed section shows that NewProject restores the default section names; the menu caption
    // later uses the default name again.
    vars.document.strSecWrittenBy = QStringLiteral("著者");
    // An existing project file makes NewProject keep its folder: the new path is that folder, a
    // slash, and kNewName.
    vars.strProjectFile = dir.write(QStringLiteral("a.fvp"), "x");
    // Set before the call to show NewProject leaves the flag as it is.
    vars.blnModified.set(true);

    NewProject(vars, fields);

    const ProjectDocument& doc = vars.document;
    EXPECT_EQ(vars.strProjectFile, dir.path() + QStringLiteral("/新規プロジェクト"));
    EXPECT_EQ(doc.strProjectName, kNewName);
    EXPECT_EQ(doc.strProjectDescription, QString());
    for (SectionIndex section : kAllSections)
        EXPECT_EQ(doc.sectionName(section), defaultSectionName(section)) << int(section);
    EXPECT_EQ(doc.intDefaultByDate, 1);
    EXPECT_EQ(doc.intSaveDocument, 0);
    EXPECT_EQ(doc.intSaveHTMLFilePath, 1);
    EXPECT_EQ(doc.lngHTMLPageTitleMode, 1);
    EXPECT_EQ(doc.strHTMLPageTitle, QString());
    // A new project's author list holds one empty entry, not zero entries.
    EXPECT_EQ(doc.strWrittenByList, QStringList{QString()});
    EXPECT_EQ(doc.strDateFormat, QStringLiteral("yyyy年m月d日"));
    // Kept from the project before.
    EXPECT_EQ(doc.strHTMLTemplatePath, QStringLiteral("/home/user/site/template.html"));
    EXPECT_EQ(doc.strHTMLPagePath, QStringLiteral("/home/user/site/sakura.html"));
    EXPECT_EQ(doc.strTitlePrefix, QStringLiteral("【"));
    EXPECT_EQ(doc.strTitleSuffix, QStringLiteral("】"));

    EXPECT_EQ(fields.text(ArticleText::Date), QString());
    // Only DateUpdated gets a value, today's short date; Date stays empty.
    EXPECT_EQ(fields.text(ArticleText::DateUpdated), Dates::todayShort());
    EXPECT_EQ(fields.text(ArticleText::Title), QString());
    EXPECT_EQ(fields.text(ArticleText::SubTitle), QString());
    EXPECT_EQ(fields.text(ArticleText::WrittenBy), QString());
    EXPECT_TRUE(fields.authorList.isEmpty());
    for (ArticlePart part : {ArticlePart::Header, ArticlePart::Body, ArticlePart::Footer})
        EXPECT_EQ(fields.documentHTML(part), MemoryArticleFields::emptyDocument()) << int(part);
    expectEmptyPictures(vars, fields);

    // The caption is the new project name, " - ", and the program name.
    EXPECT_EQ(fields.windowCaption, QStringLiteral("新規プロジェクト - Folvane"));
    EXPECT_EQ(fields.writtenByMenuCaption, QStringLiteral("筆者の設定"));
    // Section captions are refreshed from the default names, for example Image3.
    EXPECT_EQ(fields.sectionCaptions.value(SectionIndex::Image3), QStringLiteral("画像3"));
    // The marks follow intSaveDocument 0 and intSaveHTMLFilePath 1 as set above.
    EXPECT_FALSE(fields.saveDocumentMark);
    EXPECT_TRUE(fields.saveHTMLFilePathMark);
    EXPECT_TRUE(vars.blnModified); // the callers clear it
}

TEST(NewProject, BareNameWhenThePreviousPathNamesNoFile)
{
    TempDir dir;
    // None of these names an existing file: empty, a missing file, a folder and a relative name,
    // so no folder is kept.
    const QString cases[] = {QString(), dir.path(QStringLiteral("gone.fvp")), dir.path(),
                             QStringLiteral("relative.fvp")};
    for (const QString& previous : cases) {
        basVariables vars;
        MemoryArticleFields fields;
        vars.strProjectFile = previous;
        NewProject(vars, fields);
        // With no folder to keep, strProjectFile is kNewName alone.
        EXPECT_EQ(vars.strProjectFile, kNewName) << previous.toStdString();
    }
}

TEST(ShowSectionNames, CaptionsFollowTheNames)
{
    basVariables vars;
    MemoryArticleFields fields;
    // Defaults first, then two sections renamed, so captions are checked for both default and
    // renamed names.
    vars.document.setDefaultSectionNames();
    vars.document.strProjectName = QStringLiteral("桜だより");
    vars.document.strSecWrittenBy = QStringLiteral("著者");
    vars.document.strSecBody = QStringLiteral("記事");

    ShowSectionNames(vars, fields);

    EXPECT_EQ(fields.windowCaption, QStringLiteral("桜だより - Folvane"));
    // The menu caption is strSecWrittenBy followed by "の設定".
    EXPECT_EQ(fields.writtenByMenuCaption, QStringLiteral("著者の設定"));
    // One caption per section; the size is asserted before the loop so a missing key is reported
    // once.
    ASSERT_EQ(fields.sectionCaptions.size(), 11);
    for (SectionIndex section : kAllSections)
        EXPECT_EQ(fields.sectionCaptions.value(section), vars.document.sectionName(section))
            << int(section);
    EXPECT_EQ(fields.sectionCaptions.value(SectionIndex::Body), QStringLiteral("記事"));
}

TEST(LoadImageSlots, CopiesTheRecordsAndRoundsTheBorderDown)
{
    // Each row pairs a record border with the field text LoadImageSlots shows: the leading number
    // rounded down, so "1.9" gives 1, "-0.5" gives -1, "-2.5" gives -3, text with no number gives
    // 0, and "-0" shows without a sign.
    const struct {
        const char* border;
        const char* shown;
    } borders[] = {{"2px", "2"}, {"", "0"},      {"1.9", "1"}, {"-0.5", "-1"}, {"abc", "0"},
                   {" 3", "3"},  {"-2.5", "-3"}, {"-0", "0"},  {"10.", "10"}};
    TempDir dir;
    // The file only has to exist; its content is never read as an image.
    const QString picture = dir.write(QStringLiteral("pic.png"), "not checked here");
    for (const auto& c : borders) {
        basVariables vars;
        MemoryArticleFields fields;
        vars.image(1) = {picture, QStringLiteral("pic.png"), QStringLiteral("写真"),
                         QLatin1String(c.border), QStringLiteral("http://a/")};
        // Slot 2 names a file that does not exist, to test that its fields load while its picture
        // does not.
        vars.image(2).strFile = dir.path(QStringLiteral("missing.png"));
        vars.image(2).strSrc = QStringLiteral("missing.png");
        vars.image(2).strBorder = QLatin1String(c.border);
        // A picture shown before the call must be cleared by LoadImageSlots when the file is
        // missing.
        fields.showPicture(2, QStringLiteral("/before.png"));

        LoadImageSlots(vars, fields);

        EXPECT_EQ(fields.imageField(1, ImageField::Border), QLatin1String(c.shown)) << c.border;
        EXPECT_EQ(fields.imageField(2, ImageField::Border), QLatin1String(c.shown)) << c.border;
        // Rounding is applied only to the shown field; the record keeps the text it had.
        EXPECT_EQ(vars.image(1).strBorder, QLatin1String(c.border)); // the record keeps its text
        EXPECT_EQ(fields.pictures.at(0), picture);
        EXPECT_EQ(fields.imageField(1, ImageField::Src), QStringLiteral("pic.png"));
        EXPECT_EQ(fields.imageField(1, ImageField::AltText), QStringLiteral("写真"));
        EXPECT_EQ(fields.imageField(1, ImageField::Link), QStringLiteral("http://a/"));
        // A missing file shows no picture, but the fields are still filled.
        EXPECT_EQ(fields.pictures.at(1), QString());
        EXPECT_EQ(fields.imageField(2, ImageField::Src), QStringLiteral("missing.png"));
        // Slot 3 has no file at all, so it shows no picture either.
        EXPECT_EQ(fields.pictures.at(2), QString());
    }
}

TEST(FillAuthorCombo, RefillsTheListAndKeepsTheEditText)
{
    basVariables vars;
    MemoryArticleFields fields;
    fields.authorList = QStringList{QStringLiteral("古い")};
    fields.setText(ArticleText::WrittenBy, QStringLiteral("入力中"));

    FillAuthorCombo(vars, fields); // a new list holds one empty entry
    // The old entry is replaced, not kept beside the new ones.
    EXPECT_EQ(fields.authorList, QStringList{QString()});

    // An empty entry in the middle is copied as it is, so the combo list equals the project list
    // item by item.
    vars.document.strWrittenByList = {QStringLiteral("甲"), QString(), QStringLiteral("乙")};
    FillAuthorCombo(vars, fields);
    EXPECT_EQ(fields.authorList, vars.document.strWrittenByList);
    // Refilling the list does not touch the edit text of the same combo.
    EXPECT_EQ(fields.text(ArticleText::WrittenBy), QStringLiteral("入力中"));
}

TEST(ShowSaveOptionMarks, MarkedExactlyWhenTheOptionIsNotZero)
{
    const struct {
        qint32 saveDocument;
        qint16 savePath;
    } cases[] = {{0, 1}, {1, 0}, {2, -1}, {0, 0}};
    for (const auto& c : cases) {
        basVariables vars;
        MemoryArticleFields fields;
        vars.document.intSaveDocument = c.saveDocument;
        vars.document.intSaveHTMLFilePath = c.savePath;
        ShowSaveOptionMarks(vars, fields);
        EXPECT_EQ(fields.saveDocumentMark, c.saveDocument != 0);
        EXPECT_EQ(fields.saveHTMLFilePathMark, c.savePath != 0);
    }
}

// In mode 1 the page title is rebuilt as prefix, article title and suffix, so "【", "桜" and "】"
// give "【桜】"; in any other mode, 0 or 2 here, the old title stays.
TEST(MakeHTMLPageTitle, ComposesOnlyInModeOne)
{
    const struct {
        const char* name;
        qint32 mode;
        QString prefix;
        QString suffix;
        QString before;
        QString after;
    } cases[] = {
        {"brackets", 1, QStringLiteral("【"), QStringLiteral("】"), QStringLiteral("古い"),
         QStringLiteral("【桜】")},
        {"no prefix or suffix", 1, {}, {}, QStringLiteral("古い"), QStringLiteral("桜")},
        {"fixed name", 0, QStringLiteral("【"), QStringLiteral("】"), QStringLiteral("お知らせ"),
         QStringLiteral("お知らせ")},
        {"other mode", 2, QStringLiteral("【"), QStringLiteral("】"), QStringLiteral("お知らせ"),
         QStringLiteral("お知らせ")},
    };
    for (const auto& c : cases) {
        basVariables vars;
        MemoryArticleFields fields;
        // The article title is the same in every case, so only mode, prefix and suffix vary.
        fields.setText(ArticleText::Title, QStringLiteral("桜"));
        vars.document.lngHTMLPageTitleMode = c.mode;
        vars.document.strTitlePrefix = c.prefix;
        vars.document.strTitleSuffix = c.suffix;
        vars.document.strHTMLPageTitle = c.before;
        MakeHTMLPageTitle(vars, fields);
        EXPECT_EQ(vars.document.strHTMLPageTitle, c.after) << c.name;
    }
}

} // namespace
