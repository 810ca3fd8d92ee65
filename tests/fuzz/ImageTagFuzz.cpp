// Any four texts through MakeImageTag: "" without a source, otherwise one tag
// (in a link when there is one) whose attribute values hold no double quote
// of their own, so every value stays inside its attribute.
#include "FuzzSupport.h"

#include "page/basExportAsHTML.h"

using fuzz::require;

namespace {

QString quoted(const QString& value)
{
    QString text = value;
    text.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const QString source = fuzz::consumeText(in, 64);
    const QString altText = fuzz::consumeText(in, 64);
    const QString border = fuzz::consumeText(in, 16);
    const QString link = fuzz::remainingText(in);

    const QString tag = basExportAsHTML::MakeImageTag(source, altText, border, link);
    if (source.isEmpty()) {
        require(tag.isEmpty(), "an empty source gave a tag");
        return 0;
    }
    QString image =
        QStringLiteral("<IMG BORDER=") + quoted(border) + QStringLiteral(" SRC=") + quoted(source);
    if (!altText.isEmpty())
        image += QStringLiteral(" ALT=") + quoted(altText);
    image += QLatin1Char('>');
    const QString expected = link.isEmpty() ? image
                                            : QStringLiteral("<A HREF=") + quoted(link) +
                                                  QLatin1Char('>') + image + QStringLiteral("</A>");
    require(tag == expected, "the tag differs from its definition");

    const qsizetype attributes = 2 + (altText.isEmpty() ? 0 : 1) + (link.isEmpty() ? 0 : 1);
    require(tag.count(QLatin1Char('"')) == 2 * attributes,
            "a value's double quote ends its attribute early");
    return 0;
}
