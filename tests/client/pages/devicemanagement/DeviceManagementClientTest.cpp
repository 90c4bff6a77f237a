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
#include <QSortFilterProxyModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QToolTip>

#include <cstdlib>
#include <sys/stat.h>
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
#include "FileDialogRunnerScope.h"
#include "PasswordCipher.h"
#include "vnChannelData.h"
#include "vnGroupData.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"
#include "widget_channel_modify.h"
#include "widget_device_table.h"
#include "CheckBoxTableView.h"
#include "widget_device_group.h"
#include "widget_channel_modify.h"
#include "widget_channel_add.h"
#include "vnDevTableModel.h"
#include "vnDevTreeView.h"
#include "ModelTablePushbuttonDelegate.h"

namespace {


// Upper limit in milliseconds for waits that need a whole login, or a new login after a dropped
// link, against a simulator.
constexpr int kLoginWaitMs = 30000;
constexpr int kDialogWaitMs = 10000;

VNEquipmentModel* devices() { return Model_ServiceLocator::getDevicesModel(); }
vnTreeModel* tree() { return Model_ServiceLocator::getGroupModel(); }

// A linear search that returns the first match, or null when no device has the name. The polling
// conditions below depend on the null: they ask for a device by name before the client has stored
// it, and simply ask again.
DeviceIteminfo* deviceNamed(const QString& name)
{
    for (DeviceIteminfo* dev : devices()->m_devList) {
        if (dev->Name == name) return dev;
    }
    return nullptr;
}

// A null device gives an empty list, so this can be polled before the device exists. The result is
// sorted by channel number, which lets the tests take index 0 for the device's first channel. The
// pointers are the tree's own items, so they can be compared with what a cell plays or turned into
// model indexes, but they must not be used once the channel is deleted.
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
    // The callback writes to a local by reference, so this function needs the blocking
    // sendSqlexec. With postSqlexec, which only queues its work, the function would return an
    // empty list and the callback would later write to a dead variable.
    DataBaseWrap::getDbWrap()->sendSqlexec(sql, values, [&rows](QSqlQuery* q, bool ok) {
        // A failed query looks the same as one without rows, so callers that index into the result
        // check its size first where the rows may be absent.
        if (!ok || q == nullptr) return;
        while (q->next()) {
            QVariantList row;
            // Each row has one value for each selected column, in the order of the SELECT, so
            // rows[0][3] is the fourth column of the first row.
            for (int i = 0; i < q->record().count(); ++i) row << q->value(i);
            rows << row;
        }
    });
    return rows;
}

// The table text goes into the statement as it stands, because a table name cannot be a bound
// value. That also lets a caller pass a subquery in brackets, as the import test does to count
// distinct channel IDs. A failed query gives -1, so an expectation of 0 rows cannot be met by a
// query that did not run.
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
    // Looks once at the windows that exist now and does not wait. Hidden frames are skipped,
    // because a closed dialog may still be among the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* frame = qobject_cast<Dialog_Base*>(w);
        if (frame != nullptr && frame->isVisible()) {
            if (auto* content = qobject_cast<T*>(frame->getMainWidget())) return content;
        }
    }
    return nullptr;
}

// What the operator types into the add dialog. The member order matters, since the tests use brace
// initialisers of name, address, port, user and password. A port of 0 stands for an empty port
// field. loginType and protocol are positions in the combo boxes, not stored values: position 1
// with the ID vnv1234567 ends up as LoginType 5 in the database.
struct Entry {
    QString name;
    QString address;
    quint16 port = 0;
    QString user = QStringLiteral("admin");
    QString password = QStringLiteral("123456");
    int loginType = 0;
    int protocol = 0;
};

// Writes all seven inputs each time, so nothing of an earlier refused entry stays in a dialog that
// is filled again. Each combo box is set before the field that goes with it, login type before
// address and protocol before port, so whatever a change of selection does to that field, the
// entry's own text stands at the end.
void fill(Widget_Device_Add* d, const Entry& e)
{
    d->m_pDeviceName->setText(e.name);
    d->m_pLoginType->setCurrentIndex(e.loginType);
    d->m_pIpAddress->setText(e.address);
    d->m_pAgreementType->setCurrentIndex(e.protocol);
    // Port 0 becomes an empty text and not "0", which is how the tests reach the refusal of an
    // empty port.
    d->m_pPort->setText(e.port == 0 ? QString() : QString::number(e.port));
    d->m_pUserName->setText(e.user);
    d->m_plinepassword->setText(e.password);
}

// Confirms the dialog; the tool tip it showed when it stayed open, else an empty text.
QString confirm(Widget_Device_Add* d)
{
    // The tip of an earlier refusal is dismissed first; otherwise its text could be taken for the
    // answer to this click.
    QToolTip::hideText();
    // An accepted entry closes the dialog during the click and may destroy it, so d must not be
    // touched afterwards except through this guarded pointer. An empty result does not prove
    // acceptance by itself: a refusal shown as a toast leaves no tool tip either, so the
    // apostrophe case below also checks that the dialog is still visible.
    QPointer<Widget_Device_Add> alive(d);
    QTest::mouseClick(d->m_pAddDevice, Qt::LeftButton);
    return alive != nullptr && alive->isVisible() ? QToolTip::text() : QString();
}

// The device management window, opened with the home page's tile.
struct Page {
    VNEquipmentmanagement* window = nullptr;
    widget_device_table* table = nullptr;
};

// A function that returns a value cannot use ASSERT, so a window that fails to open is recorded
// with EXPECT and leaves table null. Callers must assert that table is not null before they use
// the page.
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
    // The handler has to be set up before the click, because the add button runs the dialog
    // modally and click() returns only when the dialog has closed. On return the entry has been
    // accepted but not necessarily stored: the batch may still wait for the database, so callers
    // poll pendingBatches or look for the device by name.
    whenShown<Widget_Device_Add>([e](Dialog_Base* frame, Widget_Device_Add* d) {
        EXPECT_EQ(frame->windowTitle(), LoadStringFromID(511));
        fill(d, e);
        const QString refused = confirm(d);
        EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
    });
    page.table->m_pbtnAddDevice->click();
}

// The row comes from m_showDevList, the list the table shows, and not from m_devList, which holds
// the devices whether shown or not. The view takes the model's index directly, with no proxy to
// map through. The rectangle is in viewport coordinates, so clicks made with it must go to the
// viewport and not to the table view.
QRect cellRect(Page& page, DeviceIteminfo* dev, int column)
{
    const int row = devices()->m_showDevList.indexOf(dev);
    return page.table->tableView->visualRect(devices()->index(row, column));
}

