/*
 * Tests the state machine that hands a document to the editor page and reads it back. It uses a
 * fake page that records blank loads, scripts and history clears, and lets the test answer each
 * script in order. A load asks for a blank page tagged with a generation. After a finished
 * navigation it sends a fill script and, for small documents, a write-out script, and the answers
 * move it through Navigating, Filling, Serialising and Ready. Document requests wait for a written
 * document, are served from the cache when nothing changed, and otherwise send a write-out. Other
 * tests cover stale generations, runtime injection, the channel start, renderer loss, destruction
 * with a pending answer, and the real editor end to end.
 */
#include "EditorTest.h"

#include "platform/editor/DocumentSync.h"
#include "platform/editor/DocumentText.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <deque>

using namespace EditorHarness;

namespace {

using State = DocumentSync::State;

// A page that records what the hand-over asks of it; the test answers.
class FakePage : public DocumentSync::Page {
public:
    // A script the sync asked to run, kept with its callback so the test can answer it later, in
    // order.
    struct Script {
        QString source;
        std::function<void(const QVariant&)> answer;
    };

    // Records the generation so tests can check which load asked for a blank page.
    void loadBlankDocument(int generation) override { blankLoads.push_back(generation); }
    void runScript(const QString& script, std::function<void(const QVariant&)> answer) override
    {
        scripts.push_back({script, std::move(answer)});
    }
    void clearHistory() override { ++historyClears; }

    // Answers the oldest script not yet answered; returns its source.
    QString answerNext(const QVariant& value)
    {
        // Answering with nothing queued fails the test but still returns, so the test reports a
        // failure instead of reading an empty deque.
        EXPECT_FALSE(scripts.empty());
        if (scripts.empty())
            return QString();
        // Removed before its answer runs, because the answer may queue new scripts on this same
        // deque, as a runtime injection does.
        Script script = std::move(scripts.front());
        scripts.pop_front();
        // A null callback is allowed and simply skipped.
        if (script.answer)
            script.answer(value);
        return script.source;
    }

    std::vector<int> blankLoads;
    std::deque<Script> scripts;
    int historyClears = 0;
};

// The fill answer of a page that took the document: its generation, the loaded flag and whether
// the channel is up.
QVariantMap filled(int generation, bool channel = true)
{
    return {{QStringLiteral("generation"), generation},
            {QStringLiteral("loaded"), true},
            {QStringLiteral("channel"), channel}};
}

// Differs from the loaded HTML, so a test can tell a written-out document from the source it was
// loaded from.
const QString kSerialised = QStringLiteral("<HTML><BODY>\r\n<P>x</P>\r\n</BODY></HTML>");

class DocumentSyncTest : public ::testing::Test {
protected:
    // Drives a load through to Ready; the document the page writes is
    // kSerialised.
    void loadThrough(const QString& html)
    {
        sync.load(html);
        sync.pageLoadFinished(true);
        // The fill answer must carry the current generation, or the sync ignores it.
        page.answerNext(filled(sync.generation()));
        page.answerNext(kSerialised);
        ASSERT_EQ(sync.state(), State::Ready);
    }

