#include "basExportAsHTML.h"

#include "TemplateEncoding.h"
#include "TemplatePlaceholders.h"
#include "basTransformHTML.h"

#include "platform/TextFile.h"

#include <QFileInfo>

#include <array>
#include <optional>

namespace basExportAsHTML {

namespace {

using namespace TemplatePlaceholders;

// The value written in place of each recognised item. Every value is read
// from the article the first time it is needed; nothing changes the article
// during a merge, so the page is the same as if each were read at its use.
class MergeValues {
public:
    MergeValues(const basVariables& vars, ArticleFields& fields)
        : m_vars(vars), m_fields(fields), m_recogniser(vars.document)
    {
    }

    const PlaceholderRecogniser& recogniser() const { return m_recogniser; }

    // The recognised text decides the value: the title tags first, then the
    // placeholders of sections 1 to 11, the first equal one winning.
    QString valueOf(const QString& recognised)
    {
        if (recognised == kTitleTagUpper || recognised == kTitleTagLower)
            return recognised + m_vars.document.strHTMLPageTitle + QLatin1Char(' ');
        for (int row = kTitleRow + 1; row < kTableRows; ++row) {
            if (recognised == m_recogniser.placeholder(row)) {
                if (!m_values[row])
                    m_values[row] = sectionValue(sectionOfRow(row));
                return *m_values[row];
            }
        }
        return QString();
    }

private:
    QString imageTag(int slot)
    {
        return MakeImageTag(m_fields.imageField(slot, ImageField::Src),
                            m_fields.imageField(slot, ImageField::AltText),
                            m_fields.imageField(slot, ImageField::Border),
                            m_fields.imageField(slot, ImageField::Link));
    }

    QString sectionValue(SectionIndex section)
    {
        switch (section) {
        case SectionIndex::Date:
            return m_fields.text(ArticleText::Date);
        case SectionIndex::DateUpdated:
            return m_fields.text(ArticleText::DateUpdated);
        case SectionIndex::Title:
            return m_fields.text(ArticleText::Title);
        case SectionIndex::SubTitle:
            return m_fields.text(ArticleText::SubTitle);
        case SectionIndex::WrittenBy:
            return m_fields.text(ArticleText::WrittenBy);
        case SectionIndex::Header:
            return basTransformHTML::ExtractBODYSource(m_fields.documentHTML(ArticlePart::Header));
        case SectionIndex::Body:
            return basTransformHTML::ExtractBODYSource(m_fields.documentHTML(ArticlePart::Body));
        case SectionIndex::Footer:
            return basTransformHTML::ExtractBODYSource(m_fields.documentHTML(ArticlePart::Footer));
        case SectionIndex::Image1:
            return imageTag(1);
        case SectionIndex::Image2:
            return imageTag(2);
        case SectionIndex::Image3:
            return imageTag(3);
        }
        return QString();
    }

