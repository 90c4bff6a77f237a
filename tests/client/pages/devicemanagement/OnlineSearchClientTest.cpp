// The device management window's LAN search tab in the whole client, in a private network
// namespace: simulated LAN devices answer the search, the device simulator takes the login
// of an added device, and an ONVIF camera answers the ONVIF discovery. What the tab lists,
// what the database holds and what the simulators saw are the evidence.
//
// Each test starts its own client, so each runs in a process of its own (ctest runs them one
// by one). Needs an X display with OpenGL (Xvfb).

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>

#include "DataBaseWrap.h"
#include "Dialog_Base.h"
#include "DeviceIteminfo.h"
#include "GlAvailable.h"
#include "LiveClientRun.h"
#include "ManagementClientSupport.h"
#include "MainWindow.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "SimDiscoveryTarget.h"
#include "SimLanDevice.h"
#include "VNEquipment.h"
#include "VNEquipmentModel.h"
#include "VNEquipmentmanagement.h"
#include "VNOnlineDevicesModel.h"
#include "VNOnvif.h"
#include "VNXPComboBox.h"
#include "WaitingDialog.h"
#include "Widget_Popup.h"
#include "Widget_Device_Online.h"
#include "Widget_Device_Online_Add.h"
#include "Widget_Device_Online_NetFilter.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

using devsim::CSimLanDevice;
using devsim::SimLanConfig;

namespace {


// Ceiling for a device added from the found list to reach the logged-in state, shared by the
// own-protocol and the ONVIF login.
constexpr int kLoginWaitMs = 30000;

VNEquipmentModel* devices() { return Model_ServiceLocator::getDevicesModel(); }
VNOnlineDevicesModel* found() { return VNOnlineDevicesModel::getOnlineDeviceModel(); }

// A null device counts as zero channels: the list is filled only when there is a device to ask
// about, so polling code can call this early.
int channelCount(DeviceIteminfo* dev)
{
    QList<vnChannelData*> chs;
    if (dev != nullptr) Model_ServiceLocator::getGroupModel()->getChsForDev(dev->ID, chs, -1);
    return chs.size();
}

bool online(DeviceIteminfo* dev)
{
    return dev != nullptr && dev->m_connState == DeviceIteminfo::kConnLoggedIn;
}

// Asks the database instead of the model, so the tests compare what was really stored. ORDER BY
// gives a fixed order to compare with a literal list. A failed query yields an empty list, the
// same as an empty table. The callback writes to the local list by reference, so it has to run
// before sendSqlexec returns.
QStringList storedNames()
{
    QStringList names;
    DataBaseWrap::getDbWrap()->sendSqlexec(QStringLiteral("SELECT Name FROM TDevice ORDER BY Name"), {},
                                           [&names](QSqlQuery* q, bool ok) {
                                               while (ok && q != nullptr && q->next()) names << q->value(0).toString();
                                           });
    return names;
}

// Borrowed pointers into the client's widget tree. Both stay null when the window did not open, so
// a test asserts search before it uses the rest.
struct Tab {
    VNEquipmentmanagement* window = nullptr;
    Widget_Device_Online* search = nullptr;
};

Tab openDeviceManagement()
{
    Tab tab;
    tab.window = mgmtclient::openManagementWindow();
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and does not compile
    // in a function that returns one.
    EXPECT_NE(tab.window, nullptr);
    if (tab.window != nullptr) tab.search = tab.window->findChild<Widget_Device_Online*>();
    return tab;
}

// The child is dereferenced unchecked: name has to be the object name of a QLabel inside the tab,
// and tab.search must not be null.
QString label(Tab& tab, const char* name)
{
    return tab.search->findChild<QLabel*>(QLatin1String(name))->text();
}

// Gives the first row with this name, or -1. With several devices called "Lobby" it cannot tell
// them apart, so the tests pick those rows by address.
int row(const QString& name)
{
    const QList<VNEquipment*> rows = found()->toList();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i]->deviceName == name) return i;
    }
    return -1;
}

// Search requests a simulated LAN device got (the requests without a body).
int searchesGot(const CSimLanDevice& device)
{
    int n = 0;
    for (const auto& m : device.Got()) n += m.body.empty() ? 1 : 0;
    return n;
}

