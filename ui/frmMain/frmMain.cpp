/*
 * Builds the main editing window and links its widgets to the project state. It holds the date,
 * title and author fields, a tab strip over three rich-text editors and three image panels, a
 * calendar, toolbar combos and a status bar, all placed from twip measures. The widgets are built
 * first; then their events are connected so that focus and edits set the active editor and the
 * modified flag. The flag's listener turns each change into signals, and these drive the recovery
 * keeper. PrepareWindow() fills the lists and selects the current tab after construction. The rest
 * implements the article-field accessors that project routines use to read and write the window.
 */
#include "frmMain.h"

#include "ArticleTabStrip.h"
#include "AuthorComboBox.h"
#include "FormattingLists.h"
#include "ImagePanel.h"
#include "MainStatusBar.h"
#include "RecoveryCopyKeeper.h"
#include "platform/WindowFrame.h"

#include "core/AppServices.h"
#include "core/ProjectRoutines.h"
#include "core/basVariables.h"
#include "platform/Dates.h"
#include "platform/Twips.h"
#include "platform/editor/RichTextEditor.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// The timer repeats and setStatusText() never restarts it, so a message in panel 1 lasts between 0
// and 3 seconds, until the next tick.
constexpr int kStatusbarInterval = 3000;
// Panel 1 takes the window width less this reserve; a 6690-twip window gives it 4490 twips.
constexpr int kStatusPanelReserve = 2200;

// The swatch picture of a colour item, drawn from its colour code.
QIcon colorSwatch(const char* code)
{
    QString name = QString::fromLatin1(code);
    // Codes work with or without a leading '#'.
    if (!name.startsWith(QLatin1Char('#')))
        name.prepend(QLatin1Char('#'));
    // Matches the 16×12 icon size of icbForeColor; the 15×11 outline fits inside the pixmap.
    QPixmap pixmap(16, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(QColor(name));
    painter.drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}

} // namespace