    const basVariables& m_vars;
    ArticleFields& m_fields;
    PlaceholderRecogniser m_recogniser;
    std::array<std::optional<QString>, kTableRows> m_values;
};

// The page text of a line holding `count` recognised items, sorted by
// position and known not to overlap. The text gets a line end only when
// something of the template line follows the last item.
void mergeLine(const QString& line, const PlaceholderTable& sorted, int count, MergeValues& values,
               QString& out, bool& endsLine)
{
    // Leftmost first: walk the descending table backwards, so that among
    // equal positions the higher row number comes first.
    const PlaceholderRow& first = sorted[count - 1];
    out = line.left(first.position - 1);
    for (int i = count - 1; i >= 0; --i) {
        const PlaceholderRow& current = sorted[i];
        out += values.valueOf(current.text);
        if (i == 0)
            break;
        const PlaceholderRow& following = sorted[i - 1];
        const qsizetype start = current.position + current.text.size();
        out += QStringView(line).mid(start - 1, following.position - start);
    }
    const PlaceholderRow& last = sorted[0];
    const qsizetype tailLength = line.size() - last.position - last.text.size() + 1;
    out += QStringView(line).right(tailLength);
    endsLine = tailLength > 0;
}

} // namespace

qint32 ExportAsHTML(const QString& templatePath, const QString& pagePath, const basVariables& vars,
                    ArticleFields& fields, MergeFailure& failure)
{
    using Kind = MergeFailure::Kind;
    failure = MergeFailure();
    const auto fail = [&failure](Kind kind, qint32 line = 0, const QString& reason = QString()) {
        failure = {kind, line, reason};
        return -1;
    };

    // Only an ordinary file ends: a pipe would block the merge and a device
    // such as /dev/zero would feed it for ever.
    if (!QFileInfo(templatePath).isFile())
        return fail(Kind::TemplateUnreadable);
    const std::optional<TextEncoding> encoding = DetectTemplateEncoding(templatePath);
    if (!encoding)
        return fail(Kind::TemplateUnreadable);
    TextLineReader reader(*encoding);
    if (!reader.open(templatePath))
        return fail(Kind::TemplateUnreadable);
    TextLineWriter writer(*encoding, Unencodable::NumericReference);
    // A page can always be made again: no need to wait for the disk.
    if (!writer.open(pagePath, TextLineWriter::Commit::AtomicUnsynced))
        return fail(Kind::PageUnwritable);
    if (reader.hadByteOrderMark() && !writer.writeByteOrderMark())
        return fail(Kind::PageUnwritable);

    MergeValues values(vars, fields);
    qint32 linesRead = 0;
    QString line;
    QString merged;
    while (!reader.atEnd()) {
        if (!reader.readLine(line))
            return fail(Kind::TemplateUnreadable, linesRead + 1);
        ++linesRead;
        PlaceholderTable table;
        const int count = values.recogniser().recognise(line, table);
        if (count == 0) {
            writer.writeLine(line);
        } else {
            const PlaceholderTable sorted = sortedByPosition(table);
            if (const auto overlap = findOverlap(sorted, count))
                return fail(Kind::Overlap, linesRead, describeOverlap(*overlap));
            bool endsLine = false;
            mergeLine(line, sorted, count, values, merged, endsLine);
            if (endsLine)
                writer.writeLine(merged);
            else
                writer.write(merged);
        }
        if (writer.hasError())
            return fail(Kind::PageUnwritable);
    }
    if (reader.hasError())
        return fail(Kind::TemplateUnreadable, linesRead + 1);
    if (!writer.commit())
        return fail(Kind::PageUnwritable);
    return linesRead;
}

qint32 ExportAsHTML(const QString& templatePath, const QString& pagePath, const basVariables& vars,
                    ArticleFields& fields)
{
    MergeFailure failure;
    return ExportAsHTML(templatePath, pagePath, vars, fields, failure);
}

std::optional<QString> MergeTemplateLine(const QString& line, const basVariables& vars,
                                         ArticleFields& fields)
{
    MergeValues values(vars, fields);
    PlaceholderTable table;
    const int count = values.recogniser().recognise(line, table);
    if (count == 0)
        return line;
    const PlaceholderTable sorted = sortedByPosition(table);
    if (findOverlap(sorted, count))
        return std::nullopt;
    QString merged;
    bool endsLine = false;
    mergeLine(line, sorted, count, values, merged, endsLine);
    return merged;
}

QString MakeImageTag(const QString& source, const QString& altText, const QString& border,
                     const QString& link)
{
    if (source.isEmpty())
        return QString();
    const auto quoted = [](const QString& value) -> QString {
        QString text = value;
        text.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
        return QLatin1Char('"') + text + QLatin1Char('"');
    };
    QString tag =
        QStringLiteral("<IMG BORDER=") + quoted(border) + QStringLiteral(" SRC=") + quoted(source);
    if (!altText.isEmpty())
        tag += QStringLiteral(" ALT=") + quoted(altText);
    tag += QLatin1Char('>');
    if (link.isEmpty())
        return tag;
    return QStringLiteral("<A HREF=") + quoted(link) + QLatin1Char('>') + tag +
           QStringLiteral("</A>");
}

} // namespace basExportAsHTML
