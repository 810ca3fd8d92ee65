/*
 * Checks that the settings store gives the caller's default for a missing key, keeps values
 * written by one instance for the next, and puts its file under the home folder. The first store
 * lives in an inner block so it is destroyed before a second store with the same name reads back;
 * the unique name keeps runs from sharing a file.
 */
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

TEST(SettingsStore, DefaultWhenAbsentAndValuesReadBack)
{
    // A fresh store name per run: the store writes itself back when destroyed.
    const QString name = QStringLiteral("folvane-settings-test-") +
                         QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        SettingsStore store(name);
        EXPECT_EQ(store.GetSetting(QStringLiteral("WindowStatus"), QStringLiteral("Height"),
                                   QStringLiteral("6315")),
                  QStringLiteral("6315"));
        store.SaveSetting(QStringLiteral("WindowStatus"), QStringLiteral("Left"),
                          QStringLiteral("-120"));
        // A comma, quotes and non-ASCII text in one value must come back unchanged from the file
        // format.
        store.SaveSetting(QStringLiteral("LastProject"), QStringLiteral("ProjectFile"),
                          QStringLiteral("/home/u/記事, \"a\".fvp"));
        // An empty value is saved on purpose so the last check, with a non-empty default, can tell
        // a stored empty string from a missing key.
        store.SaveSetting(QStringLiteral("ExternalProgram"), QStringLiteral("Editor"), QString());
        // Writes now, so the path checks below run against a store that has already been written.
        store.sync();
        // The store lives under the user's configuration folder, named after the program.
        EXPECT_TRUE(
            store.fileName().endsWith(name + QLatin1Char('/') + name + QStringLiteral(".ini")))
            << store.fileName().toStdString();
        EXPECT_TRUE(store.fileName().startsWith(QDir::homePath()));
    }
    SettingsStore again(name);
    EXPECT_EQ(again.GetSetting(QStringLiteral("WindowStatus"), QStringLiteral("Left"),
                               QStringLiteral("0")),
              QStringLiteral("-120"));
    EXPECT_EQ(again.GetSetting(QStringLiteral("LastProject"), QStringLiteral("ProjectFile")),
              QStringLiteral("/home/u/記事, \"a\".fvp"));
    // An empty value is present, not absent.
    EXPECT_EQ(again.GetSetting(QStringLiteral("ExternalProgram"), QStringLiteral("Editor"),
                               QStringLiteral("default")),
              QString());
}

} // namespace