frmMain::frmMain(basVariables& vars, AppServices& services, QWidget* parent)
    : QMainWindow(parent), m_vars(vars), m_services(services), m_actions(this)
{
    setObjectName(QStringLiteral("frmMain"));
    // The second family is used when the first is not installed.
    QFont windowFont(
        QStringList{QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP")});
    windowFont.setPixelSize(12);
    setFont(windowFont);

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("frmMainClient"));
    setCentralWidget(m_client);
    // The client area's design size; the window is laid out again for its
    // real size whenever that changes.
    resize(Twips::toPixels(QSize(6690, 6315)));
    // The client is sized as well, so widgets placed from its width in buildFields() see the
    // design width.
    m_client->resize(Twips::toPixels(QSize(6690, 6315)));

    // buildFields() puts the font size and colour combos on m_tlbDHEditor, so the toolbars must
    // exist first.
    buildActions();
    buildMenus();
    buildToolbars();
    buildFields();
    buildArticlePages();

    m_stbMain = new MainStatusBar(this);
    setStatusBar(m_stbMain);

    m_tmrStatusbar = new QTimer(this);
    m_tmrStatusbar->setObjectName(QStringLiteral("tmrStatusbar"));
    m_tmrStatusbar->setInterval(kStatusbarInterval);
    connect(m_tmrStatusbar, &QTimer::timeout, this,
            [this] { m_stbMain->setPanelText(1, QString()); });
    // The timer runs for the whole life of the window.
    m_tmrStatusbar->start();

    // Whatever changes the flag (the window, a dialog, a project command), the
    // window's listeners hear of it.
    m_vars.blnModified.setListener([this](bool modified, bool changed) {
        // modifiedSet fires whenever the flag is reported as modified, even without a change, so
        // each edit reaches the recovery keeper's changed().
        if (changed)
            Q_EMIT modifiedChanged(modified);
        if (modified)
            Q_EMIT modifiedSet();
    });

    // This window is the keeper's article view and document reader; an empty recovery folder
    // leaves the keeper idle.
    m_recovery =
        new RecoveryCopyKeeper({m_vars, *this, documentReader()}, services.recoveryFolder, this);
    connect(this, &frmMain::modifiedSet, m_recovery, &RecoveryCopyKeeper::changed);
    // The copy goes away as soon as the project has no unsaved changes, whether from saving or
    // from a new project.
    connect(this, &frmMain::modifiedChanged, m_recovery, [this](bool modified) {
        if (!modified)
            m_recovery->discard();
    });

    connectArticleEvents();
    // The client's resizes reach eventFilter(), which lays the window out again.
    m_client->installEventFilter(this);
    m_frame = new WindowFrame(this);
    connect(m_frame, &WindowFrame::changed, this, &frmMain::followFrame);
    installCommandHandlers();
}

frmMain::~frmMain()
{
    // The flag lives in vars beyond this window, so its listener is cleared before the window goes
    // away.
    m_vars.blnModified.setListener({});
}

void frmMain::buildFields()
{
    m_cmbFontSize = new QComboBox(m_tlbDHEditor);
    m_cmbFontSize->setObjectName(QStringLiteral("cmbFontSize"));
    m_cmbFontSize->setToolTip(QStringLiteral("フォントサイズ"));
    // Both combos sit on the toolbar, placed in twips.
    m_cmbFontSize->setGeometry(Twips::toPixels(3180, 30, 915, 300));

    m_icbForeColor = new QComboBox(m_tlbDHEditor);
    m_icbForeColor->setObjectName(QStringLiteral("icbForeColor"));
    m_icbForeColor->setToolTip(QStringLiteral("フォント色"));
    m_icbForeColor->setIconSize(QSize(16, 12));
    m_icbForeColor->setGeometry(Twips::toPixels(4200, 30, 1215, 315));

    // Makes a 2-pixel strip, 960 twips down and as wide as the client, filled with the palette
    // colour of the given role.
    auto line = [this](const char* name, QPalette::ColorRole role) {
        auto* l = new QWidget(m_client);
        l->setObjectName(QString::fromLatin1(name));
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, p.color(role));
        l->setPalette(p);
        l->setGeometry(0, Twips::toPixels(960), m_client->width(), 2);
        return l;
    };
    m_linWhite = line("linWhite", QPalette::Window);
    m_linGray = line("linGray", QPalette::Dark);

    auto label = [this](const char* name, const QString& caption, int left, int top) {
        auto* l = new QLabel(caption, m_client);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(Twips::toPixels(left, top, 1095, 195));
        return l;
    };
    auto textBox = [this](const char* name, QRect place) {
        auto* t = new QLineEdit(m_client);
        t->setObjectName(QString::fromLatin1(name));
        t->setGeometry(place);
        return t;
    };
    auto pictureButton = [this](const char* name, const char* icon, const char* toolTip, int left) {
        auto* b = new QToolButton(m_client);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(QIcon(QStringLiteral(":/frmMain/icons/%1.svg").arg(QLatin1String(icon))));
        b->setIconSize(QSize(16, 16));
        b->setToolTip(QString::fromUtf8(toolTip));
        b->setGeometry(Twips::toPixels(left, 1140, 315, 315));
        return b;
    };

    // Kept in SectionIndex order from Date to WrittenBy, because setSectionCaption() finds a label
    // at index minus 1.
    m_fieldLabels = {
        label("lblDate", defaultSectionName(SectionIndex::Date), 180, 1200),
        label("lbldateUpdated", defaultSectionName(SectionIndex::DateUpdated), 3240, 1200),
        label("lblTitle", defaultSectionName(SectionIndex::Title), 180, 1560),
        label("lblSubTitle", defaultSectionName(SectionIndex::SubTitle), 180, 1920),
        label("lblWrittenBy", defaultSectionName(SectionIndex::WrittenBy), 180, 2280),
    };
    m_txtDate = textBox("txtDate", Twips::toPixels(1320, 1140, 1515, 285));
    m_chkShowMonthView = pictureButton("chkShowMonthView", "Calendar", "カレンダーを開く", 2880);
    // Checkable, so its clicked signal carries the state that shows or hides the calendar.
    m_chkShowMonthView->setCheckable(true);
    m_txtDateUpdated = textBox("txtDateUpdated", Twips::toPixels(4380, 1140, 1215, 285));
    m_btnToday = pictureButton("btnToday", "Today", "今日の日付", 5640);
    m_txtTitle = textBox("txtTitle", Twips::toPixels(1320, 1500, 4635, 285));
    m_txtSubTitle = textBox("txtSubTitle", Twips::toPixels(1320, 1860, 4635, 285));
    m_cmbWrittenBy = new AuthorComboBox(m_client);
    m_cmbWrittenBy->setObjectName(QStringLiteral("cmbWrittenBy"));
    m_cmbWrittenBy->setGeometry(Twips::toPixels(1320, 2220, 4635, 300));

    // The recent-file and preview-file lists are never shown; they hold file names as data.
    auto hiddenList = [this](const char* name, int left) {
        auto* list = new QListWidget(m_client);
        list->setObjectName(QString::fromLatin1(name));
        list->setGeometry(Twips::toPixels(left, 2400, 1515, 240));
        list->hide();
        return list;
    };
    m_lstRecentFile = hiddenList("lstRecentFile", 4980);
    m_lstPreviewFile = hiddenList("lstPreviewFile", 3480);
}

