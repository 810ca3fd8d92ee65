#pragma once

#include <QTabBar>

// The tab strip over the article pages: the tabs along its top edge and a
// page frame filling the rest of its area, under the editors and panels that
// lie on it.
class ArticleTabStrip : public QTabBar {
    Q_OBJECT

public:
    explicit ArticleTabStrip(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
