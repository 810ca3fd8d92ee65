#include "basTransformHTML.h"

#include "BlockFragments.h"

#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <string>
#include <vector>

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

// The fragment with every paragraph boundary replaced, the same text as when
// each row of ParagraphBreakPatterns is replaced through the whole text in
// turn, found in one pass. A replacement never takes part in a later row's
// match: every pattern starts with "<" and ends with "p>" or "P>", and
// ParagraphBreak starts with "<B" and ends with a line feed. So a row replaces
// exactly those of its occurrences in the original text, leftmost first, that
// overlap nothing an earlier row, or the row itself, has replaced.
QString replaceParagraphBoundaries(const QString& fragment)
{
    struct Occurrence {
        qsizetype position;
        int row;
    };
    const QStringView text(fragment);
    QVarLengthArray<Occurrence, 64> occurrences;
    for (qsizetype at = text.indexOf(u'<'); at >= 0; at = text.indexOf(u'<', at + 1)) {
        const char16_t second = at + 1 < text.size() ? text[at + 1].unicode() : u'\0';
        const qsizetype left = text.size() - at;
        for (int row = 0; row < int(ParagraphBreakPatterns.size()); ++row) {
            const QStringView pattern = ParagraphBreakPatterns[row];
            if (pattern[1] == second && pattern.size() <= left &&
                std::char_traits<char16_t>::compare(text.utf16() + at, pattern.utf16(),
                                                    size_t(pattern.size())) == 0)
                occurrences.append({at, row});
        }
    }
    if (occurrences.isEmpty())
        return fragment;

    // Boundaries apart from each other are all replaced, whatever their rows.
    const auto endOf = [](const Occurrence& o) {
        return o.position + ParagraphBreakPatterns[o.row].size();
    };
    const bool touching = std::adjacent_find(occurrences.begin(), occurrences.end(),
                                             [&](const Occurrence& a, const Occurrence& b) {
                                                 return b.position < endOf(a);
                                             }) != occurrences.end();
    QVarLengthArray<Occurrence, 64> replaced;
    if (touching) {
        // By row, and within a row from left to right, as the replacements
        // run; a boundary is replaced when none of its characters has been.
        std::stable_sort(occurrences.begin(), occurrences.end(),
                         [](const Occurrence& a, const Occurrence& b) { return a.row < b.row; });
        std::vector<bool> taken(size_t(text.size()), false);
        for (const Occurrence& candidate : occurrences) {
            const auto first = taken.begin() + candidate.position;
            const auto last = taken.begin() + endOf(candidate);
            if (std::find(first, last, true) != last)
                continue;
            std::fill(first, last, true);
            replaced.append(candidate);
        }
        std::sort(replaced.begin(), replaced.end(),
                  [](const Occurrence& a, const Occurrence& b) { return a.position < b.position; });
    } else {
        replaced = occurrences;
    }

    QString result;
    result.reserve(fragment.size() + replaced.size() * ParagraphBreak.size());
    qsizetype copied = 0;
    for (const Occurrence& r : replaced) {
        result += text.sliced(copied, r.position - copied);
        result += ParagraphBreak;
        copied = endOf(r);
    }
    result += text.sliced(copied);
    return result;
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
    // Cutting at the first ">" and the last "</P>" and joining paragraphs at
    // their boundaries assumes a body of paragraphs only; beside a list or a
    // heading it would leave paragraph tags open or closed around it.
    if (BlockFragments::holdsBlocks(inner))
        return BlockFragments::fragmentOfBody(inner, ParagraphBreak);

    const qsizetype firstTagEnd = firstPosition(inner, QStringLiteral(">"));
    const qsizetype lastParagraphClose = lastPosition(inner, kParagraphClose);
    const qsizetype fragmentLength = lastParagraphClose - firstTagEnd - 1;
    if (fragmentLength < 0)
        return QString();
    return replaceParagraphBoundaries(inner.mid(firstTagEnd, fragmentLength));
}

QString AddHTMLTag(const QString& fragment)
{
    // One paragraph cannot hold a list or a heading: those stand beside the
    // paragraphs that the fragment's paragraph breaks separate.
    const bool blocks = BlockFragments::holdsBlocks(fragment);
    const QStringList lines = {
        QStringLiteral("<HTML>"),
        QStringLiteral("<HEAD>"),
        QStringLiteral("<TITLE></TITLE>"),
        QStringLiteral("</HEAD>"),
        QStringLiteral("<BODY>"),
        blocks ? BlockFragments::bodyOfFragment(fragment, ParagraphBreak)
               : QStringLiteral("<P>") + fragment + QStringLiteral("</P>"),
        QStringLiteral("</BODY>"),
        QStringLiteral("</HTML>"),
    };
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace basTransformHTML
