// The controls, menus and toolbars of the main window as the program defines them.
#include "MainWindowFixture.h"

#include "ui/frmMain/FormattingLists.h"
#include "ui/frmMain/ImagePanel.h"
#include "ui/frmMain/MainStatusBar.h"

#include "platform/Twips.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <set>

namespace {

// One line per menu entry: "name|caption|shortcut" with " hidden" or
// " checkable" after it, "-" (and the separator's name) for a separator, and a
// submenu as "name>caption" followed by its entries indented by two blanks.
void describeMenu(const QMenu* menu, const QString& indent, QStringList& lines)
{
    // Walks the menu's actions in order and recurses into submenus with two more blanks of indent.
    // This makes the output a flat, order-sensitive picture of the whole tree.
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            // A separator's object name is appended, so a named separator such as "mnyBlank04"
            // reads differently from a plain "-".
            lines << indent + QStringLiteral("-") + a->objectName();
        } else if (a->menu()) {
            // A submenu line takes its name from the submenu, not from the action that holds it.
            lines << indent + a->menu()->objectName() + QStringLiteral(">") + a->text();
            describeMenu(a->menu(), indent + QStringLiteral("  "), lines);
        } else {
            // An item with no shortcut still ends in "|", giving lines such as
            // "mnuProperty|プロパティ|".
            QString line = indent + a->objectName() + QStringLiteral("|") + a->text() +
                           QStringLiteral("|") + a->shortcut().toString();
            if (!a->isVisible())
                line += QStringLiteral(" hidden");
            if (a->isCheckable())
                line += QStringLiteral(" checkable");
            lines << line;
        }
    }
}

// Each top-level action is expected to carry a menu. The top-level line has no indent and its
// entries start at two blanks.
QStringList describeMenuBar(QMenuBar* bar)
{
    QStringList lines;
    for (QAction* a : bar->actions()) {
        lines << a->menu()->objectName() + QStringLiteral(">") + a->text();
        describeMenu(a->menu(), QStringLiteral("  "), lines);
    }
    return lines;
}

