// Browse ("参照") and Clear ("クリア") of the picture slots.
#include "ExifFixtures.h"
#include "FileDialogLists.h"
#include "MainWindowFixture.h"
#include "ModalDialogs.h"
#include "TempDir.h"

#include "core/SettingsKeys.h"
#include "platform/FileDialogs.h"
#include "ui/frmMain/ImagePanel.h"
#include "ui/frmMain/MainStatusBar.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

namespace {

// The dialog filter is written as caption|patterns pairs, each ending in "|", giving three
// filters. It is compared verbatim with what BrowseImage passes.
const QString kImageFilter =
    QStringLiteral("JPEGまたはGIFイメージ(*.jpg, *.jpeg, *.gif)|*.jpg;*.jpeg;*.gif|"
                   "すべてのイメージ(*.jpg, *.jpeg, *.gif, *.png, *.webp, *.svg, *.bmp, *.ico)|"
                   "*.jpg;*.jpeg;*.gif;*.png;*.webp;*.svg;*.bmp;*.ico|"
                   "すべてのファイル(*.*)|*.*|");
const QString kNoTemplate = QStringLiteral("最初にテンプレートファイルを指定してください。");
const QString kOutside =
    QStringLiteral("テンプレート同じかそれ以下のディレクトリを指定してください。");

class ImageSlotTest : public MainWindowTest {
protected:
    // prepared() runs in the constructor, after the member dir exists, so every test in this
    // fixture starts from a prepared window.
    ImageSlotTest() { prepared(); }

    // Writes a small picture and returns its full path.
    QString picture(const QString& relative)
    {
        // Parent folders are created first, so a relative path like "site/img/a.jpg" works. A
        // failed save is reported with EXPECT because the function must still return the path.
        const QString file = dir.path(relative);
        QDir().mkpath(QFileInfo(file).path());
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(file, "JPG"));
        return file;
    }

    QString templateAt(const QString& relative)
    {
        QDir().mkpath(QFileInfo(dir.path(relative)).path());
        // Writes a minimal HTML template, creating its folder first, and returns its full path.
        return dir.write(relative, "<html><title></title></html>");
    }

    // Fills the panel's fields and the slot's record in vars with matching values, so a test can
    // see whether Browse or Clear changed either one.
    void fillSlot(int slot)
    {
        ImagePanel* panel = window->imagePanel(slot);
        panel->src()->setText(QStringLiteral("old.gif"));
        panel->altText()->setText(QStringLiteral("ロゴ"));
        panel->border()->setText(QStringLiteral("2"));
        panel->link()->setText(QStringLiteral("index.html"));
        vars.image(slot) =
            ImageSlot{QStringLiteral("/x/old.gif"), QStringLiteral("old.gif"),
                      QStringLiteral("ロゴ"), QStringLiteral("2"), QStringLiteral("index.html")};
    }

    // An empty slot has border "0" and every other field and record member empty, in both the
    // panel and vars.
    void expectEmptySlot(int slot)
    {
        ImagePanel* panel = window->imagePanel(slot);
        EXPECT_FALSE(panel->hasPicture());
        EXPECT_EQ(panel->src()->text(), QString());
        EXPECT_EQ(panel->altText()->text(), QString());
        EXPECT_EQ(panel->border()->text(), QStringLiteral("0"));
        EXPECT_EQ(panel->link()->text(), QString());
        const ImageSlot& record = vars.image(slot);
        EXPECT_EQ(record.strFile, QString());
        EXPECT_EQ(record.strSrc, QString());
        EXPECT_EQ(record.strAltText, QString());
        EXPECT_EQ(record.strBorder, QStringLiteral("0"));
        EXPECT_EQ(record.strLink, QString());
    }

    TempDir dir;
};

TEST_F(ImageSlotTest, WithoutATemplateBrowseOnlyAsksForOne)
{
    // The answer is queued before the call because BrowseImage shows a modal message box through
    // the fixture's messages double.
    messages.answer(MessageAnswer::OK);
    window->BrowseImage(1);
    ASSERT_EQ(messages.calls.size(), 1);
    EXPECT_EQ(messages.calls[0].text, kNoTemplate);
    EXPECT_EQ(messages.calls[0].icon, MessageIcon::Information);
    EXPECT_EQ(messages.calls[0].buttons, MessageButtons::OK);
    EXPECT_EQ(messages.calls[0].title, QStringLiteral("Folvane"));
    // With no template path, no file dialog is requested at all.
    EXPECT_TRUE(dialogs.requests.isEmpty());
}

