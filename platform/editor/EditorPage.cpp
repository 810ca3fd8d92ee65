#include "EditorPage.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>

EditorPage::EditorPage(QObject* parent)
    : QWebEnginePage(QWebEngineProfile::defaultProfile(), parent)
{
    QWebEngineSettings* s = settings();
    // Scripts of the document itself never run; the editing runtime lives in
    // its own world, which this setting does not touch.
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    // The runtime's copy, cut and paste go through the engine's clipboard.
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, true);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
}

void EditorPage::loadBlankDocument(int generation)
{
    ++m_ownNavigations;
    setHtml(QStringLiteral("<!DOCTYPE html><html><head><meta name=\"folvane-load\" content=\"") +
            QString::number(generation) +
            QStringLiteral("\"><title></title></head><body></body></html>"));
}

bool EditorPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame)
        return type != NavigationTypeLinkClicked;
    // A navigation superseded before it is asked about leaves its count
    // behind; only typed data URLs, which nothing but setHtml() makes, pass.
    if (m_ownNavigations > 0 && type == NavigationTypeTyped &&
        url.scheme() == QLatin1String("data")) {
        --m_ownNavigations;
        return true;
    }
    return false;
}
