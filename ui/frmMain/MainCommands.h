#pragma once

#include <QString>

#include <array>

// Every command of the main window, named as the window names its menu item
// (or, for the formatting toolbar, by the key of the button's picture). Each
// has exactly one QAction, shared by its menu item and its toolbar button.
enum class MainCommand : int {
    // File
    mnuNewProject,
    mnuOpenProject,
    mnuProperty,
    mnuSaveProjectAs,
    mnuSaveProject,
    mnuOpenTemplate,
    mnuSaveHTML,
    mnuExportToText,
    mnuExportToCSV,
    mnuRecentProject0,
    mnuRecentProject1,
    mnuRecentProject2,
    mnuRecentProject3,
    mnuClearRecentProjects,
    mnuEnd,
    mnuSiteSettings,
    mnuPublish,
    // Edit, with the HTML editor submenu
    mnuCopy,
    mnuCut,
    mnuPaste,
    mnuClearDoc,
    mnuUndo,
    Redo,
    mnuFind,
    mnuClearFontInfo,
    mnuUnLink,
    mnuEditHTMLSource,
    mnuUnorderedList,
    mnuOrderedList,
    mnuHeading1,
    mnuHeading2,
    mnuHeading3,
    mnuIndent,
    mnuOutdent,
    mnuBlockQuote,
    mnuPastePlain,
    // View
    mnuPreviewTemplate,
    mnuPreviewHTML,
    mnuPagePreview,
    // Tools
    mnuEdirCurrentPage,
    mnuLaunchExternalEditor,
    mnuSelectExternalEditor,
    mnuTemplateCheck,
    mnuArticleList,
    // Preferences
    mnuHTMLPageTitle,
    mnuSectionName,
    mnuWrittenBy,
    mnuHTMLFormat,
    mnuDataFormat,
    mnuSaveDocument,
    mnuSaveHTMLFilePath,
    mnuSaveSetting,
    // Help
    mnuContents,
    mnuVersionInfo,
    // Formatting toolbar
    Bold,
    Italic,
    Underline,
    AlignLeft,
    AlighnCenter,
    AlignRight,
    Link,
    UnLink,
};

inline constexpr int kMainCommandCount = int(MainCommand::UnLink) + 1;

// What a command shows wherever it appears.
struct MainCommandInfo {
    MainCommand command;
    const char* name;     // objectName of the action: the menu item's name
    const char* caption;  // menu caption (the tooltip for toolbar-only commands)
    const char* shortcut; // "" when none
    bool checkable;
    bool hidden; // defined but never shown
};

// The commands in declaration order.
const std::array<MainCommandInfo, kMainCommandCount>& mainCommandTable();
const MainCommandInfo& mainCommandInfo(MainCommand command);
