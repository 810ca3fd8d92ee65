#pragma once

#include "PageRecord.h"

#include "platform/TextEncoding.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// The list page's template: an HTML template like a page template, with one
// block of lines, from a line holding "[新着一覧]" to a line holding
// "[新着一覧ここまで]", written once per article.
namespace ListTemplate {

inline const QString kBlockStart = QStringLiteral("[新着一覧]");
inline const QString kBlockEnd = QStringLiteral("[新着一覧ここまで]");

// The article's texts a block line may hold.
enum class Field { Date, DateUpdated, Title, SubTitle, WrittenBy, Summary, Link };
inline constexpr int kFieldCount = 7;
// "[日付]", "[更新日]", "[タイトル]", "[サブタイトル]", "[筆者]", "[概要]", "[リンク]".
const std::array<QString, kFieldCount>& FieldPlaceholders();

// A template that has no block, an unclosed block or two blocks; line 0 for
// the template as a whole.
struct TemplateError {
    qint32 line = 0;
    QString message;
};

// One piece of a line: its bytes as the template holds them, or a field.
struct Piece {
    QByteArray bytes;
    std::optional<Field> field;
};

struct Line {
    QList<Piece> pieces;
};

struct ParsedTemplate {
    TextEncoding encoding = TextEncoding::Cp932;
    bool byteOrderMark = false;
    QList<Line> before; // the lines before the block, copied
    QList<Line> block;  // written once per article; marker lines without their markers
    QList<Line> after;  // the lines after the block, copied
    qint32 blockLine = 0;
    // The text of the first <title> element outside the block, as plain text.
    QString title;
};

// The block's structure problems of template lines, in line order; empty when
// the template has exactly one closed block.
QList<TemplateError> BlockErrors(const QStringList& lines);

// Reads the template in its encoding and finds its block; nullopt with the
// error when it cannot be read or its block is wrong.
std::optional<ParsedTemplate> Read(const QString& path, TemplateError& error);

// The texts an article gives the block's fields.
struct ArticleTexts {
    std::array<QString, kFieldCount> values; // by Field, not yet escaped
};

// The page's address relative to the list page's folder, percent-encoded
// with "/" between its parts.
QString RelativeLink(const QString& listFolder, const QString& pagePath);

// The list page: the template with the block written once per article,
// fields HTML-escaped and in the template's encoding (numeric character
// references for what it cannot hold), CR LF after every line.
QByteArray Render(const ParsedTemplate& parsed, const QList<ArticleTexts>& articles);

} // namespace ListTemplate
