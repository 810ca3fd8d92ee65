/*
 * Tests that QtMessageBoxes shows a real QMessageBox and turns what the user does into a
 * MessageAnswer. A Yes/No question stays open under Escape and the close box and is answered only
 * by its buttons. A box with Cancel, or a plain OK notice, answers Escape or closing with Cancel
 * or OK. Qt's Japanese translations are installed for the run so the button texts can be checked.
 */
#include "platform/MessageBoxes.h"

#include "ModalDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTest>
#include <QTranslator>

#include <functional>

namespace {

// The Japanese button texts, as the program loads them at start.
class JapaneseButtons {
public:
    JapaneseButtons()
    {
        // Loads Qt's own "qtbase" translation for Japanese from Qt's translations folder; it is
        // installed only when the file is found.
        if (m_translator.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"),
                              QStringLiteral("_"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&m_translator);
    }
    // Removing the translator restores the default button texts for the tests that follow.
    ~JapaneseButtons() { QCoreApplication::removeTranslator(&m_translator); }

private:
    QTranslator m_translator;
};

// Shows a real message box and hands it to `act`, which plays the user.
template <typename Act> MessageAnswer showAndAct(MessageButtons buttons, Act act)
{
    QtMessageBoxes boxes;
    return whileModal<QMessageBox>(
        [&] {
            return boxes.show(QStringLiteral("保存しますか？"), MessageIcon::Question, buttons);
        },
        act);
}

// Escape, then the close box; true when the box is still open after both.
bool survivesEscapeAndClose(QMessageBox& box)
{
    // processEvents lets the key press, and later the close request, be handled before visibility
    // is checked.
    QTest::keyClick(&box, Qt::Key_Escape);
    QCoreApplication::processEvents();
    if (!box.isVisible())
        return false;
    box.close();
    QCoreApplication::processEvents();
    return box.isVisible();
}

TEST(QtMessageBoxes, AYesNoQuestionIsAnsweredOnlyByItsButtons)
{
    JapaneseButtons japanese;
    struct Case {
        QMessageBox::StandardButton click;
        const char* text;
        MessageAnswer answer;
    };
    for (const Case& c : {Case{QMessageBox::Yes, "はい", MessageAnswer::Yes},
                          Case{QMessageBox::No, "いいえ", MessageAnswer::No}}) {
        // Both the Yes and the No button are tried on a fresh box, after Escape and close have
        // been checked to leave it open.
        const MessageAnswer answer = showAndAct(MessageButtons::YesNo, [&](QMessageBox& box) {
            ASSERT_TRUE(survivesEscapeAndClose(box)) << c.text;
            QAbstractButton* button = box.button(c.click);
            ASSERT_NE(button, nullptr);
            // contains() rather than equality, so extra marks around the translated word still
            // match.
            EXPECT_TRUE(button->text().contains(QString::fromUtf8(c.text)))
                << button->text().toStdString();
            QTest::mouseClick(button, Qt::LeftButton);
        });
        EXPECT_EQ(answer, c.answer) << c.text;
    }
}

TEST(QtMessageBoxes, EscapeAndTheCloseBoxStillCancelWhereThereIsCancel)
{
    struct Case {
        const char* name;
        MessageButtons buttons;
        std::function<void(QMessageBox&)> act;
        MessageAnswer answer;
    };
    const auto escape = [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); };
    const auto close = [](QMessageBox& box) { box.close(); };
    // With Cancel present, Escape and the close box give Cancel; a box with only OK gives OK.
    const Case cases[] = {
        {"escape_cancels", MessageButtons::YesNoCancel, escape, MessageAnswer::Cancel},
        {"close_box_cancels", MessageButtons::YesNoCancel, close, MessageAnswer::Cancel},
        {"escape_on_a_notice", MessageButtons::OK, escape, MessageAnswer::OK},
        {"close_box_on_a_notice", MessageButtons::OK, close, MessageAnswer::OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(showAndAct(c.buttons, c.act), c.answer) << c.name;
}

} // namespace
