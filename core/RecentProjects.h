#pragma once

#include <QString>

#include <array>

class SettingsStore;

// The four project files used last, entry 0 the newest; "" is an empty place.
using RecentEntries = std::array<QString, 4>;

namespace RecentProjects {

RecentEntries load(const SettingsStore& settings);
void save(SettingsStore& settings, const RecentEntries& entries);

// Puts the path at the front. A path already in places 0 to 2 moves to the
// front and the entries before it move down one place; any other path goes to
// the front and the last entry drops out. Place 3 is never compared, so a path
// held only there appears twice afterwards.
void add(RecentEntries& entries, const QString& path);

} // namespace RecentProjects
