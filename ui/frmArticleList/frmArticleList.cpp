/*
 * Builds the modal dialog that gathers the article list settings: template and output paths, the
 * article count, a feed switch with its file and site address, and a list of extra project
 * sources. The constructor fills every control from the given choices and wires the Browse buttons
 * to browse(), which asks the shared file dialogs and writes the chosen path back into its box.
 * updateButtons() runs after each relevant edit and enables the feed controls and OK to match.
 * After exec(), choices() reads the controls back into a fresh ArticleListChoices.
 */
#include "frmArticleList.h"

#include "platform/FileDialogs.h"
#include "ui/common/WindowKit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using WindowKit::named;

namespace {

const QString kCaption = QStringLiteral("新着一覧の作成");
const QString kBrowse = QStringLiteral("参照...");
const QString kHtmlFilter = QStringLiteral("HTMLファイル(*.htm, *.html)|*.htm;*.html|") +
                            QStringLiteral("すべてのファイル(*.*)|*.*");
const QString kFeedFilter =
    QStringLiteral("Atom フィード(*.xml, *.atom)|*.xml;*.atom|すべてのファイル(*.*)|*.*");
const QString kProjectFilter =
    QStringLiteral("プロジェクトファイル(*.fvp)|*.fvp|すべてのファイル(*.*)|*.*");
constexpr int kMaximumCount = 9999;

} // namespace

frmArticleList::frmArticleList(FileDialogs& dialogs, const ArticleListChoices& choices,
                               QWidget* parent)
    : QDialog(parent, WindowKit::kFixedDialogFlags), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmArticleList"));
    setWindowTitle(kCaption);

    // Creates a line edit holding `text`, stores it through `box` into the member, and pairs it
    // with a Browse button; the box takes the row's stretch. Returns the unparented row layout and
    // the button so the caller can add the row to the form, connect the button and, for the source
    // row, append more widgets.
    const auto pathRow = [this](QLineEdit*& box, const char* boxName, const char* buttonName,
                                const QString& text) {
        box = named(new QLineEdit(text, this), boxName);
        auto* button = named(new QPushButton(kBrowse, this), buttonName);
        auto* row = new QHBoxLayout;
        row->addWidget(box, 1);
        row->addWidget(button);
        return std::make_pair(row, button);
    };

    auto* form = new QFormLayout;
    const auto [templateRow, cmdListTemplate] =
        pathRow(m_txtListTemplate, "txtListTemplate", "cmdListTemplate", choices.listTemplate);
    form->addRow(QStringLiteral("一覧テンプレート(&T):"), templateRow);
    const auto [listRow, cmdListFile] =
        pathRow(m_txtListFile, "txtListFile", "cmdListFile", choices.listFile);
    form->addRow(QStringLiteral("作成するファイル(&O):"), listRow);
    m_spnCount = named(new QSpinBox(this), "spnCount");
    m_spnCount->setRange(1, kMaximumCount);
    // A stored count outside the spin box range is clamped: 0 shows as 1 and 20000 as 9999.
    m_spnCount->setValue(qBound(1, choices.count, kMaximumCount));
    form->addRow(QStringLiteral("記事の数(&N):"), m_spnCount);
    m_chkFeed =
        named(new QCheckBox(QStringLiteral("Atom フィードも作成する(&F)"), this), "chkFeed");
    m_chkFeed->setChecked(choices.feed);
    form->addRow(m_chkFeed);
    const auto [feedRow, cmdFeedFile] =
        pathRow(m_txtFeedFile, "txtFeedFile", "cmdFeedFile", choices.feedFile);
    // Only the feed Browse button is kept as a member, because updateButtons() enables and
    // disables it; the other Browse buttons are needed only for their connections below.
    m_cmdFeedFile = cmdFeedFile;
    form->addRow(QStringLiteral("フィードのファイル(&E):"), feedRow);
    m_txtSiteUrl = named(new QLineEdit(choices.siteUrl, this), "txtSiteUrl");
    m_txtSiteUrl->setPlaceholderText(QStringLiteral("https://example.jp/news/"));
    form->addRow(QStringLiteral("一覧のフォルダーのアドレス(&U):"), m_txtSiteUrl);

    // The projects listed besides the pages made: files, or folders searched
    // for project files.
    const auto [sourceRow, cmdSource] = pathRow(m_txtSource, "txtSource", "cmdSource", QString());
    // The Add button goes on the end of the source path row, so that row reads box, Browse, Add.
    auto* cmdAddSource = named(new QPushButton(QStringLiteral("追加(&A)"), this), "cmdAddSource");
    sourceRow->addWidget(cmdAddSource);
    m_lstSources = named(new QListWidget(this), "lstSources");
    // Saved sources are listed as given; addSource() checks for duplicates only among entries
    // added here.
    m_lstSources->addItems(choices.sources);
    m_cmdRemoveSource = named(new QPushButton(QStringLiteral("削除(&R)"), this), "cmdRemoveSource");
    auto* sources = new QVBoxLayout;
    sources->addLayout(sourceRow);
    sources->addWidget(m_lstSources);
    sources->addWidget(m_cmdRemoveSource, 0, Qt::AlignRight);
    form->addRow(QStringLiteral("プロジェクトまたはフォルダー(&P):"), sources);
    form->addRow(new QLabel(QStringLiteral("作成したページの記録にある記事と、ここに加えた"
                                           "プロジェクトの記事を、新しい順に載せます。"),
                            this));

    auto* buttons = new QDialogButtonBox(this);
    m_cmdOK =
        named(buttons->addButton(QStringLiteral("作成"), QDialogButtonBox::AcceptRole), "cmdOK");
    named(buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole),
          "cmdCancel");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Sets the width to 640 pixels and takes the height from the layout's size hint.
    resize(640, sizeHint().height());

    connect(cmdListTemplate, &QPushButton::clicked, this,
            [this] { browse(m_txtListTemplate, "cdlListTemplate", false, kHtmlFilter); });
    connect(cmdListFile, &QPushButton::clicked, this,
            [this] { browse(m_txtListFile, "cdlListFile", true, kHtmlFilter); });
    connect(m_cmdFeedFile, &QPushButton::clicked, this,
            [this] { browse(m_txtFeedFile, "cdlFeedFile", true, kFeedFilter); });
    connect(cmdSource, &QPushButton::clicked, this,
            [this] { browse(m_txtSource, "cdlListProject", false, kProjectFilter); });
    connect(cmdAddSource, &QPushButton::clicked, this, &frmArticleList::addSource);
    // Return in the source box adds its text, just as the Add button does.
    connect(m_txtSource, &QLineEdit::returnPressed, this, &frmArticleList::addSource);
    connect(m_cmdRemoveSource, &QPushButton::clicked, this, [this] {
        // Deleting the current item removes it from the list; with no current item this deletes a
        // null pointer and does nothing. Afterwards, Remove may have no item left to act on, so
        // the buttons are refreshed.
        delete m_lstSources->currentItem();
        updateButtons();
    });
    connect(m_lstSources, &QListWidget::currentRowChanged, this, &frmArticleList::updateButtons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The source box is left out because its text does not affect OK.
    for (QLineEdit* box : {m_txtListTemplate, m_txtListFile, m_txtFeedFile, m_txtSiteUrl})
        connect(box, &QLineEdit::textChanged, this, &frmArticleList::updateButtons);
    connect(m_chkFeed, &QCheckBox::toggled, this, &frmArticleList::updateButtons);
    // Connections do not fire for the initial values, so the first state is applied here.
    updateButtons();
}

