/*
 * Brings the project in basVariables and the article window into agreed states through
 * ArticleFields: a new project, an emptied article, and the section names, picture slots, author
 * list and save marks as the document holds them. NewProject and ShowSectionNames end by
 * refreshing the window and menu captions.
 */
#include "ProjectRoutines.h"

#include "ProjectRules.h"
#include "platform/Dates.h"

#include <cmath>

namespace {

const QString kCaptionSuffix = QStringLiteral(" - Folvane");
const QString kWrittenByMenuSuffix = QStringLiteral("の設定");

constexpr ArticlePart kAllParts[] = {ArticlePart::Header, ArticlePart::Body, ArticlePart::Footer};

void showCaptions(const basVariables& vars, ArticleFields& fields)
{
    fields.setWindowCaption(vars.document.strProjectName + kCaptionSuffix);
    fields.setWrittenByMenuCaption(WrittenByMenuCaption(vars.document));
}

// The border field shows the number value rounded down, in plain decimal.
QString borderWidth(const QString& border)
{
    // Adding 0.0 turns a floored -0 into 0.
    return QString::number(std::floor(NumberValue(border)) + 0.0, 'f', 0);
}

} // namespace

void NewProject(basVariables& vars, ArticleFields& fields)
{
    ProjectDocument& doc = vars.document;
    // GetDirectory gives an empty folder when the current project file does not exist, and the new
    // name then stands alone.
    vars.strProjectFile = basGetDirectory::GetDirectory(vars.strProjectFile) + kNewProjectName;
    ClearArticle(vars, fields);
    doc.strProjectName = kNewProjectName;
    doc.strProjectDescription.clear();
    doc.setDefaultSectionNames();
    ShowSectionNames(vars, fields);
    LoadImageSlots(vars, fields);

    doc.intDefaultByDate = 1;
    doc.lngHTMLPageTitleMode = 1;
    doc.strHTMLPageTitle = fields.text(ArticleText::Title);

    fields.setText(ArticleText::Date, QString());
    // A new project's updated date is today's, which ArticleHoldsText counts as unchanged.
    fields.setText(ArticleText::DateUpdated, Dates::todayShort());
    fields.setText(ArticleText::Title, QString());
    fields.setText(ArticleText::SubTitle, QString());
    fields.setText(ArticleText::WrittenBy, QString());
    for (ArticlePart part : kAllParts)
        fields.newDocument(part);

    doc.intSaveDocument = 0;
    doc.intSaveHTMLFilePath = 1;
    ShowSaveOptionMarks(vars, fields);

    doc.strDateFormat = kDefaultDateFormat;
    doc.strWrittenByList = QStringList{QString()};
    fields.clearAuthorList();
    showCaptions(vars, fields);
}

void ClearArticle(basVariables& vars, ArticleFields& fields)
{
    // With mode 1, the page title follows the article title until the project sets another mode.
    vars.document.lngHTMLPageTitleMode = 1;
    vars.document.strHTMLPageTitle.clear();
    // WrittenBy is not listed: its edit text stays, and only the author list is emptied.
    for (ArticleText field :
         {ArticleText::Date, ArticleText::DateUpdated, ArticleText::Title, ArticleText::SubTitle})
        fields.setText(field, QString());
    fields.clearAuthorList();
    for (ArticlePart part : kAllParts)
        fields.newDocument(part);
    for (int slot = 1; slot <= kImageSlotCount; ++slot) {
        fields.showPicture(slot, QString());
        fields.setImageField(slot, ImageField::Src, QString());
        fields.setImageField(slot, ImageField::AltText, QString());
        fields.setImageField(slot, ImageField::Link, QString());
        // "0" matches what borderWidth shows for an empty border text.
        fields.setImageField(slot, ImageField::Border, QStringLiteral("0"));
        vars.image(slot) = ImageSlot();
    }
}

void ShowSectionNames(const basVariables& vars, ArticleFields& fields)
{
    for (SectionIndex section : kAllSections)
        fields.setSectionCaption(section, vars.document.sectionName(section));
    // Also refreshes the window caption from the project name and the authors menu caption.
    showCaptions(vars, fields);
}

void LoadImageSlots(const basVariables& vars, ArticleFields& fields)
{
    for (int slot = 1; slot <= kImageSlotCount; ++slot) {
        const ImageSlot& image = vars.image(slot);
        // A picture whose file is missing or hidden is not shown, but its text fields are still
        // filled.
        fields.showPicture(slot, NamesExistingFile(image.strFile) ? image.strFile : QString());
        fields.setImageField(slot, ImageField::Src, image.strSrc);
        fields.setImageField(slot, ImageField::AltText, image.strAltText);
        fields.setImageField(slot, ImageField::Link, image.strLink);
        fields.setImageField(slot, ImageField::Border, borderWidth(image.strBorder));
    }
}

void FillAuthorCombo(const basVariables& vars, ArticleFields& fields)
{
    fields.clearAuthorList();
    for (const QString& author : vars.document.strWrittenByList)
        fields.addAuthor(author);
}

void ShowSaveOptionMarks(const basVariables& vars, ArticleFields& fields)
{
    // Any non-zero option value counts as checked.
    fields.showSaveOptionMarks(vars.document.intSaveDocument != 0,
                               vars.document.intSaveHTMLFilePath != 0);
}

QString HTMLPageTitle(const ProjectDocument& doc, const ArticleView& article)
{
    // With prefix "[", title "News" and suffix "]" this gives "[News]"; any other mode returns the
    // stored title unchanged.
    if (doc.lngHTMLPageTitleMode == 1)
        return doc.strTitlePrefix + article.text(ArticleText::Title) + doc.strTitleSuffix;
    return doc.strHTMLPageTitle;
}

void MakeHTMLPageTitle(basVariables& vars, const ArticleView& fields)
{
    vars.document.strHTMLPageTitle = HTMLPageTitle(vars.document, fields);
}

QString WrittenByMenuCaption(const ProjectDocument& doc)
{
    return doc.strSecWrittenBy + kWrittenByMenuSuffix;
}
