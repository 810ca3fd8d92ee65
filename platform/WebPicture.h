#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Pictures for a web page: what a picture file holds (for the picture slots'
// panels) and its web copy, shrunk, turned upright and without metadata.
namespace WebPicture {

struct Facts {
    // As the picture is seen, its orientation metadata applied.
    QSize pixelSize;
    qint64 fileBytes = 0;
    bool hasGpsPosition = false;
};

struct Picture {
    // Upright, at most the asked long side; null when the file cannot be read.
    QImage image;
    Facts facts;
};

// Reads the picture upright, scaled down while decoding to at most `longSide`
// pixels on its long side (a huge picture never sits whole in memory).
Picture Read(const QString& file, int longSide);

struct CopyOptions {
    int longSide = 1200;
    int jpegQuality = 85;
};

inline constexpr int kDefaultLongSide = 1200;
inline constexpr int kDefaultJpegQuality = 85;

enum class CopyOutcome {
    Written,
    // The copy would not be smaller than the file: nothing written.
    NotSmaller,
    // The file cannot be read as a picture: nothing written.
    Unreadable,
    // Not a photo or screenshot format (vector, animation, icon): nothing written.
    Unsupported,
    WriteFailed,
};

struct CopyResult {
    CopyOutcome outcome = CopyOutcome::Unreadable;
    // The copy's path when written; the path tried when writing failed.
    QString path;
    QString error;
    QSize pixelSize;
    qint64 fileBytes = 0;
};

// A free name beside the file for its web copy: "photo.jpg" gives
// "photo-web.jpg", then "photo-web-2.jpg" and so on.
QString CopyName(const QString& file, const QString& suffix);

// Writes the web copy beside the file: JPEG stays JPEG (at the given
// quality), PNG and WebP keep their format and transparency, BMP becomes PNG.
// The copy is upright, at most `longSide` pixels on its long side, never
// enlarged, carries the colour profile and no other metadata.
CopyResult MakeCopy(const QString& file, const CopyOptions& options);

} // namespace WebPicture
