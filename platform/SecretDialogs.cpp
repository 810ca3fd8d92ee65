/*
 * Builds and runs a modal dialog that asks for a secret. It shows an optional problem label, the
 * prompt, a hidden-text field and an optional keep check box. The answer is read from the widgets
 * after exec() returns, while the stack-held dialog that owns them still exists.
 */
#include "SecretDialogs.h"

#include "MessageBoxes.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

std::optional<SecretAnswer> QtSecretDialogs::ask(const SecretRequest& request)
{
    // m_parent stays null until setParent() is called. Every widget below is given &dialog as
    // parent, so all of them are deleted with the dialog when ask() returns.
    QDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("dlgSecret"));
    dialog.setWindowTitle(kProgramTitle);
    auto* layout = new QVBoxLayout(&dialog);
    if (!request.problem.isEmpty()) {
        auto* problem = new QLabel(request.problem, &dialog);
        problem->setObjectName(QStringLiteral("lblProblem"));
        problem->setWordWrap(true);
        layout->addWidget(problem);
    }
    auto* prompt = new QLabel(request.prompt, &dialog);
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    auto* secret = new QLineEdit(&dialog);
    secret->setObjectName(QStringLiteral("txtSecret"));
    secret->setEchoMode(QLineEdit::Password);
    secret->setMinimumWidth(420);
    // A mnemonic in the prompt text moves focus to the field.
    prompt->setBuddy(secret);
    layout->addWidget(secret);
    QCheckBox* keep = nullptr;
    if (!request.keepCaption.isEmpty()) {
        keep = new QCheckBox(request.keepCaption, &dialog);
        keep->setObjectName(QStringLiteral("chkKeep"));
        layout->addWidget(keep);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    secret->setFocus();

    // Cancel, Escape and closing the window all end in reject, so any way out but OK gives
    // nullopt.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // With no keep caption, keep is null and the answer's keep is false.
    return SecretAnswer{secret->text(), keep && keep->isChecked()};
}
