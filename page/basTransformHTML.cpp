#include "basTransformHTML.h"

#include <QStringList>

namespace basTransformHTML {

namespace {

const QString kBodyOpen = QStringLiteral("<BODY>");
const QString kBodyClose = QStringLiteral("</BODY>");
const QString kParagraphClose = QStringLiteral("</P>");

// 1-based position of the first or last occurrence, 0 when there is none.
qsizetype firstPosition(const QString& text, const QString& what)
{
    return text.indexOf(what) + 1;
}

qsizetype lastPosition(const QString& text, const QString& what)
{
    return text.lastIndexOf(what) + 1;
}

} // namespace

QString ExtractBODYSource(const QString& document)
{
    // The positions are 1-based with 0 for "not found", and the arithmetic
    // goes on with 0: a document with "</BODY>" but no "<BODY>" yields the
    // text from its sixth character on.
    const qsizetype bodyStart = firstPosition(document, kBodyOpen);
    const qsizetype bodyEnd = lastPosition(document, kBodyClose);
    const qsizetype innerLength = bodyEnd - bodyStart - kBodyOpen.size();
    if (innerLength < 0)
        return QString();
    const QString inner = document.mid(bodyStart + kBodyOpen.size() - 1, innerLength);

    const qsizetype firstTagEnd = firstPosition(inner, QStringLiteral(">"));
    const qsizetype lastParagraphClose = lastPosition(inner, kParagraphClose);
    const qsizetype fragmentLength = lastParagraphClose - firstTagEnd - 1;
    if (fragmentLength < 0)
        return QString();
    QString fragment = inner.mid(firstTagEnd, fragmentLength);

    // The rows with a lower-case "p" cannot occur in a fragment that holds
    // neither "<p" nor "/p", and no replacement can make one (ParagraphBreak
    // starts with "<B" and ends with a line feed), so such rows are skipped.
    const bool lowerCaseTags =
        fragment.contains(QLatin1String("<p")) || fragment.contains(QLatin1String("/p"));
    for (const QString& pattern : ParagraphBreakPatterns) {
        if (lowerCaseTags || !pattern.contains(QLatin1Char('p')))
            fragment.replace(pattern, ParagraphBreak);
    }
    return fragment;
}

QString AddHTMLTag(const QString& fragment)
{
    const QStringList lines = {
        QStringLiteral("<HTML>"),
        QStringLiteral("<HEAD>"),
        QStringLiteral("<TITLE></TITLE>"),
        QStringLiteral("</HEAD>"),
        QStringLiteral("<BODY>"),
        QStringLiteral("<P>") + fragment + QStringLiteral("</P>"),
        QStringLiteral("</BODY>"),
        QStringLiteral("</HTML>"),
    };
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace basTransformHTML
