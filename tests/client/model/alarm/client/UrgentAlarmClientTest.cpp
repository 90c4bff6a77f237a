// Urgent alarms in the whole client: the simulated device's disk reports and an identity
// clash of the device raise the red bar at the bottom right of the main window, above the
// alarm panel; the bar's table lists the pending alarms, Escape keeps them and its close
// button takes them off. Under a device login nothing is raised.
//
// With VN_URGENT_SHOT_DIR set, the main window with the bar and the open table are saved
// there as pictures.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

#include "AlarmListDialog.h"
#include "DeviceIteminfo.h"
#include "Dialog_Alarm.h"
#include "Dialog_AlarmBar.h"
#include "Dialog_Base.h"
#include "Dialog_TitleBar.h"
#include "LiveClientSupport.h"
#include "MainWindow.h"
#include "Model_ServiceLocator.h"
#include "QDevDataEvent.h"
#include "SimConsole.h"
#include "VNEquipmentModel.h"
#include "VNEventTypes.h"
#include "VNWindBase.h"
#include "VnDockWidget.h"
#include "XmlLanguage.h"

namespace {

using namespace liveview_client;

constexpr int kAlarmWaitMs = 10000;
constexpr int kDeviceInfoMessage = 502;
constexpr int kDiskAlarmName = 71;
constexpr int kClashAlarmName = 567;
constexpr int kDiskStatusOther = 78;
constexpr int kDiskStatus4 = 98;
const QColor kBarRed(0xe4, 0x33, 0x33);

void pushDiskReport(devsim::CDevSim& sim, const char* status, const char* serial)
{
    devsim::CSimConsole console(sim);
    const std::string command = std::string("hdd ") + status + ' ' + serial;
    ASSERT_EQ(console.Execute(command), "ok: " + command);
}

QList<EagerAlarm> pending()
{
    return VNWindBase::Alarmdialog != nullptr ? VNWindBase::Alarmdialog->pendingAlarms() : QList<EagerAlarm>();
}

void saveShot(const QImage& image, const char* name)
{
    const QString dir = qEnvironmentVariable("VN_URGENT_SHOT_DIR");
    if (!dir.isEmpty()) image.save(QDir(dir).filePath(QLatin1String(name)));
}

// Presses the bar and hands the open table's frame to whileOpen, which must end it.
bool openTable(const std::function<void(Dialog_Base&)>& whileOpen)
{
    bool opened = false;
    QTimer::singleShot(300, [&] {
        auto* frame = qobject_cast<Dialog_Base*>(QApplication::activeModalWidget());
        if (frame == nullptr) return;
        opened = true;
        whileOpen(*frame);
    });
    QTest::mousePress(VNWindBase::Alarmdialog->titleBar(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 16));
    return opened;
}

QStringList tableColumn(Dialog_Base& frame, int column)
{
    QStringList out;
    auto* table = qobject_cast<AlarmListDialog*>(frame.getMainWidget());
    for (int r = 0; table != nullptr && r < table->model()->rowCount(); ++r) {
        out << table->model()->index(r, column).data().toString();
    }
    return out;
}

TEST(UrgentAlarmClient, DiskFaultsAndAClashRaiseTheBarAndItsTableTakesThemOff)
{
    runClient([](Live& live) {
        auto* window = qobject_cast<MainWindow*>(VNWindBase::s_mainwindow);
        ASSERT_NE(window, nullptr);
        Dialog_Alarm* notice = VNWindBase::Alarmdialog;
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->isHidden());
        DeviceIteminfo* dev = device();
        ASSERT_NE(dev, nullptr);

        // Two disk reports of one device leave one pending alarm, the newer.
        pushDiskReport(live.run.sim(), "3", "SN-A");
        ASSERT_TRUE(liveclient::WaitUntil([] { return pending().size() == 1; }, kAlarmWaitMs));
        EXPECT_TRUE(pending().front().alarmInfo.endsWith(LoadStringFromID(kDiskStatusOther)));
        pushDiskReport(live.run.sim(), "4", "SN-A");
        ASSERT_TRUE(liveclient::WaitUntil(
            [] { return pending().size() == 1 && pending().front().alarmInfo.endsWith(LoadStringFromID(kDiskStatus4)); },
            kAlarmWaitMs));
        EXPECT_EQ(pending().front().devName, dev->Name);
        EXPECT_EQ(pending().front().alarmName, LoadStringFromID(kDiskAlarmName));
        EXPECT_TRUE(pending().front().alarmInfo.startsWith(QStringLiteral("HddSN: SN-A ")));

        // The device answers with an identity another configured device holds.
        DeviceIteminfo holder(false, nullptr);
        holder.Name = QStringLiteral("identity holder");
        holder.P2PID = QStringLiteral("URGENT-P2P-ID");
        VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
        ASSERT_NE(devices, nullptr);
        const quint64 holderKey = ~quint64(0);
        devices->m_devMap.insert(holderKey, &holder);
        QCoreApplication::postEvent(dev, new QDevDataEvent(VNEvent::ParamQuery, kDeviceInfoMessage, 0,
                                                           R"({"DeviceType":"DVR","P2pUID":"URGENT-P2P-ID"})", dev));
        const bool clashed = liveclient::WaitUntil([] { return pending().size() == 2; }, kAlarmWaitMs);
        devices->m_devMap.remove(holderKey);
        ASSERT_TRUE(clashed);
        EXPECT_EQ(pending().at(1).alarmName, LoadStringFromID(kClashAlarmName));
        EXPECT_TRUE(pending().at(1).alarmInfo.contains(holder.Name)) << pending().at(1).alarmInfo.toStdString();

        // The bar stands at the bottom right, on the panel's top edge, and is red.
        ASSERT_TRUE(notice->isVisible());
        const QRect bar = notice->geometry();
        EXPECT_EQ(bar.size(), QSize(252, 32));
        EXPECT_EQ(bar.right(), window->width() - 1);
        EXPECT_EQ(bar.bottom(), window->alarmDock()->geometry().top() - 1);
        liveclient::Spin(200);
        const QImage shot = window->grab().toImage();
        saveShot(shot, "urgent-bar.png");
        EXPECT_EQ(shot.pixelColor(bar.left() + 60, bar.top() + 4), kBarRed);

        // Escape keeps the list; the bar stays hidden until the next urgent alarm.
        QStringList names;
        ASSERT_TRUE(openTable([&](Dialog_Base& frame) {
            names = tableColumn(frame, AlarmListDialog::kAlarmName);
            saveShot(frame.grab().toImage(), "urgent-table.png");
            QTest::keyClick(&frame, Qt::Key_Escape);
        }));
        EXPECT_EQ(names, (QStringList{LoadStringFromID(kDiskAlarmName), LoadStringFromID(kClashAlarmName)}));
        EXPECT_EQ(pending().size(), 2);
        EXPECT_TRUE(notice->isHidden());

        pushDiskReport(live.run.sim(), "4", "SN-B");
        ASSERT_TRUE(liveclient::WaitUntil(
            [] { return pending().size() == 2 && pending().back().alarmInfo.startsWith(QStringLiteral("HddSN: SN-B")); },
            kAlarmWaitMs));
        ASSERT_TRUE(notice->isVisible());
        QStringList numbers;
        ASSERT_TRUE(openTable([&](Dialog_Base& frame) {
            numbers = tableColumn(frame, AlarmListDialog::kNumber);
            frame.getDialogTitle()->findChild<QToolButton*>(QStringLiteral("toolbutton"))->click();
        }));
        EXPECT_EQ(numbers, (QStringList{"1", "2"}));
        EXPECT_TRUE(pending().isEmpty());
        EXPECT_TRUE(notice->isHidden());
    });
}

TEST(UrgentAlarmClient, ADeviceLoginRaisesNoUrgentAlarm)
{
    liveclient::Options options;
    options.deviceLogin = true;
    runClient(
        [](Live& live) {
            EXPECT_EQ(VNWindBase::Alarmdialog, nullptr);
            pushDiskReport(live.run.sim(), "4", "SN-A");
            liveclient::Spin(2000);
            EXPECT_EQ(VNWindBase::Alarmdialog, nullptr);
            for (QWidget* widget : QApplication::allWidgets()) {
                EXPECT_EQ(qobject_cast<Dialog_Alarm*>(widget), nullptr);
            }
        },
        options);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    liveview_client::setArguments(argc, argv);
    return RUN_ALL_TESTS();
}
