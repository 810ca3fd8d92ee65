/*
 * Decides whether an article holds anything entered into it: ArticleHoldsText walks the text
 * fields, the updated date, every image slot and the three documents, and returns true at the
 * first one with content. Values that look like defaults do not count: an updated date equal to
 * today's short date, an image border of "0", and a document whose body has only tags, blanks and
 * non-breaking spaces.
 */
#include "ArticleContent.h"

#include "ArticleView.h"
#include "basVariables.h"

#include "platform/Dates.h"

#include <QRegularExpression>

namespace {

// Elements that are content without any text of their own.
const QRegularExpression
    kContentElement(QStringLiteral("<(IMG|HR|TABLE|IFRAME|OBJECT|EMBED|VIDEO|AUDIO|SVG)\\b"),
                    QRegularExpression::CaseInsensitiveOption);
const QRegularExpression kBodyStart(QStringLiteral("<BODY\\b[^>]*>"),
                                    QRegularExpression::CaseInsensitiveOption);
// Removing every tag, every &nbsp; or &#160; entity and all whitespace leaves only visible text,
// so "<P>&nbsp;</P>" counts as empty.
const QRegularExpression kTagOrBlank(QStringLiteral("<[^>]*>|&nbsp;|&#160;|\\s"),
                                     QRegularExpression::CaseInsensitiveOption);

// Only what follows the opening BODY tag is checked, so a filled TITLE in the head does not count;
// with no BODY tag the whole string is checked. An element such as IMG counts as content even with
// no text around it.
bool documentHoldsText(const QString& html)
{
    const QRegularExpressionMatch bodyStart = kBodyStart.match(html);
    const QString body = bodyStart.hasMatch() ? html.mid(bodyStart.capturedEnd()) : html;
    if (body.contains(kContentElement))
        return true;
    return !QString(body).remove(kTagOrBlank).isEmpty();
}

bool holdsText(const QString& text)
{
    return !text.trimmed().isEmpty();
}

} // namespace

bool ArticleHoldsText(const ArticleView& fields)
{
    for (ArticleText field :
         {ArticleText::Date, ArticleText::Title, ArticleText::SubTitle, ArticleText::WrittenBy}) {
        if (holdsText(fields.text(field)))
            return true;
    }
    const QString updated = fields.text(ArticleText::DateUpdated).trimmed();
    // An updated date equal to today is treated as untouched rather than as content.
    if (!updated.isEmpty() && updated != Dates::todayShort())
        return true;
    for (int slot = 1; slot <= kImageSlotCount; ++slot) {
        for (ImageField field : {ImageField::Src, ImageField::AltText, ImageField::Link}) {
            if (holdsText(fields.imageField(slot, field)))
                return true;
        }
        const QString border = fields.imageField(slot, ImageField::Border).trimmed();
        // A border of "0" counts as empty, so slots whose border is "0" and whose other fields are
        // blank add nothing.
        if (!border.isEmpty() && border != QLatin1String("0"))
            return true;
    }
    for (ArticlePart part : {ArticlePart::Header, ArticlePart::Body, ArticlePart::Footer}) {
        if (documentHoldsText(fields.documentHTML(part)))
            return true;
    }
    return false;
}
