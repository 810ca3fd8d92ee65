#pragma once

#include "MainActions.h"
#include "MainCommands.h"
#include "MainWindowLayout.h"
#include "core/ArticleFields.h"
#include "core/ArticleSnapshot.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class ArticleTabStrip;
class AuthorComboBox;
class ImagePanel;
class WindowFrame;
class frmPagePreview;
class frmTemplateCheck;
class frmSiteSettings;
class frmPublish;
class MainStatusBar;
class QAction;
class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
class QPushButton;
class RecoveryCopyKeeper;
class RichTextEditor;
struct AppServices;
struct ProjectDocument;
struct basVariables;

// One place of a toolbar, by the index the program gives it (from 1).
struct ToolbarButton {
    int index = 0;
    QString key;                   // key of the button's picture; empty for a separator
    QToolButton* button = nullptr; // nullptr for a separator
    // The entries of the button's drop-down menu with their keys.
    std::vector<std::pair<QString, QAction*>> menuEntries;
};

// The program's main window: menus, the two toolbars, the article's fields,
// the tab strip over the three rich-text editors and the three picture
// panels, and the status bar. Its widgets are the article's fields that core,
// page and export code reach through ArticleFields.
class frmMain : public QMainWindow, public ArticleFields {
    Q_OBJECT

public:
    frmMain(basVariables& vars, AppServices& services, QWidget* parent = nullptr);
    ~frmMain() override;

    basVariables& vars() const { return m_vars; }
    AppServices& services() const { return m_services; }

    // --- Start-up and shutdown (frmMainLoad.cpp) -----------------------------
    // beforeOtherWindows runs before a window other than a message box (the
    // preview kept open from the last run) is shown.
    void Form_Load(const QString& commandLine,
                   const std::function<void()>& beforeOtherWindows = {});
    void Form_Unload();
    // Asked before the window closes; false keeps the window open.
    bool QueryUnload();
    void LoadRecentList();
    void SaveRecentList();
    void AddRecentProject();
    std::array<QString, 4> strRecentProjects;
    QString strExternalEditor;

    // The window's own preparation at the end of start-up.
    void PrepareWindow();
    // This run's recovery copy of unsaved work.
    RecoveryCopyKeeper* recoveryCopies() const { return m_recovery; }

    // --- Commands ---------------------------------------------------------
    QAction* action(MainCommand command) const { return m_actions.get(command); }
    // Connects the command's handler and enables its action, and with it the
    // menu item and toolbar button that show it. Each command file installs
    // the handlers of its commands once, from installCommandHandlers().
    template <typename Handler> void installHandler(MainCommand command, Handler&& handler)
    {
        QAction* a = action(command);
        connect(a, &QAction::triggered, this, std::forward<Handler>(handler));
        a->setEnabled(true);
    }
    QMenu* menu(const QString& name) const;
    // Shows the template check window, checking the template again; after a
    // rename, with the section names the project had before it.
    void showTemplateCheck(const ProjectDocument* formerNames = nullptr);
    frmTemplateCheck* templateCheckWindow() const { return m_frmTemplateCheck; }
    frmSiteSettings* siteSettingsWindow() const;
    frmPublish* publishWindow() const;
    // The live page preview, made (hidden) on first use.
    frmPagePreview& pagePreview();
    frmPagePreview* pagePreviewWindow() const { return m_frmPagePreview; }
    void showPagePreview(bool show);
    const std::vector<ToolbarButton>& mainToolbarButtons() const { return m_tlbMainButtons; }
    const std::vector<ToolbarButton>& editorToolbarButtons() const { return m_tlbDHEditorButtons; }

