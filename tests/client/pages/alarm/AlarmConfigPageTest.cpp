// The alarm linkage page and its copy dialog on the check tests' tree with the process's
// database worker: what can be edited when, the save road into TChannelAlarmConfig and back,
// the intelligent sub-kinds, copies (also with targets lacking rows), and channels or
// devices that disappear while the page shows them.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QMap>
#include <functional>
#include <QJsonObject>
#include <QPushButton>
#include <QSemaphore>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <memory>

#include "DataBaseWrap.h"
#include "Dialog_Base.h"
#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "TreeOpsSupport.h"
#include "VNAlarmConfigDelege.h"
#include "VNChannelAlarmConfig.h"
#include "VNChannelAlarmConfigTable.h"
#include "VNCopyAlarmConfig.h"
#include "VNDevParamWrap.h"
#include "VNSwitchControl.h"
#include "VnTreeView.h"
#include "Widget_AlarmConfig.h"
#include "WorkerQueries.h"
#include "XmlLanguage.h"
#include "ui_Widget_AlarmConfig.h"
#include "vnChannelAlarm.h"
#include "vnDataBase.h"
#include "vnTreeModelProxy.h"

using namespace checktest;

namespace {

constexpr int kCheck = vnItemData::kRoleAlarmConfigCheck;
// Channels 40 and 50 belong to device B, which has neither PIR nor alarm inputs beyond
// channel 0; device A's channels have both.
constexpr quint64 kChA = 20, kChA2 = 21, kChB = 40, kChB2 = 50;

struct Row {
    int capture, record, popup, sound, type, bits;
    bool operator==(const Row& o) const
    {
        return capture == o.capture && record == o.record && popup == o.popup && sound == o.sound && type == o.type
            && bits == o.bits;
    }
};

std::ostream& operator<<(std::ostream& os, const Row& r)
{
    return os << r.capture << r.record << r.popup << r.sound << " type " << r.type << " bits " << r.bits;
}

class AlarmConfigPage : public treeops::OpsTree
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpsTree::SetUp());
        ASSERT_TRUE(tabletest::Exec(QStringLiteral("DROP TRIGGER IF EXISTS test_refuse_pir")));
        ASSERT_TRUE(tabletest::Exec(QStringLiteral("DELETE FROM TChannelAlarmConfig")));
        vnChannelAlarm::clearRows();
        giveWrap(devA, 0x1000, 16);
        giveWrap(devB, 0, 1);
        seedDefaultRows({kChA, kChA2, kChB, kChB2, 41, 60});
        Widget_AlarmConfig::setCopyDialogRunner(nullptr);
    }
    void TearDown() override
    {
        page.reset();
        Widget_AlarmConfig::setCopyDialogRunner(nullptr);
        vnChannelAlarm::clearRows();
        OpsTree::TearDown();
    }

    static void giveWrap(DeviceIteminfo* dev, int pageControl2, int alarmInputs)
    {
        dev->m_paramWrap = new VNDevParamWrap(dev);
        QJsonObject login{{"PageControl2", pageControl2}, {"AlarmInNum", alarmInputs}};
        dev->m_paramWrap->init(1, login, 0);
    }

    // The five default rows of each channel in table and map, as a new channel gets them.
    static void seedDefaultRows(const QList<quint64>& ids)
    {
        QSemaphore done;
        DataBaseWrap::getDbWrap()->postSqlexec([&](QSqlQuery*, bool) {
            vnDataBase db;
            VNChannelAlarmConfigTable::addAlarmConfigForIds(&db, ids);
            done.release();
        });
        done.acquire();
        QTRY_COMPARE(vnChannelAlarm::m_alarmChs.size(), ids.size() * 5);
    }

    Widget_AlarmConfig& open()
    {
        page = std::make_unique<Widget_AlarmConfig>();
        page->show();
        return *page;
    }
    Ui_Widget_AlarmConfig& ui() { return *page->form(); }
    void click(quint64 id)
    {
        const QModelIndex at = page->proxyModel()->mapFromSource(index(id));
        ASSERT_TRUE(at.isValid()) << id;
        page->treeView()->setCurrentIndex(at);
        emit page->treeView()->clicked(at);
    }
    bool editable()
    {
        const bool tabs = ui().tabAlarmWidget->isEnabled();
        EXPECT_EQ(ui().m_CopyConfig->isEnabled(), tabs);
        EXPECT_EQ(ui().m_SaveConfig->isEnabled(), tabs);
        return tabs;
    }
    // Answers the copy dialog: ticks the channels in the shared tree and presses OK, or
    // cancels; counts how often it was opened.
    void answerCopy(const QList<quint64>& targets, bool ok = true)
    {
        Widget_AlarmConfig::setCopyDialogRunner([this, targets, ok](QDialog* dialog) {
            ++copyDialogs;
            auto* frame = qobject_cast<Dialog_Base*>(dialog);
            auto* content = frame != nullptr ? qobject_cast<VNCopyAlarmConfig*>(frame->getMainWidget()) : nullptr;
            if (content == nullptr) {
                ADD_FAILURE() << "the copy dialog shows no channel tree";
                return int(kResultCancelled);
            }
            // The dialog's tree ticks the channels in the shared model's alarm-configuration role.
            EXPECT_EQ(content->delegate()->checkRole(), kCheck);
            EXPECT_EQ(content->treeView()->model()->rowCount(), 1) << "the top group";
            for (quint64 id : targets) EXPECT_TRUE(tick(id, Qt::Checked, kCheck)) << id;
            return ok ? int(kResultFinished) : int(kResultCancelled);
        });
    }
    // Saves through the button; the wait dialog runs until the store reports.
    void save()
    {
        ui().m_SaveConfig->click();
        EXPECT_EQ(page->waitingDialog(), nullptr);
    }
    static QList<Row> stored(quint64 channel)
    {
        QList<Row> out;
        const auto rows = tabletest::Select(
            QStringLiteral("SELECT TriggerCapture, TriggerRecord, TriggerPopup, TriggerSound, AlarmType, IntelligentBit "
                           "FROM TChannelAlarmConfig WHERE ChannelID = ? ORDER BY AlarmType"),
            {channel});
        for (const QVariantList& r : rows) {
            out.append({r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt(), r[4].toInt(), r[5].toInt()});
        }
        return out;
    }
    static Row storedRow(quint64 channel, int type)
    {
        for (const Row& r : stored(channel)) {
            if (r.type == type) return r;
        }
        return {-1, -1, -1, -1, type, -1};
    }
    // The map as a restart rebuilds it from the table.
    static void reload()
    {
        vnChannelAlarm::clearRows();
        vnChannelAlarm store;
        store.readAlarmConfig();
        QTRY_VERIFY(!vnChannelAlarm::m_alarmChs.isEmpty());
        QTest::qWait(50);
    }
    static Row mapRow(quint64 channel, int type)
    {
        const VNChannelAlarmConfig* r = vnChannelAlarm::findRow(channel, type);
        if (r == nullptr) return {-1, -1, -1, -1, type, -1};
        return {r->TriggerCapture, r->TriggerRecord, r->TriggerPopup, r->TriggerSound, int(r->AlarmType),
                r->IntelligentBit};
    }

    std::unique_ptr<Widget_AlarmConfig> page;
    int copyDialogs = 0;
};

