// The device management window in the whole client: the operator opens it from the home
// page's tile and adds, modifies and deletes devices against the device simulator (four
// channels, two analog) and the ONVIF camera simulator. What the database holds, what the
// trees and the live page show and what the simulators saw are the evidence.
//
// Each test starts its own client, so each runs in a process of its own (ctest runs them one
// by one). Needs an X display with OpenGL (Xvfb).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <cstdlib>
#include <functional>

#include "DataBaseWrap.h"
#include "Dialog_Base.h"
#include "DeviceIteminfo.h"
#include "GlAvailable.h"
#include "LiveClientRun.h"
#include "ManagementClientSupport.h"
#include "MainWindow.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PreviewTree.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "QBarcode.h"
#include "SimLockoutRecord.h"
#include "VNEquipment.h"
#include "VNEquipmentDelegate.h"
#include "VNEquipmentHeadView.h"
#include "VNEquipmentModel.h"
#include "VNEquipmentmanagement.h"
#include "VNPreview.h"
#include "VNVideoScreen.h"
#include "VNXPComboBox.h"
#include "VideoScreen.h"
#include "VideoViewProbe.h"
#include "WaitingDialog.h"
#include "Widget_ConfirmBox.h"
#include "Widget_Device_Add.h"
#include "Widget_Popup.h"
#include "Widget_QBarcode.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnGroupData.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"
#include "widget_device_table.h"

namespace {


constexpr int kLoginWaitMs = 30000;
constexpr int kDialogWaitMs = 10000;

VNEquipmentModel* devices() { return Model_ServiceLocator::getDevicesModel(); }
vnTreeModel* tree() { return Model_ServiceLocator::getGroupModel(); }

DeviceIteminfo* deviceNamed(const QString& name)
{
    for (DeviceIteminfo* dev : devices()->m_devList) {
        if (dev->Name == name) return dev;
    }
    return nullptr;
}

QList<vnChannelData*> channelsOf(DeviceIteminfo* dev)
{
    QList<vnChannelData*> out;
    if (dev != nullptr) tree()->getChsForDev(dev->ID, out, -1);
    std::sort(out.begin(), out.end(), [](vnChannelData* a, vnChannelData* b) { return a->m_nChannelNo < b->m_nChannelNo; });
    return out;
}

// Rows of a query on the client's own database, read through its worker.
QList<QVariantList> select(const QString& sql, const QVariantList& values = {})
{
    QList<QVariantList> rows;
    DataBaseWrap::getDbWrap()->sendSqlexec(sql, values, [&rows](QSqlQuery* q, bool ok) {
        if (!ok || q == nullptr) return;
        while (q->next()) {
            QVariantList row;
            for (int i = 0; i < q->record().count(); ++i) row << q->value(i);
            rows << row;
        }
    });
    return rows;
}

int count(const QString& table)
{
    const QList<QVariantList> rows = select(QStringLiteral("SELECT count(*) FROM ") + table);
    return rows.isEmpty() ? -1 : rows.first().first().toInt();
}

using mgmtclient::whenShown;

// A shown frame with content of type T, or null.
template <class T>
T* shownContent()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* frame = qobject_cast<Dialog_Base*>(w);
        if (frame != nullptr && frame->isVisible()) {
            if (auto* content = qobject_cast<T*>(frame->getMainWidget())) return content;
        }
    }
    return nullptr;
}

struct Entry {
    QString name;
    QString address;
    quint16 port = 0;
    QString user = QStringLiteral("admin");
    QString password = QStringLiteral("123456");
    int loginType = 0;
    int protocol = 0;
};

void fill(Widget_Device_Add* d, const Entry& e)
{
    d->m_pDeviceName->setText(e.name);
    d->m_pLoginType->setCurrentIndex(e.loginType);
    d->m_pIpAddress->setText(e.address);
    d->m_pAgreementType->setCurrentIndex(e.protocol);
    d->m_pPort->setText(e.port == 0 ? QString() : QString::number(e.port));
    d->m_pUserName->setText(e.user);
    d->m_plinepassword->setText(e.password);
}

// Confirms the dialog; the tool tip it showed when it stayed open, else an empty text.
QString confirm(Widget_Device_Add* d)
{
    QToolTip::hideText();
    QPointer<Widget_Device_Add> alive(d);
    QTest::mouseClick(d->m_pAddDevice, Qt::LeftButton);
    return alive != nullptr && alive->isVisible() ? QToolTip::text() : QString();
}

