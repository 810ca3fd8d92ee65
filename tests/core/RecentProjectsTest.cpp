/*
 * Tests the list of four recent project paths: add puts a path at the front and shifts earlier
 * entries down, and the list saves to and loads from a SettingsStore. The add cases run as one
 * parameterised test, each named after the effect it shows.
 */
#include "core/RecentProjects.h"

#include "platform/SettingsStore.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Builds the four places of the list from UTF-8 texts.
RecentEntries entries(const char* a, const char* b, const char* c, const char* d)
{
    return {QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(c), QString::fromUtf8(d)};
}

struct AddCase {
    const char* name;
    RecentEntries before;
    const char* path;
    RecentEntries after;
};

class RecentAdd : public ::testing::TestWithParam<AddCase> {};

TEST_P(RecentAdd, MovesThePathToTheFront)
{
    RecentEntries list = GetParam().before;
    RecentProjects::add(list, QString::fromUtf8(GetParam().path));
    EXPECT_EQ(list, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    RecentProjects, RecentAdd,
    ::testing::Values(
        AddCase{"third_moves_up", entries("A", "B", "C", "D"), "C", entries("C", "A", "B", "D")},
        AddCase{"last_is_not_compared", entries("A", "B", "C", "D"), "D",
                entries("D", "A", "B", "C")},
        AddCase{"new_path_drops_the_last", entries("A", "B", "C", "D"), "E",
                entries("E", "A", "B", "C")},
        AddCase{"front_stays", entries("A", "B", "C", "D"), "A", entries("A", "B", "C", "D")},
        AddCase{"empty_places_kept", entries("A", "", "", ""), "B", entries("B", "A", "", "")},
        AddCase{"twice_in_list", entries("A", "B", "A", "D"), "A", entries("A", "", "B", "D")},
        AddCase{"letter_case_counts", entries("/p/a.fvp", "", "", ""), "/p/A.fvp",
                entries("/p/A.fvp", "/p/a.fvp", "", "")},
        AddCase{"into_empty_list", entries("", "", "", ""), "A", entries("A", "", "", "")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecentProjects, SavedEntriesLoadBackAndAbsentKeysAreEmpty)
{
    // A fresh store name per run: the store writes itself back when destroyed.
    SettingsStore settings(QStringLiteral("folvane-recent-test-") +
                           QUuid::createUuid().toString(QUuid::WithoutBraces));
    // A store with no entries loads as four empty places.
    EXPECT_EQ(RecentProjects::load(settings), entries("", "", "", ""));
    RecentProjects::save(settings, entries("/a.fvp", "", "/記事.fvp", "/d.fvp"));
    EXPECT_EQ(RecentProjects::load(settings), entries("/a.fvp", "", "/記事.fvp", "/d.fvp"));
    // The third place is stored under the key RecentProject2 in the group RecentFileList, so the
    // keys count from 0.
    EXPECT_EQ(
        settings.GetSetting(QStringLiteral("RecentFileList"), QStringLiteral("RecentProject2")),
        QStringLiteral("/記事.fvp"));
}

} // namespace
