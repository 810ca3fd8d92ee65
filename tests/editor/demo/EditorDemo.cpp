// Try the rich-text editor by hand: type, format, link, find, undo, copy, and
// look at the serialised document and the clipboard's plain text.
#include "platform/editor/RichTextEditor.h"
#include "platform/editor/WebEngineStartup.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A toolbar caption paired with the command number passed to ExecCommand when its button is
// pressed.
struct Command {
    const char* caption;
    int number;
};

// Each entry becomes one toolbar button, in this order; these commands are sent with an empty
// QVariant as their argument.
constexpr Command kCommands[] = {
    {"太字", DECMD_BOLD},
    {"斜体", DECMD_ITALIC},
    {"下線", DECMD_UNDERLINE},
    {"左揃え", DECMD_JUSTIFYLEFT},
    {"中央揃え", DECMD_JUSTIFYCENTER},
    {"右揃え", DECMD_JUSTIFYRIGHT},
    {"リンク挿入", DECMD_HYPERLINK},
    {"リンク解除", DECMD_UNLINK},
    {"検索", DECMD_FINDTEXT},
    {"アンドゥ", DECMD_UNDO},
    {"リドゥ", DECMD_REDO},
    {"切り取り", DECMD_CUT},
    {"コピー", DECMD_COPY},
    {"貼り付け", DECMD_PASTE},
    {"すべて選択", DECMD_SELECTALL},
    {"フォント情報のクリア", DECMD_REMOVEFORMAT},
};

// The colours of the main window's colour list, black first.
constexpr const char* kColours[] = {
    "000000",  "#808080", "#C0C0C0", "#FFFFFF", "#800000", "#FF0000", "#808000", "#FFFF00",
    "#008000", "#00FF00", "#008080", "#00FFFF", "#000080", "#0000FF", "#800080", "#FF00FF"};

// Sends one command to the editor. An EditorTimeout is caught and its message shown in the status
// bar, so a slow editor leaves the demo running; other exceptions are not caught here.
void run(RichTextEditor& editor, QStatusBar& status, int command,
         const QVariant& argument = QVariant())
{
    try {
        editor.ExecCommand(command, argument);
    } catch (const EditorTimeout& error) {
        status.showMessage(QString::fromUtf8(error.what()));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The application object is made first, because Qt widgets cannot be created before it exists.
    WebEngineApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Folvane editor demo"));
    auto* layout = new QVBoxLayout(&window);
    auto* commands = new QToolBar(&window);
    auto* formats = new QToolBar(&window);
    auto* splitter = new QSplitter(Qt::Vertical, &window);
    auto* editor = new RichTextEditor(splitter);
    auto* source = new QPlainTextEdit(splitter);
    auto* status = new QStatusBar(&window);
    // The editor is above the source pane; factors 3 and 2 give the editor three fifths of the
    // splitter's spare height.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(commands);
    layout->addWidget(formats);
    layout->addWidget(splitter);
    layout->addWidget(status);

    for (const Command& command : kCommands) {
        // The number is copied into the lambda, so each button keeps its own command after the
        // loop ends.
        const int number = command.number;
        commands->addAction(QString::fromUtf8(command.caption),
                            [editor, status, number] { run(*editor, *status, number); });
    }

    auto* size = new QComboBox(&window);
    size->addItems({QStringLiteral("-3"), QStringLiteral("-2"), QStringLiteral("-1"),
                    QStringLiteral("標準"), QStringLiteral("+1"), QStringLiteral("+2"),
                    QStringLiteral("+3")});
    // The index itself is sent as the size, so the seven entries -3 to +3 send 0 to 6, and the
    // preselected 標準 sends 3.
    size->setCurrentIndex(3);
    QObject::connect(size, &QComboBox::activated, &window, [editor, status](int index) {
        run(*editor, *status, DECMD_SETFONTSIZE, QVariant::fromValue<qint16>(qint16(index)));
    });
    auto* colour = new QComboBox(&window);
    for (const char* code : kColours)
        colour->addItem(QString::fromLatin1(code));
    // The item's text is sent as the argument, so each string of kColours reaches the editor
    // exactly as written.
    QObject::connect(colour, &QComboBox::activated, &window, [editor, status, colour](int index) {
        run(*editor, *status, DECMD_SETFORECOLOR, colour->itemText(index));
    });
    formats->addWidget(new QLabel(QStringLiteral("サイズ "), &window));
    formats->addWidget(size);
    formats->addWidget(new QLabel(QStringLiteral(" 色 "), &window));
    formats->addWidget(colour);
    formats->addSeparator();
    // These actions call editor methods directly instead of going through run, so each catches
    // EditorTimeout itself.
    formats->addAction(QStringLiteral("新規文書"), [editor, status] {
        try {
            editor->NewDocument();
        } catch (const EditorTimeout& error) {
            status->showMessage(QString::fromUtf8(error.what()));
        }
    });
    formats->addAction(QStringLiteral("HTMLを表示 ↓"), [editor, source, status] {
        try {
            source->setPlainText(editor->DocumentHTML());
        } catch (const EditorTimeout& error) {
            status->showMessage(QString::fromUtf8(error.what()));
        }
    });
    formats->addAction(QStringLiteral("HTMLを設定 ↑"), [editor, source, status] {
        try {
            editor->setDocumentHTML(source->toPlainText());
        } catch (const EditorTimeout& error) {
            status->showMessage(QString::fromUtf8(error.what()));
        }
    });
    // Puts the clipboard's plain text in the source pane so it can be compared with what the
    // editor copied.
    formats->addAction(QStringLiteral("クリップボードのテキスト ↓"),
                       [source] { source->setPlainText(QGuiApplication::clipboard()->text()); });

    // changes lives on main's stack and is captured by reference; this holds because app.exec()
    // returns before main does.
    int changes = 0;
    QObject::connect(editor, &RichTextEditor::userChanged, &window, [status, &changes] {
        status->showMessage(QStringLiteral("userChanged %1").arg(++changes), 2000);
    });
    QObject::connect(editor, &RichTextEditor::focusReceived, &window,
                     [status] { status->showMessage(QStringLiteral("focusReceived"), 2000); });

    window.resize(900, 700);
    window.show();
    // Loaded after show(); it gives bold, italic and a link to try the formatting and link
    // commands on.
    editor->setDocumentHTML(
        QStringLiteral("<p>ここに入力してください。<b>太字</b>、<i>斜体</i>、"
                       "<a href=\"http://example.com/\">リンク</a>。</p><p>二つ目の段落。</p>"));
    return app.exec();
}
