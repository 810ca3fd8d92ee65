/*
 * Builds the main window's command table, one row per MainCommand giving its object name, caption,
 * shortcut and checkable and hidden flags, and turns each row into a QAction. A compile-time check
 * makes row i hold command i. Because of that, a command's integer value indexes the table and the
 * action array directly, for both mainCommandInfo and MainActions::get. Every action starts
 * disabled and without a menu icon. Adding a command means adding its row at the same position as
 * its enum entry.
 */
#include "MainActions.h"

#include <QAction>
#include <QKeySequence>

namespace {

// The rows must follow the enum order exactly. A missing row fails to compile, and so does an
// extra one, because a short initializer value-initializes the remaining rows to command 0, which
// the order check rejects. The last two fields mark mnuPagePreview, mnuSaveDocument and
// mnuSaveHTMLFilePath as checkable, and mnuUnLink, mnuHTMLFormat and mnuSaveSetting as hidden.
constexpr std::array<MainCommandInfo, kMainCommandCount> kCommands = {{
    {MainCommand::mnuNewProject, "mnuNewProject", "新規プロジェクト", "Ctrl+N", false, false},
    {MainCommand::mnuOpenProject, "mnuOpenProject", "プロジェクトを開く", "Ctrl+O", false, false},
    {MainCommand::mnuProperty, "mnuProperty", "プロパティ", "", false, false},
    {MainCommand::mnuSaveProjectAs, "mnuSaveProjectAs", "名前を付けて保存", "", false, false},
    {MainCommand::mnuSaveProject, "mnuSaveProject", "上書き保存", "Ctrl+S", false, false},
    {MainCommand::mnuOpenTemplate, "mnuOpenTemplate", "テンプレートを開く", "Ctrl+T", false, false},
    {MainCommand::mnuSaveHTML, "mnuSaveHTML", "HTMLページ作成", "Ctrl+H", false, false},
    {MainCommand::mnuExportToText, "mnuExportToText", "テキストファイル", "", false, false},
    {MainCommand::mnuExportToCSV, "mnuExportToCSV", "CSVファイル", "", false, false},
    {MainCommand::mnuRecentProject0, "mnuRecentProject0", "（なし）", "", false, false},
    {MainCommand::mnuRecentProject1, "mnuRecentProject1", "最近使ったファイル1", "", false, false},
    {MainCommand::mnuRecentProject2, "mnuRecentProject2", "最近使ったファイル2", "", false, false},
    {MainCommand::mnuRecentProject3, "mnuRecentProject3", "最近使ったファイル3", "", false, false},
    {MainCommand::mnuClearRecentProjects, "mnuClearRecentProjects", "履歴のクリア", "", false,
     false},
    {MainCommand::mnuEnd, "mnuEnd", "終了", "", false, false},
    {MainCommand::mnuSiteSettings, "mnuSiteSettings", "公開先の設定…", "", false, false},
    {MainCommand::mnuPublish, "mnuPublish", "サーバーに公開", "", false, false},
    {MainCommand::mnuCopy, "mnuCopy", "コピー", "", false, false},
    {MainCommand::mnuCut, "mnuCut", "切り取り", "", false, false},
    {MainCommand::mnuPaste, "mnuPaste", "貼り付け", "", false, false},
    {MainCommand::mnuClearDoc, "mnuClearDoc", "文書のクリア", "", false, false},
    {MainCommand::mnuUndo, "mnuUndo", "アンドゥ", "", false, false},
    {MainCommand::Redo, "Redo", "リドゥ", "", false, false},
    {MainCommand::mnuFind, "mnuFind", "検索", "", false, false},
    {MainCommand::mnuClearFontInfo, "mnuClearFontInfo", "フォント情報のクリア", "", false, false},
    {MainCommand::mnuUnLink, "mnuUnLink", "リンクの解除", "", false, true},
    {MainCommand::mnuEditHTMLSource, "mnuEditHTMLSource", "HTMLソースの編集", "", false, false},
    {MainCommand::mnuUnorderedList, "mnuUnorderedList", "箇条書き", "Ctrl+Shift+8", false, false},
    {MainCommand::mnuOrderedList, "mnuOrderedList", "番号付きリスト", "Ctrl+Shift+7", false, false},
    {MainCommand::mnuHeading1, "mnuHeading1", "見出し1", "Ctrl+Alt+1", false, false},
    {MainCommand::mnuHeading2, "mnuHeading2", "見出し2", "Ctrl+Alt+2", false, false},
    {MainCommand::mnuHeading3, "mnuHeading3", "見出し3", "Ctrl+Alt+3", false, false},
    {MainCommand::mnuIndent, "mnuIndent", "インデント", "Ctrl+]", false, false},
    {MainCommand::mnuOutdent, "mnuOutdent", "インデント解除", "Ctrl+[", false, false},
    {MainCommand::mnuBlockQuote, "mnuBlockQuote", "引用", "Ctrl+Shift+9", false, false},
    {MainCommand::mnuPastePlain, "mnuPastePlain", "書式なしで貼り付け", "Ctrl+Shift+V", false,
     false},
    {MainCommand::mnuPreviewTemplate, "mnuPreviewTemplate", "テンプレートのプレビュー", "", false,
     false},
    {MainCommand::mnuPreviewHTML, "mnuPreviewHTML", "HTMLページのプレビュー", "Ctrl+P", false,
     false},
    {MainCommand::mnuPagePreview, "mnuPagePreview", "ページプレビュー", "F5", true, false},
    {MainCommand::mnuEdirCurrentPage, "mnuEdirCurrentPage", "現在のページを編集", "", false, false},
    {MainCommand::mnuLaunchExternalEditor, "mnuLaunchExternalEditor", "外部エディタを起動", "",
     false, false},
    {MainCommand::mnuSelectExternalEditor, "mnuSelectExternalEditor", "プログラムの指定", "", false,
     false},
    {MainCommand::mnuTemplateCheck, "mnuTemplateCheck", "テンプレートの確認", "", false, false},
    {MainCommand::mnuArticleList, "mnuArticleList", "新着一覧の作成", "", false, false},
    {MainCommand::mnuHTMLPageTitle, "mnuHTMLPageTitle", "HTMLページタイトルの設定", "", false,
     false},
    {MainCommand::mnuSectionName, "mnuSectionName", "セクション名の設定", "", false, false},
    {MainCommand::mnuWrittenBy, "mnuWrittenBy", "筆者の設定", "", false, false},
    {MainCommand::mnuHTMLFormat, "mnuHTMLFormat", "書式の設定", "", false, true},
    {MainCommand::mnuDataFormat, "mnuDataFormat", "日付の書式設定", "", false, false},
    {MainCommand::mnuSaveDocument, "mnuSaveDocument", "文書情報を保存", "", true, false},
    {MainCommand::mnuSaveHTMLFilePath, "mnuSaveHTMLFilePath", "HTML出力先を保存", "", true, false},
    {MainCommand::mnuSaveSetting, "mnuSaveSetting", "保存設定", "", false, true},
    {MainCommand::mnuContents, "mnuContents", "目次", "", false, false},
    {MainCommand::mnuVersionInfo, "mnuVersionInfo", "バージョン情報", "", false, false},
    {MainCommand::Bold, "Bold", "太字", "", false, false},
    {MainCommand::Italic, "Italic", "斜体", "", false, false},
    {MainCommand::Underline, "Underline", "下線", "", false, false},
    {MainCommand::AlignLeft, "AlignLeft", "左揃え", "", false, false},
    {MainCommand::AlighnCenter, "AlighnCenter", "中央揃え", "", false, false},
    {MainCommand::AlignRight, "AlignRight", "右揃え", "", false, false},
    {MainCommand::Link, "Link", "リンク挿入", "", false, false},
    {MainCommand::UnLink, "UnLink", "リンク解除", "", false, false},
}};

// It is constexpr so the static_assert below can evaluate it. For example, swapping the mnuUndo
// and Redo rows puts Redo (value 22) at index 21, and the check returns false.
constexpr bool tableInDeclarationOrder()
{
    for (int i = 0; i < kMainCommandCount; ++i) {
        if (int(kCommands[std::size_t(i)].command) != i)
            return false;
    }
    return true;
}
// A misordered table stops the build instead of silently giving a command another command's
// caption, shortcut or action.
static_assert(tableInDeclarationOrder(), "one row per MainCommand, in declaration order");

} // namespace