TEST_F(AlarmConfigPage, OnlyAClickedChannelCanBeEditedAndItsRowsAreShown)
{
    vnChannelAlarm::findRow(kChB, ALARM_MOTION)->TriggerRecord = true;
    vnChannelAlarm::findRow(kChB, ALARM_VIDEO_LOSS)->TriggerSound = true;
    vnChannelAlarm::findRow(kChB, ALARM_PIR)->TriggerPopup = true;
    open();
    EXPECT_FALSE(editable());

    click(kChB);
    EXPECT_TRUE(editable());
    EXPECT_EQ(page->currentChannel(), tree->getChForID(kChB));
    EXPECT_TRUE(ui().RecordSwitch_Motion->isChecked());
    EXPECT_FALSE(ui().CaptureSwitch_Motion->isChecked());
    EXPECT_TRUE(ui().SoundSwitch_VideoLoss->isChecked());
    // Device B has no PIR: the PIR switches are disabled but still show the stored row.
    EXPECT_FALSE(ui().PopupSwitch_PIR->isEnabled());
    EXPECT_TRUE(ui().PopupSwitch_PIR->isChecked());
    EXPECT_TRUE(ui().CaptureSwitch_IO->isEnabled()) << "channel 0 of device B has an alarm input";
    EXPECT_EQ(ui().tab_3->findChildren<VNSwitchControl*>().size(), 1) << "video loss offers only sound";

    click(kChB2);
    EXPECT_FALSE(ui().CaptureSwitch_IO->isEnabled()) << "channel 2 of device B has no alarm input";
    click(60);
    EXPECT_FALSE(ui().CaptureSwitch_IO->isEnabled()) << "a channel without a device has no wrapper";
    EXPECT_FALSE(ui().CaptureSwitch_PIR->isEnabled());

    click(kGroupB);
    EXPECT_FALSE(editable());
    EXPECT_EQ(page->currentChannel(), nullptr);
    EXPECT_FALSE(ui().RecordSwitch_Motion->isChecked());
    EXPECT_FALSE(ui().SoundSwitch_VideoLoss->isChecked());
}

