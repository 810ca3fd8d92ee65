#pragma once

#include "ModifiedFlag.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>

// The eleven sections of an article, numbered as the program numbers them.
enum class SectionIndex : int {
    Date = 1,
    DateUpdated = 2,
    Title = 3,
    SubTitle = 4,
    WrittenBy = 5,
    Header = 6,
    Body = 7,
    Footer = 8,
    Image1 = 9,
    Image2 = 10,
    Image3 = 11,
};

constexpr std::array<SectionIndex, 11> kAllSections = {
    SectionIndex::Date,     SectionIndex::DateUpdated, SectionIndex::Title,
    SectionIndex::SubTitle, SectionIndex::WrittenBy,   SectionIndex::Header,
    SectionIndex::Body,     SectionIndex::Footer,      SectionIndex::Image1,
    SectionIndex::Image2,   SectionIndex::Image3,
};

// The section's name in a new project.
QString defaultSectionName(SectionIndex section);

inline const QString kDefaultDateFormat = QStringLiteral("yyyy年m月d日");
inline const QString kNewProjectName = QStringLiteral("新規プロジェクト");

// Everything a project file holds apart from the article.
struct ProjectDocument {
    QString strProjectName;
    QString strProjectDescription;
    QString strSecDate;
    QString strSecDateUpdated;
    QString strSecTitle;
    QString strSecSubTitle;
    QString strSecWrittenBy;
    QString strSecHeader;
    QString strSecBody;
    QString strSecFooter;
    QString strSecImage1;
    QString strSecImage2;
    QString strSecImage3;
    qint16 intDefaultByDate = 0;
    qint32 intSaveDocument = 0;
    QString strHTMLTemplatePath;
    qint16 intSaveHTMLFilePath = 0;
    QString strHTMLPagePath;
    qint32 lngHTMLPageTitleMode = 0;
    QString strTitlePrefix;
    QString strHTMLPageTitle;
    QString strTitleSuffix;
    // Never empty: a project without authors holds one empty entry.
    QStringList strWrittenByList = {QString()};
    QString strDateFormat;

    QString& sectionName(SectionIndex section);
    const QString& sectionName(SectionIndex section) const;
    void setDefaultSectionNames();
};

// One picture of the article: the transfer record between the project file
// and the picture fields of the main window.
struct ImageSlot {
    QString strFile; // full path of the picture file
    QString strSrc;  // path relative to the template's folder, "/" separated
    QString strAltText;
    QString strBorder = QStringLiteral("0");
    QString strLink;
};

constexpr int kImageSlotCount = 3;

// The program-wide state, one object for the whole run, created by the
// application and passed by reference to whatever needs it.
struct basVariables {
    ProjectDocument document;
    // Slots 1, 2 and 3 are images[0], [1], [2]; strFile of each is what the
    // program calls strimage1File, strimage2File and strImage3File.
    std::array<ImageSlot, kImageSlotCount> images;

    QString strAppName = QStringLiteral("Folvane");
    float sngFormatVersion = 1;
    QString strProjectFile;
    ModifiedFlag blnModified;
    // 0 none, 1 header, 2 body, 3 footer.
    qint32 lngActiveEditor = 0;

    // Shared by the text and CSV exports.
    QString strExportPath;
    QString strHeaderText;
    QString strBodyText;
    QString strFooterText;

    // Project files the user chose, in this run, to save without the article.
    QSet<QString> projectsSavedWithoutArticle;

    ImageSlot& image(int slot) { return images.at(slot - 1); }
    const ImageSlot& image(int slot) const { return images.at(slot - 1); }
};
