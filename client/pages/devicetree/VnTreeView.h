#pragma once

#include <QList>
#include <QPoint>
#include <QTreeView>

class QAction;
class QActionGroup;
class QMenu;
class QSortFilterProxyModel;
class vnChannelData;

// The tree widget in which the pages show the device tree through their own proxy. It gives
// the tree its look and drags a group, device or channel row into playback windows under the
// mime type "DragedIndex"; what may be dragged is the page's choice. Owned by its page; GUI
// thread only.
class VnTreeView : public QTreeView
{
    Q_OBJECT

public:
    // The drag payload's mime type and row kinds.
    static const char* const kDragMimeType;
    static constexpr qint32 kDragKindGroup = 1;
    static constexpr qint32 kDragKindDevice = 2;
    static constexpr qint32 kDragKindChannel = 3;

    explicit VnTreeView(QWidget* parent = nullptr);

    void Init();

    QMenu* GroupMenu() const { return m_groupMenu; }
    QMenu* DeviceMenu() const { return m_deviceMenu; }
    QMenu* ChannelMenu() const { return m_channelMenu; }

    void setGroupDragEnabled(bool enabled) { m_bGroupDrag = enabled; }
    void setDeviceDragEnabled(bool enabled) { m_bDeviceDrag = enabled; }
    void setChannelDragEnabled(bool enabled) { m_bChannelDrag = enabled; }

    // The proxy that the page set on the view; drags name the tree model's node behind it.
    void setProxyModel(QSortFilterProxyModel* proxy) { m_proxyModel = proxy; }

    // Levels of the view's model: a top-level row, a second-level row, a third-level row.
    bool isGroup(const QModelIndex& index) const;
    bool isDevice(const QModelIndex& index) const;
    bool isChannel(const QModelIndex& index) const;

    // The payload of a drag of the row: the kind and the address of the tree model's node.
    static QByteArray dragPayload(qint32 kind, quint64 nodeAddress);
    // Reads a payload back for a drop; false when the bytes hold no kind and address. The
    // address still has to be looked up among the tree model's live nodes before use.
    static bool readDragPayload(const QByteArray& bytes, qint32* kind, quint64* nodeAddress);

public slots:
    void expandGroup();
    void collapseGroup();
    // With a group row current: new channel nodes of that group for every channel ticked in
    // the device view (role 359) that the group does not hold yet, handed to the channel
    // table with recvObj as the receiver of its event; every source tick is cleared. The
    // view holds the new nodes until a group takes them over.
    void addChildChannels(QObject* recvObj);

signals:
    void StartWaitForDialg();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void startRowDrag(const QModelIndex& index);

    QPoint m_pressPos;
    QMenu* m_groupMenu = nullptr;
    QMenu* m_deviceMenu = nullptr;
    QMenu* m_channelMenu = nullptr;
    QAction* m_expandAction = nullptr;
    QAction* m_collapseAction = nullptr;
    QActionGroup* m_actionGroup = nullptr;
    bool m_bGroupDrag = false;
    bool m_bDeviceDrag = false;
    bool m_bChannelDrag = false;
    QSortFilterProxyModel* m_proxyModel = nullptr;
    QList<vnChannelData*> m_addChannelList;
};
