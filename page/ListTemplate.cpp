/*
 * Reads a list page template, splits it into the lines before, inside and after its one repeating
 * block, and writes the list page by repeating the block for each article. Reading first checks
 * the markers with BlockErrors. Each line is then cut into pieces at markers and field
 * placeholders, and the pieces keep the template's own bytes, so fixed text is copied byte for
 * byte. The byte offsets of the cuts come from TemplateByteOffsets, which is given positions found
 * in the decoded text. Render joins the pieces, puts each article's escaped and encoded text in
 * place of each field, and ends every line with CR LF.
 */
#include "ListTemplate.h"

#include "HtmlPlainText.h"
#include "TemplateCache.h"
#include "TemplateText.h"

#include <QDir>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace ListTemplate {

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// Position and length are in UTF-16 code units of the decoded line, not bytes.
struct Found {
    qsizetype position;
    qsizetype length;
    std::optional<Field> field; // none for a block marker
};

// Every field placeholder and block marker of a line, in line order.
std::vector<Found> findItems(const QString& text, bool withFields)
{
    std::vector<Found> found;
    // Each search restarts after the previous match's end, so the matches of one string never
    // overlap.
    for (const QString* marker : {&kBlockStart, &kBlockEnd}) {
        for (qsizetype at = text.indexOf(*marker); at >= 0;
             at = text.indexOf(*marker, at + marker->size()))
            found.push_back({at, marker->size(), std::nullopt});
    }
    if (withFields) {
        const auto& placeholders = FieldPlaceholders();
        for (int field = 0; field < kFieldCount; ++field) {
            const QString& placeholder = placeholders[std::size_t(field)];
            for (qsizetype at = text.indexOf(placeholder); at >= 0;
                 at = text.indexOf(placeholder, at + placeholder.size()))
                found.push_back({at, placeholder.size(), Field(field)});
        }
    }
    // Items are found kind by kind, so sorting by position puts them back in line order for
    // cutting.
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.position < b.position; });
    return found;
}

// The line cut into pieces at its items; markers leave nothing behind.
Line piecesOf(TextEncoding encoding, const QByteArray& bytes, const QString& text, bool withFields)
{
    const std::vector<Found> found = findItems(text, withFields);
    Line line;
    if (found.empty()) {
        line.pieces.append({bytes, std::nullopt});
        return line;
    }
    // Each item gives its start and its end, so item i spans bytes offsets[2i] to offsets[2i+1].
    // For example, "ab[日付]" in Cp932 gives the positions 2 and 6 and the bytes 2 and 8, because 日
    // and 付 take two bytes each.
    std::vector<qsizetype> positions;
    for (const Found& item : found) {
        positions.push_back(item.position);
        positions.push_back(item.position + item.length);
    }
    std::vector<qsizetype> offsets(positions.size());
    TemplateByteOffsets(encoding, bytes, positions, offsets);
    qsizetype copied = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        // The bytes between the previous item and this one become a literal piece. A field adds an
        // empty piece that Render fills, and a marker adds nothing.
        if (offsets[2 * i] > copied)
            line.pieces.append({bytes.mid(copied, offsets[2 * i] - copied), std::nullopt});
        if (found[i].field)
            line.pieces.append({QByteArray(), found[i].field});
        // Jumping past the item drops the placeholder's or marker's text from the bytes.
        copied = offsets[2 * i + 1];
    }
    // The tail after the last item; a line that ends with an item adds no tail.
    if (copied < bytes.size())
        line.pieces.append({bytes.mid(copied), std::nullopt});
    return line;
}

bool isBlank(const QString& text)
{
    // An empty text counts as blank, since all_of holds on no characters.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

// The text of the first title element of the lines, as a reader sees it.
QString titleOf(const QStringList& lines)
{
    // The lines are joined so a title element spread over several lines is still found. The tags
    // are matched without regard to case.
    const QString text = lines.join(QLatin1Char('\n'));
    const qsizetype open = text.indexOf(QLatin1String("<title"), 0, Qt::CaseInsensitive);
    if (open < 0)
        return {};
    // start is the ">" that ends the opening tag, and the closing tag is searched for from there.
    // If either is missing, the title is empty.
    const qsizetype start = text.indexOf(QLatin1Char('>'), open);
    const qsizetype close = text.indexOf(QLatin1String("</title"), start, Qt::CaseInsensitive);
    if (start < 0 || close < 0)
        return {};
    // Only the text between ">" and "</title" is converted; "<title>A &amp; B</title>" gives "A &
    // B".
    return PlainTextOfHTML(QStringView(text).mid(start + 1, close - start - 1));
}

} // namespace

const std::array<QString, kFieldCount>& FieldPlaceholders()
{
    // The order follows Field, because findItems and Render index this array by Field's value.
    static const std::array<QString, kFieldCount> placeholders = {
        QStringLiteral("[日付]"),         QStringLiteral("[更新日]"), QStringLiteral("[タイトル]"),
        QStringLiteral("[サブタイトル]"), QStringLiteral("[筆者]"),   QStringLiteral("[概要]"),
        QStringLiteral("[リンク]"),
    };
    return placeholders;
}

