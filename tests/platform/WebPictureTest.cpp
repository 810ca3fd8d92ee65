/*
 * Checks the WebPicture reader and copier against pictures built in memory and written to a
 * temporary folder. Read must return an upright image shrunk to the asked long side, along with
 * facts about the file. MakeCopy must either write a smaller, upright sibling file with no
 * metadata or report why it wrote nothing. Pictures are made of coloured quadrants with seeded
 * grain, so the corner colours show any turn or mirror, and the file sizes come from real
 * re-encoding. Each test owns its TempDir and checks both the returned results and the bytes read
 * back from disk.
 */
#include "platform/WebPicture.h"

#include "ExifFixtures.h"
#include "TempDir.h"
#include "platform/ExifFacts.h"

#include <QColorSpace>
#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace ExifFixtures;
using namespace WebPicture;

namespace {

// Fine grain over the picture, so that it does not shrink to almost nothing
// as a flat colour would and a re-encoding can be told from a copy.
void addGrain(QImage& image, quint32 seed)
{
    // A fixed seed gives the same grain on every run, so the encoded sizes that the tests compare
    // stay the same.
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // bounded(32) gives 0 to 31, so d runs from -16 to 15. Clamping keeps each channel in
            // 0 to 255: red 255 + 15 stays 255, and 0 - 16 becomes 0.
            const int d = int(random.bounded(32)) - 16;
            image.setPixelColor(x, y,
                                QColor(std::clamp(c.red() + d, 0, 255),
                                       std::clamp(c.green() + d, 0, 255),
                                       std::clamp(c.blue() + d, 0, 255), c.alpha()));
        }
    }
}

// Red top left, green top right, blue bottom left, white bottom right.
QImage quadrants(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    // Halves round down, and the right and bottom fills take the remainder. A width of 321
    // therefore gives columns of 160 and 161, with no column left unpainted.
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    p.fillRect(0, 0, w, h, Qt::red);
    p.fillRect(w, 0, size.width() - w, h, Qt::green);
    p.fillRect(0, h, w, size.height() - h, Qt::blue);
    p.fillRect(w, h, size.width() - w, size.height() - h, Qt::white);
    return image;
}

// The nearest of the quadrants' colours, by name.
std::string colourNear(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    // White is tested first because it also passes each single-channel test. The 160 threshold
    // leaves room for ±16 grain and JPEG loss around the pure colours.
    if (c.red() > 160 && c.green() > 160 && c.blue() > 160)
        return "white";
    if (c.red() > 160)
        return "red";
    if (c.green() > 160)
        return "green";
    if (c.blue() > 160)
        return "blue";
    // A pixel with no channel above 160, such as a blurred quadrant edge, is reported this way
    // instead of being forced onto a colour.
    return "unclear";
}

// One EXIF orientation value and how the turned picture must look: sideways when width and height
// swap, plus the colours expected in the top two corners.
struct OrientationCase {
    int orientation;
    bool sideways;
    const char* topLeft;
    const char* topRight;
};

class Orientation : public ::testing::TestWithParam<OrientationCase> {};

// A phone stores the picture as its sensor saw it and says in EXIF how to
// turn it; the slot and the copy show it upright.
TEST_P(Orientation, TheSlotAndTheCopyAreUpright)
{
    const OrientationCase& c = GetParam();
    TempDir dir;
    // Stored at 320 by 160, so a turn to sideways shows up in the size as well as in the corners.
    QImage stored = quadrants(QSize(320, 160));
    addGrain(stored, 1);
    // Quality 100 keeps the quadrant colours clear of JPEG loss before the copy re-encodes them.
    const QString file =
        dir.write(QStringLiteral("photo.jpg"),
                  withExif(encoded(stored, "jpeg", 100), tiff(c.orientation, false)));
    const QSize upright = c.sideways ? QSize(160, 320) : QSize(320, 160);

    const Picture shown = Read(file, 1000);
    ASSERT_FALSE(shown.image.isNull());
    EXPECT_EQ(shown.facts.pixelSize, upright);
    EXPECT_EQ(shown.image.size(), upright);
    // Samples 4 pixels in from each top corner, so grain and JPEG edge artefacts at the border do
    // not decide the colour.
    const auto corners = [](const QImage& image) {
        return std::pair{colourNear(image, 4, 4), colourNear(image, image.width() - 5, 4)};
    };
    EXPECT_EQ(corners(shown.image), std::pair(std::string(c.topLeft), std::string(c.topRight)));

    // Shrunk while read, also when the picture turns sideways.
    EXPECT_EQ(Read(file, 80).image.size(), upright / 4);

    // A long side of 160 halves the 320-pixel side, so the copy is expected at upright / 2: 160 by
    // 80, or 80 by 160 when sideways. The earlier Read with 80 likewise gives upright / 4.
    const CopyResult copy = MakeCopy(file, CopyOptions{160, 85});
    ASSERT_EQ(copy.outcome, CopyOutcome::Written);
    EXPECT_EQ(copy.pixelSize, upright / 2);
    // Read back without any turning: the pixels themselves are upright.
    QImageReader plain(copy.path);
    // With auto-transform off, an orientation tag left in the copy would be ignored. Correct
    // corners therefore prove the pixels themselves were turned, and the empty EXIF block checked
    // next leaves no tag to turn them a second time.
    plain.setAutoTransform(false);
    const QImage back = plain.read();
    EXPECT_EQ(back.size(), upright / 2);
    EXPECT_EQ(corners(back), std::pair(std::string(c.topLeft), std::string(c.topRight)));
    EXPECT_TRUE(ExifFacts::ExifBlock(TempDir::read(copy.path)).isEmpty());
}