TEST_F(MainWindowTest, MenusHoldEveryItemInOrderWithCaptionAndShortcut)
{
    const QStringList expected = {
        QStringLiteral("mnuFile>ファイル(&F)"),
        QStringLiteral("  mnuNewProject|新規プロジェクト|Ctrl+N"),
        QStringLiteral("  mnuOpenProject|プロジェクトを開く|Ctrl+O"),
        QStringLiteral("  mnuProperty|プロパティ|"),
        QStringLiteral("  mnuSaveProjectAs|名前を付けて保存|"),
        QStringLiteral("  mnuSaveProject|上書き保存|Ctrl+S"),
        QStringLiteral("  -"),
        QStringLiteral("  mnuOpenTemplate|テンプレートを開く|Ctrl+T"),
        QStringLiteral("  -"),
        QStringLiteral("  mnuSaveHTML|HTMLページ作成|Ctrl+H"),
        QStringLiteral("  -"),
        QStringLiteral("  mnuExport>ファイルに出力"),
        QStringLiteral("    mnuExportToText|テキストファイル|"),
        QStringLiteral("    mnuExportToCSV|CSVファイル|"),
        QStringLiteral("  -"),
        QStringLiteral("  mnuRecentProject>最近使用したプロジェクト"),
        QStringLiteral("    mnuRecentProject0|（なし）|"),
        QStringLiteral("    mnuRecentProject1|最近使ったファイル1|"),
        QStringLiteral("    mnuRecentProject2|最近使ったファイル2|"),
        QStringLiteral("    mnuRecentProject3|最近使ったファイル3|"),
        QStringLiteral("    -mnyBlank04"),
        QStringLiteral("    mnuClearRecentProjects|履歴のクリア|"),
        QStringLiteral("  -"),
        QStringLiteral("  mnuEnd|終了|"),
        QStringLiteral("  -"),
        QStringLiteral("  mnuSiteSettings|公開先の設定…|"),
        QStringLiteral("  mnuPublish|サーバーに公開|"),
        QStringLiteral("mnuEdit>編集(&E)"),
        QStringLiteral("  mnuCopy|コピー|"),
        QStringLiteral("  mnuCut|切り取り|"),
        QStringLiteral("  mnuPaste|貼り付け|"),
        QStringLiteral("  -"),
        QStringLiteral("  mnuClearDoc|文書のクリア|"),
        QStringLiteral("  -"),
        QStringLiteral("  mnuHTMLEditor>HTMLエディタ"),
        QStringLiteral("    mnuUndo|アンドゥ|"),
        QStringLiteral("    Redo|リドゥ|"),
        QStringLiteral("    -"),
        QStringLiteral("    mnuFind|検索|"),
        QStringLiteral("    mnuClearFontInfo|フォント情報のクリア|"),
        QStringLiteral("    mnuUnLink|リンクの解除| hidden"),
        QStringLiteral("    mnuEditHTMLSource|HTMLソースの編集|"),
        QStringLiteral("    -"),
        QStringLiteral("    mnuUnorderedList|箇条書き|Ctrl+Shift+8"),
        QStringLiteral("    mnuOrderedList|番号付きリスト|Ctrl+Shift+7"),
        QStringLiteral("    mnuHeading1|見出し1|Ctrl+Alt+1"),
        QStringLiteral("    mnuHeading2|見出し2|Ctrl+Alt+2"),
        QStringLiteral("    mnuHeading3|見出し3|Ctrl+Alt+3"),
        QStringLiteral("    mnuIndent|インデント|Ctrl+]"),
        QStringLiteral("    mnuOutdent|インデント解除|Ctrl+["),
        QStringLiteral("    mnuBlockQuote|引用|Ctrl+Shift+9"),
        QStringLiteral("  -"),
        QStringLiteral("  mnuPastePlain|書式なしで貼り付け|Ctrl+Shift+V"),
        QStringLiteral("mnuView>表示(&V)"),
        QStringLiteral("  mnuPreviewTemplate|テンプレートのプレビュー|"),
        QStringLiteral("  mnuPreviewHTML|HTMLページのプレビュー|Ctrl+P"),
        QStringLiteral("  -"),
        QStringLiteral("  mnuPagePreview|ページプレビュー|F5 checkable"),
        QStringLiteral("mnuTool>ツール(&T)"),
        QStringLiteral("  mnuExternalEditor>外部エディタ"),
        QStringLiteral("    mnuEdirCurrentPage|現在のページを編集|"),
        QStringLiteral("    mnuLaunchExternalEditor|外部エディタを起動|"),
        QStringLiteral("    -"),
        QStringLiteral("    mnuSelectExternalEditor|プログラムの指定|"),
        QStringLiteral("  -"),
        QStringLiteral("  mnuTemplateCheck|テンプレートの確認|"),
        QStringLiteral("  -"),
        QStringLiteral("  mnuArticleList|新着一覧の作成|"),
        QStringLiteral("mnuPreference>初期設定(&P)"),
        QStringLiteral("  mnuHTMLPageTitle|HTMLページタイトルの設定|"),
        QStringLiteral("  mnuSectionName|セクション名の設定|"),
        QStringLiteral("  mnuWrittenBy|筆者の設定|"),
        QStringLiteral("  mnuHTMLFormat|書式の設定| hidden"),
        QStringLiteral("  mnuDataFormat|日付の書式設定|"),
        QStringLiteral("  -"),
        QStringLiteral("  mnuSaveDocument|文書情報を保存| checkable"),
        QStringLiteral("  mnuSaveHTMLFilePath|HTML出力先を保存| checkable"),
        QStringLiteral("  mnuSaveSetting|保存設定| hidden"),
        QStringLiteral("mnuHelp>ヘルプ(&H)"),
        QStringLiteral("  mnuContents|目次|"),
        QStringLiteral("  mnuVersionInfo|バージョン情報|"),
    };
    const QStringList actual = describeMenuBar(window->menuBar());
    // Both lists are joined into one string, so a failure prints the whole menu tree as a readable
    // diff rather than a per-index mismatch.
    EXPECT_EQ(actual.join(QLatin1Char('\n')).toStdString(),
              expected.join(QLatin1Char('\n')).toStdString());
}

