#pragma once

#include "core/ArticleFields.h"
#include "core/basVariables.h"

#include <QString>

#include <functional>

class FileDialogs;
class MessageBoxes;
class Shell;

// What the template and page commands work with. The main window fills it in.
struct PageCommandContext {
    basVariables& vars;
    ArticleFields& fields;
    MessageBoxes& messages;
    FileDialogs& dialogs;
    Shell& shell;
    // Proposed by the dialogs while no template or page path is known.
    QString userFilesFolder;
    // Records a preview page written, to be deleted when the program ends.
    std::function<void(const QString&)> addPreviewFile;
    // Opens the template check; when empty, a failed merge offers none.
    std::function<void()> openTemplateCheck;
};

// The preview page's name; it is written into the template's folder.
inline const QString kPreviewFileName = QStringLiteral("~Temp_4_Preview.html");

// Open template, Preview template, Create HTML page and Preview HTML page.
// None of them marks the project modified.
namespace PageCommands {

// Asks for the template file. Cancelling keeps the previous template.
void OpenTemplate(PageCommandContext& context);

// Shows the template in the browser, or asks for a template when there is
// none.
void PreviewTemplate(PageCommandContext& context);

// Asks for the page file, merges the article into the template there and
// previews the page. The status bar names the first line of a UTF-8
// template that holds bytes that are not UTF-8.
void CreateHTMLPage(PageCommandContext& context);

// Merges the article into the preview page beside the template and shows it
// in the browser.
void PreviewHTMLPage(PageCommandContext& context);

} // namespace PageCommands
