/*
 * Lays the article out as plain-text lines and hands them to WriteExportFile.
 */
#include "basExportAsText.h"

#include "ExportFile.h"

namespace basExportAsText {

QStringList TextExportLines(const basVariables& vars, const ArticleView& fields)
{
    const ProjectDocument& doc = vars.document;
    const QString colon = QStringLiteral(":");
    // Twenty-six entries: three for the heading, three per section from the title to the body, and
    // two for the footer, which has no empty line after it. A value with line breaks of its own
    // stays one entry.
    return {
        QStringLiteral("プロジェクト名"),
        doc.strProjectName,
        QStringLiteral("-------------------------"),
        doc.strSecTitle + colon,
        fields.text(ArticleText::Title),
        QString(),
        doc.strSecSubTitle + colon,
        fields.text(ArticleText::SubTitle),
        QString(),
        doc.strSecDate + colon,
        fields.text(ArticleText::Date),
        QString(),
        doc.strSecDateUpdated + colon,
        fields.text(ArticleText::DateUpdated),
        QString(),
        doc.strSecWrittenBy + colon,
        fields.text(ArticleText::WrittenBy),
        QString(),
        doc.strSecHeader + colon,
        vars.strHeaderText,
        QString(),
        doc.strSecBody + colon,
        vars.strBodyText,
        QString(),
        doc.strSecFooter + colon,
        vars.strFooterText,
    };
}

int ExportAsText(const basVariables& vars, const ArticleView& fields, StatusLine& status,
                 TextEncoding encoding)
{
    // Passes no byte-order flag, so even a UTF-8 file gets none.
    return WriteExportFile(vars.strExportPath, TextExportLines(vars, fields), status, encoding);
}

} // namespace basExportAsText
