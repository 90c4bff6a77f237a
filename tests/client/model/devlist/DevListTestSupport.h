#ifndef VN_TESTS_DEVLIST_TEST_SUPPORT_H
#define VN_TESTS_DEVLIST_TEST_SUPPORT_H

// Helpers of the device list tests: devices made in the test with the fields the list shows
// and sorts by, and the list's order read back as ids.

#include <QList>
#include <QString>

#include <vector>

#include "VNEquipmentModel.h"

class DeviceIteminfo;

namespace devlisttest {

struct DevSpec {
    quint64 id = 0;
    QString name;
    QString address = QStringLiteral("10.0.0.1");
    QString type = QStringLiteral("NVR");
    QString protocol = QStringLiteral("Private");
    bool online = false;
    quint64 group = 0;
};

// A device without connection objects; whoever lists it in a model hands it over.
DeviceIteminfo* MakeDevice(const DevSpec& spec);

// A device list that deletes what it lists when the test ends.
class OwningEquipmentModel : public VNEquipmentModel
{
public:
    ~OwningEquipmentModel() override;
};

std::vector<quint64> Ids(const QList<DeviceIteminfo*>& devices);

}  // namespace devlisttest

#endif
