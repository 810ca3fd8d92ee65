#pragma once

#include <QString>

// Text helpers of the rich-text editor that need no page.
namespace DocumentText {

// The last step of the serialised document, taken where the code page is
// known: characters that code page 932 cannot hold become numeric character
// references, and a line that would begin with "@" begins with "&#64;".
QString finishSerialisedHtml(const QString& html);

// The text as a JavaScript string literal, quotes included.
QString javaScriptLiteral(const QString& text);

} // namespace DocumentText