// Skips before the shared runner is entered, so the process is not marked as having run a client.
// GTEST_SKIP leaves just this function; statements a test placed after the call would still run,
// which is why the whole test body is passed in as a function.
void runClient(const liveclient::Options& options, const std::function<void(liveclient::Run&)>& body)
{
    const char* netns = std::getenv("VN_NETNS");
    if (netns == nullptr || std::string(netns) != "1") {
        GTEST_SKIP() << "needs a private network namespace (run through InNetns.sh); namespaces are refused here";
    }
    mgmtclient::runClient(options, body);
}

// Starting without devices is what lets the tests read the number of stored or listed devices as
// the number they added themselves.
liveclient::Options noDevices()
{
    liveclient::Options options;
    options.devices = 0;
    return options;
}

// Returns a device that is already listening, owned by the caller. A failed start is recorded as a
// test failure, but the device is still returned.
std::unique_ptr<CSimLanDevice> lanDevice(const std::string& ip, int port, const std::string& mac,
                                         const std::string& name, const std::string& p2p = std::string())
{
    SimLanConfig config;
    config.ip = ip;
    config.mediaPort = port;
    config.mac = mac;
    config.name = name;
    config.p2pId = p2p;
    auto device = std::make_unique<CSimLanDevice>(config);
    EXPECT_TRUE(device->Start());
    return device;
}

TEST(OnlineSearchClient, TheFirstShowingSearchesOnceAndCheckedRowsAreAddedAndLogIn)
{
    runClient(noDevices(), [](liveclient::Run& run) {
        std::vector<std::unique_ptr<CSimLanDevice>> lan;
        // Four responders end as three rows: mac-A and mac-B share address and port and collapse
        // into one, while mac-C and mac-D differ in address. Three devices are named "Lobby" on
        // purpose, to exercise the renaming when two of them are stored.
        lan.push_back(lanDevice("127.0.0.1", run.port(), "mac-A", "Lobby"));
        lan.push_back(lanDevice("127.0.0.1", run.port(), "mac-B", "Lobby"));  // the same address and port
        // The hyphen makes this P2P ID unacceptable: the device is still listed, but its row must
        // report that it has none.
        lan.push_back(lanDevice("10.9.9.9", 6000, "mac-C", "Lobby", "ab-1234567"));
        lan.push_back(lanDevice("10.9.9.10", 6000, "mac-D", ""));

        Tab tab = openDeviceManagement();
        ASSERT_NE(tab.search, nullptr);
        EXPECT_EQ(tab.window->tabWidget->tabText(1), LoadStringFromID(576));
        EXPECT_EQ(Model_ServiceLocator::getDevOnlineModel(), found()) << "one found-device list in the process";
        for (const auto& d : lan) EXPECT_EQ(searchesGot(*d), 0) << "no search before the tab is shown";

        // Showing the tab runs the search with the busy dialog, which its end closes.
        tab.window->tabWidget->setCurrentIndex(1);
        // Nothing is waited for between the tab change and these checks: setCurrentIndex has to
        // come back with the search finished and the dialog gone.
        EXPECT_EQ(tab.window->m_pWaitDialog, nullptr);
        std::vector<int> searches;
        for (const auto& d : lan) {
            // Kept per device, so that leaving the tab and returning to it can be shown to send no
            // further request.
            searches.push_back(searchesGot(*d));
            EXPECT_EQ(searches.back(), 1) << "one search per responder";
        }
        EXPECT_EQ(label(tab, "m_pTotalNumLab"), "3");
        ASSERT_EQ(found()->rowCount(), 3);
        tab.window->tabWidget->setCurrentIndex(0);
        tab.window->tabWidget->setCurrentIndex(1);
        for (std::size_t i = 0; i < lan.size(); ++i) EXPECT_EQ(searchesGot(*lan[i]), searches[i]) << "searched again";

        // The counter has already moved past the number it gave out, so the one unnamed device
        // carries the counter minus one: if it stood at 5 before the search, the name holds 5 and
        // the counter now reads 6.
        const int unnamed = row(LoadStringFromID(606).arg(Widget_Device_Online::s_nNullDeviceID - 1));
        ASSERT_GE(unnamed, 0);
        // Both candidates are named "Lobby", so the address decides. Row 2 is assumed when rows 0
        // and 1 do not match, which relies on the assertion above that there are exactly three
        // rows.
        const int far = found()->toList()[0]->ip == "10.9.9.9" ? 0 : (found()->toList()[1]->ip == "10.9.9.9" ? 1 : 2);
        EXPECT_FALSE(found()->index(far, 0).data(VNOnlineDevicesModel::kHasP2PRole).toBool());
        int near = -1;
        for (int i = 0; i < 3; ++i) {
            if (found()->toList()[i]->ip == "127.0.0.1") near = i;
        }
        ASSERT_GE(near, 0);

        // The two devices named alike are checked and added with one user and password.
        for (int i : {near, far}) {
            ASSERT_TRUE(found()->setData(found()->index(i, VNOnlineDevicesModel::kCheck), Qt::Checked, Qt::CheckStateRole));
        }
        EXPECT_EQ(label(tab, "m_pSelectNumLab"), "2");
        // Has to be registered before the slot below is invoked: the add dialog runs its own event
        // loop, and the handler fills it in from inside that loop.
        mgmtclient::whenShown<Widget_Device_Online_Add>([](Dialog_Base*, Widget_Device_Online_Add* d) {
            d->findChild<QLineEdit*>(QStringLiteral("lineEdit_user"))->setText(QStringLiteral("admin"));
            d->findChild<QLineEdit*>(QStringLiteral("lineEdit_passwd"))->setText(QStringLiteral("123456"));
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("tablebtn")), Qt::LeftButton);
        });
        // Called by name through Qt's meta-object system: after a rename of the slot this still
        // compiles, but the call fails at run time and no dialog opens.
        QMetaObject::invokeMethod(tab.search, "OnBtnAddDeviceClicked");
        ASSERT_TRUE(liveclient::WaitUntil([] { return storedNames().size() == 2; }, 10000));
        // The second "Lobby" is stored with a suffix. Because the names come back sorted, the
        // result is the same whichever of the two was added first.
        EXPECT_EQ(storedNames(), QStringList({"Lobby", "Lobby(1)"}));
        EXPECT_TRUE(liveclient::WaitUntil([] {
            for (DeviceIteminfo* dev : devices()->m_devList) {
                if (dev->Address == "127.0.0.1" && online(dev) && channelCount(dev) == 4) return true;
            }
            return false;
        }, kLoginWaitMs)) << "the added device logs in to the device simulator";

        // Added rows stay in the list but lose their check box: an invalid check state means the
        // cell has none, so the row cannot be selected for a second add. The selection count falls
        // from 2 to 0 accordingly.
        int added = 0;
        for (int i = 0; i < found()->rowCount(); ++i) {
            if (!found()->index(i, 0).data(VNOnlineDevicesModel::kAddedRole).toBool()) continue;
            ++added;
            EXPECT_FALSE(found()->index(i, VNOnlineDevicesModel::kCheck).data(Qt::CheckStateRole).isValid());
        }
        EXPECT_EQ(added, 2);
        EXPECT_EQ(label(tab, "m_pSelectNumLab"), "0");
    });
}

