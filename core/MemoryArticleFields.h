/*
 * Keeps the article in plain public members that the setters fill and the getters read. What the
 * window would display (captions, status texts, save marks, shown pictures and how often events
 * were processed) is recorded instead of shown. Callers read those members directly after running
 * the shared project routines.
 */
#pragma once

#include "ArticleFields.h"

#include <QMap>
#include <QStringList>

#include <array>

// The article held in plain values, for the batch builder and the tests.
class MemoryArticleFields : public ArticleFields {
public:
    // A field never set reads as an empty string.
    QString text(ArticleText field) const override { return texts.value(field); }
    void setText(ArticleText field, const QString& value) override { texts[field] = value; }
    void clearAuthorList() override { authorList.clear(); }
    void addAuthor(const QString& name) override { authorList << name; }

    QString documentHTML(ArticlePart part) const override { return documents.value(part); }
    void setDocumentHTML(ArticlePart part, const QString& html) override { documents[part] = html; }
    void newDocument(ArticlePart part) override;

    QString imageField(int slot, ImageField field) const override;
    void setImageField(int slot, ImageField field, const QString& value) override;
    // Records the path only; nothing is loaded, so a missing file is kept as given.
    void showPicture(int slot, const QString& file) override { pictures.at(slot - 1) = file; }

    void setStatusText(const QString& text) override;
    // Counts the calls; there are no events to process.
    void processEvents() override { ++processEventsCalls; }

    void setWindowCaption(const QString& caption) override { windowCaption = caption; }
    void setSectionCaption(SectionIndex section, const QString& caption) override
    {
        sectionCaptions[section] = caption;
    }
    void setWrittenByMenuCaption(const QString& caption) override
    {
        writtenByMenuCaption = caption;
    }
    void showSaveOptionMarks(bool saveDocument, bool saveHTMLFilePath) override
    {
        saveDocumentMark = saveDocument;
        saveHTMLFilePathMark = saveHTMLFilePath;
    }

    // The document an editor holds after NewDocument.
    static QString emptyDocument();

    QMap<ArticleText, QString> texts;
    QStringList authorList;
    QMap<ArticlePart, QString> documents;
    // Indexed by slot minus one; a slot outside 1 to 3 makes at() throw std::out_of_range.
    std::array<QMap<ImageField, QString>, 3> imageFields;
    std::array<QString, 3> pictures;
    QString statusText;
    QStringList statusHistory;
    int processEventsCalls = 0;
    QString windowCaption;
    QMap<SectionIndex, QString> sectionCaptions;
    QString writtenByMenuCaption;
    bool saveDocumentMark = false;
    bool saveHTMLFilePathMark = false;
};
