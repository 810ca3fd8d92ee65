#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

// The hand-over of the document between the rich-text editor's web page and
// the C++ side: loading a document into a fresh page, having the runtime
// write it out, and keeping the serialised form while nothing can have
// changed it. Every transition follows an answer or a signal of the page:
//
//   Navigating --load finished--> Filling --runtime filled it--> Serialising
//   Serialising --serialised form arrived--> Ready
//   any --load()--> Navigating      any --renderer gone--> Lost --(recovery)--> Navigating
//
// Document requests made while the document is not in place wait in a queue
// that entering Ready empties.
class DocumentSync : public QObject {
    Q_OBJECT

public:
    // What the hand-over needs of the page.
    class Page {
    public:
        virtual ~Page() = default;
        // Navigates to a blank document marked with the generation number.
        virtual void loadBlankDocument(int generation) = 0;
        // Runs script in the runtime's world; answer gets its value, unless
        // the page goes away first.
        virtual void runScript(const QString& script,
                               std::function<void(const QVariant&)> answer) = 0;
        // Forgets the navigation history (the blank pages behind the document).
        virtual void clearHistory() = 0;
    };

    enum class State {
        // A blank page is on its way.
        Navigating,
        // The runtime of the blank page is asked to parse the document into it.
        Filling,
        // The document is in place; its serialised form is on its way.
        Serialising,
        // The document is in place and nothing is pending.
        Ready,
        // The renderer went away; a recovery load may follow.
        Lost,
    };
    Q_ENUM(State)

    // A renderer that dies again while the document is being restored gets an
    // empty document; after that the editor gives up.
    static constexpr int kMaxRecoveries = 2;
    // How often the runtime is put into a page that came without it.
    static constexpr int kMaxInjections = 3;
    // A document from this length on is written out only when asked for:
    // writing it out at once would hold up the editors' shared renderer for
    // a good part of a second while the window first shows.
    static constexpr qsizetype kLargestEagerWriteOut = 256 * 1024;

    DocumentSync(Page& page, QString channelSource, QString runtimeSource,
                 QObject* parent = nullptr);

    State state() const { return m_state; }
    // The document is in place: Serialising or Ready.
    bool isLoaded() const { return m_state == State::Serialising || m_state == State::Ready; }
    int generation() const { return m_generation; }
    // How often the renderer went away so far.
    int rendererLosses() const { return m_rendererLosses; }

    // Replaces the document: a fresh blank page (which also empties the undo
    // history), then the runtime parses the HTML into it.
    void load(const QString& html);

    // The page's signals.
    void pageLoadFinished(bool ok);
    void rendererGone();

    // The document changed, or user input that may change it arrived: the
    // serialised form is no longer known.
    void markChanged();
    // A fresh empty document that nobody has touched since.
    bool untouchedBlank() const { return m_untouchedBlank; }
    void markTouched() { m_untouchedBlank = false; }

    // The serialised document while nothing can have changed it since the
    // runtime wrote it.
    const std::optional<QString>& cachedHtml() const { return m_cachedHtml; }
    // The last document the runtime wrote.
    const QString& lastKnownHtml() const { return m_lastKnownHtml; }
    // The count of changes so far; a serialised form asked for at one count
    // is kept only while the count stays.
    quint64 changeCount() const { return m_changeCount; }
    // Takes a serialised form the runtime wrote (the raw value of its
    // documentHTML()); false when it is no document.
    bool rememberDocument(const QVariant& serialised, quint64 changeCountAtStart);

    // Hands the serialised document to done: at once when it is known, else
    // once the page has written it out. done is not called when the sync goes
    // away first.
    void requestDocument(std::function<void(const QString&)> done);

Q_SIGNALS:
    void stateChanged(DocumentSync::State state);

private:
    void enter(State state);
    void requestFill(int expected);
    void onFillAnswer(int expected, const QVariant& answer);
    void onLoadedDocumentSerialised(int expected, quint64 changesAtStart, const QVariant& html);
    void injectRuntime(int expected);
    // Whether the document being filled is written out with the fill.
    bool writesOutAtOnce() const;
    void serialiseFor(std::vector<std::function<void(const QString&)>> waiting);

    Page& m_page;
    QString m_channelSource;
    QString m_runtimeSource;

    State m_state = State::Navigating;
    int m_generation = 0;
    int m_injections = 0;
    int m_recoveries = 0;
    int m_rendererLosses = 0;
    QString m_pendingHtml;
    std::optional<QString> m_cachedHtml;
    QString m_lastKnownHtml;
    quint64 m_changeCount = 0;
    bool m_untouchedBlank = false;
    std::vector<std::function<void(const QString&)>> m_waiting;
};
