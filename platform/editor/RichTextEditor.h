#pragma once

#include <QVariant>
#include <QWebEngineView>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class FindDialog;

// Command numbers of the editing component.
enum DhtmlCommand : int {
    DECMD_BOLD = 5000,
    DECMD_COPY = 5002,
    DECMD_CUT = 5003,
    DECMD_FINDTEXT = 5008,
    DECMD_HYPERLINK = 5016,
    DECMD_INDENT = 5018,
    DECMD_ITALIC = 5023,
    DECMD_JUSTIFYCENTER = 5024,
    DECMD_JUSTIFYLEFT = 5025,
    DECMD_JUSTIFYRIGHT = 5026,
    DECMD_ORDERLIST = 5030,
    DECMD_OUTDENT = 5031,
    DECMD_PASTE = 5032,
    DECMD_REDO = 5033,
    DECMD_REMOVEFORMAT = 5034,
    DECMD_SELECTALL = 5035,
    // Argument: the heading level 1 to 3; a heading of that level becomes a
    // paragraph again.
    DECMD_SETBLOCKFMT = 5044,
    DECMD_SETFONTSIZE = 5045,
    DECMD_SETFORECOLOR = 5046,
    DECMD_UNDERLINE = 5048,
    DECMD_UNDO = 5049,
    DECMD_UNLINK = 5050,
    DECMD_UNORDERLIST = 5051,
    // Commands of this editor only.
    DECMD_BLOCKQUOTE = 5100, // a block quote, or a paragraph again inside one
    DECMD_PASTEPLAIN = 5101, // the clipboard's text as paragraphs and line breaks
};

// Raised when the page does not answer in time.
class EditorTimeout : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The what-you-see-is-what-you-get HTML editor of the header, body and footer:
// a web view whose body is editable. Getting and setting the document are
// synchronous for the caller.
class RichTextEditor : public QWebEngineView {
    Q_OBJECT

public:
    explicit RichTextEditor(QWidget* parent = nullptr);
    ~RichTextEditor() override;

    // The whole document in the serialised form: upper-case tags, the body's
    // content between "<BODY>" and "</BODY>", every paragraph "<P>"…"</P>" on a
    // line of its own after CR LF.
    QString DocumentHTML();
    // DocumentHTML without waiting: `done` gets the document once the page
    // answers (at once when the editor knows it unchanged). It is not called
    // when the editor goes away first.
    void requestDocumentHTML(std::function<void(const QString&)> done);
    // Replaces the document; returns when the new document is in place. Its
    // serialised form follows in the background: a DocumentHTML right after
    // waits for it. An empty document over an untouched empty one keeps the
    // page as it is.
    void setDocumentHTML(const QString& html);
    // Replaces the document by one empty paragraph.
    void NewDocument();

    // Runs a command on the current selection. Commands that do not apply
    // leave the document unchanged.
    void ExecCommand(int command, const QVariant& argument = QVariant());

    // True once the editing runtime is loaded; waitUntilReady() blocks (with
    // the timeout) until then.
    bool isReady() const;
    void waitUntilReady();

    // How long the operations above wait for the page before raising
    // EditorTimeout.
    void setTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds timeout() const;

    // Asks for the address of DECMD_HYPERLINK, given the proposed one; nothing
    // means the user cancelled. The default shows a small modal dialog.
    using LinkPrompt =
        std::function<std::optional<QString>(QWidget* parent, const QString& proposed)>;
    void setLinkPrompt(LinkPrompt prompt);

    // The dialog of DECMD_FINDTEXT; null until the command first shows it.
    FindDialog* findDialog() const;

    // Size in twips.
    void setWidthTwips(int twips);
    void setHeightTwips(int twips);
    int widthTwips() const;
    int heightTwips() const;

Q_SIGNALS:
    // The editor received the keyboard focus.
    void focusReceived();
    // The user changed the document by working in it: typing, deleting,
    // pasting, the engine's own shortcuts. Never emitted for setDocumentHTML(),
    // NewDocument() or ExecCommand().
    void userChanged();
    // A command run through ExecCommand() changed the document.
    void commandChanged();
    // Pasted content held pictures, which were left out.
    void pastedPicturesDropped(int count);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
