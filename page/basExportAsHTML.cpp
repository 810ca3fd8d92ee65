#include "basExportAsHTML.h"

#include "TemplateCache.h"
#include "TemplateEncoding.h"
#include "TemplatePlaceholders.h"
#include "basTransformHTML.h"

#include "platform/TextFile.h"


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

// One template line into the page; false, with `failure` telling why, when
// its items overlap or the page cannot take the text.
bool mergeTemplateLine(const QString& line, qint32 lineNumber, MergeValues& values,
                       PageOutput& output, QString& merged, MergeFailure& failure)
{
    using Kind = MergeFailure::Kind;
    PlaceholderTable table;
    const int count = values.recogniser().recognise(line, table);
    bool written = false;
    if (count == 0) {
        written = output.write(line, true);
    } else {
        const PlaceholderTable sorted = sortedByPosition(table);
        if (const auto overlap = findOverlap(sorted, count)) {
            failure = {Kind::Overlap, lineNumber, describeOverlap(*overlap)};
            return false;
        }
        bool endsLine = false;
        mergeLine(line, sorted, count, values, merged, endsLine);
        written = output.write(merged, endsLine);
    }
    if (!written)
        failure = {Kind::PageUnwritable, 0, QString()};
    return written;
}

} // namespace

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// The page file: written beside its target and moved into place by commit().
class PageFileOutput : public PageOutput {
public:
    explicit PageFileOutput(const QString& pagePath) : m_pagePath(pagePath) {}

    bool start(TextEncoding encoding, bool byteOrderMark) override
    {
        m_writer.emplace(encoding, Unencodable::NumericReference);
        // A page can always be made again: no need to wait for the disk.
        if (!m_writer->open(m_pagePath, TextLineWriter::Commit::AtomicUnsynced))
            return false;
        return !byteOrderMark || m_writer->writeByteOrderMark();
    }

    bool write(const QString& text, bool endsLine) override
    {
        if (endsLine)
            m_writer->writeLine(text);
        else
            m_writer->write(text);
        return !m_writer->hasError();
    }

    bool commit() { return m_writer && m_writer->commit(); }

private:
    QString m_pagePath;
    std::optional<TextLineWriter> m_writer;
};

class PageTextOutput : public PageOutput {
public:
    explicit PageTextOutput(MergedPage& page) : m_page(page) {}

    bool start(TextEncoding encoding, bool byteOrderMark) override
    {
        m_page.encoding = encoding;
        m_page.byteOrderMark = byteOrderMark;
        return true;
    }

    bool write(const QString& text, bool endsLine) override
    {
        m_page.text += text;
        if (endsLine)
            m_page.text += kLineEnd;
        return true;
    }

private:
    MergedPage& m_page;
};

} // namespace

qint32 MergeTemplate(const QString& templatePath, const basVariables& vars, ArticleFields& fields,
                     PageOutput& output, MergeFailure& failure)
{
    using Kind = MergeFailure::Kind;
    failure = MergeFailure();
    const auto fail = [&failure](Kind kind, qint32 line = 0, const QString& reason = QString()) {
        failure = {kind, line, reason};
        return -1;
    };

    const std::unique_ptr<TextLineReader> opened = OpenTemplate(templatePath);
    if (!opened)
        return fail(Kind::TemplateUnreadable);
    TextLineReader& reader = *opened;
    if (!output.start(reader.encoding(), reader.hadByteOrderMark()))
        return fail(Kind::PageUnwritable);

    MergeValues values(vars, fields);
    qint32 linesRead = 0;
    QString line;
    QString merged;
    while (!reader.atEnd()) {
        if (!reader.readLine(line))
            return fail(Kind::TemplateUnreadable, linesRead + 1);
        ++linesRead;
        if (!mergeTemplateLine(line, linesRead, values, output, merged, failure))
            return -1;
    }
    if (reader.hasError())
        return fail(Kind::TemplateUnreadable, linesRead + 1);
    return linesRead;
}

qint32 MergeTemplate(const PreparedTemplate& prepared, const basVariables& vars,
                     ArticleFields& fields, PageOutput& output, MergeFailure& failure)
{
    using Kind = MergeFailure::Kind;
    failure = MergeFailure();
    if (!output.start(prepared.encoding, prepared.byteOrderMark)) {
        failure = {Kind::PageUnwritable, 0, QString()};
        return -1;
    }
    MergeValues values(vars, fields);
    qint32 linesRead = 0;
    QString merged;
    for (const QString& line : prepared.lines) {
        ++linesRead;
        if (!mergeTemplateLine(line, linesRead, values, output, merged, failure))
            return -1;
    }
    if (prepared.failedLine) {
        failure = {Kind::TemplateUnreadable, *prepared.failedLine, QString()};
        return -1;
    }
    return linesRead;
}

namespace {

// Writes the page that `merge` makes into the page file.
template <typename Merge>
qint32 exportPage(const QString& pagePath, MergeFailure& failure, Merge merge)
{
    PageFileOutput output(pagePath);
    const qint32 linesRead = merge(output);
    if (linesRead < 0)
        return -1;
    if (!output.commit()) {
        failure = {MergeFailure::Kind::PageUnwritable, 0, QString()};
        return -1;
    }
    return linesRead;
}

} // namespace

qint32 ExportAsHTML(const QString& templatePath, const QString& pagePath, const basVariables& vars,
                    ArticleFields& fields, MergeFailure& failure)
{
    return exportPage(pagePath, failure, [&](PageOutput& output) {
        return MergeTemplate(templatePath, vars, fields, output, failure);
    });
}

qint32 ExportAsHTML(const PreparedTemplate& prepared, const QString& pagePath,
                    const basVariables& vars, ArticleFields& fields, MergeFailure& failure)
{
    return exportPage(pagePath, failure, [&](PageOutput& output) {
        return MergeTemplate(prepared, vars, fields, output, failure);
    });
}

std::optional<MergedPage> MergePage(const QString& templatePath, const basVariables& vars,
                                    ArticleFields& fields, MergeFailure& failure)
{
    MergedPage page;
    PageTextOutput output(page);
    page.linesRead = MergeTemplate(templatePath, vars, fields, output, failure);
    if (page.linesRead < 0)
        return std::nullopt;
    return page;
}

QByteArray MergedPage::encoded() const
{
    QByteArray bytes = byteOrderMark ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    return bytes + encodeText(text, encoding, Unencodable::NumericReference);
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
