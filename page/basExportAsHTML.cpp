#include "basExportAsHTML.h"

#include "TemplateCache.h"
#include "TemplatePlaceholders.h"
#include "TemplateReader.h"
#include "TemplateText.h"
#include "basTransformHTML.h"

#include "core/ProjectRoutines.h"
#include "platform/TextFile.h"

#include <array>
#include <memory>
#include <optional>
#include <span>

namespace basExportAsHTML {

namespace {

using namespace TemplatePlaceholders;

// The value written in place of each recognised item. Every value is read
// from the article the first time it is needed; nothing changes the article
// during a merge, so the page is the same as if each were read at its use.
class MergeValues {
public:
    MergeValues(const basVariables& vars, const ArticleView& fields)
        : m_vars(vars), m_fields(fields), m_recogniser(vars.document)
    {
    }

    const PlaceholderRecogniser& recogniser() const { return m_recogniser; }

    // The recognised text decides the value: the title tags first, then the
    // placeholders of sections 1 to 11, the first equal one winning.
    const QString& valueOf(const QString& recognised)
    {
        const int row = valueRow(recognised);
        std::optional<QString>& value = m_values[std::size_t(row)];
        if (!value)
            value = row == kTitleRow ? HTMLPageTitle(m_vars.document, m_fields) + QLatin1Char(' ')
                                     : sectionValue(sectionOfRow(row));
        if (row != kTitleRow)
            return *value;
        // The title tag stays in front of the page title.
        m_titleValue = recognised + *value;
        return m_titleValue;
    }

    // The value in the page's encoding.
    QByteArray encodedValueOf(const QString& recognised, TextCodec& codec)
    {
        const int row = valueRow(recognised);
        if (row == kTitleRow)
            return codec.encode(valueOf(recognised));
        std::optional<QByteArray>& encoded = m_encoded[std::size_t(row)];
        if (!encoded)
            encoded = codec.encode(valueOf(recognised));
        return *encoded;
    }

private:
    int valueRow(const QString& recognised) const
    {
        if (recognised == kTitleTagUpper || recognised == kTitleTagLower)
            return kTitleRow;
        for (int row = kTitleRow + 1; row < kTableRows; ++row) {
            if (recognised == m_recogniser.placeholder(row))
                return row;
        }
        return kTitleRow; // every recognised text is one of the above
    }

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
    const ArticleView& m_fields;
    PlaceholderRecogniser m_recogniser;
    std::array<std::optional<QString>, kTableRows> m_values; // the title row: page title + " "
    std::array<std::optional<QByteArray>, kTableRows> m_encoded;
    QString m_titleValue;
};

// The positions in a line's text where the `count` recognised items of a
// sorted table start and end, in writing order: leftmost first, so the
// descending table is walked backwards and among equal positions the higher
// row number comes first. Returns how many positions there are.
int itemBounds(const PlaceholderTable& sorted, int count,
               std::array<qsizetype, 2 * kTableRows>& bounds)
{
    int n = 0;
    for (int i = count - 1; i >= 0; --i) {
        bounds[std::size_t(n++)] = sorted[i].position - 1;
        bounds[std::size_t(n++)] = sorted[i].position - 1 + sorted[i].text.size();
    }
    return n;
}

// The page text of a line holding `count` recognised items, sorted by
// position and known not to overlap. The text gets a line end only when
// something of the template line follows the last item.
void mergeLine(const QString& line, const PlaceholderTable& sorted, int count, MergeValues& values,
               QString& out, bool& endsLine)
{
    std::array<qsizetype, 2 * kTableRows> bounds;
    itemBounds(sorted, count, bounds);
    out.clear();
    qsizetype done = 0;
    for (int i = count - 1, j = 0; i >= 0; --i, j += 2) {
        out += QStringView(line).sliced(done, bounds[std::size_t(j)] - done);
        out += values.valueOf(sorted[i].text);
        done = bounds[std::size_t(j + 1)];
    }
    out += QStringView(line).sliced(done);
    endsLine = done < line.size();
}

// The same for the page's bytes: what the template line holds around its
// items are its own bytes, and each value goes in the page's encoding.
void mergeLineBytes(QByteArrayView bytes, TextEncoding encoding, const PlaceholderTable& sorted,
                    int count, MergeValues& values, TextCodec& codec, QByteArray& out,
                    bool& endsLine)
{
    std::array<qsizetype, 2 * kTableRows> bounds;
    std::array<qsizetype, 2 * kTableRows> offsets;
    const int n = itemBounds(sorted, count, bounds);
    TemplateByteOffsets(encoding, bytes, std::span(bounds.data(), std::size_t(n)),
                        std::span(offsets.data(), std::size_t(n)));
    out.truncate(0);
    qsizetype done = 0;
    for (int i = count - 1, j = 0; i >= 0; --i, j += 2) {
        out += bytes.sliced(done, offsets[std::size_t(j)] - done);
        out += values.encodedValueOf(sorted[i].text, codec);
        done = offsets[std::size_t(j + 1)];
    }
    out += bytes.sliced(done);
    endsLine = done < bytes.size();
}

// One template line into the page; false, with `failure` telling why, when
// its items overlap or the page cannot take the bytes.
class LineMerger {
public:
    LineMerger(const basVariables& vars, const ArticleView& fields, TextEncoding encoding,
               PageOutput& output, MergeFailure& failure)
        : m_values(vars, fields), m_encoding(encoding),
          m_codec(encoding, Unencodable::NumericReference), m_output(output), m_failure(failure)
    {
    }

