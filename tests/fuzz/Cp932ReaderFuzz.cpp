// Any bytes as a text file through the line reader, in code page 932 and in
// UTF-8. The reader's lines must be the plain split of the whole file, and the
// table-driven codec must convert every line as Qt's converter does. One
// input in eight is moved behind a long first line so that it straddles the
// reader's 64 KiB chunks, where a CR LF or a UTF-8 sequence can be cut.
#include "FuzzSupport.h"

#include "page/CharsetDeclaration.h"
#include "page/TemplateEncoding.h"
#include "platform/TextEncoding.h"
#include "platform/TextFile.h"

#include <algorithm>

using fuzz::require;

namespace {

constexpr qsizetype kChunk = 1 << 16;

TextEncoding referenceTemplateEncoding(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return TextEncoding::Utf8;
    if (const auto declaration = FindCharsetDeclaration(
            bytes.first(std::min<qsizetype>(bytes.size(), kDeclarationBytes)))) {
        if (const auto declared = EncodingOfCharset(declaration->charset))
            return *declared;
    }
    const bool nonAscii =
        std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) >= 0x80; });
    return nonAscii && isValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Cp932;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const bool utf8 = in.ConsumeBool();
    const int shift = in.ConsumeIntegralInRange<int>(-56, 8); // below 0: not moved
    const std::string rest = in.ConsumeRemainingBytesAsString();
    QByteArray bytes(rest.data(), qsizetype(rest.size()));
    if (shift >= 0)
        bytes.prepend(QByteArray(kChunk - shift, 'a'));
    const QString path = fuzz::writeFile(QStringLiteral("input.txt"), bytes);

    const TextEncoding encoding = utf8 ? TextEncoding::Utf8 : TextEncoding::Cp932;
    const bool bom = utf8 && bytes.startsWith("\xEF\xBB\xBF");
    const QList<QByteArray> expected = fuzz::splitLines(bom ? bytes.mid(3) : bytes);

    TextLineReader raw(encoding);
    require(raw.open(path), "an ordinary file cannot be opened");
    require(raw.hadByteOrderMark() == bom, "a byte-order mark was missed or made up");
    QList<QByteArray> rawLines;
    QByteArray rawLine;
    while (!raw.atEnd()) {
        require(raw.readRawLine(rawLine), "a line could not be read before the end");
        rawLines << rawLine;
    }
    require(!raw.readRawLine(rawLine) && !raw.hasError(), "a line was read after the end");
    require(rawLines == expected, "the reader splits the file differently");

    TextLineReader decoded(encoding);
    require(decoded.open(path), "an ordinary file cannot be opened twice");
    TextCodec codec(encoding);
    TextCodec htmlCodec(encoding, Unencodable::NumericReference);
    QString line;
    for (const QByteArray& bytesOfLine : expected) {
        require(decoded.readLine(line), "a decoded line is missing");
        const QString reference = decodeText(bytesOfLine, encoding);
        require(line == reference, "the codec decodes differently from the converter");
        require(codec.encode(line) == encodeText(line, encoding),
                "the codec encodes differently from the converter");
        require(htmlCodec.encode(line) == encodeText(line, encoding, Unencodable::NumericReference),
                "the codec writes references differently from the converter");
    }
    require(!decoded.readLine(line), "the decoding reader read an extra line");

    // Text no file could hold, unpaired surrogates included, encodes alike too.
    const QString units(reinterpret_cast<const QChar*>(rest.data()), qsizetype(rest.size() / 2));
    require(htmlCodec.encode(units) == encodeText(units, encoding, Unencodable::NumericReference),
            "the codec encodes raw UTF-16 differently from the converter");

    const std::optional<TemplateEncoding> detected = DetectTemplateEncoding(path);
    require(detected && detected->encoding == referenceTemplateEncoding(bytes),
            "the chunked encoding detection differs from the whole-file one");
    return 0;
}
