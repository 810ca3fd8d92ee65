/*
 * Gives the in-memory article the defaults a window would show: a fresh editor document, a border
 * of "0" and a kept history of status texts.
 */
#include "MemoryArticleFields.h"

QString MemoryArticleFields::emptyDocument()
{
    return QStringLiteral(
        "<HTML><HEAD>\r\n<TITLE></TITLE></HEAD>\r\n<BODY>\r\n<P>&nbsp;</P></BODY></HTML>");
}

void MemoryArticleFields::newDocument(ArticlePart part)
{
    documents[part] = emptyDocument();
}

QString MemoryArticleFields::imageField(int slot, ImageField field) const
{
    const QString value = imageFields.at(slot - 1).value(field);
    // Only a border never set reads "0"; a border set to an empty text stays empty.
    if (field == ImageField::Border && !imageFields.at(slot - 1).contains(field))
        return QStringLiteral("0");
    return value;
}

void MemoryArticleFields::setImageField(int slot, ImageField field, const QString& value)
{
    imageFields.at(slot - 1)[field] = value;
}

void MemoryArticleFields::setStatusText(const QString& text)
{
    statusText = text;
    // Each text shown is kept, including ones a later text replaced.
    statusHistory << text;
}
