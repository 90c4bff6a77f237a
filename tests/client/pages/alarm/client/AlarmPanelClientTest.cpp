// The alarm panel in the whole client: the kind boxes over the alarms the simulated device
// reports (motion, video loss, cover and a JSON alarm), clearing the list, the alarm sound and popup switches of the settings file under
// each kind of login, and a click on a row's picture opening the picture the linkage took.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSet>
#include <QSettings>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

#include "DevMsgDistributor.h"
#include "LiveClientSupport.h"
#include "MainWindow.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "VNDevParamWrap.h"
#include "DeviceIteminfo.h"
#include "Widget_Menu_OpenPicture.h"
#include "Widget_StatusBar.h"
#include "Widget_StatusBottom.h"
#include "XmlLanguage.h"
#include "alarm_modelitem.h"
#include "alarm_tablemodel.h"
#include "alarm_tableview.h"
#include "alarm_widget.h"

namespace {

using namespace liveview_client;

// Upper limit in milliseconds for the waits on what the device brings about: the popup state, the
// four alarms and the picture path.
constexpr int kPanelWaitMs = 20000;

// Reads the alarm pointer kept under Qt::UserRole + 1 of the row's first column. The result is
// null when that cell has no item or its data holds no such pointer, so callers test it before
// use.
alarm_modelitem* rowItem(int row)
{
    QStandardItem* first = alarm_tablemodel::getATModel()->model()->item(row, 0);
    return first != nullptr ? first->data(Qt::UserRole + 1).value<alarm_modelitem*>() : nullptr;
}

// Works on the model's rows, not on the view, so it shows what the kind boxes leave in the model.
// Repeated alarms of one kind count once, which lets the tests compare kinds without knowing how
// many rows there are.
QSet<int> listedKinds()
{
    QSet<int> kinds;
    for (int row = 0; row < alarm_tablemodel::getATModel()->model()->rowCount(); ++row) {
        if (alarm_modelitem* item = rowItem(row)) kinds.insert(item->type);
    }
    return kinds;
}

// Finds a button by its tool tip, looked up by string id so that the match follows the client's
// language. Null when no button carries that tip.
QAbstractButton* barButton(Widget_StatusBar* bar, int tipId)
{
    for (QAbstractButton* button : bar->findChildren<QAbstractButton*>()) {
        if (button->toolTip() == LoadStringFromID(tipId)) return button;
    }
    return nullptr;
}

// Pictures of the panel for a reader, into the folder VN_PANEL_SHOT_DIR names (if any).
void saveShot(QWidget* widget, const char* name)
{
    const QString dir = qEnvironmentVariable("VN_PANEL_SHOT_DIR");
    if (!dir.isEmpty()) widget->grab().save(QDir(dir).filePath(QLatin1String(name)));
}

// Both switches stored on in the client's settings file before it starts.
void storeSwitchesOn(liveclient::Run& run)
{
    // The local QSettings writes its values out when it is destroyed on return, so the file is
    // complete before runClient starts the client.
    QSettings settings(run.folder() + QStringLiteral("/vnclient.ini"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("function-customize/AlarmSound"), true);
    settings.setValue(QStringLiteral("function-customize/AlarmPopup"), true);
}

TEST(AlarmPanelClient, BoxesClearSwitchesAndPicturesWorkOnTheDevicesAlarms)
{
    liveclient::Options options;
    options.alarmLinkages = {"0:0:0:c"};
    liveclient::Run run(options);
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    storeSwitchesOn(run);
    // Declared outside the lambda because the path is needed again once the client has ended.
    QString settingsFile;
    runClient(run, [&](Live& live) {
        MainWindow* window = Model_ServiceLocator::m_hMainWnd;
        ASSERT_NE(window, nullptr);
        Widget_StatusBar* bar = window->statusBar();
        alarm_widget* panel = window->alarmList();
        settingsFile = Model_ServiceLocator::getSettings()->fileName();
        EXPECT_TRUE(bar->isSoundOn());
        EXPECT_TRUE(bar->isPopupOn());
        EXPECT_TRUE(DevMsgDistributor::getmsgDistributor()->getAlarmSoundSwitch());
        EXPECT_TRUE(DevMsgDistributor::getmsgDistributor()->isAlarmPopupOn());
        ASSERT_TRUE(liveclient::WaitUntil([bar] { return bar->isPopVisiable(); }, kPanelWaitMs));

        devsim::CDevSim& sim = live.run.sim();
        ASSERT_TRUE(sim.PushAlarm(191, 0, true));
        ASSERT_TRUE(sim.PushAlarm(189, 1, true));
        ASSERT_TRUE(sim.PushAlarm(207, 2, true));
        sim.PushJsonAlarm(R"({"logInfo":{"MainType":0,"SubType":8,"Operation":2}})");
        const QSet<int> all = {ALARM_MOTION, ALARM_VIDEO_LOSS, ALARM_COVER, ALARM_JSON};
        // Waits for at least these four kinds, in whatever order they arrive. The lambda below
        // runs only on failure and lists the kinds found, as numbers.
        ASSERT_TRUE(liveclient::WaitUntil([&] { return listedKinds().contains(all); }, kPanelWaitMs))
            << [] {
                   std::string kinds;
                   for (int kind : listedKinds()) kinds += std::to_string(kind) + ' ';
                   return kinds;
               }();

        Widget_StatusBottom* boxes = panel->filterBar();
        // One box governs two kinds: unticking box 2 takes out video loss and cover together and
        // leaves motion and JSON. The second click brings both back, so filtering does not lose
        // the alarms.
        boxes->box(2)->click();
        EXPECT_EQ(listedKinds(), (QSet<int>{ALARM_MOTION, ALARM_JSON}));
        boxes->box(2)->click();
        EXPECT_EQ(listedKinds(), all);
        for (int position : {1, 2, 3, 5, 6}) boxes->box(position)->click();
        EXPECT_EQ(listedKinds(), (QSet<int>{ALARM_JSON})) << "kinds without a box stay";
        // Ticks the same boxes again, since the steps below need the motion row back.
        for (int position : {1, 2, 3, 5, 6}) boxes->box(position)->click();

        // The panel opens from the bar; the motion row's picture is the one the device took.
        barButton(bar, 246)->click();
        ASSERT_TRUE(panel->isVisible());
        int pictureRow = -1;
        ASSERT_TRUE(liveclient::WaitUntil(
            [&] {
                // A row can be listed while its picture path is still empty, hence the polling.
                // The loop does not stop at the first hit, so the last row with a path wins.
                for (int row = 0; row < alarm_tablemodel::getATModel()->model()->rowCount(); ++row) {
                    alarm_modelitem* item = rowItem(row);
                    if (item != nullptr && !item->picPath.isEmpty()) pictureRow = row;
                }
                return pictureRow >= 0;
            },
            kPanelWaitMs));
        const QString picture = rowItem(pictureRow)->picPath;
        // Leaves the freshly opened panel time to settle before it is grabbed and its cell
        // positions are used.
        liveclient::Spin(200);
        saveShot(window, "alarm-panel.png");
        alarm_tableview* table = panel->alarmTable();
        // The row number was found in alarm_tablemodel's model and is used here on the view's
        // model, so both must number their rows alike.
        const QModelIndex cell = table->model()->index(pictureRow, 4);
        // visualRect gives viewport coordinates, so a row outside the visible part has to be
        // scrolled in before its centre can be clicked.
        table->scrollTo(cell);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
        Widget_Menu_OpenPicture* viewer = nullptr;
        ASSERT_TRUE(liveclient::WaitUntil(
            [&] { return (viewer = panel->findChild<Widget_Menu_OpenPicture*>()) != nullptr; }, 5000));
        // The stored path may be relative, so it is made absolute before the comparison.
        EXPECT_EQ(viewer->currentPath(), QFileInfo(picture).absoluteFilePath());
        EXPECT_FALSE(viewer->picture().isNull());
        EXPECT_TRUE(viewer->isVisible());
        saveShot(viewer->window(), "alarm-picture.png");
        // Deleting the window takes the viewer with it; the pointer must not be used after this.
        delete viewer->window();

        barButton(bar, 38)->click();
        // All boxes are ticked again by now, so zero rows means the list was emptied and not
        // merely filtered.
        EXPECT_EQ(alarm_tablemodel::getATModel()->model()->rowCount(), 0);

        // Both switches started on, so a single click on each turns them off.
        barButton(bar, 9)->click();
        barButton(bar, 991)->click();
        EXPECT_FALSE(DevMsgDistributor::getmsgDistributor()->getAlarmSoundSwitch());
        EXPECT_FALSE(DevMsgDistributor::getmsgDistributor()->isAlarmPopupOn());
    });
    // A failed ASSERT inside the lambda leaves only the lambda, so this line is still reached; the
    // path is empty if the body ended before reading it.
    ASSERT_FALSE(settingsFile.isEmpty());
    QSettings stored(settingsFile, QSettings::IniFormat);
    EXPECT_FALSE(stored.value(QStringLiteral("function-customize/AlarmSound")).toBool());
    EXPECT_FALSE(stored.value(QStringLiteral("function-customize/AlarmPopup")).toBool());
}

// Under a device login the switches start off whatever the file says, and the boxes follow
// the device: video loss is no kind of an IP camera; I/O alarms only of a device that has them.
void expectDeviceLoginPanel(bool ipCamera)
{
    liveclient::Options options;
    options.deviceLogin = true;
    options.ipCamera = ipCamera;
    liveclient::Run run(options);
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    // Stored as on, so that switches found off below are due to the device login and not to the
    // file.
    storeSwitchesOn(run);
    runClient(run, [&](Live&) {
        MainWindow* window = Model_ServiceLocator::m_hMainWnd;
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(window->statusBar()->isSoundOn());
        EXPECT_FALSE(window->statusBar()->isPopupOn());
        EXPECT_FALSE(window->statusBar()->isPopVisiable());
        EXPECT_FALSE(DevMsgDistributor::getmsgDistributor()->getAlarmSoundSwitch());
        EXPECT_FALSE(DevMsgDistributor::getmsgDistributor()->isAlarmPopupOn());
        EXPECT_TRUE(Model_ServiceLocator::getSettings()->alarmSound.value()) << "the file is left as it was";
        Widget_StatusBottom* boxes = window->alarmList()->filterBar();
        // isHidden tells whether the box itself was hidden, while isVisible would also depend on
        // the panel, which is not opened here. With ipCamera true box 2 must be hidden, with false
        // it must not.
        EXPECT_EQ(boxes->box(2)->isHidden(), ipCamera);
        VNDevParamWrap* params = device()->m_paramWrap;
        ASSERT_NE(params, nullptr);
        // The expectation comes from the connected device's own parameters, so it holds with and
        // without I/O alarms.
        EXPECT_EQ(boxes->box(3)->isHidden(), !params->isSupportIOAlarm());
        // Positions count from 1, and hidden boxes must be ticked too.
        for (int position = 1; position <= Widget_StatusBottom::kBoxes; ++position)
            EXPECT_TRUE(boxes->box(position)->isChecked()) << position;
    });
}

TEST(AlarmPanelClient, UnderADeviceLoginTheSwitchesStartOff)
{
    expectDeviceLoginPanel(false);
}

TEST(AlarmPanelClient, UnderADeviceLoginToAnIpCameraTheVideoLossBoxIsHidden)
{
    expectDeviceLoginPanel(true);
}

}  // namespace
