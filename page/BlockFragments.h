#pragma once

#include <QString>
#include <QStringView>

// Page fragments that hold block elements (lists, headings, block quotes,
// tables, preformatted text). A fragment without them goes through the
// paragraph-boundary rules of basTransformHTML unchanged; one with them is
// cut into its top-level paragraphs and blocks instead, so that no paragraph
// tag is left open or closed around a block.
namespace BlockFragments {

// True when the HTML holds the start tag of a list, heading, block quote,
// table or preformatted block (tag names in any case).
bool holdsBlocks(QStringView html);

// The fragment of a body's inside: the contents of the plain "<P>"
// paragraphs, consecutive ones joined by the paragraph break, and every other
// top-level block whole, on a line of its own.
QString fragmentOfBody(QStringView body, const QString& paragraphBreak);

// The inverse for a fragment that fragmentOfBody wrote or that a user edited:
// every run of inline content split at the paragraph breaks into "<P>"
// paragraphs, the blocks whole, each on a line of its own.
QString bodyOfFragment(QStringView fragment, const QString& paragraphBreak);

} // namespace BlockFragments
