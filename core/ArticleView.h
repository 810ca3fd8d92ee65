#pragma once

#include "ArticleFieldNames.h"

#include <QString>

// What code that only reads the article sees: the fields, the parts' HTML and
// the picture slots. Page merge, counts, previews, exports and recovery copies
// take this view; only project commands take the read-write ArticleFields.
class ArticleView {
public:
    virtual ~ArticleView() = default;

    virtual QString text(ArticleText field) const = 0;
    // The whole document HTML of the part's editor.
    virtual QString documentHTML(ArticlePart part) const = 0;
    // Picture slots are numbered 1 to 3.
    virtual QString imageField(int slot, ImageField field) const = 0;
};
