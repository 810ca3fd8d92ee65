#pragma once

#include "ArticleView.h"
#include "StatusLine.h"
#include "basVariables.h"

#include <QString>

// How core, page and export code reach the article and the few window parts
// they show the project in. The main window implements it with its widgets;
// MemoryArticleFields serves the batch builder and the tests.
class ArticleFields : public ArticleView, public StatusLine {
public:
    virtual void setText(ArticleText field, const QString& value) = 0;
    virtual void clearAuthorList() = 0;
    virtual void addAuthor(const QString& name) = 0;

    virtual void setDocumentHTML(ArticlePart part, const QString& html) = 0;
    virtual void newDocument(ArticlePart part) = 0;

    virtual void setImageField(int slot, ImageField field, const QString& value) = 0;
    // Shows the picture loaded from the file in the slot's panel; an empty
    // path (or a file that cannot be loaded) shows none.
    virtual void showPicture(int slot, const QString& file) = 0;

    // Lets the user interface process pending events.
    virtual void processEvents() = 0;

    virtual void setWindowCaption(const QString& caption) = 0;
    // Labels of sections 1 to 5, tab captions of sections 6 to 11.
    virtual void setSectionCaption(SectionIndex section, const QString& caption) = 0;
    // The caption of the authors-list menu item.
    virtual void setWrittenByMenuCaption(const QString& caption) = 0;
    // The check marks of the two save options.
    virtual void showSaveOptionMarks(bool saveDocument, bool saveHTMLFilePath) = 0;
};
