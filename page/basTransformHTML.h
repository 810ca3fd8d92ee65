#pragma once

#include <QString>

#include <array>

// Conversions between an editor's whole HTML document and the fragment that
// goes into a page or into the HTML source editor.
namespace basTransformHTML {

// Paragraph boundaries that ExtractBODYSource turns into a double line break,
// applied in this order; each row works on the result of the rows before it,
// so the order decides the result when boundaries touch.
inline const std::array<QString, 12> ParagraphBreakPatterns = {
    QStringLiteral("<p></p>"),     QStringLiteral("<p></P>"),     QStringLiteral("<P></p>"),
    QStringLiteral("<P></P>"),     QStringLiteral("</p><p>"),     QStringLiteral("</p><P>"),
    QStringLiteral("</P><p>"),     QStringLiteral("</P><P>"),     QStringLiteral("</p>\r\n<p>"),
    QStringLiteral("</p>\r\n<P>"), QStringLiteral("</P>\r\n<p>"), QStringLiteral("</P>\r\n<P>"),
};

// What every paragraph boundary becomes.
inline const QString ParagraphBreak = QStringLiteral("<BR><BR>\r\n");

// The inside of the document's body (from the first "<BODY>" to the last
// "</BODY>"), without everything up to the first ">" and without the last
// upper-case "</P>", with every paragraph boundary replaced by
// ParagraphBreak. "" when the document has no body or the body no "</P>".
// A body holding lists, headings, block quotes, tables or preformatted text
// is cut by BlockFragments::fragmentOfBody instead.
QString ExtractBODYSource(const QString& document);

// A minimal document whose body is one paragraph holding the fragment; a
// fragment holding blocks gets BlockFragments::bodyOfFragment as its body.
QString AddHTMLTag(const QString& fragment);

} // namespace basTransformHTML
