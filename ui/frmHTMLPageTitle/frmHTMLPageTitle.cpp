/*
 * Edits the page title rule held in the shared project document. The option buttons write
 * lngHTMLPageTitleMode at once and call SetTitleModeControls(), which checks the matching option
 * and enables only that mode's boxes. OK then stores either the composed title, made from the
 * prefix, the current article title and the suffix, or the fixed page name, and sets the modified
 * flag. The article title comes from the ArticleView passed to the constructor and is only read.
 */
#include "frmHTMLPageTitle.h"

#include "core/ArticleView.h"
#include "core/basVariables.h"
#include "platform/CommonTexts.h"
#include "platform/Twips.h"
#include "ui/common/WindowKit.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using WindowKit::named;

// The mode in which the page title is built from the article title.
constexpr qint32 kModeUseTitle = 1;
// The mode the dialog sets for a fixed page name.
constexpr qint32 kModeSpecificName = 0;

// An enabled box shows the window background, a disabled one the button face.
void setBoxEnabled(QLineEdit* box, bool enabled)
{
    // The application palette supplies the reference colours, so a box's own palette changes
    // cannot carry the background colour over to the other state.
    const QPalette system = QApplication::palette();
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, system.color(enabled ? QPalette::Base : QPalette::Button));
    box->setPalette(palette);
    box->setEnabled(enabled);
}

} // namespace

frmHTMLPageTitle::frmHTMLPageTitle(basVariables& vars, const ArticleView& fields, QWidget* parent)
    : QDialog(parent, WindowKit::kFixedDialogFlags), m_vars(vars), m_fields(fields)
{
    setObjectName(QStringLiteral("frmHTMLPageTitle"));
    setWindowTitle(QStringLiteral("HTMLページタイトルの設定"));

    optUseTitle =
        named(new QRadioButton(QStringLiteral("タイトルを使用する"), this), "optUseTitle");
    txtPrefix = named(new QLineEdit(this), "txtPrefix");
    lblSecTitle = named(new QLabel(QStringLiteral("タイトル"), this), "lblSecTitle");
    txtSuffix = named(new QLineEdit(this), "txtSuffix");
    optUseSpecificName =
        named(new QRadioButton(QStringLiteral("ページ名を指定する"), this), "optUseSpecificName");
    txtSpecificName = named(new QLineEdit(this), "txtSpecificName");
    btnOK = named(new QPushButton(QStringLiteral("OK"), this), "btnOK");
    btnCancel = named(new QPushButton(CommonTexts::kCancel, this), "btnCancel");
    btnOK->setDefault(true);
    // This first check is replaced by SetTitleModeControls() at the end of the constructor.
    optUseTitle->setChecked(true);
    // A long article title is cut off rather than widening the dialog.
    lblSecTitle->setMinimumWidth(Twips::toPixels(1200));
    lblSecTitle->setMaximumWidth(Twips::toPixels(3000));

    auto* rows = new QGridLayout;
    // The first row reads as the composed title: prefix, article title, suffix.
    rows->addWidget(optUseTitle, 0, 0);
    rows->addWidget(txtPrefix, 0, 1);
    rows->addWidget(lblSecTitle, 0, 2, Qt::AlignCenter);
    rows->addWidget(txtSuffix, 0, 3);
    rows->addWidget(optUseSpecificName, 1, 0);
    rows->addWidget(txtSpecificName, 1, 1, 1, 3);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(rows, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(optUseTitle, &QRadioButton::clicked, this, &frmHTMLPageTitle::optUseTitle_Click);
    connect(optUseSpecificName, &QRadioButton::clicked, this,
            &frmHTMLPageTitle::optUseSpecificName_Click);
    connect(btnOK, &QPushButton::clicked, this, &frmHTMLPageTitle::btnOK_Click);
    connect(btnCancel, &QPushButton::clicked, this, &frmHTMLPageTitle::btnCancel_Click);

    const ProjectDocument& document = m_vars.document;
    // Replaces the placeholder caption with the project's own section title name.
    optUseTitle->setText(document.strSecTitle + QStringLiteral("を使用する"));
    lblSecTitle->setText(m_fields.text(ArticleText::Title));
    // Only the current mode's boxes are filled. In title mode the page name box starts empty; in
    // any other mode value the prefix and suffix boxes start empty.
    if (document.lngHTMLPageTitleMode == kModeUseTitle) {
        txtPrefix->setText(document.strTitlePrefix);
        txtSuffix->setText(document.strTitleSuffix);
    } else {
        txtSpecificName->setText(document.strHTMLPageTitle);
    }
    SetTitleModeControls();
}

void frmHTMLPageTitle::SetTitleModeControls()
{
    // Any mode other than kModeUseTitle is shown as the fixed-name mode. The two option buttons
    // share a parent, so checking one unchecks the other.
    const bool useTitle = m_vars.document.lngHTMLPageTitleMode == kModeUseTitle;
    (useTitle ? optUseTitle : optUseSpecificName)->setChecked(true);
    setBoxEnabled(txtPrefix, useTitle);
    setBoxEnabled(txtSuffix, useTitle);
    setBoxEnabled(txtSpecificName, !useTitle);
}

void frmHTMLPageTitle::optUseTitle_Click()
{
    m_vars.document.lngHTMLPageTitleMode = kModeUseTitle;
    SetTitleModeControls();
}

void frmHTMLPageTitle::optUseSpecificName_Click()
{
    m_vars.document.lngHTMLPageTitleMode = kModeSpecificName;
    SetTitleModeControls();
}

void frmHTMLPageTitle::btnOK_Click()
{
    ProjectDocument& document = m_vars.document;
    // In title mode, a prefix of "[", an article title of "Notice" and a suffix of "]" store
    // "[Notice]". The prefix and suffix are also kept so that the next opening can refill the
    // boxes. In name mode they keep their earlier values.
    if (document.lngHTMLPageTitleMode == kModeUseTitle) {
        document.strHTMLPageTitle =
            txtPrefix->text() + m_fields.text(ArticleText::Title) + txtSuffix->text();
        document.strTitlePrefix = txtPrefix->text();
        document.strTitleSuffix = txtSuffix->text();
    } else {
        document.strHTMLPageTitle = txtSpecificName->text();
    }
    // The project is marked modified on every OK, even when no text changed.
    m_vars.blnModified.set(true);
    accept();
}

void frmHTMLPageTitle::btnCancel_Click()
{
    reject();
}