void frmMain::buildArticlePages()
{
    m_tabArticle = new ArticleTabStrip(m_client);
    m_tabArticle->setObjectName(QStringLiteral("tabArticle"));
    m_tabArticle->setGeometry(Twips::toPixels(120, MainWindowLayout::kTabArticleTop, 6435, 3195));
    // Parallel arrays: tabs 1–3 show the three editors, and tabs 4–6 show image panels 1–3.
    const char* const tabIcons[] = {"TabHeader", "TabBody",  "TabFooter",
                                    "TabImage",  "TabImage", "TabImage"};
    const SectionIndex tabSections[] = {SectionIndex::Header, SectionIndex::Body,
                                        SectionIndex::Footer, SectionIndex::Image1,
                                        SectionIndex::Image2, SectionIndex::Image3};
    for (int i = 0; i < 6; ++i) {
        m_tabArticle->addTab(
            QIcon(QStringLiteral(":/frmMain/icons/%1.svg").arg(QLatin1String(tabIcons[i]))),
            defaultSectionName(tabSections[i]));
    }

    // One page rect, 240 and 3120 twips from the client's edges and 6175 by 2650 twips, is shared
    // by every editor and panel; selectArticleTab() shows just one of them.
    const QRect page = Twips::toPixels(240, 3120, 6435 - 260, 3195 - 545);
    const char* const editorNames[] = {"dheHeader", "dheBody", "dheFooter"};
    for (int i = 0; i < 3; ++i) {
        auto* editor = new RichTextEditor(m_client);
        editor->setObjectName(QString::fromLatin1(editorNames[i]));
        editor->setGeometry(page);
        // Editor number n is stored at index n − 1.
        m_editors.at(std::size_t(i)) = editor;
    }
    for (int slot = 1; slot <= 3; ++slot) {
        auto* panel = new ImagePanel(slot, m_client);
        panel->setGeometry(page);
        // The panel lays out its fields from the page size in twips.
        panel->placeFields(MainWindowLayout::pictureFieldPlaces(Twips::fromPixels(page.size())));
        panel->hide();
        m_imagePanels.at(std::size_t(slot - 1)) = panel;
    }

    m_mvwDate = new QCalendarWidget(m_client);
    m_mvwDate->setObjectName(QStringLiteral("mvwDate"));
    m_mvwDate->setFirstDayOfWeek(Qt::Sunday);
    m_mvwDate->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    QFont calendarFont = m_mvwDate->font();
    calendarFont.setPixelSize(11);
    m_mvwDate->setFont(calendarFont);
    m_mvwDate->setGeometry(Twips::toPixels(3180, 480, 2385, 2220));
    // Hidden until the calendar button is checked.
    m_mvwDate->hide();
}

