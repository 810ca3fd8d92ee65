/*
 * Converts between a page body made of "<P>" paragraphs and other blocks, and a flat fragment in
 * which plain paragraphs become text runs joined by a paragraph-break string. topLevelItems is the
 * scanner both directions share. It walks the HTML, reads each tag with tagAt, and cuts the text
 * into inline runs, plain paragraph contents and whole blocks; elementEnd finds where a block
 * ends. fragmentOfBody and bodyOfFragment rebuild text from those items, so any change to the
 * scanner changes both directions. The items are views into the input text and are used only
 * within the call.
 */
#include "BlockFragments.h"

#include <QRegularExpression>

#include <vector>

namespace BlockFragments {

namespace {

// Both directions put the lines they write on CRLF line ends.
const QString kLineEnd = QStringLiteral("\r\n");

// Elements that make a block of their own at the top level of a body.
bool isBlockName(QStringView name)
{
    // Looked up by a linear scan, case-insensitively. "hr" is the only void element among these
    // names.
    static const QStringList names = {
        QStringLiteral("address"),    QStringLiteral("article"),  QStringLiteral("aside"),
        QStringLiteral("blockquote"), QStringLiteral("center"),   QStringLiteral("div"),
        QStringLiteral("dl"),         QStringLiteral("fieldset"), QStringLiteral("figure"),
        QStringLiteral("footer"),     QStringLiteral("form"),     QStringLiteral("h1"),
        QStringLiteral("h2"),         QStringLiteral("h3"),       QStringLiteral("h4"),
        QStringLiteral("h5"),         QStringLiteral("h6"),       QStringLiteral("header"),
        QStringLiteral("hr"),         QStringLiteral("main"),     QStringLiteral("menu"),
        QStringLiteral("nav"),        QStringLiteral("ol"),       QStringLiteral("p"),
        QStringLiteral("pre"),        QStringLiteral("section"),  QStringLiteral("table"),
        QStringLiteral("ul"),
    };
    for (const QString& n : names) {
        if (name.compare(n, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isHtmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

QStringView trimmed(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Only the HTML space characters are trimmed, not other Unicode spaces.
    while (first < last && isHtmlSpace(text[first]))
        ++first;
    while (last > first && isHtmlSpace(text[last - 1]))
        --last;
    return text.sliced(first, last - first);
}

// A tag or comment found at a "<".
struct Tag {
    qsizetype end = -1; // just after the ">"; -1 when "<" starts no tag
    bool closing = false;
    bool comment = false;
    QStringView name;
    bool hasAttributes = false;
};

Tag tagAt(QStringView text, qsizetype at)
{
    Tag tag;
    // A comment with no "-->" runs to the end of the text.
    if (text.sliced(at).startsWith(u"<!--")) {
        const qsizetype close = text.indexOf(u"-->", at + 4);
        tag.end = close < 0 ? text.size() : close + 3;
        tag.comment = true;
        return tag;
    }
    qsizetype i = at + 1;
    if (i < text.size() && text[i] == u'/') {
        tag.closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    // A tag name is ASCII letters and digits and must start with a letter. So "< p" or "<1" is no
    // tag, and its end stays -1.
    while (i < text.size() && (text[i].isLetterOrNumber() && text[i].unicode() < 0x80))
        ++i;
    if (i == nameStart || !text[nameStart].isLetter())
        return tag;
    tag.name = text.sliced(nameStart, i - nameStart);
    // Attribute values in quotes may hold ">".
    QChar quote;
    // A ">" inside a quoted value does not end the tag: "<div title="a>b">" ends after the second
    // ">". Any character other than space, "/" or a quote sets hasAttributes, so "<p >" has none
    // and "<p class=x>" has some. Text that ends before the ">" leaves end at -1.
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            tag.end = i + 1;
            return tag;
        } else if (!isHtmlSpace(c) && c != u'/') {
            tag.hasAttributes = true;
        }
    }
    return tag;
}

// One top-level piece of a body or fragment.
struct Item {
    enum Kind { Inline, Paragraph, Block } kind;
    QStringView text; // inline: the run; paragraph: its contents; block: all of it
};

bool isVoid(QStringView name)
{
    // Every other block name is searched for its end tag.
    return name.compare(u"hr", Qt::CaseInsensitive) == 0;
}

// The end of the element whose start tag ends at `from`: after its matching
// end tag, or the end of the text.
qsizetype elementEnd(QStringView text, QStringView name, qsizetype from)
{
    // Nested start tags of the same name raise the depth, so "<div><div></div></div>" ends after
    // the outer close tag. Tags of other names are ignored, and a missing close tag runs to the
    // end of the text.
    int depth = 1;
    for (qsizetype at = text.indexOf(u'<', from); at >= 0; at = text.indexOf(u'<', at + 1)) {
        const Tag tag = tagAt(text, at);
        if (tag.end < 0)
            continue;
        if (!tag.comment && tag.name.compare(name, Qt::CaseInsensitive) == 0) {
            depth += tag.closing ? -1 : 1;
            if (depth == 0)
                return tag.end;
        }
        // Jumping past the whole tag keeps a "<" inside a quoted attribute from being read as a
        // new tag.
        at = tag.end - 1;
    }
    return text.size();
}

// Comments show nothing: a run of them alone is no paragraph.
bool onlyComments(QStringView run)
{
    for (qsizetype at = 0; at < run.size();) {
        if (isHtmlSpace(run[at])) {
            ++at;
            continue;
        }
        // A "<" that starts no comment, or any visible text, makes the run count as content.
        const Tag tag = run[at] == u'<' ? tagAt(run, at) : Tag{};
        if (!tag.comment)
            return false;
        at = tag.end;
    }
    return true;
}

std::vector<Item> topLevelItems(QStringView text)
{
    std::vector<Item> items;
    qsizetype runStart = 0;
    // Runs are trimmed, and a run of only spaces is dropped. A run of only comments becomes a
    // Block, so it keeps a line of its own and is never wrapped in "<P>".
    const auto endRun = [&](qsizetype at) {
        const QStringView run = trimmed(text.sliced(runStart, at - runStart));
        if (!run.isEmpty())
            items.push_back({onlyComments(run) ? Item::Block : Item::Inline, run});
    };
    qsizetype at = 0;
    while (at < text.size()) {
        if (text[at] != u'<') {
            ++at;
            continue;
        }
        const Tag tag = tagAt(text, at);
        // Inline tags, comments, stray closing tags such as "</p>" and a "<" that starts no tag
        // all stay part of the current run. A "<" with no tag moves on by one character.
        if (tag.end < 0 || tag.comment || tag.closing || !isBlockName(tag.name)) {
            at = tag.end < 0 ? at + 1 : tag.end;
            continue;
        }
        endRun(at);
        const bool paragraph = tag.name.compare(u"p", Qt::CaseInsensitive) == 0;
        // Only a bare "<p>" becomes a Paragraph; "<p class=x>" is kept whole as a Block so its
        // attributes survive. The content ends at the next "</p>" in any case, or at the end of
        // the text.
        if (paragraph && !tag.hasAttributes) {
            const qsizetype close = text.indexOf(u"</p>", tag.end, Qt::CaseInsensitive);
            const qsizetype contentEnd = close < 0 ? text.size() : close;
            items.push_back({Item::Paragraph, text.sliced(tag.end, contentEnd - tag.end)});
            at = close < 0 ? text.size() : close + 4;
        } else {
            // A void "hr" block is just its own tag.
            const qsizetype end = isVoid(tag.name) ? tag.end : elementEnd(text, tag.name, tag.end);
            items.push_back({Item::Block, text.sliced(at, end - at)});
            at = end;
        }
        // The next inline run starts right after the item just taken.
        runStart = at;
    }
    endRun(text.size());
    return items;
}

} // namespace

bool holdsBlocks(QStringView html)
{
    // The lookahead needs a space, "/" or ">" after the name, so "<pre" does not match "<prefix"
    // and "<ul" does not match "<ula".
    static const QRegularExpression blockStart(
        QStringLiteral("<(?:ul|ol|h[1-6]|blockquote|table|pre)(?=[\\s/>])"),
        QRegularExpression::CaseInsensitiveOption);
    return blockStart.match(html).hasMatch();
}

QString fragmentOfBody(QStringView body, const QString& paragraphBreak)
{
    QString fragment;
    bool previousText = false;
    bool first = true;
    // Two text items in a row, inline or paragraph, are joined by the paragraph break; anything
    // next to a block is joined by CRLF. For example, P "a", P "b", then a list gives "a", the
    // break, "b", CRLF, and the list.
    for (const Item& item : topLevelItems(body)) {
        const bool text = item.kind != Item::Block;
        if (!first)
            fragment += text && previousText ? paragraphBreak : kLineEnd;
        fragment += item.text;
        previousText = text;
        first = false;
    }
    return fragment;
}

QString bodyOfFragment(QStringView fragment, const QString& paragraphBreak)
{
    QStringList lines;
    for (const Item& item : topLevelItems(fragment)) {
        // A "<p>" paragraph found in the fragment is rewrapped in upper-case "<P>", while blocks
        // are kept exactly as written.
        if (item.kind != Item::Inline) {
            lines << (item.kind == Item::Paragraph
                          ? QStringLiteral("<P>") + item.text + QStringLiteral("</P>")
                          : item.text.toString());
            continue;
        }
        // Pieces are not trimmed, and empty ones are kept. So two breaks in a row give an empty
        // "<P></P>", and "one B two" with break "B" gives "<P>one </P>" and "<P> two</P>".
        for (QStringView piece : item.text.split(paragraphBreak))
            lines << QStringLiteral("<P>") + piece + QStringLiteral("</P>");
    }
    return lines.join(kLineEnd);
}

} // namespace BlockFragments
