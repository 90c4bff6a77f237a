/*
 * Builds list devices from a spec, reads a list's order back as ids, and takes down a model that
 * owns its devices.
 */
#include "DevListTestSupport.h"

#include <utility>

#include "DeviceIteminfo.h"

namespace devlisttest {

DeviceIteminfo* MakeDevice(const DevSpec& spec)
{
    auto* dev = new DeviceIteminfo(false, nullptr);
    dev->ID = spec.id;
    dev->Name = spec.name;
    dev->Address = spec.address;
    dev->EquipmentType = spec.type;
    dev->AgreementType = spec.protocol;
    dev->m_isOnline = spec.online;
    dev->GroupID = spec.group;
    return dev;
}

OwningEquipmentModel::~OwningEquipmentModel()
{
    // The lookup map and the shown rows are emptied first, so neither still points at a device
    // once it is deleted.
    m_devMap.clear();
    m_showDevList.clear();
    qDeleteAll(std::exchange(m_devList, {}));
}

std::vector<quint64> Ids(const QList<DeviceIteminfo*>& devices)
{
    std::vector<quint64> ids;
    for (const DeviceIteminfo* dev : devices) {
        ids.push_back(dev ? dev->ID : 0);
    }
    return ids;
}

}  // namespace devlisttest