// Assistive technology finds each switch of a tab as a check box named by its trigger, with
// its state, and hears the state change with a click.
TEST_F(AlarmConfigPage, TheAccessibilityBusListsTheSwitchesWithTheirState)
{
    vnChannelAlarm::findRow(kChB, ALARM_MOTION)->TriggerRecord = true;
    open();
    click(kChB);
    const auto switches = [this] {
        QMap<QString, bool> out;
        std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
            for (int i = 0; i < node->childCount(); ++i) {
                QAccessibleInterface* child = node->child(i);
                if (child == nullptr) continue;
                if (child->role() == QAccessible::CheckBox && child->state().checkable &&
                    qobject_cast<VNSwitchControl*>(child->object()) != nullptr) {
                    out.insert(child->text(QAccessible::Name), child->state().checked);
                }
                walk(child);
            }
        };
        walk(QAccessible::queryAccessibleInterface(ui().tabAlarmWidget->widget(0)));
        return out;
    };
    const QString capture = ui().Capturelabel_Motion->text();
    ASSERT_FALSE(capture.isEmpty());
    const QMap<QString, bool> before{{capture, false}, {ui().Recordlabel_Motion->text(), true},
                                     {ui().Popuplabel_Motion->text(), false}, {ui().Soundlabel_Motion->text(), false}};
    ASSERT_EQ(before.size(), 4);
    EXPECT_EQ(switches(), before);
    QTest::mouseClick(ui().CaptureSwitch_Motion, Qt::LeftButton);
    QMap<QString, bool> after = before;
    after[capture] = true;
    EXPECT_EQ(switches(), after);
}