    // A line known to hold no recognised item: its bytes as they are.
    bool copy(QByteArrayView bytes)
    {
        if (m_output.write(bytes, true))
            return true;
        m_failure = {MergeFailure::Kind::PageUnwritable, 0, QString()};
        return false;
    }

    bool merge(QByteArrayView bytes, const QString& text, qint32 lineNumber)
    {
        using Kind = MergeFailure::Kind;
        const LineItems items = m_values.recogniser().recogniseLine(text);
        if (items.count == 0)
            return copy(bytes);
        if (items.overlap) {
            m_failure = {Kind::Overlap, lineNumber, describeOverlap(*items.overlap)};
            return false;
        }
        bool endsLine = false;
        mergeLineBytes(bytes, m_encoding, items.sorted, items.count, m_values, m_codec, m_merged,
                       endsLine);
        if (m_output.write(m_merged, endsLine))
            return true;
        m_failure = {Kind::PageUnwritable, 0, QString()};
        return false;
    }

private:
    MergeValues m_values;
    TextEncoding m_encoding;
    TextCodec m_codec;
    PageOutput& m_output;
    MergeFailure& m_failure;
    QByteArray m_merged;
};

} // namespace

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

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

    bool write(QByteArrayView bytes, bool endsLine) override
    {
        return m_writer->writeRaw(bytes) && (!endsLine || m_writer->writeRaw(kLineEnd));
    }

    bool commit() { return m_writer && m_writer->commit(); }

private:
    QString m_pagePath;
    std::optional<TextLineWriter> m_writer;
};

class PageBytesOutput : public PageOutput {
public:
    explicit PageBytesOutput(MergedPage& page) : m_page(page) {}

    bool start(TextEncoding encoding, bool byteOrderMark) override
    {
        m_page.encoding = encoding;
        m_page.byteOrderMark = byteOrderMark;
        return true;
    }

    bool write(QByteArrayView bytes, bool endsLine) override
    {
        m_page.bytes += bytes;
        if (endsLine)
            m_page.bytes += kLineEnd;
        return true;
    }

private:
    MergedPage& m_page;
};

} // namespace

