// The editing commands of the main window: the formatting toolbar, the
// font-size and colour lists, the Edit menu with its HTML editor submenu and
// the HTML source editor.
//
// They find their editor in one of three ways: the formatting toolbar and the
// font-size list act on the referenced editor (objActiveEditor) whatever
// lngActiveEditor says; the colour list acts on the editor numbered
// lngActiveEditor and does nothing without one; undo, redo, find, clearing
// font information and the source editor ask the user to activate an editor
// first.
#include "frmMain.h"

#include "core/AppServices.h"
#include "core/basVariables.h"
#include "page/basTransformHTML.h"
#include "platform/Dates.h"
#include "platform/MessageBoxes.h"
#include "platform/editor/RichTextEditor.h"
#include "ui/frmSourceEditor/frmSourceEditor.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>

#include <utility>

namespace {

const QString kActivateEditorMessage = QStringLiteral("HTMLエディタをアクティブにしてください。");
const QString kClearDocumentQuestion = QStringLiteral("現在の文書をすべて消去しますか？");
const QString kClearFontInfoQuestion = QStringLiteral("選択中のフォント情報をクリアしますか？");
const QString kPicturesDroppedMessage =
    QStringLiteral("貼り付けた内容の画像は取り込みませんでした。");

struct EditorCommand {
    MainCommand command;
    int number; // command number of the editing component
};

constexpr EditorCommand kFormattingButtons[] = {
    {MainCommand::Bold, DECMD_BOLD},
    {MainCommand::Italic, DECMD_ITALIC},
    {MainCommand::Underline, DECMD_UNDERLINE},
    {MainCommand::AlignLeft, DECMD_JUSTIFYLEFT},
    {MainCommand::AlighnCenter, DECMD_JUSTIFYCENTER},
    {MainCommand::AlignRight, DECMD_JUSTIFYRIGHT},
    {MainCommand::Link, DECMD_HYPERLINK},
    {MainCommand::UnLink, DECMD_UNLINK},
    {MainCommand::mnuUnorderedList, DECMD_UNORDERLIST},
    {MainCommand::mnuOrderedList, DECMD_ORDERLIST},
    {MainCommand::mnuIndent, DECMD_INDENT},
    {MainCommand::mnuOutdent, DECMD_OUTDENT},
    {MainCommand::mnuBlockQuote, DECMD_BLOCKQUOTE},
};

// The heading commands and the level each gives.
constexpr std::pair<MainCommand, int> kHeadings[] = {
    {MainCommand::mnuHeading1, 1},
    {MainCommand::mnuHeading2, 2},
    {MainCommand::mnuHeading3, 3},
};

constexpr EditorCommand kCheckedCommands[] = {
    {MainCommand::mnuUndo, DECMD_UNDO},
    {MainCommand::Redo, DECMD_REDO},
    {MainCommand::mnuFind, DECMD_FINDTEXT},
};

// Runs an operation on an editor. An editor that stops answering ends the
// command without effect, as a command that does not apply does.
template <typename Operation> void onEditor(RichTextEditor* editor, Operation&& operation)
{
    if (!editor)
        return;
    try {
        operation(*editor);
    } catch (const EditorTimeout&) {
    }
}

// The editor numbered lngActiveEditor; nullptr when none is active.
RichTextEditor* numberedEditor(const frmMain& w)
{
    const qint32 number = w.vars().lngActiveEditor;
    return number >= 1 && number <= 3 ? w.editor(int(number)) : nullptr;
}

// The numbered editor, or the notice that none is active and nullptr.
RichTextEditor* checkedEditor(const frmMain& w)
{
    RichTextEditor* editor = numberedEditor(w);
    if (!editor)
        w.services().messages.inform(kActivateEditorMessage);
    return editor;
}

// The text field holding the window's keyboard focus: a text box or the edit
// field of an editable combo box such as the author box. nullptr for any
// other control.
QLineEdit* focusedTextField(const frmMain& w)
{
    QWidget* focus = w.focusWidget();
    if (auto* box = qobject_cast<QLineEdit*>(focus))
        return box;
    if (auto* combo = qobject_cast<QComboBox*>(focus))
        return combo->lineEdit();
    return nullptr;
}

void copyOrCut(frmMain& w, bool cut)
{
    const bool editorActive = w.vars().lngActiveEditor != 0;
    QLineEdit* field = editorActive ? nullptr : focusedTextField(w);
    // A control without text is left alone, and so is the clipboard.
    if (!editorActive && !field)
        return;

    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    if (editorActive) {
        onEditor(w.objActiveEditor(),
                 [cut](RichTextEditor& e) { e.ExecCommand(cut ? DECMD_CUT : DECMD_COPY); });
        return;
    }
    const QString selected = field->selectedText();
    if (!selected.isEmpty())
        clipboard->setText(selected);
    if (cut && field->hasSelectedText())
        field->insert(QString());
}

void paste(frmMain& w)
{
    if (w.vars().lngActiveEditor != 0) {
        onEditor(w.objActiveEditor(), [](RichTextEditor& e) { e.ExecCommand(DECMD_PASTE); });
        return;
    }
    // An empty clipboard replaces the selection by nothing.
    if (QLineEdit* field = focusedTextField(w))
        field->insert(QGuiApplication::clipboard()->text());
}

// The clipboard's text without its formatting: into the active editor as
// paragraphs and line breaks, or into the focused text field.
void pastePlain(frmMain& w)
{
    if (w.vars().lngActiveEditor != 0) {
        onEditor(w.objActiveEditor(), [](RichTextEditor& e) { e.ExecCommand(DECMD_PASTEPLAIN); });
        return;
    }
    if (QLineEdit* field = focusedTextField(w))
        field->insert(QGuiApplication::clipboard()->text());
}

void clearDocument(frmMain& w)
{
    if (w.services().messages.show(kClearDocumentQuestion, MessageIcon::Question,
                                   MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    for (ArticleText field : {ArticleText::Date, ArticleText::DateUpdated, ArticleText::Title,
                              ArticleText::SubTitle, ArticleText::WrittenBy})
        w.setText(field, QString());
    for (int number = 1; number <= 3; ++number)
        onEditor(w.editor(number), [](RichTextEditor& e) { e.NewDocument(); });
    if (w.vars().document.intDefaultByDate == 1)
        w.setText(ArticleText::DateUpdated, Dates::todayShort());
}

void clearFontInfo(frmMain& w)
{
    RichTextEditor* editor = checkedEditor(w);
    if (!editor)
        return;
    if (w.services().messages.show(kClearFontInfoQuestion, MessageIcon::Question,
                                   MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    onEditor(editor, [](RichTextEditor& e) { e.ExecCommand(DECMD_REMOVEFORMAT); });
}

// The one source editor window of the main window, created on first use. It
// is a window of its own that the main window owns.
frmSourceEditor& sourceEditorWindow(frmMain& w)
{
    auto* window = w.findChild<frmSourceEditor*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new frmSourceEditor(w.vars(), w, &w);
    return *window;
}

void editHTMLSource(frmMain& w)
{
    onEditor(checkedEditor(w), [&w](RichTextEditor& e) {
        const QString document = e.DocumentHTML();
        sourceEditorWindow(w).showSource(basTransformHTML::ExtractBODYSource(document));
    });
}

} // namespace

void frmMain::installEditCommands()
{
    for (const EditorCommand& c : kFormattingButtons) {
        installHandler(c.command, [this, number = c.number] {
            onEditor(objActiveEditor(), [number](RichTextEditor& e) { e.ExecCommand(number); });
        });
    }
    for (const auto& [command, level] : kHeadings) {
        installHandler(command, [this, level] {
            onEditor(objActiveEditor(),
                     [level](RichTextEditor& e) { e.ExecCommand(DECMD_SETBLOCKFMT, level); });
        });
    }
    for (int number = 1; number <= 3; ++number) {
        connect(editor(number), &RichTextEditor::pastedPicturesDropped, this,
                [this] { setStatusText(kPicturesDroppedMessage); });
    }
    connect(m_cmbFontSize, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        onEditor(objActiveEditor(), [index](RichTextEditor& e) {
            e.ExecCommand(DECMD_SETFONTSIZE, QVariant::fromValue(qint16(index)));
        });
    });
    connect(m_icbForeColor, &QComboBox::activated, this, [this](int index) {
        const int item = index + 1;
        if (item < 1 || item > int(m_strColorCode.size()))
            return;
        onEditor(numberedEditor(*this), [code = strColorCode(item)](RichTextEditor& e) {
            e.ExecCommand(DECMD_SETFORECOLOR, code);
        });
    });

    installHandler(MainCommand::mnuCopy, [this] { copyOrCut(*this, false); });
    installHandler(MainCommand::mnuCut, [this] { copyOrCut(*this, true); });
    installHandler(MainCommand::mnuPaste, [this] { paste(*this); });
    installHandler(MainCommand::mnuPastePlain, [this] { pastePlain(*this); });
    installHandler(MainCommand::mnuClearDoc, [this] { clearDocument(*this); });
    for (const EditorCommand& c : kCheckedCommands) {
        installHandler(c.command, [this, number = c.number] {
            onEditor(checkedEditor(*this), [number](RichTextEditor& e) { e.ExecCommand(number); });
        });
    }
    installHandler(MainCommand::mnuClearFontInfo, [this] { clearFontInfo(*this); });
    installHandler(MainCommand::mnuEditHTMLSource, [this] { editHTMLSource(*this); });
}