QList<TemplateError> BlockErrors(const QStringList& lines)
{
    QList<TemplateError> errors;
    qint32 openLine = 0;  // the line of the block being read, 0 outside
    qint32 firstLine = 0; // the line of the first block
    for (qint32 number = 1; number <= lines.size(); ++number) {
        for (const Found& item : findItems(lines[number - 1], false)) {
            // The end marker is longer than the start marker and does not
            // hold it, so the length tells them apart.
            const bool starts = item.length == kBlockStart.size();
            if (starts) {
                // A start marker while a block is open: the unclosed block is reported, and
                // openLine stays at the first start, so the next end marker closes that block.
                if (openLine > 0) {
                    errors.append({number, QStringLiteral("%1 の前に %2 があります（%3 行目の"
                                                          "繰り返しが閉じていません）。")
                                               .arg(kBlockEnd, kBlockStart)
                                               .arg(openLine)});
                } else if (firstLine > 0) {
                    // A start after a closed block is reported as a second block. It is then read
                    // as open, so its end marker is not also reported as unmatched.
                    errors.append({number, QStringLiteral("繰り返しが二つあります（一つ目は %1 "
                                                          "行目）。%2 は一つだけにします。")
                                               .arg(firstLine)
                                               .arg(kBlockStart)});
                    openLine = number;
                } else {
                    firstLine = openLine = number;
                }
            } else if (openLine == 0) {
                // An end marker with no open block.
                errors.append(
                    {number,
                     QStringLiteral("%1 の前に %2 がありません。").arg(kBlockEnd, kBlockStart)});
            } else {
                openLine = 0;
            }
        }
    }
    // The unclosed block is reported at the line where it began.
    if (openLine > 0) {
        errors.append({openLine, QStringLiteral("%1 で始まる繰り返しが %2 で閉じていません。")
                                     .arg(kBlockStart, kBlockEnd)});
    }
    // When the only errors are end markers without a start, those errors are reported and the
    // missing block is not.
    if (firstLine == 0 && errors.isEmpty()) {
        errors.append({0, QStringLiteral("繰り返しの部分がありません。記事ごとに書く行を %1 の"
                                         "行から %2 の行までに置きます。")
                              .arg(kBlockStart, kBlockEnd)});
    }
    return errors;
}

std::optional<ParsedTemplate> Read(const QString& path, TemplateError& error)
{
    const std::optional<PreparedTemplate> prepared = PrepareTemplate(path);
    if (!prepared || prepared->failedLine) {
        error.line = prepared && prepared->failedLine ? *prepared->failedLine : 0;
        error.message = QStringLiteral("テンプレートを読み込めません。");
        return std::nullopt;
    }
    const QList<TemplateError> errors = BlockErrors(prepared->lines);
    if (!errors.isEmpty()) {
        // Only the first block error is returned, though BlockErrors lists them all.
        error = errors.first();
        return std::nullopt;
    }

    ParsedTemplate parsed;
    parsed.encoding = prepared->encoding;
    parsed.byteOrderMark = prepared->byteOrderMark;
    QStringList outside;
    bool inBlock = false;
    bool blockDone = false;
    for (qsizetype i = 0; i < prepared->lines.size(); ++i) {
        const QString& text = prepared->lines[i];
        const QByteArray& bytes = prepared->lineBytes[i];
        // blockDone keeps any later start marker from opening the block again.
        const bool starts = !blockDone && text.contains(kBlockStart);
        if (starts) {
            inBlock = true;
            parsed.blockLine = qint32(i + 1);
        }
        // Lines outside the block are cut without fields, so a placeholder there stays as literal
        // text. These lines are also kept for the title search.
        if (!inBlock) {
            outside << text;
            (blockDone ? parsed.after : parsed.before)
                .append(piecesOf(parsed.encoding, bytes, text, false));
            continue;
        }
        const bool ends = text.contains(kBlockEnd);
        // A marker line that holds nothing else is no line of the list.
        QString rest = text;
        rest.remove(kBlockStart).remove(kBlockEnd);
        // A marker line that holds other text stays in the block with its markers cut out. For
        // example, "<ul>[新着一覧]" becomes a block line "<ul>" that is written once per article.
        if (!((starts || ends) && isBlank(rest)))
            parsed.block.append(piecesOf(parsed.encoding, bytes, text, true));
        // The end is tested after the line is added, so the end marker's line still belongs to the
        // block.
        if (ends) {
            inBlock = false;
            blockDone = true;
        }
    }
    // Block lines are left out, so a title inside the repeated part never becomes the page title.
    parsed.title = titleOf(outside);
    return parsed;
}

QString RelativeLink(const QString& listFolder, const QString& pagePath)
{
    // Each part is percent-encoded on its own, so the "/" between parts stays; "a b/c.html" gives
    // "a%20b/c.html".
    const QString relative = QDir(listFolder).relativeFilePath(pagePath);
    QStringList parts = relative.split(QLatin1Char('/'));
    for (QString& part : parts)
        part = QString::fromLatin1(QUrl::toPercentEncoding(part));
    return parts.join(QLatin1Char('/'));
}

QByteArray Render(const ParsedTemplate& parsed, const QList<ArticleTexts>& articles)
{
    TextCodec codec(parsed.encoding, Unencodable::NumericReference);
    QByteArray page;
    // The byte order mark is written only when the template had one.
    if (parsed.byteOrderMark)
        page += kByteOrderMark;
    const auto copyLines = [&page](const QList<Line>& lines) {
        for (const Line& line : lines) {
            for (const Piece& piece : line.pieces)
                page += piece.bytes;
            page += kLineEnd;
        }
    };
    copyLines(parsed.before);
    for (const ArticleTexts& article : articles) {
        // Each of the article's fields is escaped and encoded once, then reused for every piece of
        // that field in the block.
        std::array<QByteArray, kFieldCount> encoded;
        for (int field = 0; field < kFieldCount; ++field)
            encoded[std::size_t(field)] =
                codec.encode(EscapeHTML(article.values[std::size_t(field)]));
        for (const Line& line : parsed.block) {
            for (const Piece& piece : line.pieces)
                page += piece.field ? encoded[std::size_t(*piece.field)] : piece.bytes;
            page += kLineEnd;
        }
    }
    copyLines(parsed.after);
    return page;
}

} // namespace ListTemplate