TEST_F(MainWindowTest, OnlyTheEndCommandWorksUntilItsCommandFileInstallsAHandler)
{
    using C = MainCommand;
    // The commands whose command files are in.
    const std::set<MainCommand> installed = {
        C::mnuEnd,
        // Publishing
        C::mnuSiteSettings,
        C::mnuPublish,
        // Editing
        C::mnuCopy,
        C::mnuCut,
        C::mnuPaste,
        C::mnuClearDoc,
        C::mnuUndo,
        C::Redo,
        C::mnuFind,
        C::mnuClearFontInfo,
        C::mnuEditHTMLSource,
        C::mnuUnorderedList,
        C::mnuOrderedList,
        C::mnuHeading1,
        C::mnuHeading2,
        C::mnuHeading3,
        C::mnuIndent,
        C::mnuOutdent,
        C::mnuBlockQuote,
        C::mnuPastePlain,
        C::Bold,
        C::Italic,
        C::Underline,
        C::AlignLeft,
        C::AlighnCenter,
        C::AlignRight,
        C::Link,
        C::UnLink,
        // Project and page commands; the recent items wait for their entries
        C::mnuNewProject,
        C::mnuOpenProject,
        C::mnuProperty,
        C::mnuSaveProjectAs,
        C::mnuSaveProject,
        C::mnuClearRecentProjects,
        C::mnuSaveDocument,
        C::mnuSaveHTMLFilePath,
        C::mnuHTMLPageTitle,
        C::mnuOpenTemplate,
        C::mnuSaveHTML,
        C::mnuPreviewTemplate,
        C::mnuPreviewHTML,
        C::mnuPagePreview,
        // Preferences, exports, external editor and help
        C::mnuSectionName,
        C::mnuWrittenBy,
        C::mnuDataFormat,
        C::mnuExportToText,
        C::mnuExportToCSV,
        C::mnuEdirCurrentPage,
        C::mnuLaunchExternalEditor,
        C::mnuSelectExternalEditor,
        C::mnuContents,
        C::mnuVersionInfo,
        // Beyond the original menus
        C::mnuTemplateCheck,
        C::mnuArticleList,
    };
    // For every command in the table, the action's object name must equal the table name. The
    // action is enabled exactly when its command is in the installed set, so recent items 0 to 3
    // are disabled at this point.
    for (const MainCommandInfo& info : mainCommandTable()) {
        QAction* a = window->action(info.command);
        EXPECT_EQ(a->objectName(), QString::fromLatin1(info.name));
        EXPECT_EQ(a->isEnabled(), installed.count(info.command) == 1) << info.name;
    }
    // Separator places have no button and are skipped. Every real button must match its action's
    // enabled state.
    for (const ToolbarButton& b : window->mainToolbarButtons()) {
        if (b.button) {
            EXPECT_EQ(b.button->isEnabled(), b.button->defaultAction()->isEnabled())
                << b.key.toStdString();
        }
    }
}

TEST_F(MainWindowTest, EndClosesTheWindow)
{
    // The window is shown first, so the check after End means the command really hid it.
    shown();
    window->action(MainCommand::mnuEnd)->trigger();
    EXPECT_FALSE(window->isVisible());
}

// The index is the 1-based place on the main toolbar.
struct MainButtonRow {
    int index;
    const char* key;
    const char* caption;
    const char* toolTip;
    MainCommand command;
};

