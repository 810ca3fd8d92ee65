#include "DocumentSync.h"

#include "platform/editor/DocumentText.h"

#include <QPointer>
#include <QTimer>

#include <utility>

namespace {

const QString kSerialise = QStringLiteral("window.folvaneEditor.documentHTML()");

} // namespace

DocumentSync::DocumentSync(Page& page, QString channelSource, QString runtimeSource,
                           QObject* parent)
    : QObject(parent), m_page(page), m_channelSource(std::move(channelSource)),
      m_runtimeSource(std::move(runtimeSource))
{
}

void DocumentSync::enter(State state)
{
    m_state = state;
    Q_EMIT stateChanged(state);
    if (state == State::Ready && !m_waiting.empty())
        serialiseFor(std::exchange(m_waiting, {}));
}

void DocumentSync::load(const QString& html)
{
    markChanged();
    m_injections = 0;
    m_pendingHtml = html;
    m_page.loadBlankDocument(++m_generation);
    enter(State::Navigating);
}

void DocumentSync::pageLoadFinished(bool ok)
{
    // A load that ends while an older one is being filled asks again: the
    // runtime answers only for the generation its page carries.
    if (ok && (m_state == State::Navigating || m_state == State::Filling)) {
        if (m_state != State::Filling)
            enter(State::Filling);
        requestFill(m_generation);
    }
}

void DocumentSync::requestFill(int expected)
{
    const quint64 changesAtStart = m_changeCount;
    const QPointer<DocumentSync> alive(this);
    m_page.runScript(QStringLiteral("window.folvaneEditor.load(") + QString::number(expected) +
                         u',' + DocumentText::javaScriptLiteral(m_pendingHtml) + u')',
                     [alive, expected](const QVariant& answer) {
                         if (alive)
                             alive->onFillAnswer(expected, answer);
                     });
    // The filled document is written out by a script of its own, asked for
    // at once (it mostly runs before the engine lays the document out): the
    // load is done as soon as the document is in place, and a later request
    // finds the serialised form waiting.
    if (!writesOutAtOnce())
        return;
    m_page.runScript(kSerialise, [alive, expected, changesAtStart](const QVariant& html) {
        if (alive)
            alive->onLoadedDocumentSerialised(expected, changesAtStart, html);
    });
}

void DocumentSync::onFillAnswer(int expected, const QVariant& answer)
{
    // A newer load has started since, or this one is done.
    if (m_state != State::Filling || expected != m_generation)
        return;
    // Now and then the engine shows a fresh page before it has the injected
    // scripts; the runtime is then put in by hand.
    if (answer.typeId() != QMetaType::QVariantMap) {
        injectRuntime(expected);
        return;
    }
    const QVariantMap result = answer.toMap();
    // An older document answered.
    if (result.value(QStringLiteral("generation")).toInt() != expected ||
        !result.value(QStringLiteral("loaded")).toBool())
        return;
    if (!result.value(QStringLiteral("channel")).toBool()) {
        m_page.runScript(
            m_channelSource + QStringLiteral("\n;window.folvaneEditor.connectChannel();"), {});
    }
    // Loading the same HTML again gives the same document, so it serves a
    // renderer crash until the serialised form arrives.
    const bool writeOutComing = writesOutAtOnce();
    m_lastKnownHtml = m_pendingHtml;
    m_untouchedBlank = m_pendingHtml.isEmpty();
    m_pendingHtml.clear();
    m_recoveries = 0;
    m_page.clearHistory();
    enter(writeOutComing ? State::Serialising : State::Ready);
}

void DocumentSync::onLoadedDocumentSerialised(int expected, quint64 changesAtStart,
                                              const QVariant& html)
{
    // Only the answer that follows a successful fill of this generation.
    if (m_state != State::Serialising || expected != m_generation)
        return;
    rememberDocument(html, changesAtStart);
    enter(State::Ready);
}

bool DocumentSync::writesOutAtOnce() const
{
    return m_pendingHtml.size() < kLargestEagerWriteOut;
}

void DocumentSync::injectRuntime(int expected)
{
    if (++m_injections > kMaxInjections)
        return;
    const QPointer<DocumentSync> alive(this);
    m_page.runScript(
        m_channelSource + QStringLiteral("\n;\n") + m_runtimeSource + QStringLiteral("\n;true"),
        [alive, expected](const QVariant&) {
            if (alive && alive->m_state == State::Filling && expected == alive->m_generation)
                alive->requestFill(expected);
        });
}

void DocumentSync::rendererGone()
{
    ++m_rendererLosses;
    markChanged();
    enter(State::Lost);
    if (m_recoveries >= kMaxRecoveries)
        return;
    const QString html = m_recoveries == 0 ? m_lastKnownHtml : QString();
    ++m_recoveries;
    QTimer::singleShot(0, this, [this, html] {
        if (m_state == State::Lost)
            load(html);
    });
}

void DocumentSync::markChanged()
{
    ++m_changeCount;
    m_cachedHtml.reset();
    m_untouchedBlank = false;
}

bool DocumentSync::rememberDocument(const QVariant& serialised, quint64 changeCountAtStart)
{
    if (serialised.typeId() != QMetaType::QString)
        return false;
    m_lastKnownHtml = DocumentText::finishSerialisedHtml(serialised.toString());
    if (m_changeCount == changeCountAtStart)
        m_cachedHtml = m_lastKnownHtml;
    return true;
}

void DocumentSync::requestDocument(std::function<void(const QString&)> done)
{
    if (m_cachedHtml) {
        done(*m_cachedHtml);
        return;
    }
    // A document being replaced is asked for once it is in place and
    // written out.
    if (m_state != State::Ready) {
        m_waiting.push_back(std::move(done));
        return;
    }
    serialiseFor({std::move(done)});
}

void DocumentSync::serialiseFor(std::vector<std::function<void(const QString&)>> waiting)
{
    if (m_cachedHtml) {
        for (const auto& done : waiting)
            done(*m_cachedHtml);
        return;
    }
    const quint64 changesAtStart = m_changeCount;
    const QPointer<DocumentSync> alive(this);
    m_page.runScript(kSerialise,
                     [alive, changesAtStart, waiting = std::move(waiting)](const QVariant& html) {
                         if (!alive || !alive->rememberDocument(html, changesAtStart))
                             return;
                         const QString document = alive->m_lastKnownHtml;
                         for (const auto& done : waiting)
                             done(document);
                     });
}
