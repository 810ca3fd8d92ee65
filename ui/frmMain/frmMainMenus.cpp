// The menus and the two toolbars of the main window, over the action registry.
#include "frmMain.h"

#include "platform/Twips.h"

#include <QAction>
#include <QIcon>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

// Toolbars whose buttons fill the bar's whole height: no margin around the
// items and no frame.
class CompactToolbarStyle : public QProxyStyle {
public:
    // Returns 0 for the item margin and the toolbar frame width, so the buttons reach the bar's
    // edges; every other metric comes from the base style.
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override
    {
        switch (metric) {
        case PM_ToolBarItemMargin:
        case PM_ToolBarFrameWidth:
            return 0;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
};

// The font-size and colour lists lie over the formatting toolbar from where
// its first buttons end (3180 twips) to 5415 twips; an empty place of their
// width, and a little more, keeps the buttons after it clear of them.
constexpr int kListsLeftTwips = 3180;
// The gap these make is 5415 + 90 - 3180 = 2325 twips wide, converted to pixels in buildToolbars.
constexpr int kListsRightTwips = 5415;
constexpr int kListsMarginTwips = 90;

QIcon commandIcon(const char* key)
{
    // The key names an SVG in the program's resources, for example "Open" gives
    // :/frmMain/icons/Open.svg.
    return QIcon(QStringLiteral(":/frmMain/icons/%1.svg").arg(QLatin1String(key)));
}

// A button of the main toolbar: the command it shows, with its own caption and
// tooltip on the button.
struct MainButtonEntry {
    // Names the button: its object name becomes "tlbMain_" plus the key, and ToolbarButton::key
    // holds it; null marks a separator row.
    const char* key;
    // Names the picture, which may differ from the key: the PreviewPage button shows the
    // PreviewHTML picture.
    const char* image;
    MainCommand command;
    const char* caption;
    const char* toolTip;
};

// Separator rows have a null key and carry mnuEnd only to fill the field; buildActions skips them,
// while buildToolbars still gives them an index, so Help is button 7 and PagePreview button 9.
constexpr MainButtonEntry kMainButtons[] = {
    {"Open", "Open", MainCommand::mnuOpenProject, "開く", "プロジェクトを開きます"},
    {"Save", "Save", MainCommand::mnuSaveProject, "保存", "プロジェクトを保存します"},
    {"OpenTemplate", "OpenTemplate", MainCommand::mnuOpenTemplate, "テンプレート",
     "テンプレートを開きます"},
    {"PreviewPage", "PreviewHTML", MainCommand::mnuPreviewHTML, "プレビュー",
     "プレビューを表示します"},
    {"SaveHTML", "SaveHTML", MainCommand::mnuSaveHTML, "ページ作成", "ページを保存します"},
    {nullptr, nullptr, MainCommand::mnuEnd, nullptr, nullptr}, // separator
    {"Help", "Help", MainCommand::mnuContents, "ヘルプ", "ヘルプを表示します"},
    {nullptr, nullptr, MainCommand::mnuEnd, nullptr, nullptr}, // separator
    {"PagePreview", "PagePreview", MainCommand::mnuPagePreview, "ライブ表示",
     "ページプレビューを表示します (F5)"},
};

// The formatting toolbar: a command (shown by its key), a separator, or a gap
// that takes the buttons after it past the font-size and colour lists.
struct EditorButtonEntry {
    // Separator rows carry Bold only to fill the command field. buildToolbars tests gap before
    // separator, so the row with both set becomes the gap widget, and buildActions, which reads
    // only separator, gives it no icon.
    bool separator;
    MainCommand command;
    bool gap = false;
};

// Twenty places in all; the gap sits at index 11, between UnLink and the list buttons.
constexpr EditorButtonEntry kEditorButtons[] = {
    {false, MainCommand::Bold},
    {false, MainCommand::Italic},
    {false, MainCommand::Underline},
    {true, MainCommand::Bold},
    {false, MainCommand::AlignLeft},
    {false, MainCommand::AlighnCenter},
    {false, MainCommand::AlignRight},
    {true, MainCommand::Bold},
    {false, MainCommand::Link},
    {false, MainCommand::UnLink},
    {true, MainCommand::Bold, true},
    {false, MainCommand::mnuUnorderedList},
    {false, MainCommand::mnuOrderedList},
    {false, MainCommand::mnuOutdent},
    {false, MainCommand::mnuIndent},
    {false, MainCommand::mnuBlockQuote},
    {true, MainCommand::Bold},
    {false, MainCommand::mnuHeading1},
    {false, MainCommand::mnuHeading2},
    {false, MainCommand::mnuHeading3},
};

} // namespace

// Caption, tooltip and picture are set on the actions themselves, so every menu item and toolbar
// button that shows an action shares them; formatting commands get the picture named by their
// command name.
void frmMain::buildActions()
{
    for (const MainButtonEntry& row : kMainButtons) {
        if (!row.key)
            continue;
        QAction* a = action(row.command);
        a->setIconText(QString::fromUtf8(row.caption));
        a->setToolTip(QString::fromUtf8(row.toolTip));
        a->setIcon(commandIcon(row.image));
    }
    for (const EditorButtonEntry& row : kEditorButtons) {
        if (!row.separator)
            action(row.command)->setIcon(commandIcon(mainCommandInfo(row.command).name));
    }
    // mnuPreviewTemplate has no toolbar row of its own but appears in the preview drop-down and
    // the View menu, so its picture is set here.
    action(MainCommand::mnuPreviewTemplate)->setIcon(commandIcon("PreviewTemplate"));
}

QMenu* frmMain::menu(const QString& name) const
{
    // Found by the object name newMenu gives, searching the whole menu tree, so submenus such as
    // mnuRecentProject are found too; yields nullptr for an unknown name.
    return menuBar()->findChild<QMenu*>(name);
}

void frmMain::buildMenus()
{
    using C = MainCommand;
    // The menu and its menuAction both get the name, so lookups by name reach either the menu or
    // the item that opens it.
    auto newMenu = [](QWidget* parent, const char* name, const char* caption) {
        auto* m = new QMenu(QString::fromUtf8(caption), parent);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    auto topMenu = [&](const char* name, const char* caption) {
        QMenu* m = newMenu(menuBar(), name, caption);
        menuBar()->addMenu(m);
        return m;
    };
    auto subMenu = [&](QMenu* parent, const char* name, const char* caption) {
        QMenu* m = newMenu(parent, name, caption);
        parent->addMenu(m);
        return m;
    };
    // Appends the registry's shared actions; one QAction may sit in several places, as
    // mnuUnorderedList does in the HTML editor submenu and on the formatting toolbar.
    auto add = [this](QMenu* m, std::initializer_list<C> commands) {
        for (C c : commands)
            m->addAction(action(c));
    };

    QMenu* file = topMenu("mnuFile", "ファイル(&F)");
    add(file, {C::mnuNewProject, C::mnuOpenProject, C::mnuProperty, C::mnuSaveProjectAs,
               C::mnuSaveProject});
    file->addSeparator();
    add(file, {C::mnuOpenTemplate});
    file->addSeparator();
    add(file, {C::mnuSaveHTML});
    file->addSeparator();
    add(subMenu(file, "mnuExport", "ファイルに出力"), {C::mnuExportToText, C::mnuExportToCSV});
    file->addSeparator();
    QMenu* recent = subMenu(file, "mnuRecentProject", "最近使用したプロジェクト");
    // All four items are always added; LoadRecentList hides items 1 to 3 while they are empty.
    add(recent,
        {C::mnuRecentProject0, C::mnuRecentProject1, C::mnuRecentProject2, C::mnuRecentProject3});
    recent->addSeparator()->setObjectName(QStringLiteral("mnyBlank04"));
    add(recent, {C::mnuClearRecentProjects});
    file->addSeparator();
    add(file, {C::mnuEnd});
    file->addSeparator();
    add(file, {C::mnuSiteSettings, C::mnuPublish});

    QMenu* edit = topMenu("mnuEdit", "編集(&E)");
    add(edit, {C::mnuCopy, C::mnuCut, C::mnuPaste});
    edit->addSeparator();
    add(edit, {C::mnuClearDoc});
    edit->addSeparator();
    QMenu* htmlEditor = subMenu(edit, "mnuHTMLEditor", "HTMLエディタ");
    add(htmlEditor, {C::mnuUndo, C::Redo});
    htmlEditor->addSeparator();
    add(htmlEditor, {C::mnuFind, C::mnuClearFontInfo, C::mnuUnLink, C::mnuEditHTMLSource});
    htmlEditor->addSeparator();
    add(htmlEditor, {C::mnuUnorderedList, C::mnuOrderedList, C::mnuHeading1, C::mnuHeading2,
                     C::mnuHeading3, C::mnuIndent, C::mnuOutdent, C::mnuBlockQuote});
    edit->addSeparator();
    add(edit, {C::mnuPastePlain});

    QMenu* view = topMenu("mnuView", "表示(&V)");
    add(view, {C::mnuPreviewTemplate, C::mnuPreviewHTML});
    view->addSeparator();
    add(view, {C::mnuPagePreview});

    QMenu* tool = topMenu("mnuTool", "ツール(&T)");
    QMenu* externalEditor = subMenu(tool, "mnuExternalEditor", "外部エディタ");
    add(externalEditor, {C::mnuEdirCurrentPage, C::mnuLaunchExternalEditor});
    externalEditor->addSeparator();
    add(externalEditor, {C::mnuSelectExternalEditor});
    tool->addSeparator();
    add(tool, {C::mnuTemplateCheck});
    tool->addSeparator();
    add(tool, {C::mnuArticleList});

    QMenu* preference = topMenu("mnuPreference", "初期設定(&P)");
    add(preference, {C::mnuHTMLPageTitle, C::mnuSectionName, C::mnuWrittenBy, C::mnuHTMLFormat,
                     C::mnuDataFormat});
    preference->addSeparator();
    add(preference, {C::mnuSaveDocument, C::mnuSaveHTMLFilePath, C::mnuSaveSetting});

    add(topMenu("mnuHelp", "ヘルプ(&H)"), {C::mnuContents, C::mnuVersionInfo});
}

void frmMain::buildToolbars()
{
    // The bars are plain children of m_client placed by setGeometry, not docked through
    // addToolBar; followClientSize later widens them. The style is parented to the bar so it is
    // deleted with it.
    auto newToolbar = [this](const char* name, int top, int height) {
        auto* bar = new QToolBar(m_client);
        bar->setObjectName(QString::fromLatin1(name));
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setIconSize(QSize(16, 16));
        auto* style = new CompactToolbarStyle;
        style->setParent(bar);
        bar->setStyle(style);
        bar->setGeometry(0, Twips::toPixels(top), m_client->width(), Twips::toPixels(height));
        return bar;
    };

    // 555 twips tall from the top; the formatting bar starts at 555 twips and is 360 tall, so it
    // lies right below.
    m_tlbMain = newToolbar("tlbMain", 0, 555);
    m_tlbMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Caption under picture within the bar's height needs a smaller caption.
    QFont captionFont = m_tlbMain->font();
    // A fixed 11-pixel font keeps caption and icon inside the bar's height.
    captionFont.setPixelSize(11);
    m_tlbMain->setFont(captionFont);
    int index = 0;
    for (const MainButtonEntry& row : kMainButtons) {
        ToolbarButton entry;
        // Counted from 1 over every row, separators included, so the index matches the row's place
        // in kMainButtons.
        entry.index = ++index;
        if (!row.key) {
            m_tlbMain->addSeparator();
            m_tlbMainButtons.push_back(entry);
            continue;
        }
        entry.key = QString::fromLatin1(row.key);
        m_tlbMain->addAction(action(row.command));
        // The QToolButton the toolbar made for the action it just added.
        entry.button = qobject_cast<QToolButton*>(m_tlbMain->widgetForAction(action(row.command)));
        entry.button->setObjectName(QStringLiteral("tlbMain_") + entry.key);
        // Only the preview button gets a drop-down; with MenuButtonPopup its main part triggers
        // mnuPreviewHTML, and its arrow offers both preview commands.
        if (row.command == MainCommand::mnuPreviewHTML) {
            auto* dropDown = new QMenu(entry.button);
            dropDown->setObjectName(QStringLiteral("tlbMain_PreviewMenu"));
            dropDown->addAction(action(MainCommand::mnuPreviewHTML));
            dropDown->addAction(action(MainCommand::mnuPreviewTemplate));
            entry.button->setMenu(dropDown);
            entry.button->setPopupMode(QToolButton::MenuButtonPopup);
            // Keys name the drop-down entries, paired with the same actions the menu holds.
            entry.menuEntries = {
                {QStringLiteral("PreviewPage"), action(MainCommand::mnuPreviewHTML)},
                {QStringLiteral("PreviewTemplate"), action(MainCommand::mnuPreviewTemplate)}};
        }
        m_tlbMainButtons.push_back(entry);
    }

    m_tlbDHEditor = newToolbar("tlbDHEditor", 555, 360);
    m_tlbDHEditor->setToolButtonStyle(Qt::ToolButtonIconOnly);
    index = 0;
    for (const EditorButtonEntry& row : kEditorButtons) {
        ToolbarButton entry;
        entry.index = ++index;
        // The gap is a 1-pixel-high empty widget; like a separator, its entry keeps an empty key
        // and a null button.
        if (row.gap) {
            auto* gap = new QWidget(m_tlbDHEditor);
            gap->setFixedSize(
                Twips::toPixels(kListsRightTwips + kListsMarginTwips - kListsLeftTwips), 1);
            m_tlbDHEditor->addWidget(gap);
        } else if (row.separator) {
            m_tlbDHEditor->addSeparator();
        } else {
            // The key is the command's name, the same name buildActions used for its picture.
            entry.key = QString::fromLatin1(mainCommandInfo(row.command).name);
            m_tlbDHEditor->addAction(action(row.command));
            entry.button =
                qobject_cast<QToolButton*>(m_tlbDHEditor->widgetForAction(action(row.command)));
            entry.button->setObjectName(QStringLiteral("tlbDHEditor_") + entry.key);
        }
        m_tlbDHEditorButtons.push_back(entry);
    }
}
