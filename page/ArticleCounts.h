#pragma once

#include <QString>

#include <functional>

class ArticleView;

// Character counts of an article as Japanese writers count them: what a
// reader sees, one per user-perceived character (grapheme cluster), without
// markup, line breaks or white space.
namespace ArticleCounts {

struct Counts {
    qint64 bodyCharacters = 0;
    // Title, subtitle, header, body and footer.
    qint64 articleCharacters = 0;
    // Manuscript sheets (原稿用紙) the body fills; see ManuscriptSheets.
    qint64 manuscriptSheets = 0;
};

// The text a reader sees in a piece of HTML: tags, comments and the insides
// of <SCRIPT> and <STYLE> removed, character references decoded. A "<" that
// starts no tag is text, as in a browser.
QString VisibleText(const QString& html);

// Walks a piece of HTML as a reader sees it: `text` gets the visible text in
// order (character references decoded), `tag` the inside of each tag that
// stands between it (what lies between "<" and ">").
void WalkVisibleHTML(const QString& html, const std::function<void(QStringView)>& text,
                     const std::function<void(QStringView)>& tag);

// The grapheme clusters of the visible text that are not white space. A full
// width space (U+3000) and a no-break space are white space.
qint64 CountCharacters(const QString& html);

// The counts of the article's serialised parts: the title and subtitle as
// the page holds them, the header, body and footer as fragments of their
// editors' documents.
Counts CountArticle(const ArticleView& fields);

} // namespace ArticleCounts