    // --- Widgets ----------------------------------------------------------
    QLineEdit* txtDate() const { return m_txtDate; }
    QLineEdit* txtDateUpdated() const { return m_txtDateUpdated; }
    QLineEdit* txtTitle() const { return m_txtTitle; }
    QLineEdit* txtSubTitle() const { return m_txtSubTitle; }
    AuthorComboBox* cmbWrittenBy() const { return m_cmbWrittenBy; }
    QComboBox* cmbFontSize() const { return m_cmbFontSize; }
    QComboBox* icbForeColor() const { return m_icbForeColor; }
    ArticleTabStrip* tabArticle() const { return m_tabArticle; }
    // Editors are numbered as lngActiveEditor counts them: 1 header, 2 body,
    // 3 footer.
    RichTextEditor* editor(int number) const { return m_editors.at(std::size_t(number - 1)); }
    // Reads a part's document from its editor without holding input back.
    DocumentReader documentReader();
    ImagePanel* imagePanel(int slot) const { return m_imagePanels.at(std::size_t(slot - 1)); }
    MainStatusBar* stbMain() const { return m_stbMain; }
    QTimer* tmrStatusbar() const { return m_tmrStatusbar; }
    QCalendarWidget* mvwDate() const { return m_mvwDate; }
    QToolButton* chkShowMonthView() const { return m_chkShowMonthView; }
    QToolButton* btnToday() const { return m_btnToday; }

    // The colour code of item 1 to 16 of the colour list, once the window is
    // prepared.
    QString strColorCode(int item) const { return m_strColorCode.at(std::size_t(item - 1)); }

    // The preview pages written during the run (the hidden list lstPreviewFile).
    QStringList previewFiles() const;
    void addPreviewFile(const QString& file);

    // --- Active editor and modified flag --------------------------------------
    // The editor last made active; never cleared once set.
    RichTextEditor* objActiveEditor() const { return m_objActiveEditor; }
    // Sets lngActiveEditor (0 none, 1 to 3 an editor) and, for an editor, the
    // reference to it.
    void setActiveEditor(int number);
    // Sets blnModified.
    void setModified(bool modified);
    // Runs code below the window that may change the project (a dialog's OK,
    // a project command); work that is still unsaved afterwards counts as
    // changed, so its recovery copy is written again.
    void changingProject(const std::function<void()>& code);
    // Runs the selection handling of tab 1 to 6 of the article tab strip.
    void selectArticleTab(int tab);

    // --- Picture slots ------------------------------------------------------
    void BrowseImage(int slot);
    void ClearImage(int slot);
    // 「Web用に縮小」: writes the slot's picture's web copy beside it and puts
    // the copy into the slot; tells the user when no copy is written.
    void MakeWebCopy(int slot);

    // --- Geometry in twips -------------------------------------------------
    // Outer left, top, width and height (frame and caption included).
    QRect geometryTwips() const;
    void setHeightTwips(int height);
    void setWidthTwips(int width);
    void setTopTwips(int top);
    void setLeftTwips(int left);

    // --- ArticleFields --------------------------------------------------------
    QString text(ArticleText field) const override;
    void setText(ArticleText field, const QString& value) override;
    void clearAuthorList() override;
    void addAuthor(const QString& name) override;
    QString documentHTML(ArticlePart part) const override;
    void setDocumentHTML(ArticlePart part, const QString& html) override;
    void newDocument(ArticlePart part) override;
    QString imageField(int slot, ImageField field) const override;
    void setImageField(int slot, ImageField field, const QString& value) override;
    void showPicture(int slot, const QString& file) override;
    void setStatusText(const QString& text) override;
    void processEvents() override;
    void setWindowCaption(const QString& caption) override;
    void setSectionCaption(SectionIndex section, const QString& caption) override;
    void setWrittenByMenuCaption(const QString& caption) override;
    void showSaveOptionMarks(bool saveDocument, bool saveHTMLFilePath) override;

Q_SIGNALS:
    // Emitted when blnModified changes, whoever changed it.
    void modifiedChanged(bool modified);
    // Emitted whenever blnModified is set to true, also when it was already:
    // every change of the project or the article.
    void modifiedSet();
    // Emitted when code replaced the document of an editor (a project opened,
    // the HTML source edited, a new document); the editor itself says nothing.
    void documentReplaced();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildActions();
    void buildMenus();
    void buildToolbars();
    void buildFields();
    void buildArticlePages();
    void connectArticleEvents();
    // Connects the commands whose handlers this window has itself; each
    // command file adds its install call here.
    void installCommandHandlers();
    void installWindowCommands();
    void installEditCommands();
    void installProjectCommands();
    void installPageCommands();
    void installPreferenceCommands();
    void installExportCommands();
    void installToolCommands();
    void installHelpCommands();
    void installTemplateCheckCommands();
    void installPublishCommands();
    void showSiteSettings();
    void showPublish();
    void installPagePreviewCommands();
    void installArticleListCommands();
    // The preview as the last run left it, and as this run leaves it.
    void restorePagePreview();
    void savePagePreview();

