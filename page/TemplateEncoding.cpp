#include "TemplateEncoding.h"

#include "CharsetDeclaration.h"

#include <QFile>

#include <algorithm>

namespace {

constexpr qint64 kChunkSize = 1 << 16;
const QByteArray kUtf8Bom("\xEF\xBB\xBF");

bool isContinuationByte(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// Bytes a sequence takes that starts with this byte; 1 for ASCII and for
// bytes that cannot start one (the validity check rejects those).
int sequenceLength(uchar lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Where the bytes can be cut without splitting a UTF-8 sequence: the start of
// an unfinished sequence at the end, or the end itself.
qsizetype completePrefixLength(const QByteArray& bytes)
{
    const qsizetype size = bytes.size();
    const qsizetype lowest = std::max<qsizetype>(0, size - 3);
    for (qsizetype i = size - 1; i >= lowest; --i) {
        const uchar byte = uchar(bytes[i]);
        if (isContinuationByte(byte))
            continue;
        return i + sequenceLength(byte) > size ? i : size;
    }
    return size;
}

bool holdsNonAscii(const QByteArray& bytes)
{
    return std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) >= 0x80; });
}

// The byte rule over the whole file, from `chunk`, its bytes read so far, on.
std::optional<TextEncoding> encodingOfBytes(QFile& file, QByteArray chunk)
{
    QByteArray pending; // the unfinished sequence carried into the next chunk
    bool nonAscii = false;
    for (;;) {
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                return std::nullopt;
            // A sequence still unfinished at the end makes the file invalid.
            if (!pending.isEmpty())
                return TextEncoding::Cp932;
            return nonAscii ? TextEncoding::Utf8 : TextEncoding::Cp932;
        }
        QByteArray bytes = pending + chunk;
        const qsizetype complete = completePrefixLength(bytes);
        pending = bytes.mid(complete);
        bytes.truncate(complete);
        if (!nonAscii && holdsNonAscii(bytes))
            nonAscii = true;
        if (nonAscii && !isValidUtf8(bytes))
            return TextEncoding::Cp932;
        chunk = file.read(kChunkSize);
    }
}

} // namespace

std::optional<TemplateEncoding> DetectTemplateEncoding(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;

    // The first chunk holds the byte-order mark and the declaration, if any.
    QByteArray first = file.read(kChunkSize);
    while (first.size() < kDeclarationBytes && !file.atEnd() &&
           file.error() == QFileDevice::NoError) {
        const QByteArray more = file.read(kChunkSize);
        if (more.isEmpty())
            break;
        first += more;
    }
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;

    TemplateEncoding detected;
    if (first.startsWith(kUtf8Bom)) {
        detected.encoding = TextEncoding::Utf8;
        detected.rule = EncodingRule::ByteOrderMark;
        return detected;
    }
    if (const auto declaration = FindCharsetDeclaration(
            QByteArrayView(first).first(std::min<qsizetype>(first.size(), kDeclarationBytes)))) {
        detected.declaredCharset = declaration->charset;
        detected.declarationLine = declaration->line;
        if (const auto declared = EncodingOfCharset(declaration->charset)) {
            detected.encoding = *declared;
            detected.rule = EncodingRule::Declaration;
            return detected;
        }
    }
    const std::optional<TextEncoding> byBytes = encodingOfBytes(file, first);
    if (!byBytes)
        return std::nullopt;
    detected.encoding = *byBytes;
    return detected;
}
