#pragma once

#include "ArticleView.h"

#include <array>
#include <functional>

// Hands the part's document to the callback, now or later, without making the
// caller wait for the editor.
using DocumentReader =
    std::function<void(ArticlePart part, std::function<void(const QString&)> done)>;

using PartDocuments = std::array<QString, 3>;

// The article as it was read at one moment: the three parts' documents as the
// editors answered, everything else from the live view.
class ArticleSnapshot : public ArticleView {
public:
    ArticleSnapshot(const ArticleView& live, const PartDocuments& documents)
        : m_live(live), m_documents(documents)
    {
    }

    QString text(ArticleText field) const override { return m_live.text(field); }
    QString documentHTML(ArticlePart part) const override
    {
        return m_documents.at(std::size_t(part));
    }
    QString imageField(int slot, ImageField field) const override
    {
        return m_live.imageField(slot, field);
    }

private:
    const ArticleView& m_live;
    PartDocuments m_documents;
};

// Asks for the three documents together and calls `done` once all are in.
void ReadPartDocuments(const DocumentReader& read, std::function<void(const PartDocuments&)> done);
