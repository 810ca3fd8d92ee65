#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <optional>

// Hand-built EXIF blocks and the files that carry them, as a phone writes
// them: an orientation and, when asked, a GPS position.
namespace ExifFixtures {

class TiffWriter {
public:
    explicit TiffWriter(bool bigEndian) : m_bigEndian(bigEndian) {}

    void u16(quint32 value)
    {
        const char low = char(value & 0xFF);
        const char high = char((value >> 8) & 0xFF);
        m_out.append(m_bigEndian ? high : low).append(m_bigEndian ? low : high);
    }
    void u32(quint32 value)
    {
        if (m_bigEndian) {
            u16(value >> 16);
            u16(value & 0xFFFF);
        } else {
            u16(value & 0xFFFF);
            u16(value >> 16);
        }
    }
    // One directory entry whose value fits its 32-bit field (or is an offset).
    void entry(quint16 tag, quint16 type, quint32 count, quint32 value, bool shortValue = false)
    {
        u16(tag);
        u16(type);
        u32(count);
        if (shortValue) {
            u16(value);
            u16(0);
        } else {
            u32(value);
        }
    }
    QByteArray& bytes() { return m_out; }

private:
    bool m_bigEndian;
    QByteArray m_out;
};

enum : quint16 { kShort = 3, kLong = 4, kAscii = 2, kRational = 5 };

// A TIFF-structured EXIF block: the orientation (when given) in the first
// directory and, with `gps`, a GPS directory with latitude and longitude.
inline QByteArray tiff(std::optional<int> orientation, bool gps, bool bigEndian = false)
{
    TiffWriter w(bigEndian);
    w.bytes() = bigEndian ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4);
    w.u32(8);
    const quint32 firstEntries = (orientation ? 1 : 0) + (gps ? 1 : 0);
    const quint32 gpsAt = 8 + 2 + firstEntries * 12 + 4;
    w.u16(firstEntries);
    if (orientation)
        w.entry(0x0112, kShort, 1, quint32(*orientation), true);
    if (gps)
        w.entry(0x8825, kLong, 1, gpsAt);
    w.u32(0);
    if (!gps)
        return w.bytes();
    const quint32 rationalsAt = gpsAt + 2 + 4 * 12 + 4;
    w.u16(4);
    w.entry(0x0001, kAscii, 2, 'N');
    w.entry(0x0002, kRational, 3, rationalsAt);
    w.entry(0x0003, kAscii, 2, 'E');
    w.entry(0x0004, kRational, 3, rationalsAt + 24);
    w.u32(0);
    // 35° 39' 29.16" N, 139° 42' 1.8" E
    for (const quint32 part : {35u, 1u, 39u, 1u, 2916u, 100u, 139u, 1u, 42u, 1u, 18u, 10u})
        w.u32(part);
    return w.bytes();
}

inline QByteArray encoded(const QImage& image, const char* format, int quality = 95)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// The JPEG with an APP1 "Exif" segment holding `tiffBlock` right after its
// start-of-image marker.
inline QByteArray withExif(const QByteArray& jpeg, const QByteArray& tiffBlock)
{
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiffBlock;
    const int length = int(payload.size()) + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(payload);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

} // namespace ExifFixtures
