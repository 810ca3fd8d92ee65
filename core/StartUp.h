#pragma once

#include "ArticleFields.h"
#include "basVariables.h"

#include <QRect>
#include <QString>

#include <functional>

class MessageBoxes;
class SettingsStore;

// Which project start-up ended up showing.
enum class StartUpOutcome { OpenedArgument, OpenedLastProject, StartedNewProject };

struct StartUpRequest {
    QString commandLine;     // everything after the program's name
    QString lastProject;     // "ProjectFile" of "LastProject"
    QString userFilesFolder; // where a new project's Default.fvp goes
    // Puts vars.strProjectFile at the front of the recent list.
    std::function<void()> addRecentProject;
};

// Opens the project named on the command line, or else the last project, or
// else starts a new project after telling the user why.
StartUpOutcome OpenStartUpProject(basVariables& vars, ArticleFields& fields, MessageBoxes& messages,
                                  const StartUpRequest& request);

// The command line as one path: every double quotation mark removed.
QString ProjectPathFromCommandLine(const QString& commandLine);

// Window geometry in twips, restored from the settings store.
struct StoredWindowGeometry {
    QString top, left, height, width; // as stored; empty when absent
};

// Height and width default to 6315 and 6480 twips, the position centres the
// window on the screen. A value that is not a whole number counts as absent;
// a position that would leave the whole title bar off every screen is
// replaced by the centred one.
QRect RestoreWindowGeometry(const StoredWindowGeometry& stored, const QRect& primaryScreenTwips,
                            const QList<QRect>& screensTwips);

inline constexpr int kDefaultWindowHeight = 6315;
inline constexpr int kDefaultWindowWidth = 6480;
