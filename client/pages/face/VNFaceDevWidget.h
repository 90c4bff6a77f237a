#pragma once

#include <QFrame>
#include <QList>
#include <QMap>

class DeviceIteminfo;
class QEvent;
class VNFaceDevItem;
class VNFlowlayout;

// The grid of device tiles of the face-recognition window: one tile per device, wrapped into
// rows; a tile is enabled while its device is logged in. A double click on an enabled tile
// asks for that device's page. The grid follows the device list by device id: a tile stands
// for an id, never for a device object, so a deleted device leaves nothing behind to touch.
// GUI thread only.
class VNFaceDevWidget : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kMargin = 22;
    static constexpr int kSpacing = 18;

    explicit VNFaceDevWidget(QWidget* parent = nullptr);
    ~VNFaceDevWidget() override;

    // Appends one tile per device that supports face operations, in the device list's order;
    // tiles already present stay.
    void OnAddDevsForFaceID();
    // The same over the devices that answer remote log queries.
    void OnAddDevsForLogSearch();

    // The tiles in the order they stand in the grid, and the device id of each.
    QList<VNFaceDevItem*> tiles() const;
    // The first tile (in map order) of that device; null when it has none.
    VNFaceDevItem* tileOf(quint64 id) const;
    quint64 deviceOf(VNFaceDevItem* tile) const { return m_tileMap.value(tile, 0); }

public slots:
    // Takes the device's tile out of the grid; nothing when it has none.
    void delWidgetForDevDel(quint64 id);
    // Brings the device's tile in line with its login state and face support.
    void OnDevConnectStatusChange(quint64 id);

signals:
    void openFaceIDOPReq(qulonglong id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addDevs(const QList<DeviceIteminfo*>& devices);
    VNFaceDevItem* addTile(const DeviceIteminfo* device);

    VNFlowlayout* m_pLayout = nullptr;
    QMap<VNFaceDevItem*, quint64> m_tileMap;
};
