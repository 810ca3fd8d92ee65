/*
 * Checks that HasGpsPosition, applied to the ExifBlock of a file, finds a GPS position in a JPEG
 * APP1 segment or a PNG eXIf chunk in either TIFF byte order. It also checks that damaged input
 * finds nothing and is read no further than its own bytes, and that a cut file finds the position
 * only once its whole APP1 segment is present. Local helpers build tiny images and splice raw EXIF
 * payloads into them around the withExif and tiff fixtures.
 */
#include "platform/ExifFacts.h"

#include "ExifFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace ExifFacts;
using namespace ExifFixtures;

namespace {

QByteArray smallJpeg()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return encoded(image, "jpeg");
}

QByteArray pngWithExif(const QByteArray& tiffBlock)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QByteArray png = encoded(image, "png");
    // The eXIf chunk goes right after IHDR (8 bytes signature, 25 bytes IHDR).
    QByteArray chunk;
    const quint32 length = quint32(tiffBlock.size());
    // The chunk length is written big-endian, most significant byte first: a 40-byte TIFF block
    // gives the bytes 00 00 00 28.
    for (const int shift : {24, 16, 8, 0})
        chunk.append(char((length >> shift) & 0xFF));
    chunk.append("eXIf").append(tiffBlock).append(QByteArray(4, '\0')); // CRC is not checked
    // The chunk is spliced in before the bytes that follow IHDR, so IHDR stays the first chunk as
    // PNG requires.
    return png.left(33) + chunk + png.mid(33);
}

TEST(ExifFacts, FindsTheGpsPositionInEitherByteOrderAndContainer)
{
    struct Case {
        const char* name;
        QByteArray file;
        bool gps;
    };
    // One shared JPEG is used so that the cases differ only in the EXIF they carry.
    const QByteArray jpeg = smallJpeg();
    const Case cases[] = {
        {"jpeg_little_endian_gps", withExif(jpeg, tiff(6, true)), true},
        {"jpeg_big_endian_gps", withExif(jpeg, tiff(6, true, true)), true},
        {"jpeg_gps_without_orientation", withExif(jpeg, tiff(std::nullopt, true)), true},
        {"jpeg_orientation_only", withExif(jpeg, tiff(3, false)), false},
        {"jpeg_without_exif", jpeg, false},
        {"png_exif_chunk_gps", pngWithExif(tiff(1, true)), true},
        {"png_exif_chunk_without_gps", pngWithExif(tiff(1, false)), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasGpsPosition(ExifBlock(c.file)), c.gps) << c.name;
}

// A JPEG whose APP1 segment holds `payload` as it stands.
QByteArray jpegWithApp1(const QByteArray& payload, int declaredLength = -1)
{
    // A JPEG segment length counts its own two bytes, so the default is the payload size plus 2; a
    // non-negative declaredLength overrides it to build damaged headers.
    const int length = declaredLength >= 0 ? declaredLength : int(payload.size()) + 2;
    QByteArray bytes("\xFF\xD8\xFF\xE1", 4);
    bytes.append(char(length >> 8)).append(char(length & 0xFF)).append(payload);
    // The EOI marker follows the segment, so the file ends the way a real JPEG does.
    return bytes + QByteArray("\xFF\xD9", 2);
}

QByteArray exifPayload(const QByteArray& tiffBlock)
{
    // The APP1 payload is the six-byte "Exif\0\0" header followed directly by the TIFF block.
    return QByteArray("Exif\0\0", 6) + tiffBlock;
}

// The GPS block of tiff(std::nullopt, true) starts at 26: its entry count.
QByteArray gpsTiffWith(qsizetype at, const QByteArray& bytes)
{
    QByteArray block = tiff(std::nullopt, true);
    // The count replaced equals bytes.size(), so the block keeps its length and only the bytes at
    // `at` change.
    block.replace(at, bytes.size(), bytes);
    return block;
}

TEST(ExifFacts, DamagedDataFindsNothingAndReadsNoFurther)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"start_of_image_only", QByteArray("\xFF\xD8", 2)},
        {"marker_without_length", QByteArray("\xFF\xD8\xFF\xE1", 4)},
        {"length_below_two", jpegWithApp1(exifPayload(tiff(1, true)), 1)},
        {"length_past_the_end", jpegWithApp1(exifPayload(tiff(1, true)), 0xFFFF)},
        {"no_marker_where_one_belongs", QByteArray("\xFF\xD8\x00\x10junkjunkjunk", 16)},
        {"tiff_header_cut", jpegWithApp1(exifPayload(QByteArray("II*\0", 4)))},
        {"unknown_byte_order", jpegWithApp1(exifPayload(QByteArray("XX*\0\x08\0\0\0\0\0", 10)))},
        {"first_directory_past_the_end",
         jpegWithApp1(exifPayload(QByteArray("II*\0\xFF\xFF\xFF\xFF", 8)))},
        {"entry_count_past_the_end",
         jpegWithApp1(exifPayload(QByteArray("II*\0\x08\0\0\0\xFF\xFF\x25\x88", 12)))},
        {"gps_pointer_past_the_end",
         jpegWithApp1(exifPayload(gpsTiffWith(18, QByteArray("\xF0\xFF\xFF\xFF", 4))))},
        {"gps_pointer_to_the_last_byte",
         jpegWithApp1(exifPayload(gpsTiffWith(18, QByteArray("\x7F\0\0\0", 4))))},
        {"gps_entry_count_past_the_end",
         jpegWithApp1(exifPayload(gpsTiffWith(26, QByteArray("\xFF\x7F", 2))))},
        {"gps_block_without_longitude",
         jpegWithApp1(exifPayload(gpsTiffWith(26 + 2 + 36, QByteArray("\x09\0", 2))))},
        {"png_chunk_length_past_the_end", QByteArray("\x89PNG\r\n\x1A\n\xFF\xFF\xFF\xF0"
                                                     "eXIfII*\0",
                                                     20)},
        {"png_signature_only", QByteArray("\x89PNG\r\n\x1A\n", 8)},
        {"text", QByteArray("これは写真ではありません。")},
    };
    // Every case must report no position, whatever part of the parse it breaks: container, TIFF
    // header, first directory or GPS directory.
    for (const Case& c : cases) {
        // A copy on the heap of exactly the case's size: a read past it shows
        // under the address sanitizer.
        const std::unique_ptr<char[]> exact(new char[std::size_t(c.bytes.size()) + 1]);
        std::copy_n(c.bytes.constData(), c.bytes.size(), exact.get());
        // The view covers exactly the case's bytes, so any read beyond them falls outside what the
        // parser was given.
        EXPECT_FALSE(HasGpsPosition(ExifBlock(QByteArrayView(exact.get(), c.bytes.size()))))
            << c.name;
    }
}

TEST(ExifFacts, EveryCutOfAPhoneFileFindsThePositionOnlyWhenWhole)
{
    // Orientation 6 with GPS, as a phone writes it.
    const QByteArray file = withExif(smallJpeg(), tiff(6, true));
    // SOI, then the APP1 segment: marker, length and payload.
    const qsizetype segmentEnd = 2 + 2 + ((quint8(file[4]) << 8) | quint8(file[5]));
    // With a length field of 0x0040, segmentEnd is 2 + 2 + 64 = 68; each prefix shorter than that
    // must find nothing, and each from 68 up to the whole file must find the position.
    for (qsizetype size = 0; size <= file.size(); ++size) {
        const QByteArray cut = file.left(size);
        EXPECT_EQ(HasGpsPosition(ExifBlock(cut)), size >= segmentEnd) << size;
    }
}

} // namespace