void frmMain::connectArticleEvents()
{
    for (int number = 1; number <= 3; ++number) {
        RichTextEditor* e = editor(number);
        connect(e, &RichTextEditor::focusReceived, this,
                [this, number] { setActiveEditor(number); });
        // A user edit makes its editor active and marks the project modified.
        connect(e, &RichTextEditor::userChanged, this, [this, number] {
            setActiveEditor(number);
            setModified(true);
        });
        // A toolbar, list or menu command changes the article but leaves the
        // active editor as it was.
        connect(e, &RichTextEditor::commandChanged, this, [this] { setModified(true); });
    }
    // Typing or setText() in any field marks the project modified.
    for (QLineEdit* box : {m_txtDate, m_txtDateUpdated, m_txtTitle, m_txtSubTitle}) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this] { setModified(true); });
    }
    // Focus may land on the combo or on its line edit, so both are watched.
    m_cmbWrittenBy->installEventFilter(this);
    if (m_cmbWrittenBy->lineEdit())
        m_cmbWrittenBy->lineEdit()->installEventFilter(this);
    connect(m_cmbWrittenBy, &AuthorComboBox::entryChosen, this, [this] {
        // 0 means no editor is active; setActiveEditor() then records 0 and keeps the last editor
        // pointer.
        setActiveEditor(0);
        setModified(true);
    });

    connect(m_tabArticle, &QTabBar::currentChanged, this,
            [this](int index) { selectArticleTab(index + 1); });

    connect(m_btnToday, &QToolButton::clicked, this,
            [this] { m_txtDateUpdated->setText(Dates::todayShort()); });
    connect(m_chkShowMonthView, &QToolButton::clicked, this,
            [this](bool checked) { showCalendar(checked); });
    connect(m_mvwDate, &QCalendarWidget::clicked, this,
            [this](QDate date) { writeCalendarDate(date); });

    // Each slot's buttons pass their slot number to the image commands.
    for (int slot = 1; slot <= 3; ++slot) {
        connect(imagePanel(slot)->browseButton(), &QPushButton::clicked, this,
                [this, slot] { BrowseImage(slot); });
        connect(imagePanel(slot)->clearButton(), &QPushButton::clicked, this,
                [this, slot] { ClearImage(slot); });
        connect(imagePanel(slot)->webCopyButton(), &QPushButton::clicked, this,
                [this, slot] { MakeWebCopy(slot); });
    }
}

void frmMain::installCommandHandlers()
{
    // Each call registers the handlers of one group of menu commands.
    installWindowCommands();
    installEditCommands();
    installProjectCommands();
    installPageCommands();
    installPreferenceCommands();
    installExportCommands();
    installToolCommands();
    installHelpCommands();
    installTemplateCheckCommands();
    installPublishCommands();
    installPagePreviewCommands();
    installArticleListCommands();
}

void frmMain::installWindowCommands()
{
    // Ending closes the window just as its close box does.
    installHandler(MainCommand::mnuEnd, [this] { close(); });
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_client && type == QEvent::Resize)
        followClientSize();
    // A mouse press on a text box counts as well as focus, but the author box counts only on
    // focus.
    if (type == QEvent::FocusIn || type == QEvent::MouseButtonPress) {
        const bool textBox = watched == m_txtDate || watched == m_txtDateUpdated ||
                             watched == m_txtTitle || watched == m_txtSubTitle;
        const bool authorBox = type == QEvent::FocusIn &&
                               (watched == m_cmbWrittenBy || watched == m_cmbWrittenBy->lineEdit());
        if (textBox || authorBox)
            setActiveEditor(0);
    }
    // Events are only watched here and always passed on, never consumed.
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::PrepareWindow()
{
    // Selecting the current tab again applies its visibility to the editors and panels.
    selectArticleTab(m_tabArticle->currentIndex() + 1);
    setActiveEditor(0);

    m_cmbFontSize->clear();
    for (const char* entry : kFontSizeEntries)
        m_cmbFontSize->addItem(QString::fromUtf8(entry));
    m_cmbFontSize->setCurrentText(QString::fromUtf8(kFontSizeStandard));

    m_icbForeColor->clear();
    for (std::size_t i = 0; i < kForeColors.size(); ++i) {
        const ForeColorEntry& color = kForeColors.at(i);
        m_icbForeColor->addItem(colorSwatch(color.code), QString::fromUtf8(color.caption),
                                QString::fromLatin1(color.key));
        // Colour codes are kept at the same index as their combo items.
        m_strColorCode.at(i) = QString::fromLatin1(color.code);
    }
    // No colour is selected at first.
    m_icbForeColor->setCurrentIndex(-1);

    for (int slot = 1; slot <= 3; ++slot)
        imagePanel(slot)->border()->setMaxLength(3);

    m_stbMain->setPanelWidthTwips(1, geometryTwips().width() - kStatusPanelReserve);
    // Panels from 2 up are each 600 twips wide.
    for (int panel = 2; panel <= MainStatusBar::kPanelCount; ++panel)
        m_stbMain->setPanelWidthTwips(panel, 600);

    ShowSaveOptionMarks(m_vars, *this);
    // The window starts with no unsaved changes once setup is done.
    setModified(false);
}

