#pragma once

#include <QTreeView>

class vnTreeItem;

// The saved-view tree of the live page. Views are not listed yet: the tree is empty and only
// carries the signal the page listens to.
class previewtreelist : public QTreeView
{
    Q_OBJECT
public:
    explicit previewtreelist(QWidget* parent = nullptr);

signals:
    // A view was double-clicked.
    void openview(vnTreeItem* item);
};
