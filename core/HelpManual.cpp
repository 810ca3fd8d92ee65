/*
 * Prefers the installed manual under the program's share folder and falls back to the source
 * folder fixed at build time.
 */
#include "HelpManual.h"

#include <QDir>
#include <QFileInfo>

QString HelpManualPath(const QString& programFolder)
{
    const QString installed =
        QDir::cleanPath(programFolder + QStringLiteral("/../share/folvane/help/index.html"));
    if (QFileInfo(installed).isFile())
        return installed;
    return QStringLiteral(FOLVANE_HELP_SOURCE_DIR "/index.html");
}