void frmMain::setActiveEditor(int number)
{
    // Numbers outside 1–3 keep the previous editor pointer and record only the number.
    if (number >= 1 && number <= 3)
        m_objActiveEditor = editor(number);
    m_vars.lngActiveEditor = number;
}

void frmMain::setModified(bool modified)
{
    m_vars.blnModified.set(modified);
}

void frmMain::changingProject(const std::function<void()>& code)
{
    code();
    // The signal is sent even when the code did not set the flag itself, so a command that leaves
    // the project modified still reaches the recovery keeper.
    if (m_vars.blnModified)
        Q_EMIT modifiedSet();
}

void frmMain::selectArticleTab(int tab)
{
    // Numbers outside 1–6 are ignored.
    if (tab < 1 || tab > 6)
        return;
    if (m_tabArticle->currentIndex() != tab - 1) {
        // The tab strip's change signal comes back here with the same tab.
        m_tabArticle->setCurrentIndex(tab - 1);
        // The re-entered call does the work, so this one stops.
        return;
    }
    if (tab <= 3) {
        setActiveEditor(tab);
        for (int number = 1; number <= 3; ++number)
            editor(number)->setVisible(number == tab);
        editor(tab)->raise();
        for (int slot = 1; slot <= 3; ++slot)
            imagePanel(slot)->hide();
    } else {
        setActiveEditor(0);
        for (int number = 1; number <= 3; ++number)
            editor(number)->hide();
        // Tabs 4–6 show image slots 1–3; tab 5, for example, gives slot 2.
        const int shown = tab - 3;
        for (int slot = 1; slot <= 3; ++slot)
            imagePanel(slot)->setVisible(slot == shown);
        imagePanel(shown)->raise();
    }
    // The calendar stays above whichever page is shown.
    m_mvwDate->raise();
}

void frmMain::showCalendar(bool show)
{
    if (show) {
        placeCalendar();
        m_mvwDate->raise();
    }
    m_mvwDate->setVisible(show);
}

void frmMain::placeCalendar()
{
    // A month needs more room than the calendar's place gives it: it grows to
    // the size it needs and, where the window is too narrow for that, moves
    // left to stay inside it.
    const QRect place = Twips::toPixels(3180, 480, 2385, 2220);
    const QSize size = place.size().expandedTo(m_mvwDate->minimumSizeHint());
    // The left edge is clamped between 0 and the place's left. For example, a 400-pixel client
    // with a 250-pixel calendar gives min(left, 150).
    const int left = std::max(0, std::min(place.left(), m_client->width() - size.width()));
    m_mvwDate->setGeometry(QRect(QPoint(left, place.top()), size));
}

void frmMain::writeCalendarDate(const QDate& date)
{
    // The date is written at midnight in the project's date format; then the calendar closes and
    // its button is unchecked.
    m_txtDate->setText(
        Dates::formatDateTime(QDateTime(date, QTime(0, 0)), m_vars.document.strDateFormat));
    m_mvwDate->hide();
    m_chkShowMonthView->setChecked(false);
}

QStringList frmMain::previewFiles() const
{
    QStringList files;
    // Names come back in list order.
    for (int i = 0; i < m_lstPreviewFile->count(); ++i)
        files << m_lstPreviewFile->item(i)->text();
    return files;
}

void frmMain::addPreviewFile(const QString& file)
{
    m_lstPreviewFile->addItem(file);
}

// --- ArticleFields -----------------------------------------------------------

QString frmMain::text(ArticleText field) const
{
    switch (field) {
    case ArticleText::Date:
        return m_txtDate->text();
    case ArticleText::DateUpdated:
        return m_txtDateUpdated->text();
    case ArticleText::Title:
        return m_txtTitle->text();
    case ArticleText::SubTitle:
        return m_txtSubTitle->text();
    case ArticleText::WrittenBy:
        break;
    }
    // WrittenBy, and any value not listed, reads the author combo's text.
    return m_cmbWrittenBy->currentText();
}

