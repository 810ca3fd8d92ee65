/*
 * Runs the recovery offer at start-up. First it removes aside copies that have expired. Then it
 * takes each left-over copy, newest first, and reads it into a scratch basVariables to check it.
 * It asks the user about each copy that reads back whole. The first copy accepted is restored into
 * the live window. Every copy that is damaged or declined along the way is set aside.
 */
#include "RecoveryStartUp.h"

#include "ProjectRoutines.h"
#include "ProjectRules.h"
#include "basIOPoject.h"

#include "platform/MessageBoxes.h"

namespace {

const QString kRestoreQuestion =
    QStringLiteral("前回終了時に保存されていない変更があります。復元しますか？");
const QString kProjectLine = QStringLiteral("プロジェクト: ");
const QString kFileLine = QStringLiteral("ファイル: ");
const QString kNeverSaved = QStringLiteral("(未保存)");
const QString kWrittenLine = QStringLiteral("記録日時: ");
const QString kDamagedCopy =
    QStringLiteral("前回終了時の変更を記録したデータが壊れているため、復元できませんでした。");
const QString kCrLf = QStringLiteral("\r\n");

// Called only after the copy has passed ReadsBack, so the result of ReadProjectFile is not checked
// again here. The copy always keeps the article, so the project's own save options are put back
// from the side file after the read.
void Restore(basVariables& vars, ArticleFields& fields, MessageBoxes& messages,
             const RecoveryCopies::LeftOver& copy, const QString& userFilesFolder)
{
    // OfferRecovery only restores copies that have facts.
    const RecoveryCopies::CopyFacts& facts = *copy.facts;
    vars.strProjectFile = copy.files.copy;
    vars.document.strProjectName.clear();
    vars.document.strProjectDescription.clear();
    ClearArticle(vars, fields);
    basIOPoject::ReadProjectFile(vars, fields, messages);
    vars.document.intSaveDocument = facts.intSaveDocument;
    vars.document.intSaveHTMLFilePath = facts.intSaveHTMLFilePath;
    // The window has to point at the real project, not at the recovery copy. A project whose file
    // has gone becomes Default.fvp in the user's folder.
    vars.strProjectFile = NamesExistingFile(facts.projectFile)
                              ? facts.projectFile
                              : userFilesFolder + QStringLiteral("/Default.fvp");
    ShowSectionNames(vars, fields);
    LoadImageSlots(vars, fields);
    ShowSaveOptionMarks(vars, fields);
    // Marked as modified, so the restored work counts as unsaved until the user saves it.
    vars.blnModified.set(true);
}

} // namespace

QString RecoveryQuestion(const basVariables& probe, const RecoveryCopies::CopyFacts& facts)
{
    // The project name comes from the probe read. An empty projectFile is shown as the never-saved
    // mark. The lines are joined with CRLF.
    return kRestoreQuestion + kCrLf + kCrLf + kProjectLine + probe.document.strProjectName + kCrLf +
           kFileLine + (facts.projectFile.isEmpty() ? kNeverSaved : facts.projectFile) + kCrLf +
           kWrittenLine + facts.written.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

std::optional<RecoveryCopies::LeftOver> OfferRecovery(basVariables& vars, ArticleFields& fields,
                                                      MessageBoxes& messages,
                                                      const RecoveryRequest& request)
{
    RecoveryCopies::RemoveOldAside(request.folder, request.now);
    for (const RecoveryCopies::LeftOver& copy :
         RecoveryCopies::FindLeftOvers(request.folder, request.isRunning)) {
        // A fresh scratch project. Only the app name and format version are taken from the live
        // one, so the live project is untouched until the user accepts.
        basVariables probe;
        probe.strAppName = vars.strAppName;
        probe.sngFormatVersion = vars.sngFormatVersion;
        // A copy without readable facts is handled like a damaged one.
        if (!copy.facts || !RecoveryCopies::ReadsBack(copy.files.copy, probe)) {
            messages.inform(kDamagedCopy);
            RecoveryCopies::SetAside(copy, request.now);
            continue;
        }
        if (messages.show(RecoveryQuestion(probe, *copy.facts), MessageIcon::Question,
                          MessageButtons::YesNo) != MessageAnswer::Yes) {
            RecoveryCopies::SetAside(copy, request.now);
            continue;
        }
        Restore(vars, fields, messages, copy, request.userFilesFolder);
        // The copy is returned still in its old place, so the caller decides what happens to it
        // next.
        return copy;
    }
    return std::nullopt;
}