// Sources come back in list order. The feed file and address are returned even when the feed box
// is unchecked, because disabling a box keeps its text.
ArticleListChoices frmArticleList::choices() const
{
    ArticleListChoices chosen;
    chosen.listTemplate = m_txtListTemplate->text();
    chosen.listFile = m_txtListFile->text();
    chosen.count = m_spnCount->value();
    chosen.feed = m_chkFeed->isChecked();
    chosen.feedFile = m_txtFeedFile->text();
    chosen.siteUrl = m_txtSiteUrl->text();
    for (int row = 0; row < m_lstSources->count(); ++row)
        chosen.sources << m_lstSources->item(row)->text();
    return chosen;
}

// Opens the file dialog named `dialog`, as Save or Open, starting from the box's current path. A
// cancelled dialog (an empty optional) or an empty name leaves the box unchanged.
void frmArticleList::browse(QLineEdit* box, const char* dialog, bool save, const QString& filter)
{
    FileDialogRequest request;
    request.dialog = QLatin1String(dialog);
    request.kind = save ? FileDialogKind::Save : FileDialogKind::Open;
    request.flags = save ? FileDialogFlags::Save : FileDialogFlags::Open;
    request.fileName = box->text();
    request.filter = filter;
    const std::optional<QString> chosen = m_dialogs.show(request);
    if (chosen && !chosen->isEmpty())
        box->setText(*chosen);
}

void frmArticleList::addSource()
{
    // Text consisting only of spaces is rejected, but accepted text is added untrimmed. An exact
    // duplicate is not listed again, yet the box is still cleared.
    const QString source = m_txtSource->text();
    if (source.trimmed().isEmpty())
        return;
    if (m_lstSources->findItems(source, Qt::MatchExactly).isEmpty())
        m_lstSources->addItem(source);
    m_txtSource->clear();
    updateButtons();
}

void frmArticleList::updateButtons()
{
    const bool feed = m_chkFeed->isChecked();
    m_txtFeedFile->setEnabled(feed);
    m_cmdFeedFile->setEnabled(feed);
    m_txtSiteUrl->setEnabled(feed);
    m_cmdRemoveSource->setEnabled(m_lstSources->currentItem() != nullptr);
    // OK needs the template and the output file. When the feed is checked it also needs the feed
    // file and the address; for example, if the address is empty, OK stays disabled. Text made
    // only of spaces counts as filled.
    m_cmdOK->setEnabled(
        !m_txtListTemplate->text().isEmpty() && !m_txtListFile->text().isEmpty() &&
        (!feed || (!m_txtFeedFile->text().isEmpty() && !m_txtSiteUrl->text().isEmpty())));
}