void frmMain::setText(ArticleText field, const QString& value)
{
    switch (field) {
    case ArticleText::Date:
        m_txtDate->setText(value);
        return;
    case ArticleText::DateUpdated:
        m_txtDateUpdated->setText(value);
        return;
    case ArticleText::Title:
        m_txtTitle->setText(value);
        return;
    case ArticleText::SubTitle:
        m_txtSubTitle->setText(value);
        return;
    case ArticleText::WrittenBy:
        // The author is set as edit text, so a name not in the list still shows.
        m_cmbWrittenBy->setEditText(value);
        return;
    }
}

void frmMain::clearAuthorList()
{
    m_cmbWrittenBy->clearList();
}

void frmMain::addAuthor(const QString& name)
{
    m_cmbWrittenBy->addEntry(name);
}

QString frmMain::documentHTML(ArticlePart part) const
{
    // ArticlePart counts from 0 and editors from 1, so part 0 reads editor 1.
    return editor(int(part) + 1)->DocumentHTML();
}

DocumentReader frmMain::documentReader()
{
    return [this](ArticlePart part, std::function<void(const QString&)> done) {
        // The callback runs when the editor answers, not before this call returns.
        editor(int(part) + 1)->requestDocumentHTML(std::move(done));
    };
}

void frmMain::setDocumentHTML(ArticlePart part, const QString& html)
{
    editor(int(part) + 1)->setDocumentHTML(html);
    // Listeners hear of replaced content; the modified flag is not touched.
    Q_EMIT documentReplaced();
}

void frmMain::newDocument(ArticlePart part)
{
    editor(int(part) + 1)->NewDocument();
    Q_EMIT documentReplaced();
}

QLineEdit* frmMain::imageFieldBox(int slot, ImageField field) const
{
    ImagePanel* panel = imagePanel(slot);
    switch (field) {
    case ImageField::Src:
        return panel->src();
    case ImageField::AltText:
        return panel->altText();
    case ImageField::Border:
        return panel->border();
    case ImageField::Link:
        break;
    }
    // Link, and any value not listed, gives the link box.
    return panel->link();
}

QString frmMain::imageField(int slot, ImageField field) const
{
    return imageFieldBox(slot, field)->text();
}

void frmMain::setImageField(int slot, ImageField field, const QString& value)
{
    imageFieldBox(slot, field)->setText(value);
}

void frmMain::showPicture(int slot, const QString& file)
{
    // A picture that fails to load leaves the panel empty instead of showing the old one.
    if (!imagePanel(slot)->loadPicture(file))
        imagePanel(slot)->clearPicture();
}

void frmMain::setStatusText(const QString& text)
{
    m_stbMain->setPanelText(1, text);
}

void frmMain::processEvents()
{
    QCoreApplication::processEvents();
}

void frmMain::setWindowCaption(const QString& caption)
{
    // Qt reads "[*]" in a title as the place of the modified mark; "[*][*]"
    // shows one "[*]", so a project name shows exactly as it is.
    setWindowTitle(QString(caption).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
}

void frmMain::setSectionCaption(SectionIndex section, const QString& caption)
{
    // Date to WrittenBy go to their labels at index − 1; other sections go to tab index − Header,
    // so Header names tab 0.
    const int index = int(section);
    if (index >= int(SectionIndex::Date) && index <= int(SectionIndex::WrittenBy))
        m_fieldLabels.at(std::size_t(index - 1))->setText(caption);
    else
        m_tabArticle->setTabText(index - int(SectionIndex::Header), caption);
}

void frmMain::setWrittenByMenuCaption(const QString& caption)
{
    action(MainCommand::mnuWrittenBy)->setText(caption);
}

void frmMain::showSaveOptionMarks(bool saveDocument, bool saveHTMLFilePath)
{
    action(MainCommand::mnuSaveDocument)->setChecked(saveDocument);
    action(MainCommand::mnuSaveHTMLFilePath)->setChecked(saveHTMLFilePath);
}
