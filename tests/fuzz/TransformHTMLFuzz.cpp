// Any text through ExtractBODYSource and AddHTMLTag. ExtractBODYSource must
// give what the plain position arithmetic with all twelve paragraph patterns
// gives, and a fragment wrapped by AddHTMLTag must come back unchanged when it
// holds no paragraph boundary.
#include "FuzzSupport.h"

#include "page/basTransformHTML.h"

using fuzz::require;

namespace {

// Step by step as the positions are defined: 1-based, 0 when not found, and
// the arithmetic goes on with 0.
QString referenceExtract(const QString& document)
{
    const qsizetype b = document.indexOf(QStringLiteral("<BODY>")) + 1;
    const qsizetype e = document.lastIndexOf(QStringLiteral("</BODY>")) + 1;
    const qsizetype innerLength = e - b - 6;
    if (innerLength < 0)
        return QString();
    const QString inner = document.mid(b + 6 - 1, innerLength);
    const qsizetype g = inner.indexOf(QLatin1Char('>')) + 1;
    const qsizetype p = inner.lastIndexOf(QStringLiteral("</P>")) + 1;
    const qsizetype length = p - g - 1;
    if (length < 0)
        return QString();
    QString fragment = inner.mid(g + 1 - 1, length);
    for (const QString& pattern : basTransformHTML::ParagraphBreakPatterns)
        fragment.replace(pattern, basTransformHTML::ParagraphBreak);
    return fragment;
}

bool holdsAParagraphBoundary(const QString& text)
{
    for (const QString& pattern : basTransformHTML::ParagraphBreakPatterns) {
        if (text.contains(pattern))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const QString text = fuzz::remainingText(in);

    const QString fragment = basTransformHTML::ExtractBODYSource(text);
    require(fragment == referenceExtract(text), "ExtractBODYSource differs from the reference");

    const QString document = basTransformHTML::AddHTMLTag(text);
    require(document == QStringLiteral("<HTML>\r\n<HEAD>\r\n<TITLE></TITLE>\r\n</HEAD>\r\n"
                                       "<BODY>\r\n<P>") +
                            text + QStringLiteral("</P>\r\n</BODY>\r\n</HTML>"),
            "AddHTMLTag does not wrap the fragment as it should");
    if (!holdsAParagraphBoundary(text))
        require(basTransformHTML::ExtractBODYSource(document) == text,
                "a wrapped fragment does not come back unchanged");
    return 0;
}
