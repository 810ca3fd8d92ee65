/*
 * Finds out whether a JPEG or PNG file carries a GPS position in its EXIF data. ExifBlock walks
 * the JPEG segments or the PNG chunks until it finds the EXIF payload and returns a view into the
 * caller's bytes, which must stay alive while that view is used. HasGpsPosition reads this payload
 * as TIFF data: it takes the first directory from the header, follows its GPS pointer to the GPS
 * directory and checks that the latitude and longitude tags are both present. Their values are
 * never read.
 */
#include "ExifFacts.h"

#include <cstdint>
#include <optional>

namespace ExifFacts {

namespace {

constexpr quint16 kGpsBlockTag = 0x8825;
constexpr quint16 kGpsLatitudeTag = 0x0002;
constexpr quint16 kGpsLongitudeTag = 0x0004;
// An entry holds tag (2 bytes), type (2), count (4) and value or offset (4); field reads that last
// 4-byte part.
constexpr qsizetype kEntrySize = 12;

quint8 byteAt(QByteArrayView bytes, qsizetype at)
{
    return quint8(bytes[at]);
}

// The TIFF data inside the EXIF block, read in the byte order it declares.
class Tiff {
public:
    explicit Tiff(QByteArrayView data) : m_data(data)
    {
        // The data needs 8 bytes: the 4-byte byte-order mark and the 4-byte offset of the first
        // directory.
        if (data.size() < 8)
            return;
        if (data.startsWith(QByteArrayView("II*\0", 4)))
            m_littleEndian = true;
        else if (!data.startsWith(QByteArrayView("MM\0*", 4)))
            return;
        m_valid = true;
    }

    bool valid() const { return m_valid; }

    std::optional<quint16> u16(qint64 at) const
    {
        if (at < 0 || at > m_data.size() - 2)
            return std::nullopt;
        const quint16 a = byteAt(m_data, at);
        const quint16 b = byteAt(m_data, at + 1);
        // The bytes 0x12 0x34 read as 0x3412 in little-endian order and as 0x1234 in big-endian
        // order.
        return quint16(m_littleEndian ? a | (b << 8) : (a << 8) | b);
    }

    std::optional<quint32> u32(qint64 at) const
    {
        const auto low = u16(at + (m_littleEndian ? 0 : 2));
        const auto high = u16(at + (m_littleEndian ? 2 : 0));
        if (!low || !high || at < 0)
            return std::nullopt;
        return (quint32(*high) << 16) | *low;
    }

    // The value of the tag in the directory at `directory`, read as the
    // 32-bit field of its entry; nothing when the directory lies outside the
    // data or holds no such tag.
    std::optional<quint32> field(qint64 directory, quint16 tag) const
    {
        const auto count = u16(directory);
        if (!count)
            return std::nullopt;
        const qint64 entries = directory + 2;
        // The whole entry table is checked against the data first, so every read inside the loop
        // stays in bounds.
        if (entries + qint64(*count) * kEntrySize > m_data.size())
            return std::nullopt;
        for (qint64 i = 0; i < *count; ++i) {
            const qint64 entry = entries + i * kEntrySize;
            if (u16(entry) == tag)
                return u32(entry + 8);
        }
        return std::nullopt;
    }

private:
    QByteArrayView m_data;
    bool m_littleEndian = false;
    bool m_valid = false;
};

QByteArrayView jpegExif(QByteArrayView bytes)
{
    qsizetype at = 2;
    while (at + 4 <= bytes.size()) {
        // A missing 0xFF means the segment structure is lost, and the search stops.
        if (byteAt(bytes, at) != 0xFF)
            return {};
        const quint8 marker = byteAt(bytes, at + 1);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        // Markers without a length; the picture data follows the start of scan.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        // If the scan starts or the image ends first, the file is taken to have no EXIF data.
        if (marker == 0xDA || marker == 0xD9)
            return {};
        // The big-endian length counts its own two bytes: FF E1 00 10 gives length 16, a 14-byte
        // payload, and a next marker at at + 18.
        const qsizetype length = (qsizetype(byteAt(bytes, at + 2)) << 8) | byteAt(bytes, at + 3);
        if (length < 2 || at + 2 + length > bytes.size())
            return {};
        const QByteArrayView payload = bytes.sliced(at + 4, length - 2);
        if (marker == 0xE1 && payload.startsWith(QByteArrayView("Exif\0\0", 6)))
            return payload.sliced(6);
        at += 2 + length;
    }
    return {};
}

QByteArrayView pngExif(QByteArrayView bytes)
{
    qsizetype at = 8;
    while (at + 12 <= bytes.size()) {
        const quint32 length = (quint32(byteAt(bytes, at)) << 24) |
                               (quint32(byteAt(bytes, at + 1)) << 16) |
                               (quint32(byteAt(bytes, at + 2)) << 8) | byteAt(bytes, at + 3);
        const QByteArrayView type = bytes.sliced(at + 4, 4);
        // The chunk is length, type, data and a 4-byte CRC. The check keeps the data and CRC
        // inside the buffer, comparing in 64 bits so a huge length cannot wrap.
        if (qint64(length) > bytes.size() - at - 12)
            return {};
        if (type == "eXIf")
            return bytes.sliced(at + 8, length);
        // An eXIf chunk that comes after the image data is not looked for.
        if (type == "IDAT" || type == "IEND")
            return {};
        // A chunk of length 10 at offset 8 moves the next chunk to offset 30.
        at += 12 + qsizetype(length);
    }
    return {};
}

} // namespace

QByteArrayView ExifBlock(QByteArrayView bytes)
{
    // Only the JPEG start-of-image marker and the 8-byte PNG signature are recognised; any other
    // data has no EXIF block.
    if (bytes.startsWith("\xFF\xD8"))
        return jpegExif(bytes);
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return pngExif(bytes);
    return {};
}

bool HasGpsPosition(QByteArrayView exif)
{
    const Tiff tiff(exif);
    if (!tiff.valid())
        return false;
    // The offset of the first directory sits at byte 4 of the TIFF header; like every offset it
    // counts from the start of the TIFF data.
    const auto first = tiff.u32(4);
    if (!first)
        return false;
    const auto gps = tiff.field(*first, kGpsBlockTag);
    if (!gps)
        return false;
    return tiff.field(*gps, kGpsLatitudeTag) && tiff.field(*gps, kGpsLongitudeTag);
}

} // namespace ExifFacts