// The expected corners follow the EXIF values 1 to 8. For example, 6 turns the stored picture a
// quarter clockwise: the blue bottom left moves to the top left, and the red top left moves to the
// top right.
INSTANTIATE_TEST_SUITE_P(WebPicture, Orientation,
                         ::testing::Values(OrientationCase{1, false, "red", "green"},
                                           OrientationCase{2, false, "green", "red"},
                                           OrientationCase{3, false, "white", "blue"},
                                           OrientationCase{4, false, "blue", "white"},
                                           OrientationCase{5, true, "red", "blue"},
                                           OrientationCase{6, true, "blue", "red"},
                                           OrientationCase{7, true, "white", "green"},
                                           OrientationCase{8, true, "green", "white"}),
                         [](const auto& info) {
                             // Names each instance after its orientation number, such as
                             // orientation_6, so a failing case can be told apart in the output.
                             return "orientation_" + std::to_string(info.param.orientation);
                         });

TEST(WebPicture, AGpsTaggedPhotoIsToldAndItsCopyCarriesNoPosition)
{
    TempDir dir;
    QImage photo = quadrants(QSize(800, 600));
    addGrain(photo, 2);
    // Quality 98 keeps the original larger than the default copy, which the size comparison below
    // relies on. The second tiff argument is the one this GPS test sets to true.
    const QByteArray original = withExif(encoded(photo, "jpeg", 98), tiff(1, true));
    const QString file = dir.write(QStringLiteral("IMG_0001.JPG"), original);

    const Picture shown = Read(file, 400);
    EXPECT_TRUE(shown.facts.hasGpsPosition);
    EXPECT_EQ(shown.facts.pixelSize, QSize(800, 600));
    EXPECT_EQ(shown.facts.fileBytes, original.size());

    // The 800-pixel side is already under the default long side (1200, as the wide test shows), so
    // the copy keeps 800 by 600 instead of growing.
    const CopyResult copy = MakeCopy(file, CopyOptions{});
    ASSERT_EQ(copy.outcome, CopyOutcome::Written);
    // Within the long side already: the same size, never enlarged.
    EXPECT_EQ(copy.pixelSize, QSize(800, 600));
    // The copy sits beside the original with -web before the extension, and the extension keeps
    // its upper case.
    EXPECT_EQ(copy.path, dir.path(QStringLiteral("IMG_0001-web.JPG")));
    const QByteArray written = TempDir::read(copy.path);
    EXPECT_EQ(written.size(), copy.fileBytes);
    EXPECT_LT(written.size(), original.size());
    EXPECT_TRUE(ExifFacts::ExifBlock(written).isEmpty());
    // Reading the copy back must report no position, which confirms the stripped EXIF at the level
    // callers see.
    EXPECT_FALSE(Read(copy.path, 400).facts.hasGpsPosition);
    EXPECT_EQ(TempDir::read(file), original) << "the original stays as it was";
}

