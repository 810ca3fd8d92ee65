#pragma once

#include <QString>

#include <optional>

class QWidget;

// A password or passphrase the program asks the user for.
struct SecretRequest {
    QString prompt;      // what is asked: "writer@example.org のパスワード:"
    QString problem;     // why it is asked again, shown above the prompt; empty: none
    QString keepCaption; // a check box offering to keep the secret; empty: none
};

struct SecretAnswer {
    QString secret;
    bool keep = false; // the keep check box was ticked
};

// The one way the program asks for a secret. The real implementation opens a
// dialog with a hidden-text field; tests install a scripted fake.
class SecretDialogs {
public:
    virtual ~SecretDialogs() = default;
    // nullopt when the user cancelled.
    virtual std::optional<SecretAnswer> ask(const SecretRequest& request) = 0;
};

class QtSecretDialogs : public SecretDialogs {
public:
    // The dialog is centred on the parent, typically the main window.
    void setParent(QWidget* parent) { m_parent = parent; }
    std::optional<SecretAnswer> ask(const SecretRequest& request) override;

private:
    QWidget* m_parent = nullptr;
};
