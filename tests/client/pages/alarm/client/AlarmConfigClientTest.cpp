// The alarm linkage page in the whole client against the simulated device's four channels,
// across a restart: nothing is editable until a channel is clicked, saves and copies reach the
// database file and come back at the next start, "All" and the sub-kinds, a copy with nothing
// ticked, a copy onto a target lacking a row, and the deletion of the shown channel's device.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>

#include <cstdlib>
#include <string>

#include "Dialog_Base.h"
#include "LiveClientSupport.h"
#include "MainWindow.h"
#include "Model_ServiceLocator.h"
#include "VNChannelAlarmConfig.h"
#include "VNCopyAlarmConfig.h"
#include "VNEquipmentModel.h"
#include "VNSwitchControl.h"
#include "VnTreeView.h"
#include "WaitingDialog.h"
#include "Widget_AlarmConfig.h"
#include "XmlLanguage.h"
#include "ui_Widget_AlarmConfig.h"
#include "vnChannelAlarm.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"

namespace {

using namespace liveview_client;

constexpr char kTest[] = "AlarmConfigClient.LinkageEditedSavedAndCopiedSurvivesARestart";
constexpr char kPhaseVariable[] = "VN_ALARM_CONFIG_PHASE";
constexpr char kFolderVariable[] = "VN_ALARM_CONFIG_FOLDER";
// Where the edit phase leaves a picture of the page, when set.
constexpr char kShotVariable[] = "VN_ALARM_CONFIG_SHOT";
constexpr int kAlarmConfigPage = 7;
constexpr int kCheckRole = 363;
constexpr int kToastWaitMs = 10000;

std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : std::string();
}

Widget_AlarmConfig* openPage()
{
    Model_ServiceLocator::m_hMainWnd->openSubWindow(kAlarmConfigPage);
    QString key = QStringLiteral("Alarm_Config");
    return qobject_cast<Widget_AlarmConfig*>(Model_ServiceLocator::m_hMainWnd->isPageExist(key));
}

void click(Widget_AlarmConfig* page, vnChannelData* ch)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    page->treeView()->expandAll();
    const QModelIndex at = page->proxyModel()->mapFromSource(tree->getModelIndex(ch));
    ASSERT_TRUE(at.isValid());
    page->treeView()->setCurrentIndex(at);
    emit page->treeView()->clicked(at);
}

bool editable(Widget_AlarmConfig* page)
{
    Ui_Widget_AlarmConfig& ui = *page->form();
    return ui.tabAlarmWidget->isEnabled() && ui.m_CopyConfig->isEnabled() && ui.m_SaveConfig->isEnabled();
}

// Presses the button and waits for the store's toast; the wait dialog is gone by then.
QString pressAndWaitForToast(QPushButton* button)
{
    *Msg() << ToastKind::Success << QStringLiteral("-");
    button->click();
    liveclient::WaitUntil([] { return lastToast() != QStringLiteral("-"); }, kToastWaitMs);
    return lastToast();
}

// Copies through the real dialog: ticks the channels in its tree and presses OK. True when
// the dialog opened.
bool copyOnto(Widget_AlarmConfig* page, const QList<vnChannelData*>& targets)
{
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* frame = qobject_cast<Dialog_Base*>(QApplication::activeModalWidget());
        auto* content = frame != nullptr ? qobject_cast<VNCopyAlarmConfig*>(frame->getMainWidget()) : nullptr;
        if (content == nullptr) return;
        opened = true;
        auto* proxy = static_cast<QSortFilterProxyModel*>(content->treeView()->model());
        vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
        for (vnChannelData* ch : targets) {
            proxy->setData(proxy->mapFromSource(tree->getModelIndex(ch)), Qt::Checked, kCheckRole);
        }
        content->findChildren<QPushButton*>().value(0)->click();
    });
    *Msg() << ToastKind::Success << QStringLiteral("-");
    page->form()->m_CopyConfig->click();
    if (opened) liveclient::WaitUntil([page] { return page->waitingDialog() == nullptr; }, kToastWaitMs);
    return opened;
}

