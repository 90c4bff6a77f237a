/*
 * Fills a flow layout with device tiles and turns double clicks on them into requests for a
 * device's page. Both OnAddDevs functions take their list from the equipment model and pass it
 * through addDevs() to addTile(), which enters the tile in the map and in the layout. The map
 * links a tile to its device id and the layout holds the visible order, so adding and removing
 * must touch both. Later status reports and deletions find the tile by id through tileOf().
 */
#include "VNFaceDevWidget.h"

#include <QEvent>

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "VNEquipmentModel.h"
#include "VNFaceDevItem.h"
#include "VNFlowlayout.h"

namespace {

bool loggedIn(const DeviceIteminfo* device)
{
    return device->m_loginStatus == DeviceIteminfo::kStatusSuccess;
}

}  // namespace

VNFaceDevWidget::VNFaceDevWidget(QWidget* parent) : QFrame(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pLayout = new VNFlowlayout(this, kMargin, kSpacing, kSpacing);
}

VNFaceDevWidget::~VNFaceDevWidget() = default;

void VNFaceDevWidget::OnAddDevsForFaceID()
{
    if (VNEquipmentModel* model = Model_ServiceLocator::getDevicesModel()) {
        addDevs(model->getSupportFaceOPDev());
    }
}

void VNFaceDevWidget::OnAddDevsForLogSearch()
{
    if (VNEquipmentModel* model = Model_ServiceLocator::getDevicesModel()) {
        addDevs(model->getSupportRemoteLogOPDev());
    }
}

void VNFaceDevWidget::addDevs(const QList<DeviceIteminfo*>& devices)
{
    for (const DeviceIteminfo* device : devices) {
        if (device == nullptr) {
            continue;
        }
        VNFaceDevItem* tile = addTile(device);
        // A device that is not logged in still gets a tile here, only a disabled one;
        // OnDevConnectStatusChange() enables it once the login succeeds.
        tile->setEnabled(loggedIn(device));
    }
}

VNFaceDevItem* VNFaceDevWidget::addTile(const DeviceIteminfo* device)
{
    auto* tile = new VNFaceDevItem(this);
    tile->setDevName(device->Name);
    tile->installEventFilter(this);
    m_tileMap.insert(tile, device->ID);
    m_pLayout->addWidget(tile);
    return tile;
}

QList<VNFaceDevItem*> VNFaceDevWidget::tiles() const
{
    QList<VNFaceDevItem*> out;
    for (int i = 0; i < m_pLayout->count(); ++i) {
        if (auto* tile = qobject_cast<VNFaceDevItem*>(m_pLayout->itemAt(i)->widget())) {
            out << tile;
        }
    }
    return out;
}

VNFaceDevItem* VNFaceDevWidget::tileOf(quint64 id) const
{
    // The map is keyed by tile, so finding one by id means walking the values.
    for (auto it = m_tileMap.constBegin(); it != m_tileMap.constEnd(); ++it) {
        if (it.value() == id) {
            return it.key();
        }
    }
    return nullptr;
}

void VNFaceDevWidget::delWidgetForDevDel(quint64 id)
{
    VNFaceDevItem* tile = tileOf(id);
    if (tile == nullptr) {
        return;
    }
    m_pLayout->removeWidget(tile);
    m_tileMap.remove(tile);
    tile->removeEventFilter(this);
    tile->hide();
    // The tile may be the one whose event is being handled further up the stack.
    tile->deleteLater();
}

void VNFaceDevWidget::OnDevConnectStatusChange(quint64 id)
{
    VNEquipmentModel* model = Model_ServiceLocator::getDevicesModel();
    const DeviceIteminfo* device = model != nullptr ? model->getDevItemByID(id) : nullptr;
    if (device == nullptr) {
        return;
    }
    VNFaceDevItem* tile = tileOf(id);
    if (tile == nullptr) {
        // Without a tile, nothing happens until the device is both logged in and able to do face
        // operations.
        if (loggedIn(device) && device->SupportFaceOP) {
            addTile(device)->setEnabled(true);
        }
        return;
    }
    if (!loggedIn(device)) {
        tile->setEnabled(false);
    } else if (!device->SupportFaceOP) {
        // Face support is judged only while logged in: a logged-out device keeps its disabled tile
        // even if it has no face support.
        delWidgetForDevDel(id);
    } else {
        tile->setEnabled(true);
    }
}

bool VNFaceDevWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        auto* tile = qobject_cast<VNFaceDevItem*>(watched);
        if (tile != nullptr && tile->isEnabled() && m_tileMap.contains(tile)) {
            emit openFaceIDOPReq(m_tileMap.value(tile));
        }
    }
    return QFrame::eventFilter(watched, event);
}