void clickAt(QWidget* widget, QPoint at)
{
    // The pointer is moved to the spot before the press, so a view or delegate that follows the
    // hovered cell already has the right one when the click arrives.
    QTest::mouseMove(widget, at);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

// Clicks operation button i of the device's row.
void clickButton(Page& page, DeviceIteminfo* dev, int button)
{
    const QModelIndex index = devices()->index(devices()->m_showDevList.indexOf(dev), VNEquipmentModel::kColActions);
    // Where a button lies depends on the row's upgrade state, so the state is read from the model
    // and passed on. Taking the rectangle from the delegate itself keeps the click on the button
    // when the layout changes.
    const int upgrade = index.data(VNEquipmentModel::kRoleUpgradeState).toInt();
    clickAt(page.table->tableView->viewport(),
            VNEquipmentDelegate::buttonRect(cellRect(page, dev, VNEquipmentModel::kColActions), button, upgrade).center());
}

// Being logged in is not enough: the device's channels must also have reached the tree, in exactly
// the expected number. A null device counts as offline, so the result of deviceNamed can be passed
// in unchecked.
bool online(DeviceIteminfo* dev, int channels)
{
    return dev != nullptr && dev->m_connState == DeviceIteminfo::kConnLoggedIn && channelsOf(dev).size() == channels;
}


// Renames a channel with the channel dialog; the tool tip it showed when it stayed open.
QString renameChannel(vnChannelData* ch, const QString& name)
{
    QString refused;
    // The handler may capture the local text by reference because exec() below does not return
    // before the dialog has closed, so the handler runs while this function is still active.
    whenShown<widget_channel_modify>([&](Dialog_Base* frame, widget_channel_modify* d) {
        d->m_plinedit->setText(name);
        QToolTip::hideText();
        QPointer<Dialog_Base> alive(frame);
        QTest::mouseClick(d->m_btnSave, Qt::LeftButton);
        if (alive != nullptr && alive->isVisible()) {
            refused = QToolTip::text();
            // A refused name leaves the dialog open. It has to be closed here, after its tip was
            // read, or exec() would never return.
            frame->closeDialog();
        }
    });
    Dialog_Base frame(new widget_channel_modify(ch), LoadStringFromID(1173));
    frame.exec();
    return refused;
}

// Finds the page below the main window, and gives null as long as the live page has not been
// created. A test that opens the page itself therefore polls this.
VNPreview* livePage()
{
    return Model_ServiceLocator::m_hMainWnd->findChild<VNPreview*>();
}

// Runs the client once in this process; the body's failures are the test's.
using mgmtclient::runClient;

// Runs the client with the simulator (four channels, two analog) as its one device, logged
// in, and the device management window open.
void runWithDevice(const std::function<void(liveclient::Run&, DeviceIteminfo*, Page&)>& body)
{
    liveclient::Options options;
    // Two of the simulator's four channels are analog, which decides the default channel names:
    // the analog and the other channels have different prefixes, each numbered from 1.
    options.analog = 2;
    runClient(options, [&](liveclient::Run& run) {
        DeviceIteminfo* dev = devices()->getDeviceByRow(0);
        // ASSERT leaves only this lambda, so when the login fails the body is skipped while
        // runClient still gets control back to end the client.
        ASSERT_TRUE(liveclient::WaitUntil([&] { return online(dev, 4); }, kLoginWaitMs));
        Page page = openDeviceManagement();
        ASSERT_NE(page.table, nullptr);
        body(run, dev, page);
    });
}

// Runs the client from a folder without devices (the simulators run all the same), with the
// device management window open.
void runWithoutDevices(bool onvifCamera, const std::function<void(liveclient::Run&, Page&)>& body)
{
    liveclient::Options options;
    options.devices = 0;
    // The channel mix applies to the simulator and not to a stored device, so it is set here too:
    // the tests add that simulator by hand and then expect its four channels.
    options.analog = 2;
    options.onvifCamera = onvifCamera;
    runClient(options, [&](liveclient::Run& run) {
        Page page = openDeviceManagement();
        ASSERT_NE(page.table, nullptr);
        body(run, page);
    });
}

// All refusals and the accepted entry go through a single dialog. Its handler fills and confirms
// it again and again while the click on the add button is still waiting in the modal loop, and
// only the last, good entry lets that click return.
TEST(DeviceManagementClient, AHandAddedDeviceIsStoredLogsInAndShowsItsChannels)
{
    runWithoutDevices(false, [](liveclient::Run& run, Page& page) {
        EXPECT_EQ(page.window->tabWidget->tabText(0), LoadStringFromID(575));
        EXPECT_EQ(devices()->rowCount(), 0);

        // The dialog refuses, field by field, and stays open until the entry is good.
        whenShown<Widget_Device_Add>([&](Dialog_Base*, Widget_Device_Add* d) {
            const Entry good{QStringLiteral("Lobby"), QStringLiteral(" 127.0.0.1 "), run.port()};
            // Each case spoils one field of an otherwise good entry, so the tip that appears can
            // only be about that field.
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
            // The return value is ignored because this refusal is reported as a toast and not as a
            // tool tip; the next two checks look at the open dialog and the toast's text instead.
            confirm(d);
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(Msg()->popup() != nullptr ? Msg()->popup()->text() : QString(), LoadStringFromID(594));
            EXPECT_EQ(count(QStringLiteral("TDevice")), 0) << "nothing stored while refused";
            fill(d, good);
            EXPECT_TRUE(confirm(d).isEmpty());
        });
        page.table->m_pbtnAddDevice->click();

        // The device is looked up by name on every poll, since it joins the list only after the
        // database has answered.
        ASSERT_TRUE(liveclient::WaitUntil([] { return online(deviceNamed(QStringLiteral("Lobby")), 4); }, kLoginWaitMs));
        DeviceIteminfo* lobby = deviceNamed(QStringLiteral("Lobby"));
        EXPECT_EQ(lobby->Address, QStringLiteral("127.0.0.1"));
        const QList<QVariantList> rows =
            select(QStringLiteral("SELECT Name, Address, Port, length(User), length(Password), GroupID FROM TDevice"));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0][0].toString(), QStringLiteral("Lobby"));
        EXPECT_EQ(rows[0][1].toString(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(rows[0][2].toInt(), run.port());
        // The plain texts are 5 and 6 characters long, "admin" and "123456". Both columns holding
        // 44 shows that neither was stored as typed.
        EXPECT_EQ(rows[0][3].toInt(), 44) << "stored enciphered";
        EXPECT_EQ(rows[0][4].toInt(), 44);
        // rows[0][5] is the device's GroupID. Adding the device also made a group with the
        // device's name directly below the top group, whose ID is 1. QVariant compares numbers by
        // value, so the int 1 matches the 64-bit integer that SQLite returns.
        EXPECT_EQ(select(QStringLiteral("SELECT Name, parentID FROM TGroup WHERE ID = ?"), {rows[0][5]}),
                  (QList<QVariantList>{{QStringLiteral("Lobby"), 1}}));
        // This write follows the login, so it can still be outstanding when the device already
        // counts as online; hence the poll.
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
            // The port differs by one, so the name is the only thing that clashes. The next entry
            // is the reverse: a new name with the address and port already in use.
            fill(d, {QStringLiteral("Lobby"), QStringLiteral("127.0.0.1"), quint16(run.port() + 1)});
            EXPECT_EQ(confirm(d), LoadStringFromID(595));
            fill(d, {QStringLiteral("Hall"), QStringLiteral("127.0.0.1"), run.port()});
            EXPECT_EQ(confirm(d), LoadStringFromID(596));
            // Both entries were refused, so the dialog is still open and must be cancelled, or the
            // click on the add button would never return.
            QTest::mouseClick(d->m_pCancel, Qt::LeftButton);
        });
        page.table->m_pbtnAddDevice->click();
        EXPECT_EQ(count(QStringLiteral("TDevice")), 1);
        EXPECT_EQ(devices()->rowCount(), 1);
    });
}

