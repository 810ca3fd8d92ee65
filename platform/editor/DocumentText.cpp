/*
 * Prepares editor text for two destinations. finishSerialisedHtml rewrites serialised HTML so that
 * every character fits code page 932 and no line begins with a bare "@". javaScriptLiteral turns
 * any text into a double-quoted JavaScript string literal. Both are plain functions of their
 * argument.
 */
#include "DocumentText.h"

#include "platform/CodePoints.h"
#include "platform/TextEncoding.h"

namespace DocumentText {

namespace {

// A cheap pre-check for the fast path. It is true for an "@" at the very start of the text or
// right after a CR or LF.
bool mayHaveLineStartingWithAt(const QString& html)
{
    return html.startsWith(u'@') || html.contains(QLatin1String("\n@")) ||
           html.contains(QLatin1String("\r@"));
}

} // namespace

QString finishSerialisedHtml(const QString& html)
{
    // Checked once for the whole text. When the whole text fits, the loop below copies every
    // character without asking about each code point.
    const bool fitsCodePage = fitsCp932(html);
    if (fitsCodePage && !mayHaveLineStartingWithAt(html))
        return html;

    CodePoints::Cp932Holds fits;
    QString out;
    out.reserve(html.size() + 64);
    bool lineStart = true;
    CodePoints::forEach(html, [&](char32_t codePoint, QStringView units) {
        if (lineStart && codePoint == u'@')
            out += QLatin1String("&#64;");
        else if (fitsCodePage || fits(codePoint))
            out += units;
        else
            out += CodePoints::numericReference(codePoint);
        // CR and LF both start a line, so in "\r\n@" the "@" still becomes "&#64;".
        lineStart = codePoint == u'\r' || codePoint == u'\n';
    });
    return out;
}

QString javaScriptLiteral(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8 + 2);
    out += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case 0x2028:
        case 0x2029:
            out += QLatin1String("\\u") + QString::number(c.unicode(), 16);
            break;
        default:
            if (c.unicode() < 0x20)
                out +=
                    QLatin1String("\\u") + QString::number(c.unicode(), 16).rightJustified(4, u'0');
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

} // namespace DocumentText
