/*
 * Picks the project shown at start-up and restores the main window's geometry. OpenStartUpProject
 * tries the command-line path, then the last project, then starts a new project. A file is opened
 * only after CheckProjectFile accepts its header, and OpenCheckedProject then empties the article,
 * reads the file and refreshes the section names, image slots and save-option marks. Any failure
 * ends in one message joined from two lines.
 */
#include "StartUp.h"

#include "ProjectRoutines.h"
#include "ProjectRules.h"
#include "basIOPoject.h"

#include "platform/MessageBoxes.h"

#include <optional>

namespace {

// The argument pair is shown when the command-line file fails its check. kLastFailed is shown with
// either kLastReplaced or kLastMissing for the last project.
const QString kArgumentFailed = QStringLiteral("選択されたファイルの読み込みはできませんでした。");
const QString kArgumentFailedReason = QStringLiteral(
    "このアプリケーションのファイルではないか、使用中のバージョンが古い可能性があります。");
const QString kLastFailed = QStringLiteral("前回使用したファイルの読み込みはできませんでした。");
const QString kLastReplaced =
    QStringLiteral("別のファイルに置き換えられたか、新バージョンで保存された可能性があります。");
const QString kLastMissing = QStringLiteral(
    "ファイルが削除または移動された可能性があります。新規の場合は続行してください。");

// The title bar is taken as this many twips high when testing whether a
// restored window can still be reached.
constexpr int kTitleBarTwips = 450;

// Opens a project file that passed the check; beforeReading runs once the
// article has been emptied.
void OpenCheckedProject(basVariables& vars, ArticleFields& fields, MessageBoxes& messages,
                        const std::function<void()>& beforeReading)
{
    // The name and description are cleared because reading only sets them when their blocks are
    // present, so a previous project's values could otherwise remain.
    vars.document.strProjectName.clear();
    vars.document.strProjectDescription.clear();
    ClearArticle(vars, fields);
    if (beforeReading)
        beforeReading();
    basIOPoject::ReadProjectFile(vars, fields, messages);
    ShowSectionNames(vars, fields);
    LoadImageSlots(vars, fields);
    ShowSaveOptionMarks(vars, fields);
}

// " 12 " gives 12, while "", "12.5" or a value beyond int range gives nullopt.
std::optional<int> WholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

QString ProjectPathFromCommandLine(const QString& commandLine)
{
    QString path = commandLine;
    path.remove(QLatin1Char('"'));
    return path;
}

StartUpOutcome OpenStartUpProject(basVariables& vars, ArticleFields& fields, MessageBoxes& messages,
                                  const StartUpRequest& request)
{
    QString firstLine;
    QString secondLine;
    vars.strProjectFile = ProjectPathFromCommandLine(request.commandLine);
    if (NamesExistingFile(vars.strProjectFile)) {
        // Any nonzero result is a rejected header, for which CheckProjectFile may already have
        // warned.
        if (basIOPoject::CheckProjectFile(vars, messages) == 0) {
            OpenCheckedProject(vars, fields, messages, request.addRecentProject);
            return StartUpOutcome::OpenedArgument;
        }
        firstLine = kArgumentFailed;
        secondLine = kArgumentFailedReason;
    } else {
        // Reached only when the argument names no existing file; an existing but rejected argument
        // never falls back to the last project.
        vars.strProjectFile = request.lastProject;
        if (NamesExistingFile(vars.strProjectFile)) {
            if (basIOPoject::CheckProjectFile(vars, messages) == 0) {
                OpenCheckedProject(vars, fields, messages, {});
                return StartUpOutcome::OpenedLastProject;
            }
            secondLine = kLastReplaced;
        } else {
            secondLine = kLastMissing;
        }
        firstLine = kLastFailed;
    }
    messages.inform(firstLine + QStringLiteral("\r\n") + secondLine);
    NewProject(vars, fields);
    // Only the path is set here; nothing is written yet.
    vars.strProjectFile = request.userFilesFolder + QStringLiteral("/Default.fvp");
    return StartUpOutcome::StartedNewProject;
}

QRect RestoreWindowGeometry(const StoredWindowGeometry& stored, const QRect& primaryScreenTwips,
                            const QList<QRect>& screensTwips)
{
    const int height = WholeNumber(stored.height).value_or(kDefaultWindowHeight);
    const int width = WholeNumber(stored.width).value_or(kDefaultWindowWidth);
    // Integer division: a primary screen at 0,0 with height 16200 and the default height 6315
    // gives 8100 - 3157 = 4943.
    const int centredTop = primaryScreenTwips.top() + primaryScreenTwips.height() / 2 - height / 2;
    const int centredLeft = primaryScreenTwips.left() + primaryScreenTwips.width() / 2 - width / 2;
    const int top = WholeNumber(stored.top).value_or(centredTop);
    const int left = WholeNumber(stored.left).value_or(centredLeft);

    // The stored position is kept when this strip meets any screen; otherwise the window is
    // centred with the same size.
    const QRect titleBar(left, top, width, kTitleBarTwips);
    for (const QRect& screen : screensTwips) {
        if (screen.intersects(titleBar))
            return QRect(left, top, width, height);
    }
    return QRect(centredLeft, centredTop, width, height);
}