// A device that announces 100,000 channels would have its add make a channel object per
// channel on the GUI thread: the answer is left out, and the operator is told so.
TEST(OnlineSearchClient, AnAnswerAnnouncingMoreChannelsThanALoginCarriesIsLeftOutAndSaidSo)
{
    runClient(noDevices(), [](liveclient::Run& run) {
        std::vector<std::unique_ptr<CSimLanDevice>> lan;
        lan.push_back(lanDevice("127.0.0.1", run.port(), "mac-A", "Lobby"));
        // Configured by hand because lanDevice() has no parameter for the channel count.
        SimLanConfig huge;
        huge.ip = "10.9.9.9";
        huge.mac = "mac-H";
        huge.name = "Huge";
        huge.channels = 100000;
        lan.push_back(std::make_unique<CSimLanDevice>(huge));
        ASSERT_TRUE(lan.back()->Start());

        Tab tab = openDeviceManagement();
        ASSERT_NE(tab.search, nullptr);
        tab.window->tabWidget->setCurrentIndex(1);
        EXPECT_EQ(tab.window->m_pWaitDialog, nullptr) << "the search ended";
        // Shows that the huge device was really asked, so its absence from the list comes from its
        // answer being dropped and not from the search missing it.
        EXPECT_EQ(searchesGot(*lan.back()), 1);
        ASSERT_EQ(found()->rowCount(), 1);
        EXPECT_EQ(found()->toList()[0]->deviceName, "Lobby");
        EXPECT_EQ(label(tab, "m_pTotalNumLab"), "1");
        ASSERT_NE(Msg()->popup(), nullptr);
        // One of the two answers was left out, hence the 1 in the message.
        EXPECT_EQ(Msg()->popup()->text(), LoadStringFromID(1416).arg(1));
    });
}