QString row(quint64 channel, int type)
{
    const VNChannelAlarmConfig* r = vnChannelAlarm::findRow(channel, type);
    if (r == nullptr) return QStringLiteral("none");
    return QStringLiteral("%1%2%3%4 %5")
        .arg(int(r->TriggerCapture))
        .arg(int(r->TriggerRecord))
        .arg(int(r->TriggerPopup))
        .arg(int(r->TriggerSound))
        .arg(r->IntelligentBit);
}

void editPhase(Live& live)
{
    Widget_AlarmConfig* page = openPage();
    ASSERT_NE(page, nullptr);
    Ui_Widget_AlarmConfig& ui = *page->form();
    EXPECT_FALSE(editable(page)) << "nothing before a channel is clicked";
    const QList<vnChannelData*> chs = live.channels;
    ASSERT_EQ(chs.size(), 4);
    for (vnChannelData* ch : chs) {
        for (int type : {0, 1, 2, 8, 4}) EXPECT_NE(row(ch->m_nID, type), QStringLiteral("none")) << type;
    }

    ASSERT_NO_FATAL_FAILURE(click(page, chs.at(0)));
    EXPECT_TRUE(editable(page));
    EXPECT_EQ(ui.tab_3->findChildren<VNSwitchControl*>().size(), 1) << "video loss offers only sound";
    ui.CaptureSwitch_Motion->setChecked(true);
    ui.SoundSwitch_Motion->setChecked(true);
    EXPECT_EQ(pressAndWaitForToast(ui.m_SaveConfig), LoadStringFromID(720));

    // "All" on channel 1, then one sub-kind off on channel 0: partly checked.
    ASSERT_NO_FATAL_FAILURE(click(page, chs.at(1)));
    ui.checkBox_ALL->click();
    EXPECT_EQ(pressAndWaitForToast(ui.m_SaveConfig), LoadStringFromID(720));
    ASSERT_NO_FATAL_FAILURE(click(page, chs.at(0)));
    ui.checkBox_ALL->click();
    ui.checkBox_FD->click();
    EXPECT_EQ(ui.checkBox_ALL->checkState(), Qt::PartiallyChecked);
    ui.RecordSwitch_INTMANAGE->setChecked(true);
    EXPECT_EQ(pressAndWaitForToast(ui.m_SaveConfig), LoadStringFromID(720));
    if (!env(kShotVariable).empty()) page->window()->grab().save(QString::fromStdString(env(kShotVariable)));

    // A copy with nothing ticked writes nothing and opens no wait dialog.
    QList<WaitingDialog*> waits;
    QTimer spy;
    QObject::connect(&spy, &QTimer::timeout, [&] {
        if (WaitingDialog* w = page->waitingDialog()) waits.removeAll(w), waits.append(w);
    });
    spy.start(5);
    ASSERT_TRUE(copyOnto(page, {}));
    EXPECT_TRUE(waits.isEmpty());
    spy.stop();

    // Channel 0's PIR row asks for a popup; the simulated channels have no PIR, so a copy
    // leaves the targets' PIR rows alone.
    vnChannelAlarm::findRow(chs.at(0)->m_nID, 8)->TriggerPopup = true;
    ASSERT_TRUE(copyOnto(page, {chs.at(2), chs.at(3)}));
    EXPECT_EQ(lastToast(), LoadStringFromID(720));
    EXPECT_TRUE(Model_ServiceLocator::getGroupModel()->getModelIndex(chs.at(2)).data(kCheckRole).toInt() == 0)
        << "the ticks are cleared";

    // Channel 3 loses its intelligent row: a copy onto channels 1 and 3 writes what it can
    // and says the settings were not saved.
    delete vnChannelAlarm::m_alarmChs.take(ChannelAlarmKey(chs.at(3)->m_nID, 4));
    ASSERT_TRUE(copyOnto(page, {chs.at(1), chs.at(3)}));
    EXPECT_TRUE(liveclient::WaitUntil([] { return lastToast() == LoadStringFromID(721); }, kToastWaitMs))
        << lastToast().toStdString();
    // The next start comes back to the page that was current: the live page, as it expects.
    Model_ServiceLocator::m_hMainWnd->openSubWindow(0);
}

