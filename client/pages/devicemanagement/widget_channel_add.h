#pragma once

#include <QList>
#include <QTreeView>

#include "Widget_DialogBase.h"

class QPushButton;
class QSortFilterProxyModel;
class vnChannelData;
class vnTreeModelProxy;

// The channel-add dialog's group tree: the add button turns the checked device channels of
// the dialog's device tree into channels of the current group. Every press keeps its own
// batch until the database answers it (answers come in the order the batches were queued),
// and a channel the group holds or a waiting batch already brings is not made again. Groups
// and channels are moved inside the tree by drag and drop, with a line where they would land.
class vnaddChannelTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit vnaddChannelTreeView(QWidget* parent = nullptr);
    void setProxyModel(QSortFilterProxyModel* proxy) { m_pProxy = proxy; }
    // The oldest waiting batch, taken out; empty when none waits.
    QList<vnChannelData*> takeAnsweredBatch();
    int waitingBatches() const { return m_pendingAdds.size(); }

    bool m_bDropAllowed = false;

signals:
    void dragInModReq(QModelIndex source, QModelIndex target);
    void StartWaitForDialg();

public slots:
    void addChildChannels(QObject* receiver);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QModelIndex currentSourceIndex() const;

    QSortFilterProxyModel* m_pProxy = nullptr;
    QList<QList<vnChannelData*>> m_pendingAdds;
};

// Dialog that adds channels of configured devices to a group: the device tree with check
// boxes on the left, the group tree on the right.
class widget_channel_add : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit widget_channel_add(QWidget* parent = nullptr);
    ~widget_channel_add() override;

    QTreeView* SourceTree = nullptr;
    QPushButton* ImportChannels = nullptr;
    vnaddChannelTreeView* DestTree = nullptr;

signals:
    void StartWaitForDialgRequest(int x, int y);
    void StopWaitForDialgRequest();

protected:
    void customEvent(QEvent* event) override;

private:
    vnTreeModelProxy* m_pSourceProxy = nullptr;
    vnTreeModelProxy* m_pDestProxy = nullptr;
};
