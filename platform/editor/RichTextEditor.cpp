/*
 * Implements the rich-text editor as a web view whose page is edited by a script runtime in an
 * isolated world; the runtime talks back through a web channel object. DocumentSync owns the
 * document hand-over. The editor's blocking calls run a local event loop until the document is
 * loaded or the script answer has arrived, and throw EditorTimeout on timeout or renderer loss.
 * Every path that may change the document (bridge signals, raw input and commands) marks it
 * changed, so any cached serialised form is dropped.
 */
#include "RichTextEditor.h"

#include "platform/Twips.h"
#include "platform/editor/DocumentSync.h"
#include "platform/editor/DocumentText.h"
#include "platform/editor/EditorBridge.h"
#include "platform/editor/EditorPage.h"
#include "platform/editor/FindDialog.h"
#include "platform/editor/LinkDialog.h"
#include "platform/editor/SupplementaryKeyText.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineHistory>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <algorithm>
#include <vector>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it gets its own file-scope function.
static void initEditorResources()
{
    Q_INIT_RESOURCE(editor);
}

namespace {

// The web channel, both injected scripts and every runJavaScript call use this one world, so the
// calls see the globals the runtime defines.
constexpr quint32 kRuntimeWorld = QWebEngineScript::ApplicationWorld;
// Ten seconds, unless setTimeout changes it.
constexpr std::chrono::milliseconds kDefaultTimeout{10000};

QString readResource(const QString& path)
{
    QFile file(path);
    // A resource that cannot be opened gives an empty source instead of an error.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QWebEngineScript runtimeScript(const QString& name, const QString& source,
                               QWebEngineScript::InjectionPoint point)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(point);
    script.setWorldId(kRuntimeWorld);
    // Only the main frame's document gets the runtime.
    script.setRunsOnSubFrames(false);
    return script;
}

// Watches the widgets of the view for user input, which may change the
// document before the runtime reports it.
class InputWatcher : public QObject {
public:
    InputWatcher(QWidget* view, std::function<void()> onInput)
        : QObject(view), m_view(view), m_onInput(std::move(onInput))
    {
        // Only the view and its direct children are watched; a child added later is caught by the
        // ChildAdded event on the view.
        view->installEventFilter(this);
        for (QObject* child : view->children())
            child->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded:
            if (watched == m_view)
                static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
            break;
        // ShortcutOverride is included because a key that triggers a shortcut may never arrive as
        // a KeyPress.
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            m_onInput();
            break;
        default:
            break;
        }
        // Returning false only observes, so every event still reaches its widget.
        return false;
    }

private:
    QWidget* m_view;
    std::function<void()> m_onInput;
};

// Commands the runtime runs through the engine's editing commands.
QString engineCommandName(int command)
{
    // An empty name tells ExecCommand to look for the command in its own switch.
    switch (command) {
    case DECMD_BOLD:
        return QStringLiteral("bold");
    case DECMD_ITALIC:
        return QStringLiteral("italic");
    case DECMD_UNDERLINE:
        return QStringLiteral("underline");
    case DECMD_JUSTIFYCENTER:
        return QStringLiteral("justifyCenter");
    case DECMD_JUSTIFYLEFT:
        return QStringLiteral("justifyLeft");
    case DECMD_JUSTIFYRIGHT:
        return QStringLiteral("justifyRight");
    case DECMD_REMOVEFORMAT:
        return QStringLiteral("removeFormat");
    case DECMD_UNLINK:
        return QStringLiteral("unlink");
    case DECMD_UNDO:
        return QStringLiteral("undo");
    case DECMD_REDO:
        return QStringLiteral("redo");
    case DECMD_PASTE:
        return QStringLiteral("paste");
    default:
        return QString();
    }
}

// "000000" and "#RRGGBB" as "#RRGGBB"; empty when the text is no colour.
QString colourArgument(const QVariant& argument)
{
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    // The text is trimmed and given a leading "#". For example, " ff0000 " becomes "#ff0000",
    // while "red" becomes "#red", fails the pattern and gives an empty string.
    QString colour = argument.toString().trimmed();
    if (!colour.startsWith(u'#'))
        colour.prepend(u'#');
    return hex.match(colour).hasMatch() ? colour : QString();
}

