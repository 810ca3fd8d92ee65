#pragma once

#include <QString>

// Where the program's HTML manual is: share/folvane/help/index.html beside
// the installed program (relative to its bin folder) when that file exists,
// else resources/help/index.html in the source tree the program was built
// from. The program folder is given without a trailing "/".
QString HelpManualPath(const QString& programFolder);
