/*
 * Builds the nine label and value rows of the CSV export, quoting fields where needed, and hands
 * them to WriteExportFile.
 */
#include "basExportAsCSV.h"

#include "ExportFile.h"

namespace basExportAsCSV {

QString CsvField(const QString& value)
{
    const bool needsQuotes = value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) ||
                             value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'));
    if (!needsQuotes)
        return value;
    QString quoted = value;
    // Example: a"b,c becomes "a""b,c", with the inner quote doubled and the whole field quoted.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString CsvPartText(const QString& plainText)
{
    QString text = plainText;
    // Example: "one", CR LF, "two" becomes "one two".
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return text;
}

QStringList CsvExportRows(const basVariables& vars, const ArticleView& fields)
{
    const ProjectDocument& doc = vars.document;
    // The first label is fixed and the others are the project's own section names. The title and
    // subtitle rows come before the date rows.
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("プロジェクト名"), doc.strProjectName},
        {doc.strSecTitle, fields.text(ArticleText::Title)},
        {doc.strSecSubTitle, fields.text(ArticleText::SubTitle)},
        {doc.strSecDate, fields.text(ArticleText::Date)},
        {doc.strSecDateUpdated, fields.text(ArticleText::DateUpdated)},
        {doc.strSecWrittenBy, fields.text(ArticleText::WrittenBy)},
        {doc.strSecHeader, vars.strHeaderText},
        {doc.strSecBody, vars.strBodyText},
        {doc.strSecFooter, vars.strFooterText},
    };
    QStringList lines;
    for (const auto& [label, value] : rows)
        lines << CsvField(label) + QLatin1Char(',') + CsvField(value);
    return lines;
}

int ExportAsCSV(const basVariables& vars, const ArticleView& fields, StatusLine& status,
                TextEncoding encoding)
{
    // Asks for the byte-order mark exactly when the encoding is UTF-8.
    return WriteExportFile(vars.strExportPath, CsvExportRows(vars, fields), status, encoding,
                           encoding == TextEncoding::Utf8);
}

} // namespace basExportAsCSV
