#pragma once

#include <QWebEnginePage>

// The page of the rich-text editor. It shows only the documents the editor
// loads itself: links, dropped files, refresh tags and history moves never
// navigate away from the document being edited.
class EditorPage : public QWebEnginePage {
    Q_OBJECT

public:
    explicit EditorPage(QObject* parent);

    // Navigates to the editor's blank document marked with this generation
    // number; the editing runtime then fills it.
    void loadBlankDocument(int generation);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    int m_ownNavigations = 0;
};