// Font size 0 to 6 as the HTML size 1 to 7 of the engine; 0 gives 1.
std::optional<int> fontSizeArgument(const QVariant& argument)
{
    bool ok = false;
    const int size = argument.toInt(&ok);
    // Non-numbers and values outside 0 to 7 give nothing. Both 0 and 1 give 1, and 5 stays 5.
    if (!ok || size < 0 || size > 7)
        return std::nullopt;
    return std::max(size, 1);
}

// The editor's page as the document hand-over uses it.
class PageAccess : public DocumentSync::Page {
public:
    explicit PageAccess(EditorPage* page) : m_page(page) {}

    void loadBlankDocument(int generation) override { m_page->loadBlankDocument(generation); }
    void runScript(const QString& script, std::function<void(const QVariant&)> answer) override
    {
        // Without an answer the overload without a callback is used, so an empty function is never
        // called.
        if (answer)
            m_page->runJavaScript(script, kRuntimeWorld, answer);
        else
            m_page->runJavaScript(script, kRuntimeWorld);
    }
    void clearHistory() override { m_page->history()->clear(); }

private:
    EditorPage* m_page;
};

} // namespace

struct RichTextEditor::Private {
    explicit Private(RichTextEditor* editor) : q(editor) {}

    RichTextEditor* q;
    // Connections made with this context end when the editor's state does.
    QObject context;
    // Only its weak copies matter. Callbacks and the input watcher can outlive Private, and an
    // expired copy tells them not to touch it.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    EditorPage* page = nullptr;

    std::chrono::milliseconds timeout = kDefaultTimeout;
    LinkPrompt linkPrompt = askForLinkAddress;
    QPointer<FindDialog> findDialog;

    // Declared before sync so that it is destroyed after sync, which holds a reference to it.
    std::unique_ptr<PageAccess> pageAccess;
    std::unique_ptr<DocumentSync> sync;
    // The loops of nested spinUntil calls, innermost last. wakeWaiters quits all of them, so each
    // one rechecks its own condition.
    std::vector<QEventLoop*> waits;

    void wakeWaiters()
    {
        for (QEventLoop* loop : waits)
            loop->quit();
    }

    // Runs a local event loop without user input until done() holds; false
    // when the timeout passes or the renderer goes away first. The loop wakes
    // on every transition of the hand-over and every answer of the page.
    bool spinUntil(const std::function<bool()>& done)
    {
        // The condition is tested before the deadline, so a condition that already holds returns
        // true even with a zero timeout.
        const QDeadlineTimer deadline(timeout);
        const int lossesAtStart = sync->rendererLosses();
        while (!done()) {
            // A renderer loss during the wait ends it at once, even when a recovery load would
            // later make the condition true.
            if (deadline.hasExpired() || sync->rendererLosses() != lossesAtStart)
                return false;
            QEventLoop loop;
            waits.push_back(&loop);
            // This single shot ends the loop at the deadline when nothing else wakes it.
            QTimer::singleShot(std::max<qint64>(deadline.remainingTime(), 0), &loop,
                               &QEventLoop::quit);
            // Excluding user input keeps the user from changing the document while the caller
            // waits for it.
            loop.exec(QEventLoop::ExcludeUserInputEvents);
            // The loop is removed before it is destroyed, so wakeWaiters never quits a dead loop.
            waits.erase(std::find(waits.begin(), waits.end(), &loop));
        }
        return true;
    }

    void waitUntilReady()
    {
        if (!spinUntil([this] { return sync->isLoaded(); }))
            throw EditorTimeout("the rich-text editor did not load its document in time");
    }

