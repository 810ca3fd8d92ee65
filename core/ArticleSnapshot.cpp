/*
 * Gathers the three part documents from a reader that may answer later, and hands them on together
 * once the last one has arrived, in whatever order they come.
 */
#include "ArticleSnapshot.h"

#include <memory>

void ReadPartDocuments(const DocumentReader& read, std::function<void(const PartDocuments&)> done)
{
    struct Gathering {
        PartDocuments documents;
        int pending = 3;
        std::function<void(const PartDocuments&)> done;
    };
    // Shared so the state outlives this call until the last answer has run.
    auto gathering = std::make_shared<Gathering>();
    gathering->done = std::move(done);
    for (ArticlePart part : {ArticlePart::Header, ArticlePart::Body, ArticlePart::Footer}) {
        read(part, [gathering, part](const QString& html) {
            gathering->documents.at(std::size_t(part)) = html;
            if (--gathering->pending == 0)
                gathering->done(gathering->documents);
        });
    }
}