TEST(WebPicture, TheCopyKeepsTheLongSideQualityAndNameAsked)
{
    TempDir dir;
    QImage photo = quadrants(QSize(3000, 1500));
    addGrain(photo, 3);
    const QString file = dir.write(QStringLiteral("wide.jpeg"), encoded(photo, "jpeg", 95));

    // The defaults shrink 3000 by 1500 to a long side of 1200 and keep the 2:1 ratio: 1500 × 1200
    // / 3000 = 600.
    const CopyResult fine = MakeCopy(file, CopyOptions{});
    ASSERT_EQ(fine.outcome, CopyOutcome::Written);
    EXPECT_EQ(fine.pixelSize, QSize(1200, 600));
    EXPECT_EQ(QImageReader(fine.path).size(), QSize(1200, 600));
    EXPECT_EQ(fine.path, dir.path(QStringLiteral("wide-web.jpeg")));

    // A second copy never replaces the first; a lower quality makes it smaller.
    const CopyResult rough = MakeCopy(file, CopyOptions{1200, 40});
    ASSERT_EQ(rough.outcome, CopyOutcome::Written);
    // Because wide-web.jpeg exists, the next copy is numbered -2. The later size check shows the
    // first copy's bytes are left untouched.
    EXPECT_EQ(rough.path, dir.path(QStringLiteral("wide-web-2.jpeg")));
    EXPECT_LT(rough.fileBytes, fine.fileBytes);
    EXPECT_EQ(TempDir::read(fine.path).size(), fine.fileBytes);

    // A long side of 640 gives 1500 × 640 / 3000 = 320.
    const CopyResult small = MakeCopy(file, CopyOptions{640, 85});
    EXPECT_EQ(small.pixelSize, QSize(640, 320));
}

TEST(WebPicture, AHugePictureIsReadShrunkAndCopiedToTheLongSide)
{
    TempDir dir;
    // 10,000 pixels wide; grey keeps the test's own memory small.
    QImage huge(10000, 1000, QImage::Format_Grayscale8);
    // A diagonal byte pattern gives the encoder real detail instead of a flat field.
    for (int y = 0; y < huge.height(); ++y)
        for (int x = 0; x < huge.width(); ++x)
            huge.scanLine(y)[x] = uchar((x * 7 + y * 13) % 256);
    const QString file = dir.write(QStringLiteral("panorama.jpg"), encoded(huge, "jpeg", 90));

    // The facts keep the full 10000 by 1000, while the shown image follows the 10:1 ratio down to
    // 800 by 80.
    const Picture shown = Read(file, 800);
    EXPECT_EQ(shown.facts.pixelSize, QSize(10000, 1000));
    EXPECT_EQ(shown.image.size(), QSize(800, 80));

    const CopyResult copy = MakeCopy(file, CopyOptions{});
    ASSERT_EQ(copy.outcome, CopyOutcome::Written);
    // The default long side of 1200 gives 1000 × 1200 / 10000 = 120.
    EXPECT_EQ(copy.pixelSize, QSize(1200, 120));
    EXPECT_EQ(QImageReader(copy.path).size(), QSize(1200, 120));
}

TEST(WebPicture, APngKeepsItsTransparencyAndFormat)
{
    TempDir dir;
    // A transparent background with an opaque block from (100,100) to (500,300). Halved to 300 by
    // 200, the block spans (50,50) to (250,150), so (10,10) falls in the clear margin and
    // (150,100) falls inside the block.
    QImage shot(600, 400, QImage::Format_ARGB32);
    shot.fill(Qt::transparent);
    QPainter(&shot).fillRect(100, 100, 400, 200, QColor(20, 120, 220));
    addGrain(shot, 4);
    const QString file = dir.write(QStringLiteral("screen.png"), encoded(shot, "png"));

    const CopyResult copy = MakeCopy(file, CopyOptions{300, 85});
    ASSERT_EQ(copy.outcome, CopyOutcome::Written);
    EXPECT_EQ(copy.path, dir.path(QStringLiteral("screen-web.png")));
    QImageReader reader(copy.path);
    // The copy stays PNG; a JPEG copy would have no alpha channel to check.
    EXPECT_EQ(reader.format(), QByteArray("png"));
    const QImage back = reader.read();
    ASSERT_EQ(back.size(), QSize(300, 200));
    EXPECT_TRUE(back.hasAlphaChannel());
    EXPECT_EQ(back.pixelColor(10, 10).alpha(), 0);
    EXPECT_EQ(back.pixelColor(150, 100).alpha(), 255);
}