const std::array<MainCommandInfo, kMainCommandCount>& mainCommandTable()
{
    return kCommands;
}

const MainCommandInfo& mainCommandInfo(MainCommand command)
{
    // at() throws std::out_of_range for a value outside the enum, such as an int of
    // kMainCommandCount or more cast to MainCommand.
    return kCommands.at(std::size_t(command));
}

// The actions are parented to owner, so Qt deletes them with it. MainActions only keeps the
// pointers and never deletes them.
MainActions::MainActions(QObject* owner)
{
    for (const MainCommandInfo& info : kCommands) {
        // Captions are decoded as UTF-8, since the table holds Japanese text as narrow string
        // literals.
        auto* action = new QAction(QString::fromUtf8(info.caption), owner);
        action->setObjectName(QString::fromUtf8(info.name));
        // An empty shortcut string gives an empty QKeySequence, so the action has no shortcut.
        // Strings such as "Ctrl+]" are parsed as portable key text.
        action->setShortcut(QKeySequence(QString::fromUtf8(info.shortcut)));
        action->setCheckable(info.checkable);
        // A hidden row still gets an action with its object name, so code can look it up and use
        // it, but it never shows in a menu.
        action->setVisible(!info.hidden);
        action->setIconVisibleInMenu(false);
        action->setEnabled(false);
        // The slot is chosen by command value, which the static_assert guarantees equals the loop
        // position.
        m_actions.at(std::size_t(info.command)) = action;
    }
}