    QLineEdit* imageFieldBox(int slot, ImageField field) const;
    void showCalendar(bool show);
    void placeCalendar();
    void writeCalendarDate(const QDate& date);

    // The resize handling for the current outer size.
    void fitToWindowSize();
    void applyLayout(MainWindowLayout::LowerPart part);
    void followClientSize();
    // The window with the frame the window manager draws around it.
    QRect outerGeometry() const;
    QSize frameExtraPixels() const;
    // Asks for an outer size and keeps asking for it whenever the frame
    // changes, until the window has it under a frame.
    void askForOuterSize(QSize pixels);
    void resizeToWantedOuterSize();
    void forgetWantedSizeOnceReached();
    // Takes a new frame in: the wanted outer size again, and the layout.
    void followFrame();

    basVariables& m_vars;
    AppServices& m_services;
    MainActions m_actions;

    QWidget* m_client = nullptr;
    QToolBar* m_tlbMain = nullptr;
    QToolBar* m_tlbDHEditor = nullptr;
    std::vector<ToolbarButton> m_tlbMainButtons;
    std::vector<ToolbarButton> m_tlbDHEditorButtons;
    QComboBox* m_cmbFontSize = nullptr;
    QComboBox* m_icbForeColor = nullptr;
    QWidget* m_linWhite = nullptr;
    QWidget* m_linGray = nullptr;
    std::array<QLabel*, 5> m_fieldLabels{};
    QLineEdit* m_txtDate = nullptr;
    QLineEdit* m_txtDateUpdated = nullptr;
    QLineEdit* m_txtTitle = nullptr;
    QLineEdit* m_txtSubTitle = nullptr;
    AuthorComboBox* m_cmbWrittenBy = nullptr;
    QToolButton* m_chkShowMonthView = nullptr;
    QToolButton* m_btnToday = nullptr;
    QCalendarWidget* m_mvwDate = nullptr;
    ArticleTabStrip* m_tabArticle = nullptr;
    std::array<RichTextEditor*, 3> m_editors{};
    std::array<ImagePanel*, 3> m_imagePanels{};
    QListWidget* m_lstRecentFile = nullptr;
    QListWidget* m_lstPreviewFile = nullptr;
    MainStatusBar* m_stbMain = nullptr;
    QTimer* m_tmrStatusbar = nullptr;
    RecoveryCopyKeeper* m_recovery = nullptr;

    frmTemplateCheck* m_frmTemplateCheck = nullptr; // made on first use
    QPointer<frmSiteSettings> m_frmSiteSettings;    // made on first use
    QPointer<frmPublish> m_frmPublish;              // one publish at a time
    frmPagePreview* m_frmPagePreview = nullptr;     // made on first use

    std::array<QString, 16> m_strColorCode;
    RichTextEditor* m_objActiveEditor = nullptr;

    // The outer size last asked for by the minimum-size rule, so a window
    // manager that refuses it is not asked again and again.
    QSize m_snapRequestedTwips;
    WindowFrame* m_frame = nullptr;
    // The outer size asked for and not yet reached under a frame.
    QSize m_wantedOuterPixels;
    // The frame's share of the outer size when it was last looked at.
    QSize m_knownFrameExtra;
};
