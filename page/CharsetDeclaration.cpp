/*
 * Finds the first charset declaration in a page's opening bytes and maps the declared name to one
 * of the supported encodings. Scanner keeps a single cursor, m_at, over the bytes. find moves it
 * past comments, markup declarations and other tags, reading their attributes through
 * nextAttribute so that a quoted "<meta" is skipped. At each "<meta" it hands the cursor to
 * metaCharset, which reads attributes through the same nextAttribute. Any construct cut off by the
 * end of the bytes ends the search with no result. All work is on bytes with ASCII case folding
 * only, because the encoding is not yet known.
 */
#include "CharsetDeclaration.h"

#include <algorithm>
#include <array>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char lower(char c)
{
    // Only ASCII letters are folded; bytes above 0x7F pass unchanged and no locale is involved.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool isLetter(char c)
{
    const char l = lower(c);
    return l >= 'a' && l <= 'z';
}

bool equalsIgnoringCase(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

// True when `bytes` hold the lower-case `word` at `at`, in any case.
bool holdsAt(QByteArrayView bytes, qsizetype at, QByteArrayView word)
{
    // The bounds check keeps the slice inside the bytes near their end.
    return at + word.size() <= bytes.size() &&
           equalsIgnoringCase(bytes.sliced(at, word.size()), word);
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isSpace(text.back()))
        text.chop(1);
    return text;
}

// The charset named in a content attribute's value ("text/html;
// charset=utf-8"); empty when it names none.
QByteArrayView charsetOfContent(QByteArrayView content)
{
    // Looks for "charset" followed, after any spaces, by "=", and searches again after each one
    // that is not. In "charsetx; charset=utf-8" the first one is passed over and the second one is
    // used.
    qsizetype at = 0;
    for (;;) {
        qsizetype found = -1;
        for (qsizetype i = at; i + 7 <= content.size(); ++i) {
            if (holdsAt(content, i, "charset")) {
                found = i;
                break;
            }
        }
        if (found < 0)
            return {};
        at = found + 7;
        while (at < content.size() && isSpace(content[at]))
            ++at;
        if (at < content.size() && content[at] == '=')
            break;
    }
    // Steps past the "=" found by the loop.
    ++at;
    while (at < content.size() && isSpace(content[at]))
        ++at;
    if (at >= content.size())
        return {};
    const char quote = content[at];
    // A quoted value ends at the matching quote, and a missing closing quote gives no charset. An
    // unquoted value ends at a space or ";": "text/html; charset=utf-8; x" gives "utf-8".
    if (quote == '"' || quote == '\'') {
        const qsizetype end = content.indexOf(quote, at + 1);
        return end < 0 ? QByteArrayView() : content.sliced(at + 1, end - at - 1);
    }
    qsizetype end = at;
    while (end < content.size() && !isSpace(content[end]) && content[end] != ';')
        ++end;
    return content.sliced(at, end - at);
}

struct Attribute {
    // The name is folded to lower case as it is read. The value is a view into the scanned bytes.
    QByteArray name; // lower case
    QByteArrayView value;
};

// Walks the bytes as a browser's first look at a page does.
class Scanner {
public:
    explicit Scanner(QByteArrayView bytes) : m_bytes(bytes) {}

    std::optional<CharsetDeclaration> find()
    {
        while (m_at < m_bytes.size()) {
            // The search for "-->" starts two bytes in, so "<!-->" is an empty comment. A comment
            // that never closes ends the search with nothing.
            if (holdsAt(m_bytes, m_at, "<!--")) {
                // "<!-->" ends the comment it opens.
                const qsizetype end = m_bytes.indexOf("-->", m_at + 2);
                if (end < 0)
                    return std::nullopt;
                m_at = end + 3;
                continue;
            }
            // The byte after "<meta" must be a space or "/", so "<metadata" is not taken. A
            // "<meta" at the very end of the bytes falls through to the generic tag branch
            // instead.
            if (holdsAt(m_bytes, m_at, "<meta") && m_at + 5 < m_bytes.size() &&
                (isSpace(m_bytes[m_at + 5]) || m_bytes[m_at + 5] == '/')) {
                const qsizetype start = m_at;
                m_at += 5;
                bool complete = false;
                // metaCharset leaves the cursor at the tag's ">", which the step at the end of the
                // loop passes. A <meta> that declares nothing lets the scan go on.
                const QByteArrayView charset = metaCharset(complete);
                if (!complete)
                    return std::nullopt;
                if (!charset.isEmpty())
                    return CharsetDeclaration{charset.toByteArray(), lineOf(start)};
            } else if (m_bytes[m_at] == '<' && m_at + 1 < m_bytes.size() &&
                       (isLetter(m_bytes[m_at + 1]) ||
                        (m_bytes[m_at + 1] == '/' && m_at + 2 < m_bytes.size() &&
                         isLetter(m_bytes[m_at + 2])))) {
                // Another tag: its attribute values may hold "<meta".
                while (m_at < m_bytes.size() && !isSpace(m_bytes[m_at]) && m_bytes[m_at] != '>')
                    ++m_at;
                // The attributes are read and thrown away up to the ">", so that a value such as
                // title="<meta charset=x>" is not scanned as markup.
                Attribute attribute;
                Step step;
                while ((step = nextAttribute(attribute)) == Step::Attribute) {
                }
                if (step == Step::OutOfBytes)
                    return std::nullopt;
            } else if (holdsAt(m_bytes, m_at, "<!") || holdsAt(m_bytes, m_at, "</") ||
                       holdsAt(m_bytes, m_at, "<?")) {
                // Markup declarations, processing instructions and a "</" not followed by a letter
                // are skipped to the next ">".
                const qsizetype end = m_bytes.indexOf('>', m_at);
                if (end < 0)
                    return std::nullopt;
                m_at = end;
            }
            // Passes the ">" the branches above stopped on, or moves one byte over plain text.
            ++m_at;
        }
        return std::nullopt;
    }

private:
    enum class Step { Attribute, TagEnd, OutOfBytes };

    // The charset of the <meta> element whose attributes start here; empty
    // when it declares none. `complete` is false when the bytes end inside it.
    QByteArrayView metaCharset(bool& complete)
    {
        // A name repeated within one element is ignored after its first occurrence. Names are
        // never empty, so the empty starting slots match nothing.
        std::array<QByteArray, 3> seen; // the three names that matter, once each
        bool gotPragma = false;
        // Unset means no charset has been found. True means the charset came from content and
        // needs http-equiv="Content-Type"; false means it came from a charset attribute.
        std::optional<bool> needPragma;
        QByteArrayView charset;
        Attribute attribute;
        Step step;
        while ((step = nextAttribute(attribute)) == Step::Attribute) {
            if (std::find(seen.begin(), seen.end(), attribute.name) != seen.end())
                continue;
            if (attribute.name == "http-equiv") {
                seen[0] = attribute.name;
                gotPragma = equalsIgnoringCase(trimmed(attribute.value), "content-type");
            } else if (attribute.name == "content") {
                seen[1] = attribute.name;
                const QByteArrayView named = trimmed(charsetOfContent(attribute.value));
                // A content charset is taken only if none has been found yet, while a charset
                // attribute always replaces it. For example, content="text/html; charset=euc-jp"
                // followed by charset="utf-8" gives utf-8 with no http-equiv needed.
                if (charset.isEmpty() && !named.isEmpty()) {
                    charset = named;
                    needPragma = true;
                }
            } else if (attribute.name == "charset") {
                seen[2] = attribute.name;
                charset = trimmed(attribute.value);
                needPragma = false;
            }
        }
        // The element is complete only when the attributes ran up to its ">".
        complete = step == Step::TagEnd;
        // A charset taken from content without http-equiv="Content-Type" does not count: <meta
        // name=x content="charset=utf-8"> declares nothing.
        if (!needPragma || (*needPragma && !gotPragma))
            return {};
        return charset;
    }

    // Reads the next attribute of a tag; TagEnd at its ">", which stays to
    // be read.
    Step nextAttribute(Attribute& attribute)
    {
        const auto atEnd = [this] { return m_at >= m_bytes.size(); };
        // Spaces and slashes between attributes are skipped.
        while (!atEnd() && (isSpace(m_bytes[m_at]) || m_bytes[m_at] == '/'))
            ++m_at;
        if (atEnd())
            return Step::OutOfBytes;
        if (m_bytes[m_at] == '>')
            return Step::TagEnd;
        attribute = Attribute();
        for (;; ++m_at) {
            if (atEnd())
                return Step::OutOfBytes;
            const char c = m_bytes[m_at];
            // An "=" ends the name only after at least one character; a leading "=" becomes part
            // of the name. After spaces, a next byte other than "=" means the attribute has no
            // value.
            if (c == '=' && !attribute.name.isEmpty())
                break;
            if (isSpace(c)) {
                while (!atEnd() && isSpace(m_bytes[m_at]))
                    ++m_at;
                if (atEnd())
                    return Step::OutOfBytes;
                if (m_bytes[m_at] != '=')
                    return Step::Attribute;
                break;
            }
            // A "/" or ">" ends a name that has no value. The byte is left for the next call,
            // which skips it or returns TagEnd.
            if (c == '/' || c == '>')
                return Step::Attribute;
            attribute.name += lower(c);
        }
        ++m_at; // the "="
        while (!atEnd() && isSpace(m_bytes[m_at]))
            ++m_at;
        if (atEnd())
            return Step::OutOfBytes;
        const char quote = m_bytes[m_at];
        if (quote == '"' || quote == '\'') {
            const qsizetype end = m_bytes.indexOf(quote, m_at + 1);
            if (end < 0)
                return Step::OutOfBytes;
            attribute.value = m_bytes.sliced(m_at + 1, end - m_at - 1);
            m_at = end + 1;
            return Step::Attribute;
        }
        // A ">" right after "=" gives an empty value, and the ">" is left to end the tag.
        if (quote == '>')
            return Step::Attribute;
        const qsizetype start = m_at;
        // An unquoted value that reaches the end of the bytes counts as cut off, because the tag
        // did not end within them.
        while (!atEnd() && !isSpace(m_bytes[m_at]) && m_bytes[m_at] != '>')
            ++m_at;
        if (atEnd())
            return Step::OutOfBytes;
        attribute.value = m_bytes.sliced(start, m_at - start);
        return Step::Attribute;
    }

    // The 1-based line of a byte: a line ends at CR LF, a lone CR or a lone LF.
    qint32 lineOf(qsizetype at) const
    {
        qint32 line = 1;
        for (qsizetype i = 0; i < at; ++i) {
            if (m_bytes[i] == '\n' ||
                (m_bytes[i] == '\r' && (i + 1 >= at || m_bytes[i + 1] != '\n')))
                ++line;
        }
        return line;
    }

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

} // namespace

std::optional<CharsetDeclaration> FindCharsetDeclaration(QByteArrayView head)
{
    // A new Scanner per call, so no state is kept between searches.
    return Scanner(head).find();
}

std::optional<TextEncoding> EncodingOfCharset(QByteArrayView charset)
{
    struct Name {
        const char* name;
        TextEncoding encoding;
    };
    // The names browsers know for the three encodings, and cp932.
    static constexpr Name kNames[] = {
        {"utf-8", TextEncoding::Utf8},
        {"utf8", TextEncoding::Utf8},
        {"unicode-1-1-utf-8", TextEncoding::Utf8},
        {"unicode11utf8", TextEncoding::Utf8},
        {"unicode20utf8", TextEncoding::Utf8},
        {"x-unicode20utf8", TextEncoding::Utf8},
        {"shift_jis", TextEncoding::Cp932},
        {"windows-31j", TextEncoding::Cp932},
        {"cp932", TextEncoding::Cp932},
        {"x-sjis", TextEncoding::Cp932},
        {"shift-jis", TextEncoding::Cp932},
        {"sjis", TextEncoding::Cp932},
        {"ms932", TextEncoding::Cp932},
        {"ms_kanji", TextEncoding::Cp932},
        {"csshiftjis", TextEncoding::Cp932},
        {"euc-jp", TextEncoding::EucJp},
        {"x-euc-jp", TextEncoding::EucJp},
        {"cseucpkdfmtjapanese", TextEncoding::EucJp},
    };
    // The name is trimmed and compared without regard to ASCII case: " UTF-8 " gives Utf8, and a
    // name not in the table gives nullopt.
    const QByteArrayView name = trimmed(charset);
    for (const Name& known : kNames) {
        if (equalsIgnoringCase(name, QByteArrayView(known.name)))
            return known.encoding;
    }
    return std::nullopt;
}
