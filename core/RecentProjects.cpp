/*
 * Reads and writes the four recent-project entries under RecentFileList and moves paths to the
 * front.
 */
#include "RecentProjects.h"

#include "SettingsKeys.h"

#include "platform/SettingsStore.h"

namespace RecentProjects {

RecentEntries load(const SettingsStore& settings)
{
    RecentEntries entries;
    for (int i = 0; i < int(entries.size()); ++i)
        entries[i] =
            settings.GetSetting(SettingsKeys::kRecentFileList, SettingsKeys::recentProjectKey(i));
    return entries;
}

void save(SettingsStore& settings, const RecentEntries& entries)
{
    for (int i = 0; i < int(entries.size()); ++i)
        settings.SaveSetting(SettingsKeys::kRecentFileList, SettingsKeys::recentProjectKey(i),
                             entries[i]);
}

void add(RecentEntries& entries, const QString& path)
{
    // Starting at 3 means the shift drops entry 3. Example: {a,b,c,d} plus "b" finds b at 1, moves
    // a down, and gives {b,a,c,d}. {a,b,c,d} plus "e" gives {e,a,b,c}.
    int insertionPoint = 3;
    for (int i = 0; i < 3; ++i) {
        if (entries[i] == path) {
            entries[i].clear();
            insertionPoint = i;
        }
    }
    for (int i = insertionPoint - 1; i >= 0; --i)
        entries[i + 1] = entries[i];
    entries[0] = path;
}

} // namespace RecentProjects