TEST_F(AlarmConfigPage, SaveWritesTheSwitchesAndARestartKeepsThem)
{
    open();
    click(kChA);
    ui().CaptureSwitch_Motion->setChecked(true);
    ui().SoundSwitch_Motion->setChecked(true);
    ui().PopupSwitch_PIR->setChecked(true);
    markToast();
    save();
    EXPECT_EQ(toastText(), LoadStringFromID(Widget_AlarmConfig::kSavedToast));
    EXPECT_EQ(storedRow(kChA, ALARM_MOTION), (Row{1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(tabletest::Select(QStringLiteral("SELECT ChannelID FROM TChannelAlarmConfig WHERE ChannelID = ? AND "
                                               "AlarmType = 0"), {kChA}).value(0).value(0).toULongLong(), kChA);
    EXPECT_EQ(storedRow(kChA, ALARM_PIR), (Row{0, 0, 1, 0, 8, 0}));
    EXPECT_EQ(vnChannelAlarm::findRow(kChA, ALARM_MOTION)->modified, 0);

    page.reset();
    reload();
    open();
    click(kChA);
    EXPECT_TRUE(ui().CaptureSwitch_Motion->isChecked());
    EXPECT_TRUE(ui().SoundSwitch_Motion->isChecked());
    EXPECT_FALSE(ui().RecordSwitch_Motion->isChecked());
    EXPECT_TRUE(ui().PopupSwitch_PIR->isChecked());
}

// A save the database refuses in part stores none of it, and the switches show what is
// stored again; the same edit is saved once the database takes it.
TEST_F(AlarmConfigPage, ARefusedSaveShowsWhatIsStored)
{
    open();
    click(kChA);
    ui().CaptureSwitch_Motion->setChecked(true);
    save();
    ASSERT_TRUE(tabletest::Exec(QStringLiteral("CREATE TRIGGER test_refuse_pir BEFORE UPDATE ON TChannelAlarmConfig "
                                               "WHEN NEW.AlarmType = 8 BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    ui().CaptureSwitch_Motion->setChecked(false);
    ui().SoundSwitch_Motion->setChecked(true);
    ui().PopupSwitch_PIR->setChecked(true);
    markToast();
    save();
    EXPECT_EQ(toastText(), LoadStringFromID(Widget_AlarmConfig::kNotSavedToast));
    EXPECT_EQ(storedRow(kChA, ALARM_MOTION), (Row{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(storedRow(kChA, ALARM_PIR), (Row{0, 0, 0, 0, 8, 0}));
    EXPECT_TRUE(ui().CaptureSwitch_Motion->isChecked());
    EXPECT_FALSE(ui().SoundSwitch_Motion->isChecked());
    EXPECT_FALSE(ui().PopupSwitch_PIR->isChecked());
    EXPECT_EQ(mapRow(kChA, ALARM_MOTION), (Row{1, 0, 0, 0, 0, 0})) << "alarms act on what is stored";

    ASSERT_TRUE(tabletest::Exec(QStringLiteral("DROP TRIGGER test_refuse_pir")));
    ui().PopupSwitch_PIR->setChecked(true);
    markToast();
    save();
    EXPECT_EQ(toastText(), LoadStringFromID(Widget_AlarmConfig::kSavedToast));
    EXPECT_EQ(storedRow(kChA, ALARM_PIR), (Row{0, 0, 1, 0, 8, 0}));
    EXPECT_TRUE(ui().PopupSwitch_PIR->isChecked());
}

TEST_F(AlarmConfigPage, SubKindBoxesAndAllDecideTheIntelligentBits)
{
    // Bit 7 is no box of the page: whatever is saved keeps it.
    vnChannelAlarm::findRow(kChA, ALARM_INTELLIGENT)->IntelligentBit = 0x80 | 0x3;
    vnChannelAlarm::findRow(kChA2, ALARM_INTELLIGENT)->IntelligentBit = 0x5;
    open();
    click(kChA);
    QCheckBox* all = ui().checkBox_ALL;
    EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(ui().checkBox_PID->isChecked());
    EXPECT_TRUE(ui().checkBox_LCD->isChecked());
    EXPECT_FALSE(ui().checkBox_SOD->isChecked());

    // Ticking every box one by one, then clicking "All" and a single box.
    const struct {
        QCheckBox* box;
        Qt::CheckState all;
    } steps[] = {
        {ui().checkBox_SOD, Qt::PartiallyChecked}, {ui().checkBox_PD, Qt::PartiallyChecked},
        {ui().checkBox_FD, Qt::PartiallyChecked},  {ui().checkBox_CC, Qt::Checked},
        {all, Qt::Unchecked},                       {ui().checkBox_FD, Qt::PartiallyChecked},
        {all, Qt::Checked},                         {ui().checkBox_PID, Qt::PartiallyChecked},
    };
    for (const auto& s : steps) {
        s.box->click();
        EXPECT_EQ(all->checkState(), s.all) << s.box->objectName().toStdString();
    }
    save();
    EXPECT_EQ(storedRow(kChA, ALARM_INTELLIGENT).bits, 0x80 | 62) << "PID unticked, the unknown bit kept";

    all->click();
    EXPECT_EQ(all->checkState(), Qt::Checked);
    save();
    EXPECT_EQ(storedRow(kChA, ALARM_INTELLIGENT).bits, 0x80 | Widget_AlarmConfig::kAllIntelligentBits);

    click(kChA2);
    EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
    all->click();
    save();
    page.reset();
    reload();
    EXPECT_EQ(mapRow(kChA2, ALARM_INTELLIGENT).bits, 63);
}

TEST_F(AlarmConfigPage, CopyWritesTheCheckedChannelsOnly)
{
    vnChannelAlarm::findRow(kChA, ALARM_PIR)->TriggerRecord = true;
    open();
    click(kChA);
    ui().CaptureSwitch_Motion->setChecked(true);
    ui().SoundSwitch_VideoLoss->setChecked(true);
    ui().PopupSwitch_PIR->setChecked(true);
    save();

    // None checked: nothing written, no wait dialog, and the ticks are cleared.
    answerCopy({});
    ui().m_CopyConfig->click();
    EXPECT_EQ(copyDialogs, 1);
    EXPECT_EQ(storedRow(kChA2, ALARM_MOTION), (Row{0, 0, 0, 0, 0, 0}));
    answerCopy({kChA2}, false);
    ui().m_CopyConfig->click();
    EXPECT_EQ(mapRow(kChA2, ALARM_MOTION), (Row{0, 0, 0, 0, 0, 0})) << "cancel copies nothing";
    EXPECT_EQ(ticked(kCheck), QList<quint64>{kChA2}) << "a cancelled copy keeps the ticks";
    tree->ClearInitTree();

    // Onto a channel with PIR, one without and one whose device is gone: the PIR rows of the
    // last two are left alone. An unsaved change of a target's PIR row is written along.
    vnChannelAlarm::findRow(kChB2, ALARM_PIR)->TriggerSound = true;
    vnChannelAlarm::findRow(kChB2, ALARM_PIR)->modified = 1;
    answerCopy({kChA2, kChB2, 60});
    markToast();
    ui().m_CopyConfig->click();
    EXPECT_EQ(toastText(), LoadStringFromID(Widget_AlarmConfig::kSavedToast));
    EXPECT_TRUE(ticked(kCheck).isEmpty());
    EXPECT_EQ(page->waitingDialog(), nullptr);
    reload();
    for (quint64 id : {kChA2, kChB2, quint64(60)}) {
        EXPECT_EQ(mapRow(id, ALARM_MOTION), (Row{1, 0, 0, 0, 0, 0})) << id;
        EXPECT_EQ(mapRow(id, ALARM_VIDEO_LOSS), (Row{0, 0, 0, 1, 2, 0})) << id;
    }
    EXPECT_EQ(mapRow(kChA2, ALARM_PIR), (Row{0, 1, 1, 0, 8, 0}));
    EXPECT_EQ(mapRow(kChB2, ALARM_PIR), (Row{0, 0, 0, 1, 8, 0})) << "no PIR support: untouched";
    EXPECT_EQ(mapRow(60, ALARM_PIR), (Row{0, 0, 0, 0, 8, 0})) << "no device: untouched";
}

TEST_F(AlarmConfigPage, CopyOntoATargetWithoutItsRowWritesTheOthersAndReportsFailure)
{
    open();
    click(kChA);
    ui().RecordSwitch_Motion->setChecked(true);
    ui().SoundSwitch_INTMANAGE->setChecked(true);
    save();
    // Channel 41 lost its intelligent row.
    delete vnChannelAlarm::m_alarmChs.take(ChannelAlarmKey(41, ALARM_INTELLIGENT));
    answerCopy({kChA2, 41});
    markToast();
    ui().m_CopyConfig->click();
    EXPECT_EQ(toastText(), LoadStringFromID(Widget_AlarmConfig::kNotSavedToast));
    EXPECT_TRUE(ticked(kCheck).isEmpty());
    reload();
    EXPECT_EQ(mapRow(kChA2, ALARM_MOTION), (Row{0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(mapRow(kChA2, ALARM_INTELLIGENT), (Row{0, 0, 0, 1, 4, 0}));
    EXPECT_EQ(mapRow(41, ALARM_MOTION), (Row{0, 1, 0, 0, 0, 0})) << "the rows it has are written";
}

TEST_F(AlarmConfigPage, ChannelsAndDevicesThatDisappearLeaveNothingToEdit)
{
    open();
    click(kChB);
    ui().CaptureSwitch_Motion->setChecked(true);

    // The shown channel's node dies without any reload: Save and Copy report or do nothing.
    QList<quint64> gone;
    tree->delChnByDevID(kDevB, gone);
    ASSERT_TRUE(gone.contains(kChB));
    EXPECT_EQ(page->currentChannel(), nullptr);
    markToast();
    ui().m_SaveConfig->click();
    EXPECT_EQ(toastText(), LoadStringFromID(Widget_AlarmConfig::kNotSavedToast));
    EXPECT_EQ(page->waitingDialog(), nullptr);
    answerCopy({kChA});
    ui().m_CopyConfig->click();
    EXPECT_EQ(copyDialogs, 0);

    // The reload after a deletion that leaves no current index disables everything.
    click(kChA);
    ASSERT_TRUE(editable());
    page->treeView()->selectionModel()->clearCurrentIndex();
    emit tree->UpdataConfig();
    EXPECT_FALSE(editable());
    EXPECT_EQ(page->currentChannel(), nullptr);
    ui().m_CopyConfig->click();
    EXPECT_EQ(copyDialogs, 0);
}

}  // namespace