    FakePage page;
    // Channel and runtime sources are plain markers, so tests can find them inside the scripts the
    // sync builds.
    DocumentSync sync{page, QStringLiteral("/*channel*/"), QStringLiteral("/*runtime*/")};
};

TEST_F(DocumentSyncTest, LoadWalksThroughEachStateAndServesRequestsOnceWritten)
{
    std::vector<State> seen;
    QObject::connect(&sync, &DocumentSync::stateChanged,
                     [&seen](State state) { seen.push_back(state); });
    std::vector<QString> answers;
    const auto request = [&answers] {
        return [&answers](const QString& html) { answers.push_back(html); };
    };

    sync.load(QStringLiteral("<p>x</p>"));
    // The first load uses generation 1.
    EXPECT_EQ(page.blankLoads, std::vector<int>{1});
    EXPECT_FALSE(sync.isLoaded());
    // Requested before the page has even loaded; the callback must wait until a written document
    // exists.
    sync.requestDocument(request());

    sync.pageLoadFinished(true);
    ASSERT_EQ(page.scripts.size(), 2u) << "the fill and the write-out are asked for together";
    // The fill script carries generation 1 and the source HTML.
    EXPECT_TRUE(page.scripts[0].source.startsWith(u"window.folvaneEditor.load(1,"));
    EXPECT_TRUE(page.scripts[0].source.contains(u"<p>x</p>"));

    page.answerNext(filled(1));
    EXPECT_TRUE(sync.isLoaded());
    // A successful fill clears the page history once.
    EXPECT_EQ(page.historyClears, 1);
    EXPECT_TRUE(answers.empty()) << "a request waits until the document is written out";
    sync.requestDocument(request());

    // The single write-out answer serves both requests, the early one and the one made while
    // serialising, with no further script.
    page.answerNext(kSerialised);
    const std::vector<State> expected{State::Navigating, State::Filling, State::Serialising,
                                      State::Ready};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(answers, std::vector<QString>(2, kSerialised));
    EXPECT_TRUE(page.scripts.empty()) << "queued requests use the written document";

    sync.requestDocument(request());
    EXPECT_EQ(answers.size(), 3u) << "an unchanged document is answered at once";
    EXPECT_TRUE(page.scripts.empty());
}

TEST_F(DocumentSyncTest, ALargeDocumentIsReadyOnceFilledAndWrittenOutWhenFirstAskedFor)
{
    // Longer than kLargestEagerWriteOut by the seven tag characters, so the sync skips the
    // write-out after the fill.
    const QString large = QStringLiteral("<p>") +
                          QString(DocumentSync::kLargestEagerWriteOut, QLatin1Char('x')) +
                          QStringLiteral("</p>");
    sync.load(large);
    sync.pageLoadFinished(true);
    ASSERT_EQ(page.scripts.size(), 1u) << "only the fill";

    page.answerNext(filled(1));
    EXPECT_EQ(sync.state(), State::Ready);
    // Ready with no cached document; only the source HTML is known.
    EXPECT_FALSE(sync.cachedHtml());
    EXPECT_EQ(sync.lastKnownHtml(), large) << "what a lost renderer gets back";

    QString answer;
    sync.requestDocument([&answer](const QString& html) { answer = html; });
    ASSERT_EQ(page.scripts.size(), 1u);
    // The first request is what sends the write-out script.
    EXPECT_EQ(page.answerNext(kSerialised), QStringLiteral("window.folvaneEditor.documentHTML()"));
    EXPECT_EQ(answer, kSerialised);
    EXPECT_EQ(sync.cachedHtml(), kSerialised);
}

TEST_F(DocumentSyncTest, AChangeDropsTheKnownDocumentAndAChangeDuringAWriteOutKeepsItUnknown)
{
    loadThrough(QStringLiteral("<p>x</p>"));
    // Any change drops the cached document at once.
    sync.markChanged();
    EXPECT_FALSE(sync.cachedHtml());

    QString answer;
    sync.requestDocument([&answer](const QString& html) { answer = html; });
    ASSERT_EQ(page.scripts.size(), 1u);
    sync.markChanged(); // typed while the page writes the document out
    const QString later = QStringLiteral("<HTML><BODY>\r\n<P>xy</P>\r\n</BODY></HTML>");
    // The answer still reaches the caller and becomes the last known document, but it is not
    // cached because a change came in after the script was sent.
    page.answerNext(later);
    EXPECT_EQ(answer, later);
    EXPECT_EQ(sync.lastKnownHtml(), later);
    EXPECT_FALSE(sync.cachedHtml()) << "the document may have changed since it was written";

    sync.requestDocument([&answer](const QString& html) { answer = html; });
    // With nothing cached, the next request sends a new write-out; one that no change interrupts
    // fills the cache.
    EXPECT_EQ(page.scripts.size(), 1u);
    page.answerNext(kSerialised);
    EXPECT_EQ(sync.cachedHtml(), kSerialised);
}

TEST_F(DocumentSyncTest, AnswersOfAnOlderLoadOrAnotherDocumentAreIgnored)
{
    sync.load(QStringLiteral("<p>old</p>"));
    sync.pageLoadFinished(true);
    // A second load before the first fill is answered moves the generation to 2.
    sync.load(QStringLiteral("<p>new</p>"));
    EXPECT_EQ(sync.state(), State::Navigating);
    // Both answers of generation 1 arrive late and are dropped.
    page.answerNext(filled(1));
    page.answerNext(kSerialised);
    EXPECT_EQ(sync.state(), State::Navigating) << "the older load's answers";

    // A failed navigation sends no scripts and keeps the sync waiting.
    sync.pageLoadFinished(false);
    EXPECT_EQ(sync.state(), State::Navigating) << "a failed navigation";
    sync.pageLoadFinished(true);
    ASSERT_EQ(page.scripts.size(), 2u);
    // A fill answer for generation 1 does not match generation 2, so the sync stays in Filling and
    // drops the write-out that follows.
    page.answerNext(QVariantMap{{QStringLiteral("generation"), 1}});
    EXPECT_EQ(sync.state(), State::Filling) << "the old page answered for the new generation";
    page.answerNext(kSerialised);
    EXPECT_EQ(sync.state(), State::Filling);

    // Another finished navigation sends the scripts again, and answers for generation 2 complete
    // the load.
    sync.pageLoadFinished(true);
    page.answerNext(filled(2));
    page.answerNext(kSerialised);
    EXPECT_EQ(sync.state(), State::Ready);
    EXPECT_EQ(sync.lastKnownHtml(), kSerialised);
}

TEST_F(DocumentSyncTest, APageWithoutTheRuntimeGetsItPutInAFewTimesAtMost)
{
    sync.load(QStringLiteral("<p>x</p>"));
    sync.pageLoadFinished(true);
    // Each round: an empty fill answer means the runtime is missing, its write-out is empty too,
    // and the sync sends the runtime source; answering that with true sends the fill again.
    for (int injection = 1; injection <= DocumentSync::kMaxInjections; ++injection) {
        SCOPED_TRACE(injection);
        page.answerNext(QVariant()); // the fill: no runtime
        page.answerNext(QVariant()); // its write-out
        ASSERT_EQ(page.scripts.size(), 1u);
        EXPECT_TRUE(page.scripts.front().source.contains(u"/*runtime*/"));
        page.answerNext(true);
        ASSERT_EQ(page.scripts.size(), 2u) << "the fill is asked for again";
    }
    // Past kMaxInjections the sync injects no more and sends nothing, staying in Filling.
    page.answerNext(QVariant());
    page.answerNext(QVariant());
    EXPECT_TRUE(page.scripts.empty());
    EXPECT_EQ(sync.state(), State::Filling);
}

TEST_F(DocumentSyncTest, AMissingChannelIsStartedAfterTheFill)
{
    // An empty document still goes through the whole load.
    sync.load(QString());
    sync.pageLoadFinished(true);
    // A fill answered with the channel down queues a script carrying the channel source, behind
    // the write-out.
    page.answerNext(filled(1, false));
    ASSERT_EQ(page.scripts.size(), 2u);
    EXPECT_TRUE(page.scripts.back().source.contains(u"/*channel*/"));
    EXPECT_TRUE(page.scripts.back().source.contains(u"connectChannel"));
}

TEST_F(DocumentSyncTest, ALostRendererGetsTheDocumentBackThenAnEmptyOneThenNothing)
{
    loadThrough(QStringLiteral("<p>x</p>"));
    QString answer;
    // Two losses in a row: the first reloads the last written document; the second, hit while that
    // reload is under way, falls back to an empty one.
    const struct {
        const char* name;
        QString reloaded;
    } losses[] = {{"first loss: the last written document", kSerialised},
                  {"lost again while restoring: an empty document", QString()}};
    for (const auto& loss : losses) {
        SCOPED_TRACE(loss.name);
        sync.rendererGone();
        EXPECT_EQ(sync.state(), State::Lost);
        EXPECT_FALSE(sync.cachedHtml());
        // Made while the renderer is gone; it must be answered once a later load completes.
        sync.requestDocument([&answer](const QString& html) { answer = html; });
        // Recovery starts from the event loop, not inside rendererGone itself.
        QCoreApplication::processEvents();
        ASSERT_EQ(sync.state(), State::Navigating);
        sync.pageLoadFinished(true);
        ASSERT_FALSE(page.scripts.empty());
        // The reload's fill embeds the document as a JavaScript literal.
        EXPECT_TRUE(
            page.scripts.front().source.contains(DocumentText::javaScriptLiteral(loss.reloaded)));
        // Drops the queued scripts unanswered, so the reload is still pending when the next loss
        // comes.
        page.scripts.clear();
    }
    // A last navigation and a completed load answer the waiting request with the written document.
    sync.pageLoadFinished(true);
    page.answerNext(filled(sync.generation()));
    page.answerNext(kSerialised);
    EXPECT_EQ(answer, kSerialised) << "a request made while the renderer was away";

    // After a successful restore the count of losses in a row starts over; two more then reach the
    // limit, and the five losses in all are still counted.
    sync.rendererGone();
    QCoreApplication::processEvents();
    EXPECT_EQ(sync.state(), State::Navigating) << "a restored document resets the count";
    sync.rendererGone();
    QCoreApplication::processEvents();
    sync.rendererGone();
    QCoreApplication::processEvents();
    EXPECT_EQ(sync.state(), State::Lost) << "the editor gives up";
    EXPECT_EQ(sync.rendererLosses(), 5);
}

TEST_F(DocumentSyncTest, RequestsOfAGoneSyncAreDropped)
{
    // A separate sync on the same fake page, so its script stays queued after the sync is
    // destroyed.
    auto doomed = std::make_unique<DocumentSync>(page, QString(), QString());
    doomed->load(QString());
    doomed->pageLoadFinished(true);
    page.answerNext(filled(1));
    page.answerNext(kSerialised);
    // Marking a change makes the request below send a write-out instead of using the cache.
    doomed->markChanged();
    bool called = false;
    doomed->requestDocument([&called](const QString&) { called = true; });
    doomed.reset();
    // Answering the script of a destroyed sync must not reach the caller's callback.
    page.answerNext(kSerialised);
    EXPECT_FALSE(called);
}

// The real editor: a request made while a document is being put in place is
// answered with that document once the page has written it out.
class DocumentRequests : public EditorTest {};

TEST_F(DocumentRequests, ARequestDuringALoadGetsTheNewDocumentAndOneAfterATypedKeyTheChange)
{
    editor().setDocumentHTML(QStringLiteral("<P>一行目</P><P>二行目</P>"));
    // Shared, so the callback keeps its target alive even if a wait times out and the test returns
    // first.
    auto answer = std::make_shared<QString>();
    editor().requestDocumentHTML([answer](const QString& html) { *answer = html; });
    // The request waits for the load that setDocumentHTML started rather than reading the previous
    // document.
    ASSERT_TRUE(waitUntil([&answer] { return !answer->isEmpty(); }, 5000));
    EXPECT_TRUE(answer->contains(u"<P>一行目</P>\r\n<P>二行目</P>")) << answer->toStdString();
    EXPECT_EQ(*answer, editor().DocumentHTML());

    focusEditor(editor());
    placeCaretAfter(editor(), QStringLiteral("二行目"));
    // Waits for userChanged so the next request goes out only after the keystroke has reached the
    // document.
    QSignalSpy changed(&editor(), &RichTextEditor::userChanged);
    QTest::keyClick(editor().focusProxy(), Qt::Key_Z);
    ASSERT_TRUE(waitUntil([&changed] { return changed.count() > 0; }, 5000));
    answer->clear();
    editor().requestDocumentHTML([answer](const QString& html) { *answer = html; });
    ASSERT_TRUE(waitUntil([&answer] { return !answer->isEmpty(); }, 5000));
    // The typed z lands at the caret, right after the second line's text.
    EXPECT_TRUE(answer->contains(u"二行目z")) << answer->toStdString();
}

} // namespace
