#pragma once

#include <QByteArray>
#include <QModelIndex>
#include <QPoint>
#include <QTreeView>

class QAction;
class QActionGroup;
class DeviceIteminfo;
class vnChannelData;
class QDrag;
class QDragMoveEvent;
class QMenu;
class QSortFilterProxyModel;

// The channel tree of the live page in local-account mode: every group and channel of the
// group tree model, shown through the page's proxy. Channels and groups are dragged from it
// onto the video grid; its two context menus offer stream choices, open and close all,
// playback, device talk, the USB switch and a channel-name refresh, which the page connects.
class PreviewTree : public QTreeView
{
    Q_OBJECT
public:
    // Format of the drag payload: the 24-byte image of the dragged node's model index.
    static constexpr const char* kDragFormat = "grouptree-drag";
    static constexpr int kDragPayloadSize = 24;

    explicit PreviewTree(QWidget* parent = nullptr);

    // The proxy between this view and the group tree model. Without it the tree is neither a
    // drag source nor offers a menu.
    void setProxyModel(QSortFilterProxyModel* proxy);

    // The 24 bytes of a model index as they travel in a drag: row and column (signed 32-bit),
    // the internal pointer and the model pointer (64-bit), in the machine's byte order.
    static QByteArray dragPayload(const QModelIndex& index);
    // The group tree's index of the node such bytes name. The bytes come from a drop, so
    // they prove nothing: exactly kDragPayloadSize bytes whose model pointer is the group
    // model and whose node pointer equals the address of one of that model's live nodes;
    // the pointers are compared, never followed. Anything else is an invalid index.
    static QModelIndex readDragPayload(const QByteArray& bytes);
    // Accepts, as a move, a drag that carries this tree's format; refuses any other, so that
    // the cursor shows the refusal.
    static void acceptTreeDrag(QDragMoveEvent* event);
    // A move drag owned by source carrying the index under "grouptree-drag", shown with the
    // themed picture scaled to width (no picture for an empty name).
    static QDrag* makeDrag(QObject* source, const QModelIndex& index, const QString& picture, int width);
    // The stream menu of a channel: the mobile entry only for a digital channel (counted by
    // kindDevice's kind and channel counts) of the maker's protocol whose device offers a
    // mobile stream; the entry of the channel's current stream disabled.
    static void prepareStreamActions(vnChannelData* ch, const DeviceIteminfo* kindDevice, QAction* mainAction,
                                     QAction* subAction, QAction* mobileAction);

    QPoint m_dragStartPos;
    QMenu* m_pGroupMenu = nullptr;
    QMenu* m_pChMenu = nullptr;
    QAction* m_pActMainStreamAll = nullptr;
    QAction* m_pActSubStreamAll = nullptr;
    QAction* m_pActOpenAll = nullptr;
    QAction* m_pActCloseAll = nullptr;
    QAction* m_pActDevTalk = nullptr;
    QAction* m_pActUsb = nullptr;
    QAction* m_pActPlayback = nullptr;
    QAction* m_pActRefreshChName = nullptr;
    QActionGroup* m_pGroupActions = nullptr;
    QAction* m_pActMainStream = nullptr;
    QAction* m_pActSubStream = nullptr;
    QAction* m_pActMobileStream = nullptr;
    QActionGroup* m_pChActions = nullptr;
    QSortFilterProxyModel* m_pProxy = nullptr;
    bool m_bUsbOn = false;

public slots:
    // The device's answer to the USB query.
    void onUsbStatus(bool on);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    // Runs a drag that is ready to go; the move action only.
    virtual void runDrag(QDrag* drag);

private:
    QModelIndex sourceIndexAt(const QPoint& pos) const;
    void prepareChannelMenu(const QModelIndex& index);
    void prepareGroupMenu(const QModelIndex& index);

    QByteArray m_usbQuery;
};
