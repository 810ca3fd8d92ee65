#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

enum class FileDialogKind { Open, Save };

// Flag values of the classic common dialog that the program uses.
namespace FileDialogFlags {
constexpr int OverwritePrompt = 2;
constexpr int HideReadOnly = 4;
constexpr int Open = HideReadOnly;                   // 4
constexpr int Save = HideReadOnly | OverwritePrompt; // 6
} // namespace FileDialogFlags

struct FileDialogRequest {
    QString dialog; // which dialog of the window asks: "cdlOpenProject", ...
    FileDialogKind kind = FileDialogKind::Open;
    int flags = FileDialogFlags::Open;
    QString fileName; // proposed name: a file path or a folder
    QString filter;   // "description|patterns|description|patterns"
    // The first filter lists the folder's executable files, whatever their
    // names (programs on Linux have no extension); its description stays.
    bool firstFilterListsPrograms = false;
};

// The one way the program asks the user for a file name.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen path (possibly empty), or nullopt when the user cancelled.
    virtual std::optional<QString> show(const FileDialogRequest& request) = 0;
};

// "desc|*.a;*.b|desc2|*.*" -> {"desc (*.a *.b)", "desc2 (*.*)"}. Patterns are
// kept exactly as given, so a malformed pattern matches what it matches.
QStringList toQtNameFilters(const QString& filter);

// Qt's own file dialog. Its filter list shows each description once, as the
// program gives it; the patterns still filter.
class QtFileDialogs : public FileDialogs {
public:
    void setParent(QWidget* parent) { m_parent = parent; }
    std::optional<QString> show(const FileDialogRequest& request) override;

private:
    QWidget* m_parent = nullptr;
};
