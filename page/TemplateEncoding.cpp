#include "TemplateEncoding.h"

#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>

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

} // namespace

std::optional<TextEncoding> DetectTemplateEncoding(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;

    QByteArray pending; // the unfinished sequence carried into the next chunk
    bool nonAscii = false;
    bool first = true;
    for (;;) {
        QByteArray chunk = file.read(kChunkSize);
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            return std::nullopt;
        if (first) {
            first = false;
            if (chunk.size() < kUtf8Bom.size() && !file.atEnd())
                chunk += file.read(kUtf8Bom.size());
            if (chunk.startsWith(kUtf8Bom))
                return TextEncoding::Utf8;
        }
        if (chunk.isEmpty()) {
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
    }
}

std::unique_ptr<TextLineReader> OpenTemplate(const QString& path)
{
    // Only an ordinary file ends: a pipe would block the reader and a device
    // such as /dev/zero would feed it for ever.
    if (!QFileInfo(path).isFile())
        return nullptr;
    const std::optional<TextEncoding> encoding = DetectTemplateEncoding(path);
    if (!encoding)
        return nullptr;
    auto reader = std::make_unique<TextLineReader>(*encoding);
    if (!reader->open(path))
        return nullptr;
    return reader;
}
