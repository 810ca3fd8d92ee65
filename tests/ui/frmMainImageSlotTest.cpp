// Browse ("参照") and Clear ("クリア") of the picture slots.
#include "FileDialogLists.h"
#include "MainWindowFixture.h"
#include "ModalDialogs.h"
#include "TempDir.h"

#include "platform/FileDialogs.h"
#include "ui/frmMain/ImagePanel.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

namespace {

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
    ImageSlotTest() { prepared(); }

    // Writes a small picture and returns its full path.
    QString picture(const QString& relative)
    {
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
        return dir.write(relative, "<html><title></title></html>");
    }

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
    messages.answer(MessageAnswer::OK);
    window->BrowseImage(1);
    ASSERT_EQ(messages.calls.size(), 1);
    EXPECT_EQ(messages.calls[0].text, kNoTemplate);
    EXPECT_EQ(messages.calls[0].icon, MessageIcon::Information);
    EXPECT_EQ(messages.calls[0].buttons, MessageButtons::OK);
    EXPECT_EQ(messages.calls[0].title, QStringLiteral("Folvane"));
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
    EXPECT_EQ(request.fileName, dir.path(QStringLiteral("site/Image")));
    EXPECT_EQ(request.filter, kImageFilter);

    ImagePanel* panel = window->imagePanel(2);
    EXPECT_EQ(panel->src()->text(), QString::fromUtf8(c.source));
    EXPECT_EQ(vars.image(2).strSrc, QString::fromUtf8(c.source));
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
    const QStringList expected[] = {sorted(jpegOrGif), sorted(pictures),
                                    sorted(files + QStringList{QStringLiteral("tpl.html")})};

    request.fileName = dir.path(QStringLiteral("site"));
    QtFileDialogs real;
    const auto chosen =
        whileModal<QFileDialog>([&] { return real.show(request); },
                                [&](QFileDialog& dialog) {
                                    const QStringList filters = dialog.nameFilters();
                                    ASSERT_EQ(filters.size(), 3);
                                    for (qsizetype i = 0; i < filters.size(); ++i) {
                                        dialog.selectNameFilter(filters[i]);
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
    dialogs.choose(picture(QStringLiteral("other/a.jpg")));
    messages.answer(MessageAnswer::OK);

    window->BrowseImage(3);

    ASSERT_EQ(messages.calls.size(), 1);
    EXPECT_EQ(messages.calls[0].text, kOutside);
    EXPECT_EQ(messages.calls[0].icon, MessageIcon::Information);
    expectEmptySlot(3);
}

TEST_F(ImageSlotTest, TheFolderTestComparesLetterCase)
{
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
    vars.document.strHTMLTemplatePath = dir.path(QStringLiteral("site/gone.html"));
    const QString chosen = picture(QStringLiteral("other/a.jpg"));
    dialogs.choose(chosen);

    window->BrowseImage(1);

    ASSERT_EQ(dialogs.requests.size(), 1);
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
    const QString notAPicture = dir.write(QStringLiteral("site/notes.jpg"), "plain text");
    dialogs.choose(notAPicture);

    window->BrowseImage(1);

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
        QTest::mouseClick(window->imagePanel(slot)->browseButton(), Qt::LeftButton);
    }
    for (int slot = 1; slot <= 3; ++slot)
        EXPECT_EQ(window->imagePanel(slot)->src()->text(), QStringLiteral("p%1.jpg").arg(slot));
}

} // namespace
