#include "WebPicture.h"

#include "ExifFacts.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>

namespace WebPicture {

namespace {

// EXIF lies in the first segments of a file; a phone's photo keeps it within
// its first 64 KiB, with room to spare here for large colour profiles.
constexpr qint64 kMetadataBytes = 1024 * 1024;

bool turnsSideways(QImageIOHandler::Transformations transformation)
{
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

QSize fittedSize(QSize size, int longSide)
{
    if (size.isEmpty() || longSide <= 0 || std::max(size.width(), size.height()) <= longSide)
        return size;
    return size.scaled(longSide, longSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

bool gpsIn(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = in.read(kMetadataBytes);
    return ExifFacts::HasGpsPosition(ExifFacts::ExifBlock(head));
}

// Reads the file upright, at most `longSide` on its long side; `format` gets
// the format's name.
QImage readUpright(const QString& file, int longSide, Facts& facts, QByteArray& format)
{
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    format = reader.format();
    const QSize stored = reader.size();
    const bool sideways = turnsSideways(reader.transformation());
    if (stored.isValid()) {
        facts.pixelSize = sideways ? stored.transposed() : stored;
        // The reader scales the stored picture, before turning it.
        const QSize upright = fittedSize(facts.pixelSize, longSide);
        if (upright != facts.pixelSize)
            reader.setScaledSize(sideways ? upright.transposed() : upright);
    }
    QImage image = reader.read();
    if (image.isNull())
        return image;
    if (!stored.isValid())
        facts.pixelSize = image.size();
    // Formats the reader cannot scale while decoding are scaled here.
    const QSize target = fittedSize(image.size(), longSide);
    if (target != image.size())
        image = image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    facts.fileBytes = QFileInfo(file).size();
    facts.hasGpsPosition = gpsIn(file);
    return image;
}

// The picture's pixels and colour profile in a new image: no text, no other
// metadata travels along.
QImage pixelsOnly(const QImage& image)
{
    QImage clean(image.size(), image.format());
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(image.constScanLine(y), clean.bytesPerLine(), clean.scanLine(y));
    clean.setColorTable(image.colorTable());
    clean.setColorSpace(image.colorSpace());
    return clean;
}

// The copy's format; empty for the formats a web copy is not made of.
QByteArray copyFormat(const QByteArray& format)
{
    if (format == "jpeg" || format == "jpg")
        return "jpeg";
    if (format == "png" || format == "webp")
        return format;
    if (format == "bmp")
        return "png";
    return {};
}

} // namespace

Picture Read(const QString& file, int longSide)
{
    Picture picture;
    QByteArray format;
    picture.image = readUpright(file, longSide, picture.facts, format);
    if (picture.image.isNull())
        picture.facts = Facts{};
    return picture;
}

QString CopyName(const QString& file, const QString& suffix)
{
    const QFileInfo info(file);
    const QString stem = info.dir().filePath(info.completeBaseName() + QStringLiteral("-web"));
    QString name = stem + QLatin1Char('.') + suffix;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + QLatin1Char('-') + QString::number(n) + QLatin1Char('.') + suffix;
    return name;
}

CopyResult MakeCopy(const QString& file, const CopyOptions& options)
{
    CopyResult result;
    Facts facts;
    QByteArray format;
    const QImage image = readUpright(file, options.longSide, facts, format);
    if (image.isNull()) {
        result.outcome = CopyOutcome::Unreadable;
        return result;
    }
    const QByteArray target = copyFormat(format);
    if (target.isEmpty()) {
        result.outcome = CopyOutcome::Unsupported;
        return result;
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter encoder(&buffer, target);
    if (target == "jpeg")
        encoder.setQuality(options.jpegQuality);
    const QImage clean = pixelsOnly(image);
    if (!encoder.write(clean)) {
        result.outcome = CopyOutcome::WriteFailed;
        result.error = encoder.errorString();
        return result;
    }
    result.pixelSize = image.size();
    result.fileBytes = bytes.size();
    if (bytes.size() >= facts.fileBytes) {
        result.outcome = CopyOutcome::NotSmaller;
        return result;
    }

    // A copy in the file's own format keeps its suffix ("IMG_0001.JPG").
    const QString suffix = QFileInfo(file).suffix();
    const bool sameFormat = copyFormat(format) == format || (target == "jpeg" && format == "jpg");
    result.path = CopyName(file, sameFormat && !suffix.isEmpty()
                                     ? suffix
                                     : QString::fromLatin1(target == "jpeg" ? "jpg" : target));
    QSaveFile out(result.path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        result.outcome = CopyOutcome::WriteFailed;
        result.error = out.errorString();
        return result;
    }
    result.outcome = CopyOutcome::Written;
    return result;
}

} // namespace WebPicture
