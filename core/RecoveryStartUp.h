#pragma once

#include "ArticleFields.h"
#include "RecoveryCopies.h"
#include "basVariables.h"

#include <QDateTime>
#include <QString>

#include <optional>

class MessageBoxes;

struct RecoveryRequest {
    QString folder;          // where the copies live
    QString userFilesFolder; // where a restored project without its file goes
    QDateTime now;
    RecoveryCopies::RunningTest isRunning;
};

// At start-up, before any project opens: offers the copies left by runs that
// did not end normally, newest first, until the user takes one. A copy the
// user declines, or one that cannot be read (the user is told), is set aside.
// The copy taken is read into the window with the project's path and save
// options as they were and blnModified set; a project whose file is gone
// comes back as a new project. Returns that copy, still where it was.
std::optional<RecoveryCopies::LeftOver> OfferRecovery(basVariables& vars, ArticleFields& fields,
                                                      MessageBoxes& messages,
                                                      const RecoveryRequest& request);

// The question for a copy whose project reads back as probe.
QString RecoveryQuestion(const basVariables& probe, const RecoveryCopies::CopyFacts& facts);
