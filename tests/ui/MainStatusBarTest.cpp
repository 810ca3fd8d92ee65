// The status bar as a screen reader meets it.
#include "MainWindowFixture.h"

#include "ui/frmMain/MainStatusBar.h"

#include <QAccessible>
#include <QLabel>

namespace {

QString accessibleName(QObject* object)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QStringLiteral("(none)");
}

TEST_F(MainWindowTest, StatusPanelsGiveScreenReadersTheirNameAndText)
{
    shown();
    MainStatusBar* bar = window->stbMain();
    const auto panel = [&](int number) {
        return bar->findChild<QLabel*>(QStringLiteral("stbMainPanel%1").arg(number));
    };
    EXPECT_EQ(accessibleName(bar), QStringLiteral("ステータスバー"));
    const QString names[] = {QStringLiteral("状態"), QStringLiteral("Caps Lock"),
                             QStringLiteral("Num Lock"), QStringLiteral("Insert")};
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        for (int number = 1; number <= MainStatusBar::kPanelCount; ++number)
            EXPECT_EQ(accessibleName(panel(number)), names[number - 1]) << number;
    }

    // The name-changed event that goes out with each change reaches only a
    // platform with accessibility (not the offscreen one): the names are
    // what a screen reader reads.
    window->setStatusText(QStringLiteral("保存完了"));
    EXPECT_EQ(accessibleName(panel(1)), QStringLiteral("状態: 保存完了"));
    window->setStatusText(QString());
    EXPECT_EQ(accessibleName(panel(1)), QStringLiteral("状態"));

    QTest::keyClick(window->windowHandle(), Qt::Key_Insert);
    EXPECT_EQ(accessibleName(panel(4)), QStringLiteral("Insert: INS"));
    QTest::keyClick(window->windowHandle(), Qt::Key_Insert);
    EXPECT_EQ(accessibleName(panel(4)), QStringLiteral("Insert"));
}

} // namespace