struct InsideCase {
    const char* name;
    const char* picture; // relative to the template's folder
    const char* source;
};

class BrowseInsideTemplateFolder : public ImageSlotTest,
                                   public ::testing::WithParamInterface<InsideCase> {};

TEST_P(BrowseInsideTemplateFolder, TakesThePathRelativeToTheTemplate)
{
    const InsideCase& c = GetParam();
    // The template sits in "site", so pictures at or below "site" count as inside its folder.
    vars.document.strHTMLTemplatePath = templateAt(QStringLiteral("site/tpl.html"));
    const QString chosen = picture(QStringLiteral("site/") + QString::fromUtf8(c.picture));
    fillSlot(2);
    dialogs.choose(chosen);

    window->BrowseImage(2);

    ASSERT_EQ(dialogs.requests.size(), 1);
    const FileDialogRequest& request = dialogs.requests[0];
    EXPECT_EQ(request.dialog, QStringLiteral("cdlOpenImage"));
    EXPECT_EQ(request.kind, FileDialogKind::Open);
    EXPECT_EQ(request.flags, 4);
    // The dialog opens in the template's folder with "Image" as the suggested file name.
    EXPECT_EQ(request.fileName, dir.path(QStringLiteral("site/Image")));
    EXPECT_EQ(request.filter, kImageFilter);

    ImagePanel* panel = window->imagePanel(2);
    EXPECT_EQ(panel->src()->text(), QString::fromUtf8(c.source));
    EXPECT_EQ(vars.image(2).strSrc, QString::fromUtf8(c.source));
    // strFile keeps the full path chosen, while strSrc and the panel hold the path relative to the
    // template.
    EXPECT_EQ(vars.image(2).strFile, chosen);
    EXPECT_TRUE(panel->hasPicture());
    EXPECT_EQ(panel->picture().size(), QSize(6, 4));
    // The other fields are the user's and stay.
    EXPECT_EQ(panel->altText()->text(), QStringLiteral("ロゴ"));
    EXPECT_EQ(panel->border()->text(), QStringLiteral("2"));
    EXPECT_EQ(panel->link()->text(), QStringLiteral("index.html"));
    EXPECT_TRUE(messages.calls.isEmpty());
    EXPECT_FALSE(vars.blnModified) << "choosing a picture does not mark the project modified";
}

