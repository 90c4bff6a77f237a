#pragma once

#include <QList>
#include <QMap>
#include <QObject>

#include "ViewChInfo.h"

class VNView;

// Reads and writes saved views (TView) and their channels (TViewChannel) on the database
// thread. Stateless: make one wherever it is needed. Every call but the deletes waits for
// its statement; the deletes are queued behind whatever was queued before them.
// GUI thread only, never the database thread.
class VNViewTable : public QObject
{
    Q_OBJECT
public:
    explicit VNViewTable(QObject* parent = nullptr);

    // Stores a new view row and gives the view its ID; true when it got one.
    bool addView(VNView& view);
    bool modView(VNView& view);
    // Queued; always true.
    bool delView(qint64 id);
    // Queued: every view of a tour plan.
    void delViewEx(qint64 planId);
    // Appends one new parentless view per row of the plan, in ID order; the caller owns
    // them. Channels are not loaded.
    void getViewsEx(QList<VNView*>& views, qint64 planId);
    // All channels of the view in one statement; true without one when it has none.
    bool addViewChs(VNView& view);
    // Clears chs, then one entry per row in ID order; a later row of one window wins.
    void getViewChs(QMap<qint64, ViewChInfo>& chs, qint64 viewId);
    // Replaces the view's channel rows in one transaction: a failure keeps the old ones.
    bool modViewChs(VNView& view);
};
