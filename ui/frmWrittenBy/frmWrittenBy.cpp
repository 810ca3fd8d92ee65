/*
 * Edits the project's author list in a dialog whose list box is the working copy. The constructor
 * loads the non-empty names from the project. Selecting an entry copies its text into the line
 * edit. Add appends that text as it is, even empty or repeated, Update overwrites the selected
 * row, and Delete removes it. OK writes every row back in list order and marks the project
 * modified.
 */
#include "frmWrittenBy.h"

#include "core/basVariables.h"
#include "platform/CommonTexts.h"
#include "platform/MessageBoxes.h"
#include "ui/common/WindowKit.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QPushButton* button(const QString& caption, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Enter in the text box must not close the dialog.
    button->setAutoDefault(false);
    return button;
}

} // namespace

frmWrittenBy::frmWrittenBy(basVariables& vars, MessageBoxes& messages, const QString& caption,
                           QWidget* parent)
    : QDialog(parent, WindowKit::kFixedDialogFlags), m_vars(vars), m_messages(messages)
{
    setObjectName(QStringLiteral("frmWrittenBy"));
    setWindowTitle(caption);

    txtWrittenBy = new QLineEdit(this);
    txtWrittenBy->setObjectName(QStringLiteral("txtWrittenBy"));
    lstWrittenBy = new QListWidget(this);
    lstWrittenBy->setObjectName(QStringLiteral("lstWrittenBy"));
    lstWrittenBy->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are stored back in exactly this order, so sorting stays off.
    lstWrittenBy->setSortingEnabled(false);
    btnAdd = button(QStringLiteral("追加"), "btnAdd", this);
    btnUpdate = button(QStringLiteral("更新"), "btnUpdate", this);
    btnDelete = button(QStringLiteral("削除"), "btnDelete", this);
    btnOK = button(QStringLiteral("OK"), "btnOK", this);
    btnCancel = button(CommonTexts::kCancel, "btnCancel", this);

    auto* editButtons = new QVBoxLayout;
    editButtons->addWidget(btnAdd);
    editButtons->addWidget(btnUpdate);
    editButtons->addWidget(btnDelete);
    editButtons->addStretch();
    auto* closeButtons = new QVBoxLayout;
    closeButtons->addWidget(btnOK);
    closeButtons->addWidget(btnCancel);
    closeButtons->addStretch();
    auto* layout = new QGridLayout(this);
    layout->addWidget(txtWrittenBy, 0, 0);
    layout->addWidget(lstWrittenBy, 1, 0);
    layout->addLayout(editButtons, 0, 1, 2, 1);
    layout->addLayout(closeButtons, 0, 2, 2, 1);
    // The dialog takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The selection signal also fires on keyboard moves and on clearing, not just on clicks.
    connect(lstWrittenBy, &QListWidget::itemSelectionChanged, this,
            &frmWrittenBy::lstWrittenBy_Click);
    connect(btnAdd, &QPushButton::clicked, this, &frmWrittenBy::btnAdd_Click);
    connect(btnUpdate, &QPushButton::clicked, this, &frmWrittenBy::btnUpdate_Click);
    connect(btnDelete, &QPushButton::clicked, this, &frmWrittenBy::btnDelete_Click);
    connect(btnOK, &QPushButton::clicked, this, &frmWrittenBy::btnOK_Click);
    connect(btnCancel, &QPushButton::clicked, this, &frmWrittenBy::btnCancel_Click);

    // The skip turns the single empty entry of an author-less project into an empty list box.
    for (const QString& name : std::as_const(m_vars.document.strWrittenByList)) {
        if (!name.isEmpty())
            lstWrittenBy->addItem(name);
    }
}

int frmWrittenBy::selectedRow() const
{
    const QList<QListWidgetItem*> selected = lstWrittenBy->selectedItems();
    // Under single selection there is at most one selected item.
    return selected.isEmpty() ? -1 : lstWrittenBy->row(selected.first());
}

void frmWrittenBy::lstWrittenBy_Click()
{
    const int row = selectedRow();
    // When the selection is cleared, the text box keeps its text.
    if (row >= 0)
        txtWrittenBy->setText(lstWrittenBy->item(row)->text());
}

void frmWrittenBy::btnAdd_Click()
{
    lstWrittenBy->addItem(txtWrittenBy->text());
}

void frmWrittenBy::btnUpdate_Click()
{
    const int row = selectedRow();
    if (row >= 0)
        lstWrittenBy->item(row)->setText(txtWrittenBy->text());
}

void frmWrittenBy::btnDelete_Click()
{
    const int row = selectedRow();
    if (row < 0) {
        m_messages.inform(QStringLiteral("項目が選択されていません。"));
        return;
    }
    // Removing the entry must not select a neighbour or overwrite the text box.
    const QSignalBlocker blocker(lstWrittenBy);
    delete lstWrittenBy->takeItem(row);
    // The cleared selection and current row mean a later Update or Delete needs a fresh pick. The
    // blocker keeps lstWrittenBy_Click from running here.
    lstWrittenBy->clearSelection();
    lstWrittenBy->setCurrentRow(-1);
}

void frmWrittenBy::btnOK_Click()
{
    QStringList names;
    // Empty texts that Add put in are kept here.
    for (int row = 0; row < lstWrittenBy->count(); ++row)
        names << lstWrittenBy->item(row)->text();
    // A project without authors holds one empty entry.
    if (names.isEmpty())
        names << QString();
    m_vars.document.strWrittenByList = names;
    // The project is marked modified on every OK, even when nothing was changed.
    m_vars.blnModified.set(true);
    accept();
}

void frmWrittenBy::btnCancel_Click()
{
    reject();
}
