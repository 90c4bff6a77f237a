#pragma once

#include <QList>
#include <QMap>
#include <QObject>

#include "ViewChInfo.h"

class vnTreeItem;

// Reads and writes the live page's view tree: groups and views (TTreeGroup) and the views'
// channels (TTreeChannel). Stateless. Every call waits for its statements on the database
// thread and answers whether they were stored. GUI thread only, never the database thread.
class VNTreeViewTable : public QObject
{
    Q_OBJECT
public:
    // Channels of every node that has any, by node ID.
    using ChannelsByNode = QMap<qint64, QMap<qint64, ViewChInfo>>;

    explicit VNTreeViewTable(QObject* parent = nullptr);

    // Stores a new node and gives it its ID; true when it got one. Path is not written.
    bool addTreeGroup(vnTreeItem& node);
    // Takes the node's row and the rows of every node below it (their
    // channels go with them), so no name or row of a deleted group's content stays behind.
    bool delTreeGroup(qint64 id);
    bool modTreeGroup(vnTreeItem& node);
    // A view's row and its channels in one transaction: both are stored and the node gets
    // its ID, or neither is and the node keeps its ID.
    bool addTreeView(vnTreeItem& node);
    // The node's row and its channels replaced in one transaction: all or nothing.
    bool modTreeView(vnTreeItem& node);
    // One new parentless node per row, in the order the database returns them; the caller
    // owns them. Empty on failure.
    QList<vnTreeItem*> getTreegroup();
    // All channels of the node in one statement; true without one when it has none.
    bool addTreeViewChs(vnTreeItem& node);
    // Clears chs, then one entry per row in ID order; a later row of one window wins.
    void getTreeViewChs(QMap<qint64, ViewChInfo>& chs, qint64 id);
    // The channels of every node in one statement, with the same rules per node.
    bool getAllTreeViewChs(ChannelsByNode& chs);
    // Replaces the node's channel rows in one transaction: a failure keeps the old ones.
    bool modTreeViewChs(vnTreeItem& node);
};