TEST(WebPicture, TheColourProfileTravelsWithTheCopy)
{
    TempDir dir;
    // Runs once per format, because each one carries a colour profile in its own way. The two
    // files share the folder and differ only by extension.
    for (const char* format : {"jpeg", "png"}) {
        QImage photo = quadrants(QSize(900, 600));
        addGrain(photo, 5);
        photo.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
        photo.setText(QStringLiteral("Description"), QStringLiteral("撮影者のメモ"));
        const QString file = dir.write(QStringLiteral("p3.") + QString::fromLatin1(format),
                                       encoded(photo, format, 98));
        // Makes sure the encoder really stored the profile; otherwise the profile check on the
        // copy would prove nothing.
        ASSERT_TRUE(QImageReader(file).read().colorSpace().isValid()) << format;

        const CopyResult copy = MakeCopy(file, CopyOptions{450, 85});
        ASSERT_EQ(copy.outcome, CopyOutcome::Written) << format;
        const QImage back = QImageReader(copy.path).read();
        EXPECT_EQ(back.colorSpace(), QColorSpace(QColorSpace::DisplayP3)) << format;
        // Text the file carried is metadata too.
        EXPECT_TRUE(back.textKeys().isEmpty()) << format;
    }
}

TEST(WebPicture, ACmykJpegBecomesAnRgbCopy)
{
    TempDir dir;
    // Copies a fixture file into the folder so MakeCopy writes its copy beside it there. The
    // checks below take its size as 48 by 24, red on the left and blue on the right.
    const QString file =
        dir.write(QStringLiteral("print.jpg"),
                  TempDir::read(QStringLiteral(FOLVANE_FIXTURES_DIR "/pictures/cmyk.jpg")));
    const Picture shown = Read(file, 100);
    ASSERT_EQ(shown.image.size(), QSize(48, 24));
    EXPECT_EQ(colourNear(shown.image, 4, 4), "red");
    EXPECT_EQ(colourNear(shown.image, 44, 4), "blue");

    // A long side of 24 halves 48 by 24 to 24 by 12. The samples at 2 and 21 sit near the left and
    // right edges, as 4 and 44 do in the full size.
    const CopyResult copy = MakeCopy(file, CopyOptions{24, 85});
    ASSERT_EQ(copy.outcome, CopyOutcome::Written);
    const QImage back = QImageReader(copy.path).read();
    ASSERT_EQ(back.size(), QSize(24, 12));
    EXPECT_EQ(colourNear(back, 2, 2), "red");
    EXPECT_EQ(colourNear(back, 21, 2), "blue");
}

TEST(WebPicture, NothingIsWrittenForACopyNotSmallerOrAFileNoPicture)
{
    TempDir dir;
    QImage flat(200, 100, QImage::Format_RGB32);
    flat.fill(QColor(200, 30, 30));
    struct Case {
        const char* name;
        QByteArray bytes;
        CopyOutcome outcome;
    };
    QImage drawing(40, 40, QImage::Format_RGB32);
    drawing.fill(Qt::white);
    // Each case is a file name, its bytes and the outcome MakeCopy must report. A flat JPEG at
    // quality 30 cannot shrink further; text, empty bytes and a PNG cut to 40 bytes decode to
    // nothing; SVG and ICO count as unsupported.
    const Case cases[] = {
        {"small.jpg", encoded(flat, "jpeg", 30), CopyOutcome::NotSmaller},
        {"notes.jpg", QByteArray("写真ではありません"), CopyOutcome::Unreadable},
        {"empty.png", QByteArray(), CopyOutcome::Unreadable},
        {"cut.png", encoded(flat, "png").left(40), CopyOutcome::Unreadable},
        {"logo.svg",
         QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\">"
                    "<rect width=\"40\" height=\"40\" fill=\"red\"/></svg>"),
         CopyOutcome::Unsupported},
        {"icon.ico", encoded(drawing, "ico"), CopyOutcome::Unsupported},
    };
    for (const Case& c : cases)
        dir.write(QString::fromLatin1(c.name), c.bytes);
    // The listing taken before any copy lets the last check prove that no file, partial or
    // complete, was added for any case.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    for (const Case& c : cases) {
        const QString file = dir.path(QString::fromLatin1(c.name));
        const CopyResult copy = MakeCopy(file, CopyOptions{});
        EXPECT_EQ(copy.outcome, c.outcome) << c.name;
        // Every source must keep its exact bytes, whatever the outcome.
        EXPECT_EQ(TempDir::read(file), c.bytes) << c.name;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
    // Read of a file that is not a picture gives a null image.
    EXPECT_TRUE(Read(dir.path(QStringLiteral("notes.jpg")), 100).image.isNull());
}

} // namespace