    QVariant call(const QString& script)
    {
        // Scripts are sent only to a loaded document.
        waitUntilReady();
        struct Answer {
            bool done = false;
            QVariant value;
        };
        // Shared so that the callback can still write to it after a timeout has thrown this frame
        // away.
        auto answer = std::make_shared<Answer>();
        const std::weak_ptr<int> guard = alive;
        page->runJavaScript(script, kRuntimeWorld, [this, answer, guard](const QVariant& value) {
            answer->value = value;
            answer->done = true;
            // The callback captures this, but it uses it only while the guard shows Private is
            // alive.
            if (!guard.expired())
                wakeWaiters();
        });
        if (!spinUntil([&answer] { return answer->done; }))
            throw EditorTimeout("the rich-text editor did not answer in time");
        return answer->value;
    }

    void markChanged() { sync->markChanged(); }

    QString exec(const QString& name, const QString& argument = QStringLiteral("undefined"))
    {
        // Marked before the call so that a cached serialised form is dropped even before the
        // runtime reports the change.
        markChanged();
        // The name is quoted, but the argument goes in as raw script text: fontSize with "3" sends
        // exec("fontSize",3).
        return call(QStringLiteral("window.folvaneEditor.exec(") +
                    DocumentText::javaScriptLiteral(name) + u',' + argument + u')')
            .toString();
    }

    void copyToClipboard(bool cut)
    {
        // Only a cut can change the document.
        if (cut)
            markChanged();
        const QVariantMap data = call(cut ? QStringLiteral("window.folvaneEditor.cut()")
                                          : QStringLiteral("window.folvaneEditor.copy()"))
                                     .toMap();
        // An empty answer leaves the clipboard as it was.
        if (data.isEmpty())
            return;
        auto* mime = new QMimeData;
        mime->setText(data.value(QStringLiteral("text")).toString());
        mime->setHtml(data.value(QStringLiteral("html")).toString());
        // The clipboard takes ownership of the mime data.
        QGuiApplication::clipboard()->setMimeData(mime);
    }

    bool find(const QString& text, bool matchCase, bool backwards)
    {
        try {
            return call(QStringLiteral("window.folvaneEditor.find(") +
                        DocumentText::javaScriptLiteral(text) + u',' +
                        (matchCase ? QStringLiteral("true") : QStringLiteral("false")) + u',' +
                        (backwards ? QStringLiteral("true") : QStringLiteral("false")) + u')')
                .toBool();
        } catch (const EditorTimeout&) {
            // A timeout counts as not found, so the dialog shows its notice instead of letting the
            // exception leave its slot.
            return false;
        }
    }

    void showFindDialog()
    {
        const QString selected =
            call(QStringLiteral("window.folvaneEditor.selectedText()")).toString();
        // Created once and parented to the editor. The QPointer turns null if the dialog is
        // deleted, and the next call creates a new one.
        if (!findDialog) {
            findDialog =
                new FindDialog([this](const QString& text, bool matchCase,
                                      bool backwards) { return find(text, matchCase, backwards); },
                               q);
        }
        // Only a one-line selection fills the single-line search field.
        if (!selected.isEmpty() && !selected.contains(u'\n'))
            findDialog->setSearchText(selected);
        findDialog->show();
        findDialog->raise();
        findDialog->activateWindow();
    }

    void insertLink()
    {
        const QString current =
            call(QStringLiteral("window.folvaneEditor.linkAtSelection()")).toString();
        const std::optional<QString> address =
            linkPrompt(q, current.isEmpty() ? QStringLiteral("http://") : current);
        // Cancelling, or giving an address of only spaces, changes nothing and leaves the document
        // unmarked.
        if (!address || address->trimmed().isEmpty())
            return;
        markChanged();
        call(QStringLiteral("window.folvaneEditor.createLink(") +
             DocumentText::javaScriptLiteral(address->trimmed()) + u')');
    }