TEST_F(MainWindowTest, MainToolbarButtonsShareTheMenuItemsActions)
{
    const MainButtonRow rows[] = {
        {1, "Open", "開く", "プロジェクトを開きます", MainCommand::mnuOpenProject},
        {2, "Save", "保存", "プロジェクトを保存します", MainCommand::mnuSaveProject},
        {3, "OpenTemplate", "テンプレート", "テンプレートを開きます", MainCommand::mnuOpenTemplate},
        {4, "PreviewPage", "プレビュー", "プレビューを表示します", MainCommand::mnuPreviewHTML},
        {5, "SaveHTML", "ページ作成", "ページを保存します", MainCommand::mnuSaveHTML},
        {7, "Help", "ヘルプ", "ヘルプを表示します", MainCommand::mnuContents},
        {9, "PagePreview", "ライブ表示", "ページプレビューを表示します (F5)",
         MainCommand::mnuPagePreview},
    };
    const auto& buttons = window->mainToolbarButtons();
    // Nine places in total. Place 6 is checked below as a separator, and place 8 has no row here.
    ASSERT_EQ(buttons.size(), 9u);
    for (const MainButtonRow& row : rows) {
        // Converts the 1-based place to a vector position: place 1 is at(0).
        const ToolbarButton& b = buttons.at(std::size_t(row.index - 1));
        SCOPED_TRACE(row.key);
        EXPECT_EQ(b.index, row.index);
        EXPECT_EQ(b.key, QString::fromLatin1(row.key));
        ASSERT_NE(b.button, nullptr);
        // The button's default action is the menu's own action, so text, enabling and handler are
        // shared, not copied.
        EXPECT_EQ(b.button->defaultAction(), window->action(row.command));
        EXPECT_EQ(b.button->text(), QString::fromUtf8(row.caption));
        EXPECT_EQ(b.button->toolTip(), QString::fromUtf8(row.toolTip));
        EXPECT_FALSE(b.button->icon().isNull());
    }
    // at(5) is place 6, the separator. It has no button and no key, and the toolbar's sixth action
    // is a separator too.
    EXPECT_EQ(buttons.at(5).button, nullptr);
    EXPECT_TRUE(buttons.at(5).key.isEmpty());
    auto* toolbar = child<QToolBar>("tlbMain");
    ASSERT_NE(toolbar, nullptr);
    EXPECT_TRUE(toolbar->actions().at(5)->isSeparator());
    EXPECT_EQ(toolbar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);

    // at(3) is place 4, the preview button. Its drop-down lists the page preview and then the
    // template preview.
    const auto& preview = buttons.at(3);
    ASSERT_EQ(preview.menuEntries.size(), 2u);
    EXPECT_EQ(preview.menuEntries[0].first, QStringLiteral("PreviewPage"));
    EXPECT_EQ(preview.menuEntries[0].second, window->action(MainCommand::mnuPreviewHTML));
    EXPECT_EQ(preview.menuEntries[1].first, QStringLiteral("PreviewTemplate"));
    EXPECT_EQ(preview.menuEntries[1].second, window->action(MainCommand::mnuPreviewTemplate));
    ASSERT_NE(preview.button->menu(), nullptr);
    const QList<QAction*> dropDown = preview.button->menu()->actions();
    ASSERT_EQ(dropDown.size(), 2);
    EXPECT_EQ(dropDown[0]->text(), QStringLiteral("HTMLページのプレビュー"));
    EXPECT_EQ(dropDown[1]->text(), QStringLiteral("テンプレートのプレビュー"));
}

