/*
 * Turns device specs into a device list installed in the service locator, and model cells and
 * recorded signals into plain lists that tests compare. The constructor fills the list and then
 * sets the locator's shared pointer; the destructor clears it, so only one installed list may live
 * at a time.
 */
#include "FaceDbModelTestSupport.h"

#include "DeviceIteminfo.h"
#include "FaceOperateObj.h"
#include "Model_ServiceLocator.h"

namespace facedbtest {

InstalledDevices::InstalledDevices(const std::vector<FaceDevSpec>& specs)
{
    for (const FaceDevSpec& spec : specs) {
        devlisttest::DevSpec plain;
        plain.id = spec.id;
        plain.name = spec.name;
        plain.online = spec.loggedIn;
        DeviceIteminfo* dev = devlisttest::MakeDevice(plain);
        dev->SupportFaceOP = spec.supportsFaces;
        if (spec.hasEngine) {
            dev->m_faceOperate = new FaceOperateObj(dev);
        }
        m_model.m_devList.append(dev);
        m_model.m_devMap.insert(dev->ID, dev);
    }
    Model_ServiceLocator::vn_equipmentModel = &m_model;
}

InstalledDevices::~InstalledDevices()
{
    // Runs before m_model is destroyed, so the locator is not left pointing at a dead list.
    Model_ServiceLocator::vn_equipmentModel = nullptr;
}

DeviceIteminfo* InstalledDevices::device(quint64 id) const
{
    // An id that was not in the specs gives a null pointer.
    return m_model.m_devMap.value(id);
}

QStringList Column(const QAbstractItemModel& model, int column, int role)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QVariant value = model.index(row, column).data(role);
        out.append(value.isValid() ? value.toString() : QStringLiteral("-"));
    }
    return out;
}

std::vector<int> Ints(const QSignalSpy& spy)
{
    std::vector<int> out;
    for (const QList<QVariant>& call : spy) {
        out.push_back(call.at(0).toInt());
    }
    return out;
}

std::vector<int> Std(const QList<int>& list)
{
    return std::vector<int>(list.begin(), list.end());
}

}  // namespace facedbtest
