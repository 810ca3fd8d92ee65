// Any template bytes, section names and values through the page merge. The
// page must be what a plain model of the merge makes of the same lines: the
// first title tag and the first occurrence of each placeholder replaced,
// leftmost first, everything around them the line's own bytes, no line end
// after an item that ends its line, and -1 with no page at all when two items
// on a line overlap.
#include "FuzzSupport.h"

#include "core/MemoryArticleFields.h"
#include "page/TemplateEncoding.h"
#include "page/TemplateText.h"
#include "page/basExportAsHTML.h"
#include "page/basTransformHTML.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <optional>
#include <vector>

using fuzz::require;

namespace {

constexpr ArticleText kTexts[] = {ArticleText::Date, ArticleText::DateUpdated, ArticleText::Title,
                                  ArticleText::SubTitle, ArticleText::WrittenBy};
constexpr ArticlePart kParts[] = {ArticlePart::Header, ArticlePart::Body, ArticlePart::Footer};
constexpr ImageField kImageFields[] = {ImageField::Src, ImageField::AltText, ImageField::Border,
                                       ImageField::Link};

struct Item {
    qsizetype position; // 0-based
    int row;            // 0 the title tag, 1 to 11 the sections
    QString text;
};

// The value of each row: the title tag's is its tag, the page title and a blank.
QString valueOf(const Item& item, const basVariables& vars, MemoryArticleFields& fields,
                const QStringList& placeholders)
{
    if (item.row == 0)
        return item.text + vars.document.strHTMLPageTitle + QLatin1Char(' ');
    // Two sections of one name share a placeholder: the lower row's value wins.
    const int row = int(placeholders.indexOf(item.text)) + 1;
    if (row <= 5)
        return fields.text(kTexts[row - 1]);
    if (row <= 8)
        return basTransformHTML::ExtractBODYSource(fields.documentHTML(kParts[row - 6]));
    const int slot = row - 8;
    return basExportAsHTML::MakeImageTag(
        fields.imageField(slot, ImageField::Src), fields.imageField(slot, ImageField::AltText),
        fields.imageField(slot, ImageField::Border), fields.imageField(slot, ImageField::Link));
}

struct ModelLine {
    QByteArray bytes;
    bool endsLine = true;
};

// Where the text before `position` ends in the line's bytes: the longest
// start of the bytes that reads as that text (a shorter one may too, when it
// cuts a unit that reads as U+FFFD either way).
qsizetype byteOffsetOf(qsizetype position, const QByteArray& raw, const QString& line,
                       TemplateLineDecoder& decoder)
{
    QString prefix;
    for (qsizetype k = raw.size(); k > 0; --k) {
        decoder.decode(QByteArrayView(raw).first(k), prefix);
        if (prefix == QStringView(line).first(position))
            return k;
    }
    return 0;
}

// nullopt when two items of the line overlap.
std::optional<ModelLine> modelLine(const QByteArray& raw, TextEncoding encoding,
                                   const basVariables& vars, MemoryArticleFields& fields,
                                   const QStringList& placeholders)
{
    TemplateLineDecoder decoder(encoding);
    QString line;
    decoder.decode(raw, line);
    std::vector<Item> items;
    for (const QString& tag : {QStringLiteral("<TITLE>"), QStringLiteral("<title>")}) {
        const qsizetype at = line.indexOf(tag);
        if (at >= 0) {
            items.push_back({at, 0, tag});
            break;
        }
    }
    for (int row = 1; row <= 11; ++row) {
        const qsizetype at = line.indexOf(placeholders[row - 1]);
        if (at >= 0)
            items.push_back({at, row, placeholders[row - 1]});
    }
    if (items.empty())
        return ModelLine{raw, true};
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.position != b.position ? a.position < b.position : a.row > b.row;
    });
    ModelLine out;
    qsizetype done = 0;
    qsizetype doneBytes = 0;
    for (const Item& item : items) {
        if (item.position < done)
            return std::nullopt;
        const qsizetype at = byteOffsetOf(item.position, raw, line, decoder);
        out.bytes += raw.mid(doneBytes, at - doneBytes);
        out.bytes += encodeText(valueOf(item, vars, fields, placeholders), encoding,
                                Unencodable::NumericReference);
        done = item.position + item.text.size();
        doneBytes = byteOffsetOf(done, raw, line, decoder);
    }
    out.bytes += raw.mid(doneBytes);
    out.endsLine = done < line.size();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    basVariables vars;
    vars.document.setDefaultSectionNames();
    MemoryArticleFields fields;
    for (SectionIndex section : kAllSections) {
        if (in.ConsumeIntegralInRange<int>(0, 3) == 0)
            vars.document.sectionName(section) = fuzz::consumeText(in, 8);
    }
    vars.document.strHTMLPageTitle = fuzz::consumeText(in, 16);
    for (ArticleText text : kTexts)
        fields.setText(text, fuzz::consumeText(in, 16));
    for (ArticlePart part : kParts)
        fields.setDocumentHTML(part, fuzz::consumeText(in, 64));
    for (int slot = 1; slot <= 3; ++slot) {
        for (ImageField field : kImageFields)
            fields.setImageField(slot, field, fuzz::consumeText(in, 8));
    }
    const std::string templateBytes = in.ConsumeRemainingBytesAsString();
    const QByteArray bytes(templateBytes.data(), qsizetype(templateBytes.size()));

    const QString templatePath = fuzz::writeFile(QStringLiteral("template.html"), bytes);
    const QString pagePath = fuzz::filePath(QStringLiteral("page.html"));
    fuzz::removeFile(pagePath);
    basExportAsHTML::MergeFailure failure;
    const qint32 result =
        basExportAsHTML::ExportAsHTML(templatePath, pagePath, vars, fields, failure);

    const std::optional<TemplateEncoding> detected = DetectTemplateEncoding(templatePath);
    require(detected.has_value(), "the template's encoding cannot be detected");
    const TextEncoding encoding = detected->encoding;
    const QByteArray bom("\xEF\xBB\xBF");
    const bool hasBom = detected->rule == EncodingRule::ByteOrderMark;
    const QList<QByteArray> lines = fuzz::splitLines(hasBom ? bytes.mid(3) : bytes);

    QStringList placeholders;
    for (SectionIndex section : kAllSections)
        placeholders << QLatin1Char('[') + vars.document.sectionName(section) + QLatin1Char(']');
    QByteArray expected = hasBom ? bom : QByteArray();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto line = modelLine(lines[i], encoding, vars, fields, placeholders);
        if (!line) {
            require(result == -1, "an overlap was not refused");
            require(failure.kind == basExportAsHTML::MergeFailure::Kind::Overlap,
                    "an overlap was reported as another failure");
            require(failure.line == i + 1, "an overlap was reported on the wrong line");
            require(fuzz::filesInFolder() == QStringList{QStringLiteral("template.html")},
                    "a refused merge left a page or a temporary file");
            return 0;
        }
        expected += line->bytes;
        if (line->endsLine)
            expected += "\r\n";
    }
    require(result == lines.size(), "the merge did not return its number of lines");
    require(failure.kind == basExportAsHTML::MergeFailure::Kind::None,
            "a merge that went through reported a failure");
    require(fuzz::readFile(pagePath) == expected, "the page differs from the model's page");
    require(fuzz::filesInFolder().size() == 2, "the merge left a temporary file");
    return 0;
}
