/*
 * Edits the section names and the date option of the project document. The constructor builds one
 * text box per entry of kAllSections, reached through box(), and fills the boxes from the
 * document. Default puts the default names in the boxes and ticks the option without saving
 * anything. Only OK writes the boxes back, updates the authors-list menu caption and marks the
 * project modified.
 */
#include "frmSectionName.h"

#include "core/ArticleFields.h"
#include "core/ProjectRoutines.h"
#include "platform/CommonTexts.h"
#include "ui/common/WindowKit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The text boxes' names, in section order.
constexpr std::array<const char*, kAllSections.size()> kBoxNames = {
    "txtDate", "txtDateUpdated", "txtTitle",  "txtSubTitle", "txtWrittenBy", "txtHeader",
    "txtBody", "txtFooter",      "txtImage1", "txtImage2",   "txtImage3",
};

// Sections are numbered from 1 and boxes from 0, so the first section uses m_boxes[0]. A section
// outside the array makes at() in box() throw std::out_of_range.
std::size_t boxIndex(SectionIndex section)
{
    return std::size_t(section) - 1;
}

} // namespace

frmSectionName::frmSectionName(basVariables& vars, ArticleFields& fields, QWidget* parent)
    : QDialog(parent, WindowKit::kFixedDialogFlags), m_vars(vars), m_fields(fields)
{
    setObjectName(QStringLiteral("frmSectionName"));
    setWindowTitle(QStringLiteral("セクション名の設定"));

    lblHeading = new QLabel(QStringLiteral("セクション名"), this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(lblHeading);
    // Boxes are created in array order, which is also their order on screen and the order of
    // kBoxNames.
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i] = new QLineEdit(this);
        m_boxes[i]->setObjectName(QLatin1String(kBoxNames[i]));
        boxes->addWidget(m_boxes[i]);
    }
    chkDefaultByDate = new QCheckBox(QStringLiteral("日付代入"), this);
    chkDefaultByDate->setObjectName(QStringLiteral("chkDefaultByDate"));
    boxes->addWidget(chkDefaultByDate);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(CommonTexts::kCancel, this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnDefault = new QPushButton(QStringLiteral("<< 初期値に戻す"), this);
    btnDefault->setObjectName(QStringLiteral("btnDefault"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    buttons->addWidget(btnDefault);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(boxes, 1);
    layout->addLayout(buttons);
    // The layout fixes the window at its size hint, so the dialog cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOK, &QPushButton::clicked, this, &frmSectionName::btnOK_Click);
    connect(btnCancel, &QPushButton::clicked, this, &frmSectionName::btnCancel_Click);
    connect(btnDefault, &QPushButton::clicked, this, &frmSectionName::btnDefault_Click);

    for (SectionIndex section : kAllSections)
        box(section)->setText(m_vars.document.sectionName(section));
    // Only the stored value 1 ticks the box; any other value shows it unticked.
    chkDefaultByDate->setChecked(m_vars.document.intDefaultByDate == 1);
}

QLineEdit* frmSectionName::box(SectionIndex section) const
{
    return m_boxes.at(boxIndex(section));
}

void frmSectionName::btnDefault_Click()
{
    for (SectionIndex section : kAllSections)
        box(section)->setText(defaultSectionName(section));
    // Nothing reaches the document until OK, so Cancel after Default keeps the old names.
    chkDefaultByDate->setChecked(true);
}

void frmSectionName::btnOK_Click()
{
    // Names are free text: empty and repeated names are taken as they are.
    ProjectDocument& document = m_vars.document;
    for (SectionIndex section : kAllSections)
        document.sectionName(section) = box(section)->text();
    document.intDefaultByDate = chkDefaultByDate->isChecked() ? 1 : 0;
    // The caption is computed from the document after the new names are stored, so it reflects
    // them.
    m_fields.setWrittenByMenuCaption(WrittenByMenuCaption(document));
    m_vars.blnModified.set(true);
    accept();
}

void frmSectionName::btnCancel_Click()
{
    reject();
}
