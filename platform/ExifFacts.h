#pragma once

#include <QByteArrayView>

// What the EXIF block of a picture file tells, read by a small reader that
// checks every offset against the bytes it has: damaged or hostile files give
// "nothing found", never a read outside the bytes.
namespace ExifFacts {

// The TIFF-structured EXIF data of a JPEG (APP1 "Exif") or PNG (eXIf chunk)
// file; empty when the file carries none. Reads no further than `bytes`.
QByteArrayView ExifBlock(QByteArrayView bytes);

// True when the EXIF data holds a GPS block with a latitude and a longitude.
bool HasGpsPosition(QByteArrayView exif);

} // namespace ExifFacts