TEST(DeviceManagementClient, ASecondHandAddWhileTheFirstIsStoredLosesNeither)
{
    runWithoutDevices(false, [](liveclient::Run& run, Page& page) {
        // Hold the database worker, so that both adds are queued before the first answer.
        DataBaseWrap::getDbWrap()->postSqlexec([](QSqlQuery*, bool) { QThread::msleep(1500); });
        addByHand(page, {QStringLiteral("First"), QStringLiteral("127.0.0.1"), run.port()});
        // The other loopback address keeps the pair of address and port different from the first
        // device's, so the second entry is not refused as a duplicate. Only the first device is
        // expected to log in at the end.
        addByHand(page, {QStringLiteral("Second"), QStringLiteral("127.0.0.2"), run.port()});
        // Without two batches open at the same time the test would prove nothing about overlapping
        // adds, so the overlap itself is checked.
        EXPECT_EQ(page.table->pendingBatches(), 2);
        ASSERT_TRUE(liveclient::WaitUntil([&] { return page.table->pendingBatches() == 0; }, 15000));
        DeviceIteminfo* first = deviceNamed(QStringLiteral("First"));
        DeviceIteminfo* second = deviceNamed(QStringLiteral("Second"));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // The IDs must differ although the second add was queued before the first one had been
        // stored. Next come one list entry and one database row for each device, and a group in
        // the tree for both.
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
    runWithDevice([](liveclient::Run& run, DeviceIteminfo* dev, Page& page) {
        VNPreview* live = livePage();
        ASSERT_NE(live, nullptr);
        vnChannelData* ch = channelsOf(dev).first();
        // Leaving the live tab paused its cells; channel 1 plays in cell 0 all the same, as a
        // live window elsewhere would.
        live->m_pVideoScreen->openChannel(ch);
        PreviewVideoFrame* cell = live->m_pVideoScreen->m_videos.at(0);
        // Waits for the simulator to count a stream as well as for the cell to hold the channel,
        // so that the deletion really hits a device that is sending.
        ASSERT_TRUE(liveclient::WaitUntil([&] { return cell->m_pChannel == ch && run.sim().ActiveStreamCount() == 1; }, 15000));

        // Nothing checked, though the header says some: the delete button shows nothing.
        page.table->m_pHeaderView->onCheckStateChangeToTable(1);
        bool staleAsked = false;
        // If a box did open, the click below would sit in its modal loop. The timer fires inside
        // that loop, notes the box and closes it with Escape, so the test fails instead of
        // hanging.
        QTimer::singleShot(300, [&] {
            if (auto* box = shownContent<Widget_ConfirmBox>()) {
                staleAsked = true;
                QTest::keyClick(box, Qt::Key_Escape);
            }
        });
        page.table->m_pdeleteDevice->click();
        // Runs longer than the 300 ms of the timer, which holds references to locals of this test,
        // so it has fired before its result is read.
        liveclient::Spin(500);
        EXPECT_FALSE(staleAsked);
        EXPECT_EQ(page.window->m_pWaitDialog, nullptr);
        EXPECT_EQ(devices()->rowCount(), 1);

        // The IDs are copied first, so that nothing after the deletion has to read them from dev.
        const quint64 id = dev->ID;
        const quint64 group = dev->GroupID;
        QString asked;
        whenShown<Widget_ConfirmBox>([&](Dialog_Base* frame, Widget_ConfirmBox* box) {
            EXPECT_EQ(frame->windowTitle(), LoadStringFromID(610));
            // The text of every label in the box is joined, so the comparison below also fails if
            // some other label carries text.
            for (QLabel* label : box->findChildren<QLabel*>()) asked += label->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        clickButton(page, dev, VNEquipmentDelegate::kDelete);
        EXPECT_EQ(asked, LoadStringFromID(614));
        // The cell is released some time after the click, so this is polled. The device list and
        // the tree are then compared directly, while the database rows and the simulator's links,
        // which can take longer, are polled again.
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

TEST(DeviceManagementClient, RemoteSettingsOpenAndARenameReachesDeviceAndGroupAndALockOutCountsDown)
{
    runWithDevice([](liveclient::Run& run, DeviceIteminfo* dev, Page& page) {
        // Remote settings: the device web page, from its library that the first one loads,
        // in a dialog of its own.
        QString remoteTitle;
        QString remoteClass;
        // Asking for a plain QWidget accepts any content. The page comes from a library loaded at
        // run time, so the test knows its class only by the name in the meta-object.
        whenShown<QWidget>([&](Dialog_Base* frame, QWidget* content) {
            remoteTitle = frame->windowTitle();
            remoteClass = QString::fromLatin1(content->metaObject()->className());
            frame->closeDialog();
        });
        clickButton(page, dev, VNEquipmentDelegate::kRemote);
        EXPECT_EQ(remoteTitle, LoadStringFromID(617));
        EXPECT_EQ(remoteClass, QStringLiteral("vnWebPage"));
        // Taken before the change, because online() alone would still be true from the old login.
        // Only a higher count shows that the device logged in again.
        const int logins = run.sim().LoginCount();

        whenShown<Widget_Device_Add>([](Dialog_Base* frame, Widget_Device_Add* d) {
            EXPECT_EQ(frame->windowTitle(), LoadStringFromID(613));
            d->m_pDeviceName->setText(QStringLiteral("Hall"));
            EXPECT_TRUE(confirm(d).isEmpty());
        });
        clickButton(page, dev, VNEquipmentDelegate::kModify);
        // The same pointer must still be in the list: other parts hold pointers to the device and
        // its channels, and this test itself goes on using dev.
        EXPECT_EQ(devices()->m_devList.value(0), dev) << "modified in place";
        EXPECT_EQ(select(QStringLiteral("SELECT Name FROM TDevice WHERE ID = ?"), {dev->ID}),
                  (QList<QVariantList>{{QStringLiteral("Hall")}}));
        EXPECT_EQ(select(QStringLiteral("SELECT Name FROM TGroup WHERE ID = ?"), {dev->GroupID}),
                  (QList<QVariantList>{{QStringLiteral("Hall")}}));
        EXPECT_EQ(tree()->getGroupByGrpID(dev->GroupID)->itemName(), QStringLiteral("Hall"));
        // The name was changed in the device row, in its group row and in the tree; what remains
        // is the new login, after which all four channels must be there again.
        EXPECT_TRUE(liveclient::WaitUntil([&] { return run.sim().LoginCount() > logins && online(dev, 4); }, kLoginWaitMs))
            << "the device logs in again";

        // A channel of the online device: stored, then the device is asked to take the name.
        const QList<vnChannelData*> chs = channelsOf(dev);
        // The name of the device's second channel is already taken, so the dialog refuses it with
        // a tip; the free name in the next line is accepted.
        EXPECT_EQ(renameChannel(chs[0], chs[1]->itemName()), LoadStringFromID(579));
        EXPECT_TRUE(renameChannel(chs[0], QStringLiteral("Front door")).isEmpty());
        EXPECT_EQ(select(QStringLiteral("SELECT Name FROM TGroupChannel WHERE ID = ?"), {chs[0]->m_nID}),
                  (QList<QVariantList>{{QStringLiteral("Front door")}}));
        EXPECT_EQ(dev->m_pushChannels, (QList<vnChannelData*>{chs[0]})) << "the device renames it";
        // Emptied by hand so that the check for an empty list after the offline rename speaks
        // about that rename alone.
        dev->m_pushChannels.clear();

        // Locked out: the next login is refused and the device counts down.
        devsim::SimLockoutRecord lock;
        lock.times = 30;
        lock.loginlimitcount = 5;
        // The lock-out is set before the links are dropped. In the other order the client could
        // log in again before the simulator starts to refuse it.
        run.sim().SetLockout(lock);
        run.sim().DropLinks();
        // In this test the login status 12 marks the device as locked out. The modify dialog is
        // opened only after that, since its status text depends on it.
        ASSERT_TRUE(liveclient::WaitUntil([&] { return dev->m_loginStatus == 12; }, kLoginWaitMs));
        QString shown;
        whenShown<Widget_Device_Add>([&](Dialog_Base*, Widget_Device_Add* d) {
            EXPECT_FALSE(dev->m_lockTimer != nullptr && dev->m_lockTimer->isActive()) << "paused while open";
            // The label is empty when the dialog opens and gets its text a little later, so the
            // test waits up to 3 seconds before reading it.
            liveclient::WaitUntil([&] { return !d->m_pDevLoginStatus->text().isEmpty(); }, 3000);
            shown = d->m_pDevLoginStatus->text();
            QTest::mouseClick(d->m_pCancel, Qt::LeftButton);
        });
        clickButton(page, dev, VNEquipmentDelegate::kModify);
        bool counting = false;
        // How many seconds were left when the label was read is not known, so each value from 0 to
        // 30 is tried. For example, with 28 seconds left the text must be string 1302 with "5" and
        // "28" filled in.
        for (int left = 0; left <= 30; ++left) {
            counting = counting || shown == LoadStringFromID(1302).arg(QStringLiteral("5"), QString::number(left));
        }
        EXPECT_TRUE(counting) << shown.toStdString();
        // The dialog paused the device's own timer while it was open, so closing it, even with
        // Cancel, has to start the timer again.
        EXPECT_TRUE(dev->m_lockTimer != nullptr && dev->m_lockTimer->isActive()) << "the device's count-down resumes";

        // Offline, a channel is renamed in the client only.
        EXPECT_TRUE(renameChannel(chs[1], QStringLiteral("Back door")).isEmpty());
        EXPECT_EQ(chs[1]->itemName(), QStringLiteral("Back door"));
        EXPECT_TRUE(dev->m_pushChannels.isEmpty()) << "nothing is sent to an offline device";
        run.sim().ClearLockout();
    });
}

TEST(DeviceManagementClient, AP2PIdDeviceShowsItsIdAsAQrCode)
{
    runWithoutDevices(false, [](liveclient::Run&, Page& page) {
        Entry e{QStringLiteral("Remote"), QStringLiteral("vnv1234567"), 6000};
        // The second position of the login type box takes an ID instead of an address. Which
        // service is stored then follows from the text: vnv1234567 is short and starts with vnv,
        // so LoginType becomes 5.
        e.loginType = 1;
        addByHand(page, e);
        // Only the stored device is awaited and not a login, because no simulator stands behind
        // this ID. The code has to be available for an offline device too.
        ASSERT_TRUE(liveclient::WaitUntil([] { return deviceNamed(QStringLiteral("Remote")) != nullptr; }, 10000));
        DeviceIteminfo* dev = deviceNamed(QStringLiteral("Remote"));
        EXPECT_EQ(select(QStringLiteral("SELECT LoginType, P2PID FROM TDevice WHERE ID = ?"), {dev->ID}),
                  (QList<QVariantList>{{5, QStringLiteral("vnv1234567")}}));
        int width = -1;
        QString title;
        QString text;
        whenShown<Widget_QBarcode>([&](Dialog_Base* frame, Widget_QBarcode* qr) {
            title = frame->windowTitle();
            // A QR symbol of version v has 17 + 4v modules on each side, so a width of 25 means
            // version 2. The width shows that a symbol was made; the text field next to it shows
            // for which ID.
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
    runWithDevice([](liveclient::Run& run, DeviceIteminfo* existing, Page& page) {
        QList<VNEquipment*> found;
        for (int i = 0; i < 2; ++i) {
            auto* row = new VNEquipment();
            // Both rows carry the name, address and port of the device that is already there. This
            // way of adding does not refuse them: it changes the name to the next free one, here
            // with (1) and (2) appended. The second row shows that names given within the same
            // batch count as taken too.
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
        // addOnlineDevice does not return while the busy dialog is open, so the test cannot look
        // for the dialog itself. A timer that fires every 5 ms inside the dialog's event loop does
        // so instead.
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
        // No waiting here: once addOnlineDevice has returned, both devices must be in the list and
        // their channels in the tree.
        ASSERT_NE(deviceNamed(one), nullptr);
        ASSERT_NE(deviceNamed(two), nullptr);
        const QList<vnChannelData*> chs = channelsOf(deviceNamed(one));
        ASSERT_EQ(chs.size(), 4);
        // Four channels with two analog ones give two series that both start at 1. Channel 0 is
        // string 1161 with "1_" and the device name, channel 1 the same with "2_"; channel 2
        // starts again as string 1162 with "1_".
        const QString names[] = {LoadStringFromID(1161) + "1_" + one, LoadStringFromID(1161) + "2_" + one,
                                 LoadStringFromID(1162) + "1_" + one, LoadStringFromID(1162) + "2_" + one};
        for (int i = 0; i < 4; ++i) {
            // The channels are made from the counts in the search row, without a login, so their
            // numbers must run from 0 without a gap.
            EXPECT_EQ(chs[i]->m_nChannelNo, quint64(i));
            EXPECT_EQ(chs[i]->itemName(), names[i]);
        }
        EXPECT_EQ(count(QStringLiteral("TDevice")), 3);
        // The rows stay the caller's property; addOnlineDevice only reads them, so they are freed
        // here.
        qDeleteAll(found);
    });
}

TEST(DeviceManagementClient, AnOnvifCameraIsAddedAndPlaysInTheLivePage)
{
    runWithoutDevices(true, [](liveclient::Run& run, Page& page) {
        whenShown<Widget_Device_Add>([&](Dialog_Base*, Widget_Device_Add* d) {
            Entry e{QStringLiteral("Camera"), QStringLiteral("127.0.0.1"), run.onvifPort(),
                    QLatin1String(liveclient::Run::kOnvifUser), QLatin1String(liveclient::Run::kOnvifPassword)};
            // The second position of the protocol box selects ONVIF. The selection also changes
            // the caption of the port field, which is checked before the entry is confirmed.
            e.protocol = 1;
            fill(d, e);
            EXPECT_EQ(d->m_pAgreementType->currentText(), LoadStringFromID(587));
            EXPECT_EQ(d->labPort->text(), LoadStringFromID(598));
            EXPECT_TRUE(confirm(d).isEmpty());
        });
        page.table->m_pbtnAddDevice->click();
        ASSERT_TRUE(liveclient::WaitUntil([] {
            DeviceIteminfo* cam = deviceNamed(QStringLiteral("Camera"));
            // The number of channels is left open here, unlike in online(): a camera with at least
            // one channel is enough to play.
            return cam != nullptr && cam->m_connState == DeviceIteminfo::kConnLoggedIn && !channelsOf(cam).isEmpty();
        }, kLoginWaitMs));
        DeviceIteminfo* cam = deviceNamed(QStringLiteral("Camera"));
        EXPECT_EQ(cam->FactoryType, 3);

        // The device management window was in front until now. The live page has to be visible
        // before its tree can be clicked, and it may not exist before this call, so the pointer is
        // fetched inside the wait.
        Model_ServiceLocator::m_hMainWnd->openSubWindow(0, true);
        VNPreview* live = nullptr;
        ASSERT_TRUE(liveclient::WaitUntil([&] { return (live = livePage()) != nullptr && live->isVisible(); }, 5000));
        vnChannelData* ch = channelsOf(cam).first();
        auto* liveTree = live->findChild<PreviewTree*>(QStringLiteral("m_pGroupTree"));
        // A row below a collapsed group has no rectangle and one outside the view cannot be
        // clicked, so the tree is expanded and scrolled before the position is taken.
        liveTree->expandAll();
        // The live page shows the tree model through a proxy, so the index of the source model has
        // to be mapped before the view can use it.
        const QModelIndex index = live->m_pGroupProxy->mapFromSource(tree()->indexFromObject(ch));
        liveTree->scrollTo(index);
        const QPoint at = liveTree->visualRect(index).center();
        QTest::mouseClick(liveTree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(liveTree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        PreviewVideoFrame* cell = live->m_pVideoScreen->m_videos.at(0);
        // The channel in the cell only shows that it was opened. The test pattern in the video
        // widget shows that pictures were received, decoded and drawn.
        EXPECT_TRUE(liveclient::WaitUntil([&] {
            return cell->m_pChannel == ch && vntest::ShowsThePattern(cell->m_pVideo->m_pVideoWidget);
        }, 20000)) << "the camera's picture plays";
    });
}


// The device list file: each import picks the file through the file dialog's runner and
// waits until the tree model has put it into the tree.
QString writeFile(const QString& name, const QByteArray& text)
{
    const QString path = QDir::homePath() + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    return path;
}

void importFile(Page& page, const QString& path)
{
    // The runner replaces the file dialog only as long as this object lives, so the click has to
    // happen within this function. It selects the path and accepts without showing a dialog. The
    // import has only been started when the click returns; importDone waits for its end.
    FileDialogRunnerScope scope([path](QFileDialog& d, const VNFileDialog&) {
        d.selectFile(path);
        return int(QDialog::Accepted);
    });
    page.table->m_pbtnImportDevice->click();
}

bool importDone(Page& page)
{
    // Both conditions are needed: the tree model may be idle for a moment while another chosen
    // file still waits in the table, and the other way round. The limit is long because some of
    // the files hold 100,000 groups.
    return liveclient::WaitUntil([&] { return !tree()->isImporting() && page.table->waitingImports() == 0; }, 60000);
}

// Reads the file with xmllint and not with the client's own parser, so an error that writer and
// reader share would still show. A file that is not well-formed gives a non-zero exit code. The
// output ends with a line break, which is trimmed for the comparison.
QString xpath(const QString& path, const QString& expression)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), expression, path});
    lint.waitForFinished(10000);
    EXPECT_EQ(lint.exitCode(), 0) << expression.toStdString() << lint.readAllStandardError().toStdString();
    return QString::fromUtf8(lint.readAllStandardOutput()).trimmed();
}

QString toastText()
{
    return Msg()->popup() != nullptr ? Msg()->popup()->text() : QString();
}

// Sorted by ID, so that a group added later stands last; the test of the exported file relies on
// this when it looks at after.last().
QStringList groupNames()
{
    QStringList names;
    for (const QVariantList& row : select(QStringLiteral("SELECT Name FROM TGroup ORDER BY ID"))) names << row[0].toString();
    return names;
}

TEST(DeviceManagementClient, TheDeviceListFileIsWrittenOwnerOnlyAndAddsNothingToTheHomeThatWroteIt)
{
    runWithDevice([](liveclient::Run& run, DeviceIteminfo*, Page& page) {
        // A password that occurs nowhere else, so that finding it in the file or in the log can
        // only mean that it was written there.
        const QString secret = QStringLiteral("Hall-secret-7");
        Entry hall{QStringLiteral("Hall"), QStringLiteral("127.0.0.2"), run.port()};
        hall.password = secret;
        addByHand(page, hall);
        addByHand(page, {QStringLiteral("Yard"), QStringLiteral("127.0.0.3"), run.port()});
        // Three devices: the simulator from the start, Hall and Yard. Both adds must be finished,
        // or the export could miss one of them.
        ASSERT_TRUE(liveclient::WaitUntil([&] { return page.table->pendingBatches() == 0 && devices()->m_devList.size() == 3; }, 15000));
        // A group without any channel or device. On the way back it is the only element that does
        // not belong to a known device, so it is the only one to be added again.
        auto* empty = new vnGroupData(nullptr);
        empty->setTreeItemName(QStringLiteral("Empty"));
        empty->m_nParentID = vnTreeModel::kTopGroupID;
        ASSERT_TRUE(tree()->addGroup(empty, true));

        page.table->m_pbtnExportDevice->click();
        const QString path = QDir::homePath() + QStringLiteral("/Device.xml");
        EXPECT_EQ(toastText(), path);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // Read and write for the owner and nothing for anyone else, since the file carries the
        // credentials of the devices, even though enciphered.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(xpath(path, QStringLiteral("name(/*)")), QStringLiteral("tree"));
        EXPECT_EQ(xpath(path, QStringLiteral("count(/tree/Devices)")), QStringLiteral("3"));
        EXPECT_EQ(xpath(path, QStringLiteral("count(/tree/Devices[@encode='1'])")), QStringLiteral("3"));
        EXPECT_EQ(xpath(path, QStringLiteral("count(/tree/Devices[string-length(@Password)=44])")), QStringLiteral("3"));
        // The expected numbers come from the database, so these checks still hold when a fresh
        // home starts with other groups.
        EXPECT_EQ(xpath(path, QStringLiteral("count(/tree/Groups)")), QString::number(count(QStringLiteral("TGroup"))));
        EXPECT_EQ(xpath(path, QStringLiteral("count(/tree/Channels)")), QString::number(count(QStringLiteral("TGroupChannel"))));
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_FALSE(written.readAll().contains(secret.toUtf8()));

        // Read back into the same home: every device is there already, so only the empty
        // group comes again, under a free name; the import's log never shows a password.
        const QStringList before = groupNames();
        const int channels = count(QStringLiteral("TGroupChannel"));
        // The message handler is a plain function pointer, so its lambda cannot capture anything
        // and needs a static list. A static keeps its content, hence the clear before use.
        static QStringList s_messages;
        s_messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { s_messages << text; });
        importFile(page, path);
        // The result is kept and asserted only after the old handler is back. An ASSERT here would
        // leave the function with the test's handler still installed.
        const bool done = importDone(page);
        qInstallMessageHandler(previous);
        ASSERT_TRUE(done);
        EXPECT_EQ(count(QStringLiteral("TDevice")), 3);
        EXPECT_EQ(devices()->m_devList.size(), 3);
        EXPECT_EQ(count(QStringLiteral("TGroupChannel")), channels);
        const QStringList after = groupNames();
        ASSERT_EQ(after.size(), before.size() + 1);
        // The group came back as "Empty(n)" with a number of one to four digits, because "Empty"
        // itself is taken. It must also be in the tree, which the lookup by the highest group ID
        // checks.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Empty\\(\\d{1,4}\\)$")).match(after.last()).hasMatch())
            << after.last().toStdString();
        EXPECT_NE(tree()->getGroupByGrpID(select(QStringLiteral("SELECT max(ID) FROM TGroup")).first().first().toULongLong()),
                  nullptr);
        // Finding the import's own log line first shows that messages were captured at all;
        // without it the absence of the password would prove nothing.
        EXPECT_TRUE(s_messages.filter(QStringLiteral("import dev:")).size() == 1) << s_messages.join('\n').toStdString();
        EXPECT_TRUE(s_messages.filter(secret).isEmpty()) << s_messages.filter(secret).join('\n').toStdString();

        // A file that cannot be opened or written is reported, not passed over; a symbolic
        // link by that name is not followed, wherever it points.
        const QString elsewhere = QDir::homePath() + QStringLiteral("/elsewhere.txt");
        // The order of the cases matters, because each one clears away what the case before it
        // left under the path: the folder replaces the exported file, the FIFO needs the folder
        // gone, and so on. Opening a FIFO for writing normally blocks until somebody reads, so
        // that case would hang if the export waited for it. On Linux every write to /dev/full
        // fails for lack of space.
        const struct {
            const char* name;
            std::function<void()> make;
            QString text;
        } unwritable[] = {
            {"a folder by that name", [&] { QFile::remove(path); QDir().mkdir(path); }, LoadStringFromID(1402)},
            {"a FIFO by that name", [&] { QDir(path).removeRecursively(); ::mkfifo(QFile::encodeName(path).constData(), 0600); },
             LoadStringFromID(1402)},
            {"a link to a full device", [&] { QFile::remove(path); QFile::link(QStringLiteral("/dev/full"), path); },
             LoadStringFromID(1417).arg(path)},
            {"a link to a file", [&] {
                 QFile::remove(path);
                 QFile other(elsewhere);
                 ASSERT_TRUE(other.open(QIODevice::WriteOnly));
                 other.write("kept");
                 other.close();
                 QFile::link(elsewhere, path);
             }, LoadStringFromID(1417).arg(path)},
            {"a dangling link", [&] { QFile::remove(path); QFile::remove(elsewhere); QFile::link(elsewhere, path); },
             LoadStringFromID(1417).arg(path)},
        };
        for (const auto& u : unwritable) {
            u.make();
            // Puts a dummy text into the toast first. Several cases expect the same message, so a
            // text left from the case before could otherwise pass for the answer.
            Msg()->Popup(QStringLiteral("-"), 0, true, false, 3000, true);
            page.table->m_pbtnExportDevice->click();
            EXPECT_EQ(toastText(), u.text) << u.name;
            // The name is a C string, so it is turned into a std::string to compare the text and
            // not the pointers.
            if (std::string(u.name) == "a link to a file") {
                QFile other(elsewhere);
                ASSERT_TRUE(other.open(QIODevice::ReadOnly));
                EXPECT_EQ(other.readAll(), QByteArray("kept")) << "the file the link points to is left as it was";
            }
        }
        EXPECT_FALSE(QFileInfo::exists(elsewhere)) << "a dangling link makes no file where it points";
        QFile::remove(path);
        QFile::remove(path);
    });
}

// A "Devices" element of the file, its credentials enciphered unless given as they stand.
QString deviceElement(const QString& name, const QString& address, quint16 port, quint64 id, quint64 group,
                      const QString& password = QStringLiteral("123456"), bool encode = true)
{
    // The first and the last call of arg fill two places at once, the calls between them one each,
    // always the lowest number that is left; a new attribute has to keep to this order. The texts
    // are not escaped for XML, so callers must not pass quotes, angle brackets or ampersands.
    return QStringLiteral("<Devices DeviceName=\"%1\" IP=\"%2\" MediaPort=\"%3\" ChannelNum=\"4\" Protocol=\"0\" "
                          "m_nLoginType=\"0\" P2PID=\"\" nID=\"%4\" GroupID=\"%5\" encode=\"%6\" Password=\"%7\" "
                          "UserName=\"%8\"/>\n")
        .arg(name, address)
        .arg(port)
        .arg(id)
        .arg(group)
        .arg(encode ? 1 : 0)
        .arg(encode ? PasswordCipher::MEncrypt(password) : password,
             encode ? PasswordCipher::MEncrypt(QStringLiteral("admin")) : QStringLiteral("admin"));
}

QString groupElement(const QString& name, quint64 id, quint64 parent)
{
    return QStringLiteral("<Groups GroupName=\"%1\" ID=\"%2\" ParentID=\"%3\"/>\n").arg(name).arg(id).arg(parent);
}

QString channelElement(quint64 id, quint64 group, quint64 device, int number, const QString& name)
{
    // The places are filled in the order of the attributes, so the name goes in before the number,
    // although the parameters come the other way round.
    return QStringLiteral("<Channels ID=\"%1\" GroupID=\"%2\" DeviceID=\"%3\" ChannelName=\"%4\" number=\"%5\" StreamType=\"0\"/>\n")
        .arg(id)
        .arg(group)
        .arg(device)
        .arg(name)
        .arg(number);
}

QByteArray treeOf(const QString& body)
{
    return (QStringLiteral("<tree>\n") + body + QStringLiteral("</tree>\n")).toUtf8();
}

// 100,000 groups each below the one before, the first below parent.
QString nestedGroups(quint64 first, quint64 parent)
{
    QString body;
    body.reserve(100000 * 60);
    // The IDs run from first to first + 99999. With first = 100000 and parent = 99 the chain
    // starts at group 100000 below 99, and its deepest group is 199999, which is the one the
    // callers refer to.
    for (quint64 i = 0; i < 100000; ++i) body += groupElement(QStringLiteral("n"), first + i, i == 0 ? parent : first + i - 1);
    return body;
}

TEST(DeviceManagementClient, ADeviceListFileFillsAnEmptyHomeAndBadFilesStoreNothing)
{
    runWithoutDevices(false, [](liveclient::Run& run, Page& page) {
        // A fresh home already has groups of its own, so refused files are measured against this
        // number and not against zero.
        const int topGroups = count(QStringLiteral("TGroup"));

        // Files that must leave the database as it was. In the parent cycle group 30 lies below 31
        // and 31 below 30, so a walk towards the top never ends by itself. In the deep chain the
        // first group hangs below 99, which the file does not contain. In the entity case the
        // first entity has 10 characters and each of the eight that follow repeats the one before
        // ten times, so the last would be 10^9 characters long.
        const struct {
            const char* name;
            QByteArray text;
        } refused[] = {
            {"not well-formed", QByteArrayLiteral("<tree><Devices")},
            {"tags in another case", treeOf(QStringLiteral("<devices DeviceName=\"x\" IP=\"127.0.0.7\" GroupID=\"20\" nID=\"7\"/>") +
                                            QStringLiteral("<groups GroupName=\"x\" ID=\"20\" ParentID=\"1\"/>"))},
            {"no attributes", treeOf(QStringLiteral("<Devices/><Groups/><Channels/>"))},
            {"the top group only", treeOf(groupElement(QStringLiteral("top"), 1, 0))},
            {"groups in a parent cycle", treeOf(deviceElement(QStringLiteral("Ring"), QStringLiteral("127.0.0.7"), 80, 7, 30) +
                                               groupElement(QStringLiteral("a"), 30, 31) + groupElement(QStringLiteral("b"), 31, 30))},
            {"100,000 nested groups that never reach the top",
             treeOf(deviceElement(QStringLiteral("Deep"), QStringLiteral("127.0.0.7"), 80, 7, 199999) + nestedGroups(100000, 99))},
            {"entities that expand a billion times",
             QByteArrayLiteral("<?xml version=\"1.0\"?><!DOCTYPE tree [<!ENTITY a \"aaaaaaaaaa\">"
                               "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                               "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                               "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
                               "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\"><!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">]>"
                               "<tree><Groups GroupName=\"&i;\" ID=\"20\" ParentID=\"1\"/></tree>")},
        };
        for (const auto& r : refused) {
            importFile(page, writeFile(QStringLiteral("bad.xml"), r.text));
            // Every case must be finished before the next, because all of them use the same file
            // name and the counts below belong to this file only.
            ASSERT_TRUE(importDone(page)) << r.name;
            EXPECT_EQ(count(QStringLiteral("TDevice")), 0) << r.name;
            EXPECT_EQ(count(QStringLiteral("TGroup")), topGroups) << r.name;
            EXPECT_EQ(devices()->m_devList.size(), 0) << r.name;
        }

        // A file of another home: its device with its own group of four channels, a group
        // tree of two levels holding one more of its channels, and the top group.
        QString body = deviceElement(QStringLiteral("Lobby"), QStringLiteral("127.0.0.1"), run.port(), 7, 20) +
                       groupElement(QStringLiteral("top"), 1, 0) + groupElement(QStringLiteral("Lobby"), 20, 1) +
                       groupElement(QStringLiteral("Floor"), 21, 1) + groupElement(QStringLiteral("Corner"), 22, 21);
        // Channels 0 to 3 get the file IDs 100 to 103 and lie in the device's own group 20. ID 104
        // is channel 0 once more, this time in group 22, so the device has four channels but five
        // entries.
        for (int i = 0; i < 4; ++i) body += channelElement(100 + i, 20, 7, i, QStringLiteral("CH%1_Lobby").arg(i + 1));
        body += channelElement(104, 22, 7, 0, QStringLiteral("Corner view"));
        const QString good = writeFile(QStringLiteral("good.xml"), treeOf(body));
        importFile(page, good);
        ASSERT_TRUE(importDone(page));
        DeviceIteminfo* lobby = deviceNamed(QStringLiteral("Lobby"));
        ASSERT_NE(lobby, nullptr);
        // The IDs in the file are those of another home and only link its elements together. On
        // import the device gets an ID of this home, and the groups and channels that refer to it
        // have to be changed accordingly.
        EXPECT_NE(lobby->ID, 7u);
        EXPECT_TRUE(liveclient::WaitUntil([&] { return lobby->m_connState == DeviceIteminfo::kConnLoggedIn; }, kLoginWaitMs))
            << "logged in with the deciphered password";
        EXPECT_EQ(lobby->Password, QStringLiteral("123456"));
        // Only three groups are added. The file's top group is matched with the one that is
        // already here and keeps this home's name, so "top" must not appear.
        EXPECT_EQ(groupNames(), (QStringList{select(QStringLiteral("SELECT Name FROM TGroup WHERE ID = 1")).first().first().toString(),
                                             QStringLiteral("Lobby"), QStringLiteral("Floor"), QStringLiteral("Corner")}));
        EXPECT_EQ(select(QStringLiteral("SELECT count(*) FROM TGroupChannel WHERE DeviceID = ?"), {lobby->ID}).first().first().toInt(), 5);
        const quint64 corner = select(QStringLiteral("SELECT ID FROM TGroup WHERE Name = 'Corner'")).first().first().toULongLong();
        // The function fills a list passed as its first argument, so a lambda that is called at
        // once allows the result to be const.
        const QList<vnChannelData*> cornerChannels = [&] { QList<vnChannelData*> out; tree()->getChnsByGroupID(out, corner); return out; }();
        ASSERT_EQ(cornerChannels.size(), 1);
        EXPECT_EQ(cornerChannels.first()->m_nDeviceID, lobby->ID) << "a channel in another group keeps its device";
        // In the file Corner was 22 below 21. Both IDs are new now, so the parent is compared with
        // the ID that Floor received and not with 21.
        EXPECT_EQ(tree()->getGroupByGrpID(corner)->m_nParentID,
                  select(QStringLiteral("SELECT ID FROM TGroup WHERE Name = 'Floor'")).first().first().toULongLong());
        // Each imported channel gets one rights row for each user, so with two users there would
        // be ten. The alarm table may have several rows for a channel, so there only distinct
        // channels are counted.
        EXPECT_EQ(count(QStringLiteral("TChannelRight")), 5 * count(QStringLiteral("TUser")));
        EXPECT_EQ(count(QStringLiteral("(SELECT DISTINCT ChannelID FROM TChannelAlarmConfig)")), 5);
        const int groups = count(QStringLiteral("TGroup"));

        // The same device again with 100,000 groups below its own group and a parent cycle:
        // all of it is dropped with the device, except the group of a new device at the
        // bottom of the chain, which moves below the top group.
        importFile(page, writeFile(QStringLiteral("deep.xml"),
                                   treeOf(deviceElement(QStringLiteral("Lobby"), QStringLiteral("127.0.0.1"), run.port(), 7, 20) +
                                          deviceElement(QStringLiteral("Cellar"), QStringLiteral("127.0.0.6"), 80, 8, 200000) +
                                          groupElement(QStringLiteral("Lobby"), 20, 1) + nestedGroups(100000, 20) +
                                          groupElement(QStringLiteral("Cellar"), 200000, 199999) +
                                          groupElement(QStringLiteral("a"), 30, 31) + groupElement(QStringLiteral("b"), 31, 30))));
        ASSERT_TRUE(importDone(page));
        EXPECT_EQ(count(QStringLiteral("TDevice")), 2);
        EXPECT_EQ(count(QStringLiteral("TGroup")), groups + 1);
        ASSERT_NE(deviceNamed(QStringLiteral("Cellar")), nullptr);
        EXPECT_EQ(select(QStringLiteral("SELECT Name, parentID FROM TGroup WHERE ID = ?"), {deviceNamed(QStringLiteral("Cellar"))->GroupID}),
                  (QList<QVariantList>{{QStringLiteral("Cellar"), 1}}));

        // Credentials of the wrong length become empty; a repeated ID keeps the later device;
        // a taken name gets a free number, and so does the device's own group.
        importFile(page, writeFile(QStringLiteral("odd.xml"),
                                   treeOf(deviceElement(QStringLiteral("Twin"), QStringLiteral("127.0.0.8"), 80, 10, 41)
                                              .replace(PasswordCipher::MEncrypt(QStringLiteral("123456")), QString(65, QLatin1Char('A'))) +
                                          groupElement(QStringLiteral("Twin"), 41, 1) +
                                          deviceElement(QStringLiteral("Dup"), QStringLiteral("127.0.0.10"), 80, 8, 40) +
                                          deviceElement(QStringLiteral("Lobby"), QStringLiteral("127.0.0.9"), 80, 8, 40) +
                                          groupElement(QStringLiteral("Lobby"), 40, 1))));
        ASSERT_TRUE(importDone(page));
        EXPECT_EQ(count(QStringLiteral("TDevice")), 4);
        EXPECT_EQ(deviceNamed(QStringLiteral("Dup")), nullptr);
        ASSERT_NE(deviceNamed(QStringLiteral("Twin")), nullptr);
        EXPECT_EQ(deviceNamed(QStringLiteral("Twin"))->Password, QString());
        EXPECT_EQ(deviceNamed(QStringLiteral("Twin"))->User, QStringLiteral("admin"));
        DeviceIteminfo* renamed = nullptr;
        // The new name contains a number that the test cannot know, so the device is found by its
        // address, which no other device here has.
        for (DeviceIteminfo* dev : devices()->m_devList) {
            if (dev->Address == QLatin1String("127.0.0.9")) renamed = dev;
        }
        ASSERT_NE(renamed, nullptr);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Lobby\\(\\d{1,4}\\)$")).match(renamed->Name).hasMatch())
            << renamed->Name.toStdString();
        const QString renamedGroup = select(QStringLiteral("SELECT Name FROM TGroup WHERE ID = ?"), {renamed->GroupID}).first().first().toString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Lobby\\(\\d{1,4}\\)$")).match(renamedGroup).hasMatch())
            << renamedGroup.toStdString();

        // A second file chosen while the first is still being stored is read after it, so
        // it finds the device the first one added and adds nothing.
        DataBaseWrap::getDbWrap()->postSqlexec([](QSqlQuery*, bool) { QThread::msleep(1500); });
        // Nothing the import logs carries a password.
        const QString secret = QStringLiteral("Gate-secret-9");
        const QString gate = writeFile(QStringLiteral("gate.xml"),
                                       treeOf(deviceElement(QStringLiteral("Gate"), QStringLiteral("127.0.0.4"), 80, 9, 50, secret) +
                                              groupElement(QStringLiteral("Gate"), 50, 1)));
        static QStringList s_messages;
        s_messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { s_messages << text; });
        importFile(page, gate);
        // The file IDs differ from those in the first file, so the device can be recognised as
        // known only by what describes it and not by its ID.
        importFile(page, writeFile(QStringLiteral("gate2.xml"),
                                   treeOf(deviceElement(QStringLiteral("Gate"), QStringLiteral("127.0.0.4"), 80, 19, 59, secret) +
                                          groupElement(QStringLiteral("Gate"), 59, 1))));
        const bool done = importDone(page);
        qInstallMessageHandler(previous);
        ASSERT_TRUE(done);
        // Four devices from before and one Gate. Two would have been added if the second file had
        // been compared with the list before the first was stored.
        EXPECT_EQ(count(QStringLiteral("TDevice")), 5);
        ASSERT_NE(deviceNamed(QStringLiteral("Gate")), nullptr);
        EXPECT_EQ(deviceNamed(QStringLiteral("Gate"))->Password, secret);
        // Both files produced their log line, so the second was really read and not just skipped.
        EXPECT_EQ(s_messages.filter(QStringLiteral("import dev:")).size(), 2) << s_messages.join('\n').toStdString();
        EXPECT_TRUE(s_messages.filter(secret).isEmpty()) << s_messages.filter(secret).join('\n').toStdString();
    });
}

// The group page: the tree filter, the channels of a clicked group with the edit button of
// their rows, and the deletion of checked channels, whose busy dialog is shown only when a
// deletion was queued.
TEST(DeviceManagementClient, TheGroupPageFiltersListsEditsAndDeletesChannels)
{
    runWithDevice([](liveclient::Run&, DeviceIteminfo* existing, Page& page) {
        for (const char* name : {"Lobby", "Hall"}) {
            auto* g = new vnGroupData(nullptr);
            g->setTreeItemName(QLatin1String(name));
            g->m_nParentID = vnTreeModel::kTopGroupID;
            ASSERT_TRUE(tree()->addGroup(g, true));
        }
        widget_device_group* groups = page.window->m_pDeviceGroup;
        page.window->tabWidget->setCurrentWidget(groups);
        EXPECT_EQ(page.window->tabWidget->tabText(page.window->tabWidget->indexOf(groups)), LoadStringFromID(577));
        // A row that the filter hides has no place in the proxy, so mapping its index gives an
        // invalid one. An unknown name also gives false, so an expected false means something only
        // because both names are seen as visible at another point.
        auto visible = [&](const QString& name) {
            for (vnGroupData* g : tree()->m_groupMap) {
                if (g->itemName() == name) return groups->m_pProxy->mapFromSource(tree()->indexFromObject(g)).isValid();
            }
            return false;
        };
        // "OB" finds "Lobby" in the middle of the word and in the other case. As a regular
        // expression the single dot tried next would match every name, so the filter has to treat
        // the text literally.
        groups->m_SearchOrg->setText(QStringLiteral("OB"));
        EXPECT_TRUE(visible(QStringLiteral("Lobby")));
        EXPECT_FALSE(visible(QStringLiteral("Hall")));
        groups->m_SearchOrg->setText(QStringLiteral("."));
        EXPECT_FALSE(visible(QStringLiteral("Lobby"))) << "a dot matches only itself";
        groups->m_SearchOrg->clear();
        EXPECT_TRUE(visible(QStringLiteral("Hall")));

        // Clicking the device's group lists its four channels.
        vnTreeModel* model = tree();
        const QModelIndex deviceGroup = groups->m_pProxy->mapFromSource(model->indexFromObject(model->getGroupByGrpID(existing->GroupID)));
        groups->m_pTreeView->setCurrentIndex(deviceGroup);
        QTest::mouseClick(groups->m_pTreeView->viewport(), Qt::LeftButton, Qt::NoModifier,
                          groups->m_pTreeView->visualRect(deviceGroup).center());
        vnDevTableModel* table = vnDevTableModel::getDevTableModel();
        // The count can be read right after the click, since the table model is filled while the
        // click is handled.
        ASSERT_EQ(table->rowCount(), 4);
        QTableView* view = groups->m_chTableView;
        const QRect cell = view->visualRect(view->model()->index(0, ModelTablePushbuttonDelegate::kColButtons));
        QString shownTitle;
        whenShown<widget_channel_modify>([&](Dialog_Base* frame, widget_channel_modify*) {
            shownTitle = frame->windowTitle();
            // The dialog has to be closed again, or the click on the edit button would not return.
            frame->reject();
        });
        clickAt(view->viewport(), ModelTablePushbuttonDelegate::buttonRect(cell).center());
        EXPECT_EQ(shownTitle, LoadStringFromID(1173));

        bool busyShown = false;
        // Watches for the busy dialog while the test itself is held inside a modal loop. The flag
        // stays set once the dialog was seen, so it covers the deletion that follows the first one
        // too; the first must therefore leave it false.
        auto* watch = new QTimer;
        QObject::connect(watch, &QTimer::timeout, [&] {
            if (page.window->m_pWaitDialog != nullptr) {
                busyShown = true;
            }
        });
        watch->start(5);
        auto confirmDeletion = [] {
            whenShown<Widget_ConfirmBox>([](Dialog_Base*, Widget_ConfirmBox* box) { box->findChildren<QPushButton*>().first()->click(); });
        };
        // The checked channel goes away while the operator is asked: nothing is left to
        // delete, so no busy dialog opens that no answer would close.
        QAbstractItemModel* proxy = view->model();
        // 2 is the value of Qt::Checked. The check goes through the view's proxy, as a click in
        // the table would.
        ASSERT_TRUE(proxy->setData(proxy->index(0, 0), 2, Qt::CheckStateRole));
        const quint64 goneID = table->getChnByRow(0)->m_nID;
        whenShown<Widget_ConfirmBox>([&](Dialog_Base*, Widget_ConfirmBox* box) {
            // The channel is deleted while the confirmation is open, after the button has already
            // seen a checked row. The list of channels to delete must therefore be made, or
            // checked again, after the answer.
            tree()->delChannel(goneID);
            box->findChildren<QPushButton*>().first()->click();
        });
        groups->delbtn->click();
        // Gives the 5 ms timer many chances to see a busy dialog before the test states that there
        // was none.
        QTest::qWait(300);
        EXPECT_FALSE(busyShown);
        // Three rows remain because the channel was removed by the call in the handler and not by
        // the button.
        EXPECT_EQ(table->rowCount(), 3);
        EXPECT_TRUE(liveclient::WaitUntil([] { return count(QStringLiteral("TGroupChannel")) == 3; }, 5000));

        // Checked rows of the listed group are deleted, with the busy dialog until the answer.
        table->clearCheckedItems();
        // Three rows are left, so row 2 is the last one.
        ASSERT_TRUE(proxy->setData(proxy->index(2, 0), 2, Qt::CheckStateRole));
        confirmDeletion();
        groups->delbtn->click();
        // Both halves are needed: the dialog must have been seen, and it must be gone again. Its
        // closing is the answer of the database, so the counts below can be read without waiting.
        EXPECT_TRUE(liveclient::WaitUntil([&] { return busyShown && page.window->m_pWaitDialog == nullptr; }, 10000));
        delete watch;
        EXPECT_EQ(count(QStringLiteral("TGroupChannel")), 2);
        EXPECT_EQ(table->rowCount(), 2);
        EXPECT_EQ(channelsOf(existing).size(), 2);
    });
}

// The channel-add dialog: checked device channels join the selected group once, with every
// user's rights; a second press before the first answer neither loses nor doubles a batch.
TEST(DeviceManagementClient, TheChannelAddDialogAddsEachChannelOnceWithRights)
{
    runWithDevice([](liveclient::Run&, DeviceIteminfo* existing, Page& page) {
        auto* lobby = new vnGroupData(nullptr);
        lobby->setTreeItemName(QStringLiteral("Lobby"));
        lobby->m_nParentID = vnTreeModel::kTopGroupID;
        ASSERT_TRUE(tree()->addGroup(lobby, true));
        widget_device_group* groups = page.window->m_pDeviceGroup;
        // The checks after the dialog would mean little if the handler had never run, so this is
        // tested first.
        bool ran = false;
        whenShown<widget_channel_add>([&](Dialog_Base* frame, widget_channel_add* d) {
            ran = true;
            vnTreeModel* model = tree();
            // Checks the channel in m_devChnList, the device's own channels from which the dialog
            // picks, and not the copies that lie in groups. The 2 is again Qt::Checked.
            auto check = [&](quint64 number) {
                for (vnChannelData* ch : model->m_devChnList) {
                    if (ch->m_nDeviceID == existing->ID && ch->m_nChannelNo == number) {
                        model->setData(model->indexFromObject(ch), 2, vnItemData::kRoleRemotePbCheck);
                    }
                }
            };
            auto* proxy = qobject_cast<QSortFilterProxyModel*>(d->DestTree->model());
            d->DestTree->setCurrentIndex(proxy->mapFromSource(model->indexFromObject(lobby)));
            // Both presses are queued before the first answer (the window's busy dialog, which
            // would hold the second press back, is not asked for here).
            QObject::disconnect(d, &widget_channel_add::StartWaitForDialgRequest, nullptr, nullptr);
            // With the worker held for 800 ms, neither press can be answered before the other one
            // was made.
            DataBaseWrap::getDbWrap()->postSqlexec([](QSqlQuery*, bool) { QThread::msleep(800); });
            check(0);
            d->ImportChannels->click();
            // Channel 0 is checked a second time although its first batch is still waiting. The
            // second batch thus asks for channels 0 and 1 and the first for 0, and the group must
            // still end up with exactly one of each.
            check(0);
            check(1);
            d->ImportChannels->click();
            // Shows that both batches really were open together; had the first been answered
            // earlier, the duplicate would have been found in the ordinary way.
            EXPECT_EQ(d->DestTree->waitingBatches(), 2);
            EXPECT_TRUE(liveclient::WaitUntil([&] { return d->DestTree->waitingBatches() == 0; }, 10000));
            d->ImportChannels->click();  // nothing checked any more: nothing added
            frame->reject();
        });
        groups->addbtn->click();
        EXPECT_TRUE(ran);
        QList<vnChannelData*> inLobby;
        tree()->getChnsByGroupID(inLobby, lobby->m_nID);
        QList<quint64> numbers;
        for (vnChannelData* ch : inLobby) numbers << ch->m_nChannelNo;
        // The order in which the group returns its channels is not what is tested, so the numbers
        // are sorted. A channel added twice would show as a repeated number.
        std::sort(numbers.begin(), numbers.end());
        EXPECT_EQ(numbers, (QList<quint64>{0, 1}));
        const QList<QVariantList> rows = select(QStringLiteral("SELECT ID, NO, Name FROM TGroupChannel WHERE GroupID = ? ORDER BY NO"), {lobby->m_nID});
        ASSERT_EQ(rows.size(), 2);
        // Channel 0 is analog, so its default name is string 1161 followed by "1_" and the
        // device's name: the number in the name is one higher than the channel number.
        EXPECT_EQ(rows[0][2].toString(), LoadStringFromID(1161) + QStringLiteral("1_") + existing->Name);
        for (const QVariantList& row : rows) {
            // The rights may be written after the channel itself, so they are polled. The rule is
            // one row for each user and channel.
            EXPECT_TRUE(liveclient::WaitUntil([&] {
                return select(QStringLiteral("SELECT count(*) FROM TChannelRight WHERE GroupChannelID = ?"), {row[0]}).first().first().toInt() ==
                       count(QStringLiteral("TUser"));
            }, 5000)) << "rights of every user for channel " << row[1].toInt();
        }
    });
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Stored only after Google Test has taken its own options out of the list, so the client that
    // a test starts later gets only the arguments that are left.
    mgmtclient::Process::argc() = argc;
    mgmtclient::Process::argv() = argv;
    return RUN_ALL_TESTS();
}
