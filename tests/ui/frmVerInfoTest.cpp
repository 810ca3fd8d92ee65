#include "ui/frmVerInfo/frmVerInfo.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// True when the label shows a picture with at least one visible pixel, which
// fails when the resource is missing from the build.
bool showsAPicture(const QLabel* label)
{
    // A label with no pixmap gives an empty image, so the loops never run and the result is false.
    const QImage image = label->pixmap().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Any pixel that is not fully transparent counts as a picture.
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
        }
    }
    return false;
}

TEST(VerInfo, ShowsIconLogoDescriptionVersionAndRights)
{
    frmVerInfo dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("バージョン情報"));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);

    auto* icon = dialog.findChild<QLabel*>(QStringLiteral("PicIcon"));
    auto* logo = dialog.findChild<QLabel*>(QStringLiteral("picLogo"));
    auto* description = dialog.findChild<QLabel*>(QStringLiteral("Label1"));
    auto* version = dialog.findChild<QLabel*>(QStringLiteral("Label2"));
    auto* rights = dialog.findChild<QLabel*>(QStringLiteral("lblCopyright"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
    // Stops the test if any widget is missing, because the checks below use each pointer directly.
    ASSERT_TRUE(icon && logo && description && version && rights && ok);

    EXPECT_TRUE(showsAPicture(icon));
    EXPECT_TRUE(showsAPicture(logo));
    EXPECT_EQ(description->text(), QStringLiteral("ウェブページ作成支援ツール"));
    EXPECT_EQ(version->text(), QStringLiteral("バージョン 1.22"));
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    // Only the start is fixed, so the rest of the line may change without failing the test.
    EXPECT_TRUE(rights->text().startsWith(QStringLiteral("Copyright")));

    // Icon top left, logo beside it, description under the logo, version
    // below and further right, OK top right, rights along the bottom.
    EXPECT_LT(icon->geometry().right(), logo->geometry().left());
    EXPECT_EQ(icon->y(), logo->y());
    EXPECT_GT(description->y(), logo->geometry().bottom());
    EXPECT_GT(version->y(), description->geometry().bottom());
    EXPECT_GT(version->x(), description->x());
    EXPECT_GT(ok->x(), logo->geometry().right());
    EXPECT_LT(ok->y(), description->y());
    EXPECT_GT(rights->y(), version->geometry().bottom());
}

TEST(VerInfo, IsCentredOnTheScreenAndClosesWithOk)
{
    frmVerInfo dialog;
    dialog.show();
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Allows a Manhattan distance of up to 2 pixels, for rounding when an odd size is halved.
    EXPECT_LE((dialog.frameGeometry().center() - screenCentre).manhattanLength(), 2);

    dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