TEST_F(MainWindowTest, AToolbarButtonRunsExactlyItsMenuItemsHandler)
{
    shown();
    QStringList ran;
    // Only the recording handlers run, not the commands' own.
    auto record = [&](MainCommand command, const QString& name) {
        // Removes every slot on triggered, including the command's real handler, so only the
        // recorder runs when the action fires.
        QObject::disconnect(window->action(command), &QAction::triggered, nullptr, nullptr);
        // ran is captured by reference so the test sees the calls. name is captured by value
        // because the lambda outlives this call.
        window->installHandler(command, [&ran, name] { ran << name; });
    };
    record(MainCommand::mnuSaveProject, QStringLiteral("save"));
    record(MainCommand::mnuPreviewHTML, QStringLiteral("page"));
    record(MainCommand::mnuPreviewTemplate, QStringLiteral("template"));
    const auto& buttons = window->mainToolbarButtons();

    // at(1) is place 2, the Save button.
    QToolButton* save = buttons.at(1).button;
    ASSERT_TRUE(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(ran, QStringList{QStringLiteral("save")});

    ran.clear();
    // Clicking the button runs the page preview. Triggering the drop-down's second entry runs the
    // template preview, so the expected order is page then template.
    QTest::mouseClick(buttons.at(3).button, Qt::LeftButton);
    buttons.at(3).menuEntries.at(1).second->trigger();
    EXPECT_EQ(ran, (QStringList{QStringLiteral("page"), QStringLiteral("template")}));

    ran.clear();
    // Triggering the menu action runs the same handler once, so the button and the menu item share
    // one connection rather than two.
    window->action(MainCommand::mnuSaveProject)->trigger();
    EXPECT_EQ(ran, QStringList{QStringLiteral("save")});
}

TEST_F(MainWindowTest, FormattingToolbarHasTwentyPlacesAndKeepsItsButtonsClearOfTheLists)
{
    struct Row {
        int index;
        const char* key;
        const char* toolTip;
        MainCommand command;
    };
    // Places 4, 8, 11 and 17 have no row: three are separators and 11 is a gap.
    const Row rows[] = {
        {1, "Bold", "太字", MainCommand::Bold},
        {2, "Italic", "斜体", MainCommand::Italic},
        {3, "Underline", "下線", MainCommand::Underline},
        {5, "AlignLeft", "左揃え", MainCommand::AlignLeft},
        {6, "AlighnCenter", "中央揃え", MainCommand::AlighnCenter},
        {7, "AlignRight", "右揃え", MainCommand::AlignRight},
        {9, "Link", "リンク挿入", MainCommand::Link},
        {10, "UnLink", "リンク解除", MainCommand::UnLink},
        {12, "mnuUnorderedList", "箇条書き", MainCommand::mnuUnorderedList},
        {13, "mnuOrderedList", "番号付きリスト", MainCommand::mnuOrderedList},
        {14, "mnuOutdent", "インデント解除", MainCommand::mnuOutdent},
        {15, "mnuIndent", "インデント", MainCommand::mnuIndent},
        {16, "mnuBlockQuote", "引用", MainCommand::mnuBlockQuote},
        {18, "mnuHeading1", "見出し1", MainCommand::mnuHeading1},
        {19, "mnuHeading2", "見出し2", MainCommand::mnuHeading2},
        {20, "mnuHeading3", "見出し3", MainCommand::mnuHeading3},
    };
    const auto& buttons = window->editorToolbarButtons();
    ASSERT_EQ(buttons.size(), 20u);
    for (const Row& row : rows) {
        const ToolbarButton& b = buttons.at(std::size_t(row.index - 1));
        SCOPED_TRACE(row.key);
        EXPECT_EQ(b.key, QString::fromLatin1(row.key));
        ASSERT_NE(b.button, nullptr);
        EXPECT_EQ(b.button->defaultAction(), window->action(row.command));
        EXPECT_EQ(b.button->toolTip(), QString::fromUtf8(row.toolTip));
        EXPECT_FALSE(b.button->icon().isNull());
    }
    auto* toolbar = child<QToolBar>("tlbDHEditor");
    ASSERT_NE(toolbar, nullptr);
    // A separator place has no button in the vector, and the toolbar's action at the same position
    // is a separator, so both lists stay aligned.
    for (const int separator : {4, 8, 17}) {
        EXPECT_EQ(buttons.at(std::size_t(separator - 1)).button, nullptr) << separator;
        EXPECT_TRUE(toolbar->actions().at(separator - 1)->isSeparator()) << separator;
    }
    // Place 11 is a gap: the buttons after it sit right of the font-size
    // and colour lists, which lie over the toolbar.
    EXPECT_EQ(buttons.at(10).button, nullptr);
    shown();
    // Both lists are children of the editor toolbar, as the placement test checks. Their right
    // edges are therefore in the same coordinates as the toolbar's own widgets.
    const int listsEnd = std::max(window->cmbFontSize()->geometry().right(),
                                  window->icbForeColor()->geometry().right());
    const QWidget* gap = toolbar->widgetForAction(toolbar->actions().at(10));
    ASSERT_NE(gap, nullptr);
    // Polls for up to 100 × 50 ms = 5 s until the toolbar's layout moves the gap widget off x = 0.
    for (int wait = 0; wait < 100 && gap->x() == 0; ++wait)
        QTest::qWait(50);
    EXPECT_GT(gap->geometry().right(), listsEnd);
    // Buttons that fit on the bar (the test's window is narrower than the
    // program's) sit right of the lists.
    for (std::size_t place = 11; place < buttons.size(); ++place) {
        QToolButton* button = buttons.at(place).button;
        if (button && button->isVisible()) {
            EXPECT_GT(button->x(), listsEnd) << place + 1;
        }
    }
}

struct PlaceRow {
    const char* name;
    // Values are in twips, ordered left, top, width, height, as QRect's constructor takes them.
    QRect twips; // left, top, width, height
};

TEST_F(MainWindowTest, UpperControlsSitAtTheirPlaces)
{
    // The two toolbars have a fixed height (555 and 360 twips) and a width left to the layout. The
    // tab strip and the six pages below it take their size from the layout.
    const PlaceRow rows[] = {
        {"tlbMain", {0, 0, 0, 555}},
        {"tlbDHEditor", {0, 555, 0, 360}},
        {"cmbFontSize", {3180, 30, 915, 300}},
        {"icbForeColor", {4200, 30, 1215, 315}},
        {"lblDate", {180, 1200, 1095, 195}},
        {"txtDate", {1320, 1140, 1515, 285}},
        {"chkShowMonthView", {2880, 1140, 315, 315}},
        {"mvwDate", {3180, 480, 2385, 2220}},
        {"lbldateUpdated", {3240, 1200, 1095, 195}},
        {"txtDateUpdated", {4380, 1140, 1215, 285}},
        {"btnToday", {5640, 1140, 315, 315}},
        {"lblTitle", {180, 1560, 1095, 195}},
        {"txtTitle", {1320, 1500, 4635, 285}},
        {"lblSubTitle", {180, 1920, 1095, 195}},
        {"txtSubTitle", {1320, 1860, 4635, 285}},
        {"lblWrittenBy", {180, 2280, 1095, 195}},
        {"cmbWrittenBy", {1320, 2220, 4635, 300}},
        {"tabArticle", {120, 2700, 0, 0}},
        {"dheHeader", {240, 3120, 0, 0}},
        {"dheBody", {240, 3120, 0, 0}},
        {"dheFooter", {240, 3120, 0, 0}},
        {"picImage1", {240, 3120, 0, 0}},
        {"picImage2", {240, 3120, 0, 0}},
        {"picImage3", {240, 3120, 0, 0}},
        {"lstRecentFile", {4980, 2400, 1515, 240}},
        {"lstPreviewFile", {3480, 2400, 1515, 240}},
    };
    for (const PlaceRow& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget* w = child(row.name);
        ASSERT_NE(w, nullptr);
        // A width or height of 0 stands for one the layout decides.
        const QRect expected =
            Twips::toPixels(row.twips.x(), row.twips.y(), row.twips.width(), row.twips.height());
        // Position is always checked. Width and height are checked only when the row gives them.
        EXPECT_EQ(w->pos(), expected.topLeft());
        if (row.twips.width() != 0) {
            EXPECT_EQ(w->width(), expected.width());
        }
        if (row.twips.height() != 0) {
            EXPECT_EQ(w->height(), expected.height());
        }
    }
    // The calendar and both list boxes sit at their places but start hidden.
    EXPECT_TRUE(child("mvwDate")->isHidden());
    EXPECT_TRUE(child("lstRecentFile")->isHidden());
    EXPECT_TRUE(child("lstPreviewFile")->isHidden());
    // The font-size and colour lists are children of the editor toolbar and lie over it, which is
    // why toolbar place 11 is kept as a gap.
    EXPECT_EQ(child("cmbFontSize")->parentWidget(), child("tlbDHEditor"));
    EXPECT_EQ(child("icbForeColor")->parentWidget(), child("tlbDHEditor"));
}

TEST_F(MainWindowTest, ControlsShowTheirDesignTextsAndTooltips)
{
    struct Row {
        const char* name;
        const char* text;
    };
    const Row labels[] = {
        {"lblDate", "日付"},      {"lbldateUpdated", "更新日"},
        {"lblTitle", "タイトル"}, {"lblSubTitle", "サブタイトル"},
        {"lblWrittenBy", "筆者"},
    };
    for (const Row& row : labels)
        EXPECT_EQ(child<QLabel>(row.name)->text(), QString::fromUtf8(row.text)) << row.name;

    // Only the third picture panel's fields have tooltips. The same fields in panels 1 and 2 must
    // have none.
    const Row toolTips[] = {
        {"cmbFontSize", "フォントサイズ"},
        {"icbForeColor", "フォント色"},
        {"chkShowMonthView", "カレンダーを開く"},
        {"btnToday", "今日の日付"},
        {"txtImage3Src", "画像ファイル"},
        {"txtImage3AltText", "代替テキスト"},
        {"txtImage3Border", "枠線の太さ"},
        {"txtImage3Link", "ハイパーリンクURL"},
        {"txtImage1Src", ""},
        {"txtImage2AltText", ""},
        {"txtImage1Border", ""},
        {"txtImage2Link", ""},
    };
    for (const Row& row : toolTips)
        EXPECT_EQ(child(row.name)->toolTip(), QString::fromUtf8(row.text)) << row.name;

    auto* tabs = child<QTabBar>("tabArticle");
    // Six tabs: header, body and footer, which match editors 1 to 3, then the three picture
    // panels. Each tab needs an icon.
    const char* tabCaptions[] = {"ヘッダー", "本文", "フッター", "画像1", "画像2", "画像3"};
    ASSERT_EQ(tabs->count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(tabs->tabText(i), QString::fromUtf8(tabCaptions[i]));
        EXPECT_FALSE(tabs->tabIcon(i).isNull());
    }

    // The calendar button is a checkable tool button, and the calendar itself is a
    // QCalendarWidget.
    EXPECT_TRUE(qobject_cast<QToolButton*>(child("chkShowMonthView"))->isCheckable());
    EXPECT_NE(child<QCalendarWidget>("mvwDate"), nullptr);
    EXPECT_NE(child<QTimer>("tmrStatusbar"), nullptr);
}

TEST_F(MainWindowTest, EachPicturePanelHoldsItsTenFields)
{
    struct Row {
        const char* pattern;
        const char* caption; // for labels and buttons
    };
    const Row rows[] = {
        {"lblImage%1File", "ファイル"},        {"txtImage%1Src", ""},
        {"btnImage%1Browse", "参照"},          {"btnImage%1Clear", "クリア"},
        {"lblImage%1AltText", "代替テキスト"}, {"txtImage%1AltText", ""},
        {"lblImage%1Border", "枠線"},          {"txtImage%1Border", "0"},
        {"lblImage%1Link", "リンク"},          {"txtImage%1Link", ""},
    };
    for (int slot = 1; slot <= 3; ++slot) {
        // The panel name is converted to Latin-1 because child() takes a C string.
        QWidget* panel = child(QStringLiteral("picImage%1").arg(slot).toLatin1().constData());
        ASSERT_NE(panel, nullptr);
        for (const Row& row : rows) {
            const QString name = QString::fromLatin1(row.pattern).arg(slot);
            // Each field is looked up inside its own panel and must be a direct child of it, so
            // fields of one slot cannot stand in for another's.
            QWidget* w = panel->findChild<QWidget*>(name);
            ASSERT_NE(w, nullptr) << name.toStdString();
            EXPECT_EQ(w->parentWidget(), panel);
            QString text;
            // Text is read from a label, push button or line edit. Any other widget type leaves
            // the text empty.
            if (auto* l = qobject_cast<QLabel*>(w))
                text = l->text();
            else if (auto* b = qobject_cast<QPushButton*>(w))
                text = b->text();
            else if (auto* t = qobject_cast<QLineEdit*>(w))
                text = t->text();
            // The border field starts at "0". The other text fields start empty.
            EXPECT_EQ(text, QString::fromUtf8(row.caption)) << name.toStdString();
        }
    }
}

TEST_F(MainWindowTest, JapaneseTextFitsItsControls)
{
    shown();
    QStringList tooNarrow;
    // Measures the text in the widget's own font and records every control whose room is too
    // small, so one failure lists all of them.
    auto check = [&](QWidget* w, const QString& text, int room) {
        const int needed = w->fontMetrics().horizontalAdvance(text);
        if (needed > room)
            tooNarrow << QStringLiteral("%1 needs %2 px, has %3")
                             .arg(w->objectName())
                             .arg(needed)
                             .arg(room);
    };
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (!l->text().isEmpty())
            check(l, l->text(), l->contentsRect().width());
    }
    for (QPushButton* b : window->findChildren<QPushButton*>())
        check(b, b->text(), b->width() - 4);
    auto* fontSize = child<QComboBox>("cmbFontSize");
    // The font-size list is filled only by preparation. Its widest entry is checked with 20 px
    // kept for the drop-down arrow.
    prepared();
    check(fontSize, QStringLiteral("標準"), fontSize->width() - 20);
    EXPECT_TRUE(tooNarrow.isEmpty()) << tooNarrow.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainWindowTest, PreparationFillsTheListsAndResetsTheState)
{
    // State is preset so that preparation's effects show. A save flag of 1 must check its menu
    // item, 0 must leave it unchecked, and the modified flag must end up false.
    vars.document.intSaveDocument = 1;
    vars.document.intSaveHTMLFilePath = 0;
    vars.blnModified.set(true);
    prepared();

    auto* fontSize = child<QComboBox>("cmbFontSize");
    ASSERT_EQ(fontSize->count(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(fontSize->itemText(i), QString::fromUtf8(kFontSizeEntries.at(std::size_t(i))));
    EXPECT_EQ(fontSize->currentText(), QStringLiteral("標準"));
    EXPECT_EQ(fontSize->currentIndex(), 3);

    auto* colors = child<QComboBox>("icbForeColor");
    // Each row gives the item data key, the caption and the value strColorCode returns for that
    // colour.
    const struct {
        const char* key;
        const char* caption;
        const char* code;
    } expectedColors[] = {
        {"Black", "黒", "000000"},         {"Brown", "茶色", "#990000"},
        {"Green", "緑", "#009900"},        {"Olive", "オリーブ", "#999900"},
        {"DrakBlue", "紺", "#000099"},     {"Purple", "紫", "#990099"},
        {"GreenBlue", "青緑", "#009999"},  {"Gray", "灰色", "#999999"},
        {"Silver", "銀色", "#CCCCCC"},     {"Red", "赤", "#FF0000"},
        {"LightGreen", "黄緑", "#00FF00"}, {"Yellow", "黄", "#FFFF00"},
        {"Blue", "青", "#0000FF"},         {"Violet", "赤紫", "#FF00FF"},
        {"SkyBlue", "水色", "#00FFFF"},    {"White", "白", "#FFFFFF"},
    };
    ASSERT_EQ(colors->count(), 16);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(expectedColors[i].key);
        EXPECT_EQ(colors->itemText(i), QString::fromUtf8(expectedColors[i].caption));
        EXPECT_EQ(colors->itemData(i).toString(), QString::fromLatin1(expectedColors[i].key));
        // strColorCode counts from 1 while the combo box counts from 0, so item i matches code i +
        // 1.
        EXPECT_EQ(window->strColorCode(i + 1), QString::fromLatin1(expectedColors[i].code));
        // The swatch shows the colour itself.
        const QImage swatch = colors->itemIcon(i).pixmap(16, 12).toImage();
        QString code = QString::fromLatin1(expectedColors[i].code);
        // A code without a leading '#' gets one, so QColor can parse it for the swatch comparison.
        if (!code.startsWith(QLatin1Char('#')))
            code.prepend(QLatin1Char('#'));
        // Samples the centre pixel (8, 6) of the 16 × 12 swatch.
        EXPECT_EQ(swatch.pixelColor(8, 6), QColor(code));
    }
    // No colour is selected after preparation.
    EXPECT_EQ(colors->currentIndex(), -1);

    for (int slot = 1; slot <= 3; ++slot) {
        QLineEdit* border = window->imagePanel(slot)->border();
        border->clear();
        // Typing four digits leaves three, so each border field takes at most three characters.
        QTest::keyClicks(border, QStringLiteral("1234"));
        EXPECT_EQ(border->text(), QStringLiteral("123")) << "slot " << slot;
    }

    MainStatusBar* status = window->stbMain();
    // Panel 1 takes the window's width less 2200 twips. Panels 2 to 4 are 600 twips each.
    EXPECT_EQ(status->panelWidthTwips(1), window->geometryTwips().width() - 2200);
    for (int panel = 2; panel <= 4; ++panel)
        EXPECT_EQ(status->panelWidthTwips(panel), 600);

    EXPECT_TRUE(window->action(MainCommand::mnuSaveDocument)->isChecked());
    EXPECT_FALSE(window->action(MainCommand::mnuSaveHTMLFilePath)->isChecked());
    EXPECT_FALSE(vars.blnModified);
}

TEST_F(MainWindowTest, StatusTimerClearsTheFirstPanelAtEveryTick)
{
    QTimer* timer = window->tmrStatusbar();
    // The timer repeats every 3 s.
    EXPECT_EQ(timer->interval(), 3000);
    EXPECT_TRUE(timer->isActive());
    EXPECT_FALSE(timer->isSingleShot());

    window->setStatusText(QStringLiteral("保存完了"));
    EXPECT_EQ(window->stbMain()->panelText(1), QStringLiteral("保存完了"));
    // Emits timeout directly instead of waiting 3 s. The direct connection makes the clearing slot
    // run before invokeMethod returns.
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
    EXPECT_EQ(window->stbMain()->panelText(1), QString());
    // Clearing the panel leaves the repeating timer running.
    EXPECT_TRUE(timer->isActive());
}

TEST_F(MainWindowTest, InsertKeyTogglesTheOverwritePanelAndLockPanelsStayBlankOffX11)
{
    shown();
    MainStatusBar* status = window->stbMain();
    EXPECT_EQ(status->panelText(4), QString());
    // Keys go to the window handle. Insert turns overwrite mode on, another key leaves it on, and
    // a second Insert turns it off.
    QTest::keyClick(window->windowHandle(), Qt::Key_Insert);
    EXPECT_TRUE(status->overwriteMode());
    EXPECT_EQ(status->panelText(4), QStringLiteral("INS"));
    QTest::keyClick(window->windowHandle(), Qt::Key_A);
    EXPECT_TRUE(status->overwriteMode());
    QTest::keyClick(window->windowHandle(), Qt::Key_Insert);
    EXPECT_FALSE(status->overwriteMode());
    EXPECT_EQ(status->panelText(4), QString());
    // The two lock panels are checked only on platforms other than xcb.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        EXPECT_EQ(status->panelText(2), QString());
        EXPECT_EQ(status->panelText(3), QString());
    }
}

} // namespace