TEST(OnlineSearchClient, OnvifCamerasAreListedAndARangeSearchUsesTheOwnProtocol)
{
    liveclient::Options options = noDevices();
    options.onvifCamera = true;
    runClient(options, [](liveclient::Run& run) {
        // Set before the tab is shown, since showing it starts the search. The last value bounds
        // the wait for answers in seconds.
        RORirurUetSeachTimeout(1, 1, 2);
        onvifsim::SimDiscoveryConfig discovery;
        // The announced port is that of the running ONVIF camera, so the row found by discovery
        // leads to a device that can be logged in to later.
        discovery.matches = {onvifsim::SimDiscoveryTarget::CameraMatch("127.0.0.1", run.onvifPort(), "0011aabbccdd",
                                                                        "Camera", "hw")};
        onvifsim::SimDiscoveryTarget target(discovery);
        ASSERT_TRUE(target.Start());
        std::unique_ptr<CSimLanDevice> own = lanDevice("127.0.0.1", run.port(), "mac-A", "Lobby");

        Tab tab = openDeviceManagement();
        ASSERT_NE(tab.search, nullptr);
        // Chosen before the tab is shown, because the first showing searches with whatever type
        // the box holds; index 1 is ONVIF.
        tab.search->findChild<VNXPComboBox*>(QStringLiteral("m_pComDevType"))->setCurrentIndex(1);
        tab.window->tabWidget->setCurrentIndex(1);
        EXPECT_GT(target.Probes(), 0);
        ASSERT_EQ(found()->rowCount(), 1);
        EXPECT_EQ(found()->index(0, 0).data(VNOnlineDevicesModel::kProtocolRole).toLongLong(), 3);
        EXPECT_EQ(found()->toList()[0]->mediaPort, run.onvifPort());

        // Added with the camera's credentials, it logs in.
        mgmtclient::whenShown<Widget_Device_Online_Add>([](Dialog_Base*, Widget_Device_Online_Add* d) {
            d->findChild<QLineEdit*>(QStringLiteral("lineEdit_user"))->setText(liveclient::Run::kOnvifUser);
            d->findChild<QLineEdit*>(QStringLiteral("lineEdit_passwd"))->setText(liveclient::Run::kOnvifPassword);
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("tablebtn")), Qt::LeftButton);
        });
        tab.search->AddDeviceRespone(0);
        EXPECT_TRUE(liveclient::WaitUntil([] { return devices()->m_devList.size() == 1 && online(devices()->m_devList[0]); },
                                          kLoginWaitMs));
        // The wait above is an EXPECT, so this line is reached even when nothing was added.
        // value(0) then gives null and the comparison fails with -1 instead of indexing an empty
        // list.
        EXPECT_EQ(devices()->m_devList.value(0) != nullptr ? devices()->m_devList[0]->FactoryType : -1, 3);

        // A range search asks with the own protocol whatever the type box shows. (The network
        // SDK never asks an address ending in .1, so the range is the namespace's other one.)
        mgmtclient::whenShown<Widget_Device_Online_NetFilter>([](Dialog_Base*, Widget_Device_Online_NetFilter* d) {
            d->findChild<QLineEdit*>(QStringLiteral("lineEdit_start"))->setText(QStringLiteral("10.9.9.9"));
            d->findChild<QLineEdit*>(QStringLiteral("lineEdit_end"))->setText(QStringLiteral("10.9.9.9"));
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("tablebtn")), Qt::LeftButton);
        });
        tab.search->OnBtnFilterSearchClicked();
        // The count is still 1 but the name is now "Lobby": the range search replaced the camera's
        // row instead of appending to it.
        ASSERT_EQ(found()->rowCount(), 1);
        EXPECT_EQ(found()->toList()[0]->deviceName, "Lobby");
        EXPECT_EQ(found()->index(0, 0).data(VNOnlineDevicesModel::kProtocolRole).toLongLong(), 3);
        RORirurUetSeachTimeout(0, 0, 0);
    });
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Stored after InitGoogleTest, which removes the gtest flags it recognises, so the client
    // started later by a test does not see them.
    mgmtclient::Process::argc() = argc;
    mgmtclient::Process::argv() = argv;
    return RUN_ALL_TESTS();
}