INSTANTIATE_TEST_SUITE_P(Pictures, BrowseInsideTemplateFolder,
                         ::testing::Values(InsideCase{"below", "img/a.jpg", "img/a.jpg"},
                                           InsideCase{"beside", "a.jpg", "a.jpg"},
                                           InsideCase{"deeper", "img/2002/写真.jpg",
                                                      "img/2002/写真.jpg"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The dialog double is cancelled so BrowseImage only records its request. That request is then
// replayed on the real QtFileDialogs to check what each filter lists.
TEST_F(ImageSlotTest, EachFilterOfThePictureDialogListsWhatItsCaptionNames)
{
    vars.document.strHTMLTemplatePath = templateAt(QStringLiteral("site/tpl.html"));
    dialogs.cancel();
    window->BrowseImage(1);
    ASSERT_EQ(dialogs.requests.size(), 1);
    FileDialogRequest request = dialogs.requests[0];

    // A phone's and a screenshot tool's names next to the usual ones.
    const QStringList files = {
        QStringLiteral("a.jpg"),  QStringLiteral("b.jpeg"), QStringLiteral("IMG_0001.JPG"),
        QStringLiteral("C.JPEG"), QStringLiteral("d.gif"),  QStringLiteral("e.png"),
        QStringLiteral("F.PNG"),  QStringLiteral("g.webp"), QStringLiteral("h.svg"),
        QStringLiteral("i.bmp"),  QStringLiteral("j.ico"),  QStringLiteral("k.txt"),
        QStringLiteral("l,jpeg")};
    // The files hold only "x", so listing depends on names alone. "l,jpeg" has a comma and no dot,
    // so no filter lists it.
    for (const QString& name : files)
        dir.write(QStringLiteral("site/") + name, "x");
    const auto sorted = [](QStringList names) {
        names.sort();
        return names;
    };
    const QStringList jpegOrGif = {QStringLiteral("a.jpg"), QStringLiteral("b.jpeg"),
                                   QStringLiteral("C.JPEG"), QStringLiteral("d.gif"),
                                   QStringLiteral("IMG_0001.JPG")};
    const QStringList pictures =
        jpegOrGif + QStringList{QStringLiteral("e.png"),  QStringLiteral("F.PNG"),
                                QStringLiteral("g.webp"), QStringLiteral("h.svg"),
                                QStringLiteral("i.bmp"),  QStringLiteral("j.ico")};
    // "*.*" lists the names with a dot.
    QStringList everything = files.filter(QStringLiteral(".")) << QStringLiteral("tpl.html");
    // The expected lists are sorted and indexed in the same order as the dialog's three filters.
    const QStringList expected[] = {sorted(jpegOrGif), sorted(pictures), sorted(everything)};

    request.fileName = dir.path(QStringLiteral("site"));
    QtFileDialogs real;
    // whileModal runs show() and, while the dialog is open, runs the second lambda on it.
    // Rejecting the dialog makes show() return std::nullopt.
    const auto chosen =
        whileModal<QFileDialog>([&] { return real.show(request); },
                                [&](QFileDialog& dialog) {
                                    const QStringList filters = dialog.nameFilters();
                                    // This ASSERT returns from the lambda only, so the dialog
                                    // would stay open if it failed.
                                    ASSERT_EQ(filters.size(), 3);
                                    for (qsizetype i = 0; i < filters.size(); ++i) {
                                        dialog.selectNameFilter(filters[i]);
                                        // Upper-case names such as "IMG_0001.JPG" and "F.PNG" are
                                        // expected under lower-case patterns, so the listing here
                                        // ignores letter case.
                                        EXPECT_EQ(listedNames(dialog, expected[i]), expected[i])
                                            << filters[i].toStdString();
                                    }
                                    dialog.reject();
                                });
    EXPECT_EQ(chosen, std::nullopt);
}

TEST_F(ImageSlotTest, APictureOutsideTheTemplateFolderIsRefusedAndTheSlotCleared)
{
    vars.document.strHTMLTemplatePath = templateAt(QStringLiteral("site/tpl.html"));
    fillSlot(3);
    // "other" is a sibling of "site", so the picture is outside the template's folder.
    dialogs.choose(picture(QStringLiteral("other/a.jpg")));
    messages.answer(MessageAnswer::OK);

    window->BrowseImage(3);

    ASSERT_EQ(messages.calls.size(), 1);
    EXPECT_EQ(messages.calls[0].text, kOutside);
    EXPECT_EQ(messages.calls[0].icon, MessageIcon::Information);
    // The refused slot is emptied completely, not left as fillSlot set it.
    expectEmptySlot(3);
}

TEST_F(ImageSlotTest, TheFolderTestComparesLetterCase)
{
    // The template folder is "Site" and the picture's is "site". The path check treats them as
    // different folders and refuses the picture.
    vars.document.strHTMLTemplatePath = templateAt(QStringLiteral("Site/tpl.html"));
    dialogs.choose(picture(QStringLiteral("site/a.jpg")));
    messages.answer(MessageAnswer::OK);
    window->BrowseImage(1);
    ASSERT_EQ(messages.calls.size(), 1);
    EXPECT_EQ(messages.calls[0].text, kOutside);
    expectEmptySlot(1);
}

TEST_F(ImageSlotTest, WithTheTemplateDeletedAnyPictureIsTakenWithItsWholePath)
{
    // The template path names a file that was never written.
    vars.document.strHTMLTemplatePath = dir.path(QStringLiteral("site/gone.html"));
    const QString chosen = picture(QStringLiteral("other/a.jpg"));
    dialogs.choose(chosen);

    window->BrowseImage(1);

    ASSERT_EQ(dialogs.requests.size(), 1);
    // With no template file, the dialog gets just "Image" with no folder. The chosen picture's
    // absolute path becomes the source unchanged, with no message.
    EXPECT_EQ(dialogs.requests[0].fileName, QStringLiteral("Image"));
    EXPECT_EQ(window->imagePanel(1)->src()->text(), chosen);
    EXPECT_TRUE(chosen.startsWith(QLatin1Char('/')));
    EXPECT_EQ(vars.image(1).strSrc, chosen);
    EXPECT_TRUE(messages.calls.isEmpty());
}

TEST_F(ImageSlotTest, CancelOrAnEmptyChoiceLeavesTheSlotAsItWas)
{
    vars.document.strHTMLTemplatePath = templateAt(QStringLiteral("site/tpl.html"));
    fillSlot(1);
    // Two answers are queued and used in order: the first call is cancelled and the second returns
    // an empty path. Neither changes the slot.
    dialogs.cancel();
    dialogs.choose(QString());
    window->BrowseImage(1);
    window->BrowseImage(1);
    EXPECT_EQ(dialogs.requests.size(), 2);
    EXPECT_EQ(window->imagePanel(1)->src()->text(), QStringLiteral("old.gif"));
    EXPECT_EQ(vars.image(1).strFile, QStringLiteral("/x/old.gif"));
    EXPECT_TRUE(messages.calls.isEmpty());
}

TEST_F(ImageSlotTest, AFileThatIsNoPictureEndsBrowseSilentlyAfterKeepingItsPath)
{
    vars.document.strHTMLTemplatePath = templateAt(QStringLiteral("site/tpl.html"));
    fillSlot(1);
    // A file named .jpg that holds plain text.
    const QString notAPicture = dir.write(QStringLiteral("site/notes.jpg"), "plain text");
    dialogs.choose(notAPicture);

    window->BrowseImage(1);

    // The full path is stored before the load fails, but the source field, the panel and the
    // messages stay as they were.
    EXPECT_EQ(vars.image(1).strFile, notAPicture);
    EXPECT_EQ(vars.image(1).strSrc, QStringLiteral("old.gif"));
    EXPECT_EQ(window->imagePanel(1)->src()->text(), QStringLiteral("old.gif"));
    EXPECT_FALSE(window->imagePanel(1)->hasPicture());
    EXPECT_TRUE(messages.calls.isEmpty());
}

TEST_F(ImageSlotTest, ClearEmptiesPanelFieldsAndRecordWithoutMarkingModified)
{
    fillSlot(2);
    ASSERT_TRUE(window->imagePanel(2)->loadPicture(picture(QStringLiteral("a.jpg"))));
    // Clicking the panel's clear button runs the same clearing as Clear for that slot only.
    QTest::mouseClick(window->imagePanel(2)->clearButton(), Qt::LeftButton);
    expectEmptySlot(2);
    EXPECT_FALSE(vars.blnModified);
    // The other slots are untouched.
    EXPECT_EQ(window->imagePanel(1)->border()->text(), QStringLiteral("0"));
}

TEST_F(ImageSlotTest, BrowseButtonOfEachSlotActsOnItsOwnSlot)
{
    vars.document.strHTMLTemplatePath = templateAt(QStringLiteral("site/tpl.html"));
    for (int slot = 1; slot <= 3; ++slot) {
        dialogs.choose(picture(QStringLiteral("site/p%1.jpg").arg(slot)));
        // Each panel's browse button acts on its own slot, so slot n ends with source "pn.jpg".
        QTest::mouseClick(window->imagePanel(slot)->browseButton(), Qt::LeftButton);
    }
    for (int slot = 1; slot <= 3; ++slot)
        EXPECT_EQ(window->imagePanel(slot)->src()->text(), QStringLiteral("p%1.jpg").arg(slot));
}

// A phone's photo as the sensor stored it, turned a quarter to
// the right by its EXIF orientation, with a GPS position; a sky over a field
// with some grain.
QByteArray phonePhoto()
{
    // Stored landscape, 1008 x 756. Turned upright it becomes 756 x 1008, with the left half (sky)
    // on top.
    QImage stored(1008, 756, QImage::Format_RGB32);
    QPainter painter(&stored);
    // Stored sideways: the sky is on the left, the field on the right.
    painter.fillRect(0, 0, 504, 756, QColor(110, 170, 235));
    painter.fillRect(504, 0, 504, 756, QColor(70, 150, 60));
    painter.setBrush(QColor(250, 220, 90));
    // A sun disc inside the sky half.
    painter.drawEllipse(QPoint(200, 560), 90, 90);
    painter.end();
    // A fixed seed keeps the grain the same on every run. Each pixel's channels shift by the same
    // amount in -12 to 11 and are clamped to 0 to 255.
    QRandomGenerator random(27);
    for (int y = 0; y < stored.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(stored.scanLine(y));
        for (int x = 0; x < stored.width(); ++x) {
            const int d = int(random.bounded(24)) - 12;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255),
                           std::clamp(qBlue(c) + d, 0, 255));
        }
    }
    // Encoded as JPEG at quality 97. Orientation 6 is the EXIF value for a picture to be turned 90
    // degrees clockwise for display.
    return ExifFixtures::withExif(ExifFixtures::encoded(stored, "jpeg", 97),
                                  ExifFixtures::tiff(6, true));
}

QImage whiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

class PhonePhotoTest : public ImageSlotTest {
protected:
    // Every test starts with a template in "site" and the phone photo at site/img/IMG_0001.JPG,
    // inside the template's folder.
    PhonePhotoTest()
    {
        vars.document.strHTMLTemplatePath = templateAt(QStringLiteral("site/tpl.html"));
        QDir().mkpath(dir.path(QStringLiteral("site/img")));
        photo = dir.write(QStringLiteral("site/img/IMG_0001.JPG"), phonePhoto());
    }

    // Queues the photo as the dialog's answer, browses into the slot and returns its panel.
    ImagePanel* browsedInto(int slot)
    {
        dialogs.choose(photo);
        window->BrowseImage(slot);
        return window->imagePanel(slot);
    }

    QString photo;
};

TEST_F(PhonePhotoTest, TheSlotShowsThePhotoUprightWithinThePanelAndWhatItCarries)
{
    // The window is shown so the panel has real geometry to measure and grab.
    shown();
    window->selectArticleTab(4);
    ImagePanel* panel = browsedInto(1);
    ASSERT_TRUE(panel->hasPicture());

    // Upright: the sky on top.
    EXPECT_EQ(panel->facts().pixelSize, QSize(756, 1008));
    const QRect drawn = panel->pictureRect();
    EXPECT_TRUE(panel->pictureArea().contains(drawn)) << "never cut";
    // A portrait picture in this panel is limited by height, so it fills the picture area's height
    // and keeps its 0.75 aspect ratio within 0.01.
    EXPECT_EQ(drawn.height(), panel->pictureArea().height()) << "as large as the panel allows";
    EXPECT_NEAR(double(drawn.width()) / drawn.height(), 756.0 / 1008.0, 0.01);
    const QImage screen = panel->grab().toImage();
    // Colours are sampled 4 pixels inside the top and bottom of the drawn rectangle, on its centre
    // column.
    const QColor top = screen.pixelColor(drawn.center().x(), drawn.top() + 4);
    const QColor bottom = screen.pixelColor(drawn.center().x(), drawn.bottom() - 4);
    EXPECT_GT(top.blue(), top.green()) << "sky on top";
    EXPECT_GT(bottom.green(), bottom.blue()) << "field below";
    // Nothing of the fields lies over the picture.
    for (QWidget* field :
         {static_cast<QWidget*>(panel->src()), static_cast<QWidget*>(panel->info()),
          static_cast<QWidget*>(panel->webCopyButton())})
        EXPECT_FALSE(field->geometry().intersects(drawn)) << field->objectName().toStdString();

    const QString info = panel->info()->text();
    // The info line starts with the upright size, shows the file size in KB and ends with the note
    // that the file carries a position.
    EXPECT_TRUE(info.startsWith(QStringLiteral("756 × 1008 ピクセル"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral(" KB"))) << info.toStdString();
    EXPECT_TRUE(info.endsWith(QStringLiteral("位置情報あり"))) << info.toStdString();
    EXPECT_TRUE(panel->webCopyButton()->isEnabled());

    // The manual's picture of the slot with a phone photo, at the manual's size.
    if (const QByteArray folder = qgetenv("FOLVANE_SCREENSHOTS"); !folder.isEmpty()) {
        window->txtTitle()->setText(QStringLiteral("川沿いの桜が満開です"));
        window->txtSubTitle()->setText(QStringLiteral("週末の散歩から"));
        panel->altText()->setText(QStringLiteral("川沿いの土手"));
        window->resize(620, 560);
        QApplication::processEvents();
        window->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/picture.png"));
        window->resize(window->sizeHint());
    }

    // A small picture stays as small as it is.
    const QString small =
        dir.write(QStringLiteral("site/small.png"), ExifFixtures::encoded(whiteImage(8, 6), "png"));
    ASSERT_TRUE(panel->loadPicture(small));
    EXPECT_EQ(panel->pictureRect().size(), QSize(8, 6));
    EXPECT_EQ(panel->info()->text(),
              QStringLiteral("8 × 6 ピクセル　%1 バイト").arg(QFileInfo(small).size()));
    // ClearImage empties the info line and disables the web copy button.
    window->ClearImage(1);
    EXPECT_EQ(panel->info()->text(), QString());
    EXPECT_FALSE(panel->webCopyButton()->isEnabled());
}

TEST_F(PhonePhotoTest, WebCopyPutsASmallerCopyWithoutPositionIntoTheSlot)
{
    // With a long side of 600, the upright 756 x 1008 photo scales by 600/1008 to 450 x 600.
    settings.SaveSetting(SettingsKeys::kWebPicture, SettingsKeys::kLongSide, QStringLiteral("600"));
    ImagePanel* panel = browsedInto(2);
    ASSERT_EQ(panel->src()->text(), QStringLiteral("img/IMG_0001.JPG"));
    const QByteArray original = TempDir::read(photo);
    // The modified flag is reset here so the check below shows the web copy itself set it.
    window->setModified(false);

    QTest::mouseClick(panel->webCopyButton(), Qt::LeftButton);

    // The copy goes beside the original, with "-web" added before the extension, which is kept as
    // is.
    const QString copy = dir.path(QStringLiteral("site/img/IMG_0001-web.JPG"));
    EXPECT_EQ(vars.image(2).strFile, copy);
    EXPECT_EQ(vars.image(2).strSrc, QStringLiteral("img/IMG_0001-web.JPG"));
    EXPECT_EQ(panel->src()->text(), QStringLiteral("img/IMG_0001-web.JPG"));
    EXPECT_EQ(QImageReader(copy).size(), QSize(450, 600));
    EXPECT_EQ(panel->facts().pixelSize, QSize(450, 600));
    EXPECT_FALSE(panel->info()->text().contains(QStringLiteral("位置情報あり")));
    // The original file's bytes are unchanged; only the slot now points at the copy.
    EXPECT_EQ(TempDir::read(photo), original);
    EXPECT_TRUE(vars.blnModified) << "the article now names another file";
    EXPECT_EQ(
        window->stbMain()->panelText(1),
        QStringLiteral("Web用に縮小したコピーを使います: IMG_0001-web.JPG（450 × 600 ピクセル）"));
    EXPECT_TRUE(messages.calls.isEmpty());
    // The setting is reset to empty so it does not reach later tests.
    settings.SaveSetting(SettingsKeys::kWebPicture, SettingsKeys::kLongSide, QString());
}

TEST_F(PhonePhotoTest, WhenNoCopyIsWrittenTheSlotKeepsItsPictureAndTheUserIsTold)
{
    struct Case {
        const char* name;
        QByteArray bytes; // what the slot's file holds when the button is pressed
        MessageIcon icon;
        QString text;
    };
    // A flat grey picture at quality 30 is already so small that a reduced copy would not be
    // smaller.
    QImage flat(200, 100, QImage::Format_RGB32);
    flat.fill(Qt::gray);
    const Case cases[] = {
        {"already_small", ExifFixtures::encoded(flat, "jpeg", 30), MessageIcon::Information,
         QStringLiteral("縮小しても元の画像より小さくならないため、元の画像をそのまま使います。")},
        {"broken", QByteArray("\xFF\xD8\xFF壊れたファイル"), MessageIcon::Warning,
         QStringLiteral("画像を読み込めません。ファイルが壊れているか、画像ではありません。\n") +
             photo},
    };
    // The slot is browsed once. Each case then overwrites the same file in place, so the slot
    // keeps naming the photo's path.
    ImagePanel* panel = browsedInto(3);
    for (const Case& c : cases) {
        messages.calls.clear();
        dir.write(QStringLiteral("site/img/IMG_0001.JPG"), c.bytes);
        messages.answer(MessageAnswer::OK);
        window->MakeWebCopy(3);
        ASSERT_EQ(messages.calls.size(), 1) << c.name;
        EXPECT_EQ(messages.calls[0].text, c.text) << c.name;
        EXPECT_EQ(messages.calls[0].icon, c.icon) << c.name;
        EXPECT_EQ(vars.image(3).strFile, photo) << c.name;
        EXPECT_EQ(panel->src()->text(), QStringLiteral("img/IMG_0001.JPG")) << c.name;
        // In both cases no copy file is left next to the original.
        EXPECT_EQ(QDir(dir.path(QStringLiteral("site/img"))).entryList(QDir::Files),
                  QStringList{QStringLiteral("IMG_0001.JPG")})
            << c.name;
    }
}

} // namespace