qint32 MergeTemplate(const QString& templatePath, const basVariables& vars,
                     const ArticleView& fields, PageOutput& output, MergeFailure& failure,
                     MergeNotes* notes)
{
    using Kind = MergeFailure::Kind;
    failure = MergeFailure();
    MergeNotes noticed;
    const auto finish = [&](qint32 result) {
        if (notes)
            *notes = noticed;
        return result;
    };
    const auto fail = [&](Kind kind, qint32 line = 0) {
        failure = {kind, line, QString()};
        return finish(-1);
    };

    const std::unique_ptr<TemplateReader> opened = OpenTemplate(templatePath);
    if (!opened)
        return fail(Kind::TemplateUnreadable);
    TemplateReader& reader = *opened;
    const TextEncoding encoding = reader.encoding().encoding;
    if (!output.start(encoding, reader.hadByteOrderMark()))
        return fail(Kind::PageUnwritable);

    LineMerger merger(vars, fields, encoding, output, failure);
    qint32 linesRead = 0;
    while (!reader.atEnd()) {
        if (!reader.readLineBytes())
            return fail(Kind::TemplateUnreadable, linesRead + 1);
        ++linesRead;
        const QByteArrayView bytes = reader.lineBytes();
        // Most lines of a template hold no item: they go to the page as
        // bytes, decoded only where a UTF-8 template's bytes are to be
        // looked at for the note.
        const bool noteNotUtf8 = encoding == TextEncoding::Utf8 && noticed.firstNotUtf8Line == 0;
        if (!mayHoldItem(bytes, encoding)) {
            if (noteNotUtf8 && !IsTemplateUtf8(bytes))
                noticed.firstNotUtf8Line = linesRead;
            if (!merger.copy(bytes))
                return finish(-1);
            continue;
        }
        reader.decodeLine();
        if (noteNotUtf8 && reader.lineUndecodable())
            noticed.firstNotUtf8Line = linesRead;
        if (!merger.merge(bytes, reader.lineText(), linesRead))
            return finish(-1);
    }
    if (reader.hasError())
        return fail(Kind::TemplateUnreadable, linesRead + 1);
    return finish(linesRead);
}

qint32 MergeTemplate(const PreparedTemplate& prepared, const basVariables& vars,
                     const ArticleView& fields, PageOutput& output, MergeFailure& failure,
                     MergeNotes* notes)
{
    using Kind = MergeFailure::Kind;
    failure = MergeFailure();
    if (notes)
        *notes = MergeNotes();
    if (!output.start(prepared.encoding, prepared.byteOrderMark)) {
        failure = {Kind::PageUnwritable, 0, QString()};
        return -1;
    }
    LineMerger merger(vars, fields, prepared.encoding, output, failure);
    qint32 linesRead = 0;
    for (qsizetype i = 0; i < prepared.lines.size(); ++i) {
        ++linesRead;
        if (notes && prepared.firstNotUtf8Line == linesRead)
            notes->firstNotUtf8Line = linesRead;
        if (!merger.merge(prepared.lineBytes[i], prepared.lines[i], linesRead))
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
                    const ArticleView& fields, MergeFailure& failure, MergeNotes* notes)
{
    return exportPage(pagePath, failure, [&](PageOutput& output) {
        return MergeTemplate(templatePath, vars, fields, output, failure, notes);
    });
}

qint32 ExportAsHTML(const PreparedTemplate& prepared, const QString& pagePath,
                    const basVariables& vars, const ArticleView& fields, MergeFailure& failure,
                    MergeNotes* notes)
{
    return exportPage(pagePath, failure, [&](PageOutput& output) {
        return MergeTemplate(prepared, vars, fields, output, failure, notes);
    });
}

std::optional<MergedPage> MergePage(const QString& templatePath, const basVariables& vars,
                                    const ArticleView& fields, MergeFailure& failure)
{
    MergedPage page;
    PageBytesOutput output(page);
    page.linesRead = MergeTemplate(templatePath, vars, fields, output, failure, &page.notes);
    if (page.linesRead < 0)
        return std::nullopt;
    TemplateLineDecoder(page.encoding).decode(page.bytes, page.text);
    return page;
}

QByteArray MergedPage::encoded() const
{
    return byteOrderMark ? QByteArrayLiteral("\xEF\xBB\xBF") + bytes : bytes;
}

qint32 ExportAsHTML(const QString& templatePath, const QString& pagePath, const basVariables& vars,
                    const ArticleView& fields)
{
    MergeFailure failure;
    return ExportAsHTML(templatePath, pagePath, vars, fields, failure);
}

std::optional<QString> MergeTemplateLine(const QString& line, const basVariables& vars,
                                         const ArticleView& fields)
{
    MergeValues values(vars, fields);
    const LineItems items = values.recogniser().recogniseLine(line);
    if (items.count == 0)
        return line;
    if (items.overlap)
        return std::nullopt;
    QString merged;
    bool endsLine = false;
    mergeLine(line, items.sorted, items.count, values, merged, endsLine);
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