// The device management window, opened with the home page's tile.
struct Page {
    VNEquipmentmanagement* window = nullptr;
    widget_device_table* table = nullptr;
};

Page openDeviceManagement()
{
    Page page;
    page.window = mgmtclient::openManagementWindow();
    EXPECT_NE(page.window, nullptr);
    if (page.window != nullptr) page.table = page.window->m_pDeviceTable;
    return page;
}

// Adds a device through the add button and the dialog.
void addByHand(Page& page, const Entry& e)
{
    whenShown<Widget_Device_Add>([e](Dialog_Base* frame, Widget_Device_Add* d) {
        EXPECT_EQ(frame->windowTitle(), LoadStringFromID(511));
        fill(d, e);
        const QString refused = confirm(d);
        EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
    });
    page.table->m_pbtnAddDevice->click();
}

QRect cellRect(Page& page, DeviceIteminfo* dev, int column)
{
    const int row = devices()->m_showDevList.indexOf(dev);
    return page.table->tableView->visualRect(devices()->index(row, column));
}

void clickAt(QWidget* widget, QPoint at)
{
    QTest::mouseMove(widget, at);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

// Clicks operation button i of the device's row.
void clickButton(Page& page, DeviceIteminfo* dev, int button)
{
    const QModelIndex index = devices()->index(devices()->m_showDevList.indexOf(dev), VNEquipmentModel::kColActions);
    const int upgrade = index.data(VNEquipmentModel::kRoleUpgradeState).toInt();
    clickAt(page.table->tableView->viewport(),
            VNEquipmentDelegate::buttonRect(cellRect(page, dev, VNEquipmentModel::kColActions), button, upgrade).center());
}

bool online(DeviceIteminfo* dev, int channels)
{
    return dev != nullptr && dev->m_connState == DeviceIteminfo::kConnLoggedIn && channelsOf(dev).size() == channels;
}

VNPreview* livePage()
{
    return Model_ServiceLocator::m_hMainWnd->findChild<VNPreview*>();
}

// Runs the client once in this process; the body's failures are the test's.
using mgmtclient::runClient;

liveclient::Options noDevices()
{
    liveclient::Options options;
    options.devices = 0;
    options.analog = 2;
    return options;
}

TEST(DeviceManagementClient, AHandAddedDeviceIsStoredLogsInAndShowsItsChannels)
{
    runClient(noDevices(), [](liveclient::Run& run) {
        Page page = openDeviceManagement();
        ASSERT_NE(page.table, nullptr);
        EXPECT_EQ(page.window->tabWidget->tabText(0), LoadStringFromID(575));
        EXPECT_EQ(devices()->rowCount(), 0);

        // The dialog refuses, field by field, and stays open until the entry is good.
        whenShown<Widget_Device_Add>([&](Dialog_Base*, Widget_Device_Add* d) {
            const Entry good{QStringLiteral("Lobby"), QStringLiteral(" 127.0.0.1 "), run.port()};
            const struct {
                const char* name;
                std::function<void(Entry&)> change;
                int tip;
            } refusals[] = {
                {"empty name", [](Entry& e) { e.name.clear(); }, 590},
                {"empty address", [](Entry& e) { e.address.clear(); }, 591},
                {"empty port", [](Entry& e) { e.port = 0; }, 592},
                {"empty user", [](Entry& e) { e.user.clear(); }, 593},
                {"33-byte password", [](Entry& e) { e.password = QString(33, QLatin1Char('p')); }, 1400},
            };
            for (const auto& r : refusals) {
                Entry e = good;
                r.change(e);
                fill(d, e);
                EXPECT_EQ(confirm(d), LoadStringFromID(r.tip)) << r.name;
            }
            Entry apostrophe = good;
            apostrophe.name = QStringLiteral("Lo'bby");
            fill(d, apostrophe);
            confirm(d);
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(Msg()->popup() != nullptr ? Msg()->popup()->text() : QString(), LoadStringFromID(594));
            EXPECT_EQ(count(QStringLiteral("TDevice")), 0) << "nothing stored while refused";
            fill(d, good);
            EXPECT_TRUE(confirm(d).isEmpty());
        });
        page.table->m_pbtnAddDevice->click();

        ASSERT_TRUE(liveclient::WaitUntil([] { return online(deviceNamed(QStringLiteral("Lobby")), 4); }, kLoginWaitMs));
        DeviceIteminfo* lobby = deviceNamed(QStringLiteral("Lobby"));
        EXPECT_EQ(lobby->Address, QStringLiteral("127.0.0.1"));
        const QList<QVariantList> rows =
            select(QStringLiteral("SELECT Name, Address, Port, length(User), length(Password), GroupID FROM TDevice"));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0][0].toString(), QStringLiteral("Lobby"));
        EXPECT_EQ(rows[0][1].toString(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(rows[0][2].toInt(), run.port());
        EXPECT_EQ(rows[0][3].toInt(), 44) << "stored enciphered";
        EXPECT_EQ(rows[0][4].toInt(), 44);
        EXPECT_EQ(select(QStringLiteral("SELECT Name, parentID FROM TGroup WHERE ID = ?"), {rows[0][5]}),
                  (QList<QVariantList>{{QStringLiteral("Lobby"), 1}}));
        EXPECT_TRUE(liveclient::WaitUntil([] {
            const QList<QVariantList> n = select(QStringLiteral("SELECT ChannelNum FROM TDevice"));
            return !n.isEmpty() && n.first().first().toInt() == 4;
        }, 5000)) << "the channel count of the first login is stored";
        const QList<vnChannelData*> chs = channelsOf(lobby);
        ASSERT_EQ(chs.size(), 4);
        EXPECT_EQ(count(QStringLiteral("TGroupChannel")), 4);
        // The table shows it online.
        EXPECT_TRUE(devices()->index(0, VNEquipmentModel::kColStatus).data(VNEquipmentModel::kRoleOnline).toBool());

        // A second device may not take its name, nor its address with its port.
        whenShown<Widget_Device_Add>([&](Dialog_Base*, Widget_Device_Add* d) {
            fill(d, {QStringLiteral("Lobby"), QStringLiteral("127.0.0.1"), quint16(run.port() + 1)});
            EXPECT_EQ(confirm(d), LoadStringFromID(595));
            fill(d, {QStringLiteral("Hall"), QStringLiteral("127.0.0.1"), run.port()});
            EXPECT_EQ(confirm(d), LoadStringFromID(596));
            QTest::mouseClick(d->m_pCancel, Qt::LeftButton);
        });
        page.table->m_pbtnAddDevice->click();
        EXPECT_EQ(count(QStringLiteral("TDevice")), 1);
        EXPECT_EQ(devices()->rowCount(), 1);
    });
}

TEST(DeviceManagementClient, ASecondHandAddWhileTheFirstIsStoredLosesNeither)
{
    runClient(noDevices(), [](liveclient::Run& run) {
        Page page = openDeviceManagement();
        ASSERT_NE(page.table, nullptr);
        // Hold the database worker, so that both adds are queued before the first answer.
        DataBaseWrap::getDbWrap()->postSqlexec([](QSqlQuery*, bool) { QThread::msleep(1500); });
        addByHand(page, {QStringLiteral("First"), QStringLiteral("127.0.0.1"), run.port()});
        addByHand(page, {QStringLiteral("Second"), QStringLiteral("127.0.0.2"), run.port()});
        EXPECT_EQ(page.table->pendingBatches(), 2);
        ASSERT_TRUE(liveclient::WaitUntil([&] { return page.table->pendingBatches() == 0; }, 15000));
        DeviceIteminfo* first = deviceNamed(QStringLiteral("First"));
        DeviceIteminfo* second = deviceNamed(QStringLiteral("Second"));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(first->ID, second->ID);
        EXPECT_EQ(devices()->m_devList.size(), 2);
        EXPECT_EQ(count(QStringLiteral("TDevice")), 2) << "each device stored once";
        EXPECT_NE(tree()->getGroupByGrpID(first->GroupID), nullptr);
        EXPECT_NE(tree()->getGroupByGrpID(second->GroupID), nullptr);
        EXPECT_TRUE(liveclient::WaitUntil([&] { return online(first, 4); }, kLoginWaitMs));
    });
}

TEST(DeviceManagementClient, DeletingAPlayingDeviceClosesItsCellAndLeavesNothingBehind)
{
    liveclient::Options options;
    options.analog = 2;
    runClient(options, [](liveclient::Run& run) {
        DeviceIteminfo* dev = devices()->getDeviceByRow(0);
        ASSERT_TRUE(liveclient::WaitUntil([&] { return online(dev, 4); }, kLoginWaitMs));
        VNPreview* live = livePage();
        ASSERT_NE(live, nullptr);
        vnChannelData* ch = channelsOf(dev).first();
        Page page = openDeviceManagement();
        ASSERT_NE(page.table, nullptr);
        // Leaving the live tab paused its cells; channel 1 plays in cell 0 all the same, as a
        // live window elsewhere would.
        live->m_pVideoScreen->openChannel(ch);
        PreviewVideoFrame* cell = live->m_pVideoScreen->m_videos.at(0);
        ASSERT_TRUE(liveclient::WaitUntil([&] { return cell->m_pChannel == ch && run.sim().ActiveStreamCount() == 1; }, 15000));

        // Nothing checked, though the header says some: the delete button shows nothing.
        page.table->m_pHeaderView->onCheckStateChangeToTable(1);
        bool staleAsked = false;
        QTimer::singleShot(300, [&] {
            if (auto* box = shownContent<Widget_ConfirmBox>()) {
                staleAsked = true;
                QTest::keyClick(box, Qt::Key_Escape);
            }
        });
        page.table->m_pdeleteDevice->click();
        liveclient::Spin(500);
        EXPECT_FALSE(staleAsked);
        EXPECT_EQ(page.window->m_pWaitDialog, nullptr);
        EXPECT_EQ(devices()->rowCount(), 1);

        const quint64 id = dev->ID;
        const quint64 group = dev->GroupID;
        QString asked;
        whenShown<Widget_ConfirmBox>([&](Dialog_Base* frame, Widget_ConfirmBox* box) {
            EXPECT_EQ(frame->windowTitle(), LoadStringFromID(610));
            for (QLabel* label : box->findChildren<QLabel*>()) asked += label->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        clickButton(page, dev, VNEquipmentDelegate::kDelete);
        EXPECT_EQ(asked, LoadStringFromID(614));
        EXPECT_TRUE(liveclient::WaitUntil([&] { return cell->m_pChannel == nullptr; }, 10000)) << "the cell stops";
        EXPECT_EQ(devices()->rowCount(), 0);
        EXPECT_EQ(tree()->getGroupByGrpID(group), nullptr);
        EXPECT_TRUE(tree()->getChannelbyDevID(id).isEmpty());
        EXPECT_TRUE(liveclient::WaitUntil([&] {
            return count(QStringLiteral("TDevice")) == 0 && count(QStringLiteral("TGroupChannel")) == 0 &&
                   select(QStringLiteral("SELECT ID FROM TGroup WHERE ID = ?"), {group}).isEmpty();
        }, 5000));
        EXPECT_TRUE(liveclient::WaitUntil([&] { return run.sim().LinkCount() == 0; }, 10000)) << "the device is left";
    });
}

TEST(DeviceManagementClient, ARenameReachesDeviceAndGroupAndALockOutCountsDownInTheDialog)
{
    liveclient::Options options;
    options.analog = 2;
    runClient(options, [](liveclient::Run& run) {
        DeviceIteminfo* dev = devices()->getDeviceByRow(0);
        ASSERT_TRUE(liveclient::WaitUntil([&] { return online(dev, 4); }, kLoginWaitMs));
        Page page = openDeviceManagement();
        ASSERT_NE(page.table, nullptr);
        const int logins = run.sim().LoginCount();

        whenShown<Widget_Device_Add>([](Dialog_Base* frame, Widget_Device_Add* d) {
            EXPECT_EQ(frame->windowTitle(), LoadStringFromID(613));
            d->m_pDeviceName->setText(QStringLiteral("Hall"));
            EXPECT_TRUE(confirm(d).isEmpty());
        });
        clickButton(page, dev, VNEquipmentDelegate::kModify);
        EXPECT_EQ(devices()->m_devList.value(0), dev) << "modified in place";
        EXPECT_EQ(select(QStringLiteral("SELECT Name FROM TDevice WHERE ID = ?"), {dev->ID}),
                  (QList<QVariantList>{{QStringLiteral("Hall")}}));
        EXPECT_EQ(select(QStringLiteral("SELECT Name FROM TGroup WHERE ID = ?"), {dev->GroupID}),
                  (QList<QVariantList>{{QStringLiteral("Hall")}}));
        EXPECT_EQ(tree()->getGroupByGrpID(dev->GroupID)->itemName(), QStringLiteral("Hall"));
        EXPECT_TRUE(liveclient::WaitUntil([&] { return run.sim().LoginCount() > logins && online(dev, 4); }, kLoginWaitMs))
            << "the device logs in again";

        // Locked out: the next login is refused and the device counts down.
        devsim::SimLockoutRecord lock;
        lock.times = 30;
        lock.loginlimitcount = 5;
        run.sim().SetLockout(lock);
        run.sim().DropLinks();
        ASSERT_TRUE(liveclient::WaitUntil([&] { return dev->m_loginStatus == 12; }, kLoginWaitMs));
        QString shown;
        whenShown<Widget_Device_Add>([&](Dialog_Base*, Widget_Device_Add* d) {
            EXPECT_FALSE(dev->m_lockTimer != nullptr && dev->m_lockTimer->isActive()) << "paused while open";
            liveclient::WaitUntil([&] { return !d->m_pDevLoginStatus->text().isEmpty(); }, 3000);
            shown = d->m_pDevLoginStatus->text();
            QTest::mouseClick(d->m_pCancel, Qt::LeftButton);
        });
        clickButton(page, dev, VNEquipmentDelegate::kModify);
        bool counting = false;
        for (int left = 0; left <= 30; ++left) {
            counting = counting || shown == LoadStringFromID(1302).arg(QStringLiteral("5"), QString::number(left));
        }
        EXPECT_TRUE(counting) << shown.toStdString();
        EXPECT_TRUE(dev->m_lockTimer != nullptr && dev->m_lockTimer->isActive()) << "the device's count-down resumes";
        run.sim().ClearLockout();
    });
}

TEST(DeviceManagementClient, AP2PIdDeviceShowsItsIdAsAQrCode)
{
    runClient(noDevices(), [](liveclient::Run&) {
        Page page = openDeviceManagement();
        ASSERT_NE(page.table, nullptr);
        Entry e{QStringLiteral("Remote"), QStringLiteral("vnv1234567"), 6000};
        e.loginType = 1;
        addByHand(page, e);
        ASSERT_TRUE(liveclient::WaitUntil([] { return deviceNamed(QStringLiteral("Remote")) != nullptr; }, 10000));
        DeviceIteminfo* dev = deviceNamed(QStringLiteral("Remote"));
        EXPECT_EQ(select(QStringLiteral("SELECT LoginType, P2PID FROM TDevice WHERE ID = ?"), {dev->ID}),
                  (QList<QVariantList>{{5, QStringLiteral("vnv1234567")}}));
        int width = -1;
        QString title;
        QString text;
        whenShown<Widget_QBarcode>([&](Dialog_Base* frame, Widget_QBarcode* qr) {
            title = frame->windowTitle();
            width = qr->m_pQBarcode->getQRWidth();
            text = qr->m_pP2PShowEdit->text();
            frame->closeDialog();
        });
        clickAt(page.table->tableView->viewport(),
                VNEquipmentDelegate::centredRect(cellRect(page, dev, VNEquipmentModel::kColP2p)).center());
        EXPECT_EQ(title, LoadStringFromID(620));
        EXPECT_EQ(width, 25);
        EXPECT_EQ(text, QStringLiteral("vnv1234567"));
    });
}

TEST(DeviceManagementClient, FoundDevicesGetFreeNamesAndTheirChannelsInOneBatch)
{
    liveclient::Options options;
    options.analog = 2;
    runClient(options, [](liveclient::Run& run) {
        DeviceIteminfo* existing = devices()->getDeviceByRow(0);
        ASSERT_TRUE(liveclient::WaitUntil([&] { return online(existing, 4); }, kLoginWaitMs));
        Page page = openDeviceManagement();
        ASSERT_NE(page.table, nullptr);
        QList<VNEquipment*> found;
        for (int i = 0; i < 2; ++i) {
            auto* row = new VNEquipment();
            row->deviceName = existing->Name;
            row->ip = QStringLiteral("127.0.0.1");
            row->mediaPort = run.port();
            row->user = QStringLiteral("admin");
            row->password = QStringLiteral("123456");
            row->channelNumber = 4;
            row->analogChannelNumber = 2;
            found << row;
        }
        bool busyShown = false;
        auto* watch = new QTimer;
        QObject::connect(watch, &QTimer::timeout, [&] { busyShown = busyShown || page.window->m_pWaitDialog != nullptr; });
        watch->start(5);
        const QPoint centre = page.table->getCenterPos();
        page.table->addOnlineDevice(found, centre);
        // The busy dialog ran modally until the batch was stored.
        delete watch;
        EXPECT_TRUE(busyShown);
        EXPECT_EQ(page.window->m_pWaitDialog, nullptr);
        const QString one = existing->Name + QStringLiteral("(1)");
        const QString two = existing->Name + QStringLiteral("(2)");
        ASSERT_NE(deviceNamed(one), nullptr);
        ASSERT_NE(deviceNamed(two), nullptr);
        const QList<vnChannelData*> chs = channelsOf(deviceNamed(one));
        ASSERT_EQ(chs.size(), 4);
        const QString names[] = {LoadStringFromID(1161) + "1_" + one, LoadStringFromID(1161) + "2_" + one,
                                 LoadStringFromID(1162) + "1_" + one, LoadStringFromID(1162) + "2_" + one};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(chs[i]->m_nChannelNo, quint64(i));
            EXPECT_EQ(chs[i]->itemName(), names[i]);
        }
        EXPECT_EQ(count(QStringLiteral("TDevice")), 3);
        qDeleteAll(found);
    });
}

TEST(DeviceManagementClient, AnOnvifCameraIsAddedAndPlaysInTheLivePage)
{
    liveclient::Options options = noDevices();
    options.onvifCamera = true;
    runClient(options, [](liveclient::Run& run) {
        Page page = openDeviceManagement();
        ASSERT_NE(page.table, nullptr);
        whenShown<Widget_Device_Add>([&](Dialog_Base*, Widget_Device_Add* d) {
            Entry e{QStringLiteral("Camera"), QStringLiteral("127.0.0.1"), run.onvifPort(),
                    QLatin1String(liveclient::Run::kOnvifUser), QLatin1String(liveclient::Run::kOnvifPassword)};
            e.protocol = 1;
            fill(d, e);
            EXPECT_EQ(d->m_pAgreementType->currentText(), LoadStringFromID(587));
            EXPECT_EQ(d->labPort->text(), LoadStringFromID(598));
            EXPECT_TRUE(confirm(d).isEmpty());
        });
        page.table->m_pbtnAddDevice->click();
        ASSERT_TRUE(liveclient::WaitUntil([] {
            DeviceIteminfo* cam = deviceNamed(QStringLiteral("Camera"));
            return cam != nullptr && cam->m_connState == DeviceIteminfo::kConnLoggedIn && !channelsOf(cam).isEmpty();
        }, kLoginWaitMs));
        DeviceIteminfo* cam = deviceNamed(QStringLiteral("Camera"));
        EXPECT_EQ(cam->FactoryType, 3);

        Model_ServiceLocator::m_hMainWnd->openSubWindow(0, true);
        VNPreview* live = nullptr;
        ASSERT_TRUE(liveclient::WaitUntil([&] { return (live = livePage()) != nullptr && live->isVisible(); }, 5000));
        vnChannelData* ch = channelsOf(cam).first();
        auto* liveTree = live->findChild<PreviewTree*>(QStringLiteral("m_pGroupTree"));
        liveTree->expandAll();
        const QModelIndex index = live->m_pGroupProxy->mapFromSource(tree()->indexFromObject(ch));
        liveTree->scrollTo(index);
        const QPoint at = liveTree->visualRect(index).center();
        QTest::mouseClick(liveTree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(liveTree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        PreviewVideoFrame* cell = live->m_pVideoScreen->m_videos.at(0);
        EXPECT_TRUE(liveclient::WaitUntil([&] {
            return cell->m_pChannel == ch && vntest::ShowsThePattern(cell->m_pVideo->m_pVideoWidget);
        }, 20000)) << "the camera's picture plays";
    });
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    mgmtclient::Process::argc() = argc;
    mgmtclient::Process::argv() = argv;
    return RUN_ALL_TESTS();
}
