#ifndef VN_TESTS_DEVICE_ITEM_TEST_SUPPORT_H
#define VN_TESTS_DEVICE_ITEM_TEST_SUPPORT_H

// Helpers of the per-device object's tests: a test environment with its own home folder,
// settings file and interface texts; the shared models installed in the service locator;
// a recorder of the device's signals; a fake main window; and waits that keep the event
// loop turning.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DeviceIteminfo.h"
#include "EagerAlarm.h"
#include "FaceOperateObj.h"
#include "VNMainWindowBridge.h"
#include "VNPicOperateObj.h"
#include "devBase.h"
#include "vnDev.h"

class VNEquipmentModel;
class vnTreeModel;
class DevMsgDistributor;

namespace devitemtest {

// Interface texts the tests read: "T<id>" for every id, with placeholders where the
// client fills some in.
QString Text(int id);

// Delivers every event posted so far.
void Drain();
// Turns the event loop until `condition` holds or `timeoutMs` passed.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);
// Turns the event loop for `ms`.
void Spin(int ms);

// A face or picture request object that records the 1034 events delivered to it.
class RecordingFaceObj : public FaceOperateObj
{
public:
    QStringList texts;
    int groupRequests = 0;

protected:
    void customEvent(QEvent* event) override;
};

class RecordingPicObj : public VNPicOperateObj
{
public:
    QStringList texts;

protected:
    void customEvent(QEvent* event) override;
};

// The main window's alarm dialog, as the device runtime sees it.
class FakeMainWindow : public VNMainWindowBridge
{
public:
    bool dialogExists = true;
    int shown = 0;
    std::vector<EagerAlarm> alarms;

    bool hasAlarmDialog() const override { return dialogExists; }
    void showAlarmDialog() override { ++shown; }
    void inSertAlarmList(const EagerAlarm& alarm) override { alarms.push_back(alarm); }
};

// The shared models of one test, installed in the service locator for its lifetime, in
// account mode (0) or device-login mode (1).
class Services
{
public:
    explicit Services(int loginType);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // Adds the device to the device list (account mode) or makes it the device-login device.
    void addDevice(DeviceIteminfo* dev);

    std::unique_ptr<VNEquipmentModel> devices;
    std::unique_ptr<vnTreeModel> tree;
    std::unique_ptr<RecordingFaceObj> faces;
    std::unique_ptr<RecordingPicObj> pictures;
    std::unique_ptr<DevMsgDistributor> distributor;
    FakeMainWindow window;
};

// Records the device's signals as short texts ("connect 5 1", "logout 7 -1", ...).
class SignalLog : public QObject
{
public:
    explicit SignalLog(DeviceIteminfo* dev);

    std::vector<std::string> lines;
    int count(const std::string& prefix) const;
    bool has(const std::string& line) const;
    std::string joined() const;
};

// A facade of the inert vendor whose login reply is given. Its other answers disagree with
// the reply on purpose: only the reply may count.
class ReplyFacade : public vnDev
{
public:
    explicit ReplyFacade(const char* reply) : vnDev(1, nullptr), m_reply(reply) {}

    bool getDevRsp(QJsonObject& out) override
    {
        const QJsonDocument doc = QJsonDocument::fromJson(m_reply);
        if (!doc.isObject()) return false;
        out = doc.object();
        return true;
    }
    bool getchNums(int& channels, int& analog) override
    {
        channels = 0;
        analog = 0;
        return true;
    }
    int getDevType() override { return 9; }

private:
    QByteArray m_reply;
};

// A device object wired as the device list makes it, for the simulated device on `port`.
std::unique_ptr<DeviceIteminfo> MakeDevice(quint64 id, quint16 port, const QString& password = QStringLiteral("123456"));

// The connection report of the facade's form, from the device's current facade.
void PostStatus(DeviceIteminfo* dev, const char* status);

// Marks a connection, alarm or JSON alarm event as posted by the device's current facade
// (none without one) and returns it.
template <typename Event>
Event* FromFacade(Event* event, const DeviceIteminfo* dev)
{
    event->setFacade(dev->m_dev ? dev->m_dev->serial : 0);
    return event;
}

}  // namespace devitemtest

#endif