    void showContextMenu(const QPoint& position)
    {
        QMenu menu(q);
        const auto add = [this, &menu](const QString& text, int command) {
            QObject::connect(menu.addAction(text), &QAction::triggered, &context, [this, command] {
                // A timeout is swallowed so that the exception does not leave through the menu's
                // event loop.
                try {
                    q->ExecCommand(command);
                } catch (const EditorTimeout&) {
                }
            });
        };
        add(QStringLiteral("アンドゥ"), DECMD_UNDO);
        add(QStringLiteral("リドゥ"), DECMD_REDO);
        menu.addSeparator();
        add(QStringLiteral("切り取り"), DECMD_CUT);
        add(QStringLiteral("コピー"), DECMD_COPY);
        add(QStringLiteral("貼り付け"), DECMD_PASTE);
        menu.addSeparator();
        add(QStringLiteral("すべて選択"), DECMD_SELECTALL);
        // Blocks until the menu closes; the chosen action runs its command from within this call.
        menu.exec(q->mapToGlobal(position));
    }
};

RichTextEditor::RichTextEditor(QWidget* parent)
    : QWebEngineView(parent), d(std::make_unique<Private>(this))
{
    initEditorResources();

    // The bridge and the channel are children of the page and go away with it.
    d->page = new EditorPage(this);
    auto* bridge = new EditorBridge(d->page);
    auto* channel = new QWebChannel(d->page);
    channel->registerObject(QStringLiteral("folvaneBridge"), bridge);
    // The channel is placed in the runtime's world, where the runtime finds it.
    d->page->setWebChannel(channel, kRuntimeWorld);
    const QString channelSource = readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    const QString runtimeSource = readResource(QStringLiteral(":/folvane/editor/editor.js"));
    // The channel script runs at document creation, before the runtime runs at document ready, so
    // the runtime can rely on it.
    d->page->scripts().insert(runtimeScript(QStringLiteral("folvane-webchannel"), channelSource,
                                            QWebEngineScript::DocumentCreation));
    d->page->scripts().insert(runtimeScript(QStringLiteral("folvane-editor"), runtimeSource,
                                            QWebEngineScript::DocumentReady));
    setPage(d->page);
    d->pageAccess = std::make_unique<PageAccess>(d->page);
    // The sources are handed over as well, so the runtime can be put into a page that came without
    // it.
    d->sync = std::make_unique<DocumentSync>(*d->pageAccess, channelSource, runtimeSource);
    // Every state change wakes the waiting loops so they recheck their conditions.
    connect(d->sync.get(), &DocumentSync::stateChanged, &d->context, [this] { d->wakeWaiters(); });

    connect(d->page, &QWebEnginePage::loadFinished, d->sync.get(), &DocumentSync::pageLoadFinished);
    connect(d->page, &QWebEnginePage::renderProcessTerminated, d->sync.get(),
            &DocumentSync::rendererGone);
    connect(bridge, &EditorBridge::changedByUser, &d->context, [this] {
        d->markChanged();
        Q_EMIT userChanged();
    });
    connect(bridge, &EditorBridge::changedByCommand, &d->context, [this] {
        d->markChanged();
        Q_EMIT commandChanged();
    });
    connect(qApp, &QApplication::focusChanged, &d->context, [this](QWidget* old, QWidget* now) {
        // Fires only when focus enters the editor from outside, not when it moves between the
        // editor's own children.
        const auto inside = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
        if (inside(now) && !inside(old))
            Q_EMIT focusReceived();
    });
    // The watcher is a child of the view, so it outlives d while the editor is destroyed. The
    // guard keeps its late events from reaching the destroyed Private.
    new InputWatcher(this, [this, guard = std::weak_ptr<int>(d->alive)] {
        if (!guard.expired())
            d->markChanged();
    });
    new SupplementaryKeyText(this);

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, &d->context,
            [this](const QPoint& position) { d->showContextMenu(position); });

    // Starts with an empty document without waiting for it; the first blocking call does the
    // waiting instead.
    d->sync->load(QString());
}

RichTextEditor::~RichTextEditor() = default;

