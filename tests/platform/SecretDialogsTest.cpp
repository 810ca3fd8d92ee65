/*
 * Drives the Qt secret prompt through its modal dialog and checks what the dialog shows and what
 * ask returns. askAndAct runs ask inside whileModal and hands the dialog to a test action, which
 * finds widgets by object name, types into the field and closes the dialog with a key. The first
 * test runs the exchange twice, so the keep box is returned both unticked and ticked. The second
 * shows that the keep box and problem label are absent when the request leaves their text unset,
 * and that Escape gives no answer.
 */
#include "platform/SecretDialogs.h"

#include "ModalDialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

std::optional<SecretAnswer> askAndAct(const SecretRequest& request,
                                      const std::function<void(QDialog&)>& act)
{
    // A new QtSecretDialogs per call, so no state from one exchange reaches the next loop pass or
    // test.
    QtSecretDialogs dialogs;
    return whileModal<QDialog>([&] { return dialogs.ask(request); }, act);
}

TEST(QtSecretDialogs, TheTypedSecretIsHiddenAndReturnedWithTheKeepBox)
{
    SecretRequest request;
    request.prompt = QStringLiteral("鍵のパスフレーズ:");
    request.problem = QStringLiteral("パスフレーズが違います。");
    request.keepCaption = QStringLiteral("保存する");
    for (const bool tick : {false, true}) {
        const std::optional<SecretAnswer> answer = askAndAct(request, [tick](QDialog& dialog) {
            auto* secret = dialog.findChild<QLineEdit*>(QStringLiteral("txtSecret"));
            auto* keep = dialog.findChild<QCheckBox*>(QStringLiteral("chkKeep"));
            auto* problem = dialog.findChild<QLabel*>(QStringLiteral("lblProblem"));
            ASSERT_TRUE(secret && keep && problem);
            EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
            EXPECT_EQ(keep->text(), QStringLiteral("保存する"));
            EXPECT_FALSE(keep->isChecked());
            EXPECT_EQ(problem->text(), QStringLiteral("パスフレーズが違います。"));
            // insert and typed keys together must form one secret, and the expected value keeps
            // its leading and trailing spaces, so nothing may trim it.
            secret->insert(QStringLiteral("合言葉"));
            QTest::keyClicks(secret, QStringLiteral(" with spaces "));
            keep->setChecked(tick);
            // Return in the field has to accept the dialog; the box is set just before, so the
            // returned keep flag reflects the last state.
            QTest::keyClick(secret, Qt::Key_Return);
        });
        ASSERT_TRUE(answer) << tick;
        EXPECT_EQ(answer->secret, QStringLiteral("合言葉 with spaces "));
        EXPECT_EQ(answer->keep, tick);
    }
}

TEST(QtSecretDialogs, NoKeepBoxUnlessOfferedAndEscapeCancels)
{
    SecretRequest request;
    request.prompt = QStringLiteral("writer@example.org のパスワード:");
    const std::optional<SecretAnswer> answer = askAndAct(request, [](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QCheckBox*>(), nullptr);
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblProblem")), nullptr);
        QTest::keyClicks(dialog.findChild<QLineEdit*>(), QStringLiteral("typed"));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(answer);
}

} // namespace
