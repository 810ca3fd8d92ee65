/*
 * Escapes project-file field text so that it fits code page 932 and reads back unchanged. Writing
 * turns each character the code page cannot hold into a numeric reference, and writes "&" as
 * "&#38;" only where reading would otherwise decode something. Both directions use
 * characterReferenceAt, so they agree on what counts as a reference.
 */
#include "ProjectFieldText.h"

#include "platform/CodePoints.h"
#include "platform/TextEncoding.h"

#include <QStringView>

#include <optional>

namespace {

const QString kAmpersandReference = QStringLiteral("&#38;");
constexpr qsizetype kMaxDigits = 7; // enough for U+10FFFF
constexpr char32_t kLastCodePoint = 0x10FFFF;

using CodePage = CodePoints::Cp932Holds;

struct Reference {
    char32_t codePoint;
    qsizetype length;
};

// The reference that reading turns into a character at `at`: "&#", up to
// seven decimal digits and ";", naming a character the code page cannot hold.
std::optional<Reference> characterReferenceAt(QStringView text, qsizetype at, CodePage& codePage)
{
    if (!text.sliced(at).startsWith(QLatin1String("&#")))
        return std::nullopt;
    char32_t codePoint = 0;
    qsizetype end = at + 2;
    // At most seven digits are read, so a longer run never names a reference and codePoint cannot
    // overflow.
    while (end < text.size() && end - (at + 2) < kMaxDigits && text[end] >= u'0' &&
           text[end] <= u'9') {
        codePoint = codePoint * 10 + (text[end].unicode() - u'0');
        ++end;
    }
    // Rejected: no digits, no closing ";", a value beyond Unicode, or a character the code page
    // holds, which is why a typed "&#65;" stays literal.
    if (end == at + 2 || end == text.size() || text[end] != u';' || codePoint > kLastCodePoint ||
        codePage(codePoint))
        return std::nullopt;
    return Reference{codePoint, end + 1 - at};
}

// "&#38;" followed by "#": the escaped "&" of a typed reference.
bool escapedAmpersandAt(QStringView text, qsizetype at)
{
    return text.sliced(at).startsWith(kAmpersandReference) &&
           at + kAmpersandReference.size() < text.size() &&
           text[at + kAmpersandReference.size()] == u'#';
}

void appendCodePoint(QString& out, char32_t codePoint)
{
    // Code points above U+FFFF take a surrogate pair in a QString.
    if (QChar::requiresSurrogates(codePoint)) {
        out += QChar(QChar::highSurrogate(codePoint));
        out += QChar(QChar::lowSurrogate(codePoint));
    } else {
        out += QChar(char16_t(codePoint));
    }
}

} // namespace

QString FieldToFileText(const QString& value)
{
    // Fast path: there is no "&" to escape and fitsCp932 accepts the whole text.
    if (!value.contains(u'&') && fitsCp932(value))
        return value;
    CodePage codePage;
    QString out;
    out.reserve(value.size() + 16);
    qsizetype at = 0;
    CodePoints::forEach(value, [&](char32_t codePoint, QStringView units) {
        // A typed "&#128512;" starts a reference that reading would decode, so it is written
        // "&#38;#128512;", which reads back as "&" plus the literal "#128512;".
        if (codePoint == u'&' &&
            (characterReferenceAt(value, at, codePage) || escapedAmpersandAt(value, at)))
            out += kAmpersandReference;
        else if (codePage(codePoint))
            out += units;
        else
            out += CodePoints::numericReference(codePoint);
        // at follows the UTF-16 offset of the current code point, so the lookahead checks read the
        // original value.
        at += units.size();
    });
    return out;
}

QString FieldFromFileText(const QString& line)
{
    if (!line.contains(QLatin1String("&#")))
        return line;
    CodePage codePage;
    QString out;
    out.reserve(line.size());
    const qsizetype size = line.size();
    for (qsizetype i = 0; i < size;) {
        if (line.at(i) == u'&') {
            if (const std::optional<Reference> reference =
                    characterReferenceAt(line, i, codePage)) {
                appendCodePoint(out, reference->codePoint);
                i += reference->length;
                continue;
            }
            if (escapedAmpersandAt(line, i)) {
                out += u'&';
                i += kAmpersandReference.size();
                continue;
            }
        }
        out += line.at(i);
        ++i;
    }
    return out;
}
