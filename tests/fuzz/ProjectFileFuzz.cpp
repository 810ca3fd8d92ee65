// Any bytes as a project file: the check and the reader must end with one of
// their results, and whatever was read must survive a save: writing it and
// reading the written file back writes the same bytes again.
#include "FuzzSupport.h"

#include "core/MemoryArticleFields.h"
#include "core/ProjectRoutines.h"
#include "core/basIOPoject.h"
#include "platform/MessageBoxes.h"

using fuzz::require;

namespace {

// Answers OK to every message so no dialog waits for a user, and counts them: the check must show
// exactly one message when it returns 1 or 2 and none for 0 or 3.
class CountingMessageBoxes : public MessageBoxes {
public:
    MessageAnswer show(const QString&, MessageIcon, MessageButtons, const QString&) override
    {
        ++shown;
        return MessageAnswer::OK;
    }
    int shown = 0;
};

// What the Open command does around the reader.
int openProject(basVariables& vars, MemoryArticleFields& fields, MessageBoxes& messages)
{
    // The name and description are cleared before the read, so whatever they hold afterwards came
    // from this file.
    vars.document.strProjectName.clear();
    vars.document.strProjectDescription.clear();
    ClearArticle(vars, fields);
    const int result = basIOPoject::ReadProjectFile(vars, fields, messages);
    // These run whatever the reader returned, so a failed read must still leave the fields in a
    // state they accept.
    ShowSectionNames(vars, fields);
    LoadImageSlots(vars, fields);
    return result;
}

// Points the project at a new file in the temporary folder, requires the write to succeed and to
// clear the modified flag, and returns the written bytes. vars.strProjectFile keeps the new path
// afterwards.
QByteArray saved(basVariables& vars, MemoryArticleFields& fields, const QString& name)
{
    vars.strProjectFile = fuzz::filePath(name);
    require(basIOPoject::WriteProjectFile(vars, fields) == 0, "a read project cannot be saved");
    require(!vars.blnModified, "a save leaves the project modified");
    return fuzz::readFile(vars.strProjectFile);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    basVariables vars;
    vars.strProjectFile = fuzz::writeFile(QStringLiteral("input.fvp"), bytes);
    MemoryArticleFields fields;
    CountingMessageBoxes messages;

    // A file that fails the check must also be refused by the reader. Then the first and last
    // status texts must match the result.
    const int check = basIOPoject::CheckProjectFile(vars, messages);
    require(check >= 0 && check <= 3, "the check returned an unknown result");
    require(messages.shown == ((check == 1 || check == 2) ? 1 : 0),
            "the check showed a message it should not, or none");

    // The count is not reset again, so the later requirement of zero messages covers both the
    // reader and the second check.
    messages.shown = 0;
    const int read = openProject(vars, fields, messages);
    require(read == 0 || read == -1, "the reader returned an unknown result");
    require(check == 0 || read == -1, "the reader read a file that fails the check");
    require(fields.statusHistory.first() == QStringLiteral("読み込み中..."),
            "the reader did not start with its status text");
    require(fields.statusText ==
                (read == 0 ? QStringLiteral("読み込み完了") : QStringLiteral("読み込みエラー")),
            "the reader's last status text does not match its result");
    if (read != 0)
        return 0;

    // The two saves are compared, not the input and a save, because the input may hold anything
    // the reader accepts.
    const QByteArray first = saved(vars, fields, QStringLiteral("first.fvp"));
    require(basIOPoject::CheckProjectFile(vars, messages) == 0 && messages.shown == 0,
            "a saved project fails the check");

    basVariables again;
    MemoryArticleFields againFields;
    // saved() left vars.strProjectFile on first.fvp, so fresh variables read the first save.
    again.strProjectFile = vars.strProjectFile;
    require(openProject(again, againFields, messages) == 0, "a saved project cannot be read");
    const QByteArray second = saved(again, againFields, QStringLiteral("second.fvp"));
    require(first == second, "a saved project reads back differently");
    return 0;
}
