/*
 * Maps the eleven article sections to their default names and to the ProjectDocument fields that
 * hold each name, so callers can loop over kAllSections instead of naming each field.
 * setDefaultSectionNames joins the two through the writable accessor.
 */
#include "basVariables.h"

QString defaultSectionName(SectionIndex section)
{
    switch (section) {
    case SectionIndex::Date:
        return QStringLiteral("日付");
    case SectionIndex::DateUpdated:
        return QStringLiteral("更新日");
    case SectionIndex::Title:
        return QStringLiteral("タイトル");
    case SectionIndex::SubTitle:
        return QStringLiteral("サブタイトル");
    case SectionIndex::WrittenBy:
        return QStringLiteral("筆者");
    case SectionIndex::Header:
        return QStringLiteral("ヘッダー");
    case SectionIndex::Body:
        return QStringLiteral("本文");
    case SectionIndex::Footer:
        return QStringLiteral("フッター");
    case SectionIndex::Image1:
        return QStringLiteral("画像1");
    case SectionIndex::Image2:
        return QStringLiteral("画像2");
    case SectionIndex::Image3:
        return QStringLiteral("画像3");
    }
    // Only reached for a value outside the enum; the caller then gets an empty name.
    return QString();
}

QString& ProjectDocument::sectionName(SectionIndex section)
{
    // Shares the const switch. Casting the constness away is sound because this overload runs only
    // on a non-const object, so the returned field is writable.
    return const_cast<QString&>(std::as_const(*this).sectionName(section));
}

const QString& ProjectDocument::sectionName(SectionIndex section) const
{
    switch (section) {
    case SectionIndex::Date:
        return strSecDate;
    case SectionIndex::DateUpdated:
        return strSecDateUpdated;
    case SectionIndex::Title:
        return strSecTitle;
    case SectionIndex::SubTitle:
        return strSecSubTitle;
    case SectionIndex::WrittenBy:
        return strSecWrittenBy;
    case SectionIndex::Header:
        return strSecHeader;
    case SectionIndex::Body:
        return strSecBody;
    case SectionIndex::Footer:
        return strSecFooter;
    case SectionIndex::Image1:
        return strSecImage1;
    case SectionIndex::Image2:
        return strSecImage2;
    case SectionIndex::Image3:
        break;
    }
    // Image3 and any value outside the enum fall through to here, so a reference is returned in
    // every case.
    return strSecImage3;
}

void ProjectDocument::setDefaultSectionNames()
{
    for (SectionIndex section : kAllSections)
        sectionName(section) = defaultSectionName(section);
}
