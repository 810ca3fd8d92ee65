/*
 * Edits the project's name and description in a fixed-size dialog. The constructor fills both
 * boxes from the project document. OK refuses an empty name, writes both values back and accepts.
 * Cancel rejects without touching the document.
 */
#include "frmProjectProperty.h"

#include "core/basVariables.h"
#include "platform/CommonTexts.h"
#include "platform/MessageBoxes.h"
#include "platform/Twips.h"
#include "ui/common/WindowKit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using WindowKit::place;

// The dialog's fixed size in twips, turned into pixels when the constructor sets it.
constexpr int kWidthTwips = 5355;
constexpr int kHeightTwips = 2595;

} // namespace

frmProjectProperty::frmProjectProperty(basVariables& vars, MessageBoxes& messages, QWidget* parent)
    : QDialog(parent, WindowKit::kFixedDialogFlags), m_vars(vars), m_messages(messages)
{
    setObjectName(QStringLiteral("frmProjectProperty"));
    setWindowTitle(QStringLiteral("プロジェクトのプロパティ"));
    setFixedSize(Twips::toPixels(QSize(kWidthTwips, kHeightTwips)));

    Label1 =
        place(new QLabel(QStringLiteral("プロジェクト名"), this), "Label1", 120, 120, 3855, 255);
    txtProjectName = place(new QLineEdit(this), "txtProjectName", 120, 390, 3855, 315);
    Label2 = place(new QLabel(QStringLiteral("プロジェクトの説明"), this), "Label2", 120, 840, 3855,
                   255);
    txtProjectDescription =
        place(new QPlainTextEdit(this), "txtProjectDescription", 120, 1110, 3855, 1335);
    txtProjectDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btnOK = place(new QPushButton(QStringLiteral("OK"), this), "btnOK", 4140, 390, 1095, 315);
    btnCancel =
        place(new QPushButton(CommonTexts::kCancel, this), "btnCancel", 4140, 810, 1095, 315);
    // OK is the default button, so Enter in the name box submits through btnOK_Click.
    btnOK->setDefault(true);
    Label1->setBuddy(txtProjectName);
    Label2->setBuddy(txtProjectDescription);

    connect(btnOK, &QPushButton::clicked, this, &frmProjectProperty::btnOK_Click);
    connect(btnCancel, &QPushButton::clicked, this, &frmProjectProperty::btnCancel_Click);

    txtProjectName->setText(m_vars.document.strProjectName);
    txtProjectDescription->setPlainText(m_vars.document.strProjectDescription);
}

void frmProjectProperty::btnOK_Click()
{
    // A name is required: focus returns to the name box so the user can type one, and the dialog
    // stays open. Only a wholly empty text is refused.
    if (txtProjectName->text().isEmpty()) {
        m_messages.inform(QStringLiteral("プロジェクト名を入力してください。"));
        txtProjectName->setFocus();
        return;
    }
    m_vars.document.strProjectName = txtProjectName->text();
    // The text box separates lines with LF; the project keeps CR LF.
    m_vars.document.strProjectDescription =
        txtProjectDescription->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // accept() comes after both writes, so a caller that sees Accepted finds the document already
    // updated.
    accept();
}

void frmProjectProperty::btnCancel_Click()
{
    reject();
}
