/*
 * Builds a throwaway modal dialog on the stack with one address field and OK and Cancel buttons.
 * It runs the dialog and reads the field before returning.
 */
#include "LinkDialog.h"
#include "platform/CommonTexts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

std::optional<QString> askForLinkAddress(QWidget* parent, const QString& proposed)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("ハイパーリンク"));

    auto* label = new QLabel(QStringLiteral("アドレス(&A):"), &dialog);
    auto* address = new QLineEdit(proposed, &dialog);
    address->setObjectName(QStringLiteral("txtLinkAddress"));
    address->setMinimumWidth(320);
    // The proposal is preselected so that typing replaces it at once.
    address->selectAll();
    label->setBuddy(address);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    auto* cancel = new QPushButton(CommonTexts::kCancel, &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(address);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(row);
    layout->addLayout(buttons);

    // Cancel, Escape or closing the window all reject the dialog.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The widgets are children of the stack dialog and are destroyed with it, so the text is read
    // here; it is returned untrimmed.
    return address->text();
}