QString RichTextEditor::DocumentHTML()
{
    d->waitUntilReady();
    // A document still in Serialising is waited out, so its serialised form may already be cached.
    if (!d->spinUntil([this] { return d->sync->state() == DocumentSync::State::Ready; }))
        throw EditorTimeout("the rich-text editor did not write its document in time");
    if (const std::optional<QString>& cached = d->sync->cachedHtml())
        return *cached;
    // Taken before the call so that a change arriving meanwhile keeps this result from being
    // cached.
    const quint64 changesAtStart = d->sync->changeCount();
    const QVariant html = d->call(QStringLiteral("window.folvaneEditor.documentHTML()"));
    // An answer that is not a document is reported as a timeout.
    if (!d->sync->rememberDocument(html, changesAtStart))
        throw EditorTimeout("the rich-text editor gave no document");
    return d->sync->lastKnownHtml();
}

void RichTextEditor::requestDocumentHTML(std::function<void(const QString&)> done)
{
    d->sync->requestDocument(std::move(done));
}

void RichTextEditor::setDocumentHTML(const QString& html)
{
    // A loaded blank that nobody has touched is kept, instead of loading another blank page.
    if (html.isEmpty() && d->sync->isLoaded() && d->sync->untouchedBlank())
        return;
    d->sync->load(html);
    // Blocks until the new document is in place, though its serialised form may still be on its
    // way.
    d->waitUntilReady();
}

void RichTextEditor::NewDocument()
{
    setDocumentHTML(QString());
}

void RichTextEditor::ExecCommand(int command, const QVariant& argument)
{
    // Even a command that changes nothing may move the selection.
    d->sync->markTouched();
    // The command is marked touched first, so a later empty setDocumentHTML really reloads.
    const QString engineCommand = engineCommandName(command);
    if (!engineCommand.isEmpty()) {
        d->exec(engineCommand);
        return;
    }
    switch (command) {
    case DECMD_SELECTALL:
        // Select all goes through call rather than exec, so it leaves the document unmarked.
        d->call(QStringLiteral("window.folvaneEditor.exec(\"selectAll\")"));
        break;
    case DECMD_COPY:
        d->copyToClipboard(false);
        break;
    case DECMD_CUT:
        d->copyToClipboard(true);
        break;
    case DECMD_SETFONTSIZE:
        // An invalid size or colour is ignored without any call.
        if (const std::optional<int> size = fontSizeArgument(argument))
            d->exec(QStringLiteral("fontSize"), QString::number(*size));
        break;
    case DECMD_SETFORECOLOR:
        // For example, "ff0000" sends foreColor with the literal "#ff0000".
        if (const QString colour = colourArgument(argument); !colour.isEmpty())
            d->exec(QStringLiteral("foreColor"), DocumentText::javaScriptLiteral(colour));
        break;
    case DECMD_HYPERLINK:
        d->insertLink();
        break;
    case DECMD_FINDTEXT:
        d->showFindDialog();
        break;
    // Other command numbers do nothing.
    default:
        break;
    }
}

bool RichTextEditor::isReady() const
{
    // Answers without waiting.
    return d->sync->isLoaded();
}
void RichTextEditor::waitUntilReady()
{
    d->waitUntilReady();
}

void RichTextEditor::setTimeout(std::chrono::milliseconds timeout)
{
    d->timeout = timeout;
}
std::chrono::milliseconds RichTextEditor::timeout() const
{
    return d->timeout;
}

void RichTextEditor::setLinkPrompt(LinkPrompt prompt)
{
    // An empty prompt brings back the built-in address dialog.
    d->linkPrompt = prompt ? std::move(prompt) : LinkPrompt(askForLinkAddress);
}

FindDialog* RichTextEditor::findDialog() const
{
    // Null until the find dialog is first shown, and again after it is deleted.
    return d->findDialog;
}

void RichTextEditor::setWidthTwips(int twips)
{
    // A negative pixel size from the conversion is clamped to 0.
    resize(std::max(Twips::toPixels(twips), 0), height());
}
void RichTextEditor::setHeightTwips(int twips)
{
    resize(width(), std::max(Twips::toPixels(twips), 0));
}
int RichTextEditor::widthTwips() const
{
    // Derived from the current pixel size, so it follows any later resize.
    return Twips::fromPixels(width());
}
int RichTextEditor::heightTwips() const
{
    return Twips::fromPixels(height());
}