void checkPhase(Live& live)
{
    const QList<vnChannelData*> chs = live.channels;
    ASSERT_EQ(chs.size(), 4);
    EXPECT_EQ(row(chs.at(0)->m_nID, 0), QStringLiteral("1001 0"));
    EXPECT_EQ(row(chs.at(0)->m_nID, 4), QStringLiteral("0100 47")) << "all but FD";
    EXPECT_EQ(row(chs.at(1)->m_nID, 0), QStringLiteral("1001 0")) << "the last copy";
    EXPECT_EQ(row(chs.at(1)->m_nID, 4), QStringLiteral("0100 47"));
    EXPECT_EQ(row(chs.at(2)->m_nID, 0), QStringLiteral("1001 0")) << "the first copy";
    EXPECT_EQ(row(chs.at(2)->m_nID, 4), QStringLiteral("0100 47"));
    EXPECT_EQ(row(chs.at(2)->m_nID, 8), QStringLiteral("0000 0"));
    EXPECT_EQ(row(chs.at(3)->m_nID, 0), QStringLiteral("1001 0"));

    Widget_AlarmConfig* page = openPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(click(page, chs.at(0)));
    EXPECT_TRUE(page->form()->CaptureSwitch_Motion->isChecked());
    EXPECT_EQ(page->form()->checkBox_ALL->checkState(), Qt::PartiallyChecked);
    // Deleting the shown channel's device leaves nothing to copy or save.
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    ASSERT_NE(devices, nullptr);
    devices->deleteDeviceInfo(0);
    liveclient::Spin(200);
    EXPECT_FALSE(page->form()->m_CopyConfig->isEnabled());
    EXPECT_FALSE(page->form()->m_SaveConfig->isEnabled());
}

void runPhase(const std::string& phase)
{
    liveclient::Options options;
    options.folder = QString::fromStdString(env(kFolderVariable));
    liveclient::Run run(options);
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    runClient(run, phase == "edit" ? editPhase : checkPhase);
}

TEST(AlarmConfigClient, LinkageEditedSavedAndCopiedSurvivesARestart)
{
    const std::string phase = env(kPhaseVariable);
    if (!phase.empty()) {
        runPhase(phase);
        return;
    }
    if (env("DISPLAY").empty()) GTEST_SKIP() << "no X display";
    liveclient::Run run;
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    const std::string folder = std::string(kFolderVariable) + "=" + run.folder().toStdString();
    std::vector<std::string> environment{std::string(kPhaseVariable) + "=edit", folder};
    if (!env(kShotVariable).empty()) environment.push_back(std::string(kShotVariable) + "=" + env(kShotVariable));
    ASSERT_EQ(runChild(kTest, environment), 0);

    // The motion row of channel 0 as the file holds it after the first run.
    const QStringList motion = databaseRows(
        run.folder(),
        QStringLiteral("SELECT a.TriggerCapture, a.TriggerRecord, a.TriggerPopup, a.TriggerSound, a.AlarmType, "
                       "a.ChannelID, a.IntelligentBit FROM TChannelAlarmConfig a JOIN TGroupChannel c ON c.ID = "
                       "a.ChannelID WHERE c.NO = 0 AND a.AlarmType = 0"));
    ASSERT_EQ(motion.size(), 1);
    const QStringList fields = motion.value(0).split(QLatin1Char('|'));
    ASSERT_EQ(fields.size(), 7);
    EXPECT_EQ(QStringList(fields.mid(0, 5)) << fields.at(6), (QStringList{"1", "0", "0", "1", "0", "0"}))
        << motion.at(0).toStdString();
    EXPECT_EQ(runChild(kTest, {std::string(kPhaseVariable) + "=check", folder}), 0);
}

}  // namespace
