// The two search options panels as the page asks them: record-type bits of the ticked lines
// or the chosen list item, in the recorder and the IP-camera encoding, the stream, the typed
// time range and the synchronous switch; the compact panel's list built from the logged-in
// device's capabilities.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCheckBox>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

#include "DevParamTestSupport.h"
#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "VNDevParamWrap.h"
#include "VNSwitchControl.h"
#include "Widget_Playback_CheckBox.h"
#include "Widget_Playback_Option.h"
#include "Widget_Playback_Optionl.h"

namespace {

// The low 32 bits set. A panel answers with this when every type is wanted, instead of joining the
// bits of the single types.
constexpr quint64 kAll = 0xFFFFFFFFull;

class SearchOptions : public ::testing::Test
{
protected:
    // The settings and the logged-in device are shared by the whole process, so each test starts
    // by putting back the values that an earlier one may have changed.
    void SetUp() override
    {
        devparamtest::useTestSettings();
        settings()->m_playbackStreamChoice = false;
        settings()->m_bEditionAltRecorderTypes = false;
        Model_ServiceLocator::vn_DevForDevLogin = nullptr;
    }
    // A test may have stored the address of a local device here, so the pointer is cleared before
    // the next test can use it.
    void TearDown() override { Model_ServiceLocator::vn_DevForDevLogin = nullptr; }
    static VNAppSettings* settings() { return Model_ServiceLocator::getSettings(); }
};

// Clicks the check box of one filter line of the popup.
void clickLine(Widget_Playback_Option& panel, const char* line)
{
    // The line is looked up by name and its check box by type, because the box has the same object
    // name in each line.
    auto* box = panel.findChild<Widget_Playback_CheckBox*>(QLatin1String(line))->findChild<QCheckBox*>();
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
}

Qt::CheckState allState(Widget_Playback_Option& panel)
{
    return panel.findChild<Widget_Playback_CheckBox*>(QStringLiteral("m_pChkAllWidget"))->findChild<QCheckBox*>()->checkState();
}

TEST_F(SearchOptions, BothPanelsStartWithAllTypesMainStreamAndTheWholeDay)
{
    Widget_Playback_Option popup;
    Widget_Playback_Optionl compact;
    // An initializer list needs a single element type, hence the casts; the same questions then go
    // to both panels through their common base.
    for (Widget_Playback_SearchConfig* panel : {static_cast<Widget_Playback_SearchConfig*>(&popup),
                                                static_cast<Widget_Playback_SearchConfig*>(&compact)}) {
        EXPECT_EQ(panel->getRecordType(false), kAll);
        EXPECT_EQ(panel->getRecordType(true), kAll);
        EXPECT_EQ(panel->getStreamType(), QStringLiteral("main stream"));
        EXPECT_EQ(panel->getStartTime(), QStringLiteral("00:00:00"));
        EXPECT_EQ(panel->getEndTime(), QStringLiteral("23:59:59"));
        // Qt::Popup contains the bit of Qt::Window, so a plain non-zero test would also pass for
        // an ordinary window; the masked value has to equal Qt::Popup.
        EXPECT_EQ(panel->windowFlags() & Qt::Popup, Qt::Popup);
    }
    EXPECT_NE(popup.findChild<QGroupBox*>(QStringLiteral("Widget_Playback_SearchConfig_")), nullptr);
}

TEST_F(SearchOptions, PopupBitsFollowTheTickedLinesHiddenOnesIncluded)
{
    Widget_Playback_Option popup;
    clickLine(popup, "m_pChkMotionWidget");
    EXPECT_EQ(allState(popup), Qt::PartiallyChecked);
    // With one line unticked the answer is no longer kAll but the OR of the lines still ticked,
    // hidden ones among them. Some bits occur twice, such as 0x10 in 0x47270, so they are joined
    // and not added. The result is 0x773FB, which lacks motion's 0x4.
    const quint64 withoutMotion =
        0x1 | 0x8 | 0x2 | 0x80 | 0x10000 | 0x40000 | 0x20000 | 0x100 | 0x10 | 0x20 | 0x40 | 0x47270;
    EXPECT_EQ(popup.getRecordType(false), withoutMotion);
    // A click on the partly checked all line checks every line.
    clickLine(popup, "m_pChkAllWidget");
    EXPECT_EQ(allState(popup), Qt::Checked);
    EXPECT_EQ(popup.getRecordType(false), kAll);
    // Cleared, then motion alone.
    clickLine(popup, "m_pChkAllWidget");
    // Nothing ticked gives 0, which must stay distinct from kAll.
    EXPECT_EQ(popup.getRecordType(false), 0u);
    clickLine(popup, "m_pChkMotionWidget");
    // One ticked line has a different value in each encoding: motion is 0x4 for a recorder and 0x2
    // for a camera.
    EXPECT_EQ(popup.getRecordType(false), 0x4u);
    EXPECT_EQ(popup.getRecordType(true), 0x2u);
    // Motion is unticked again so that alarm stands alone. Its camera value 0x1402 is 0x1000,
    // 0x400 and 0x2 together, and the last is also motion's camera bit, so leaving motion ticked
    // would hide a missing bit.
    clickLine(popup, "m_pChkMotionWidget");
    clickLine(popup, "m_pChkAlarmWidget");
    EXPECT_EQ(popup.getRecordType(false), 0x2u);
    EXPECT_EQ(popup.getRecordType(true), 0x1402u);
}

TEST_F(SearchOptions, TickingEveryShownLineChecksTheAllLine)
{
    Widget_Playback_Option popup;
    clickLine(popup, "m_pChkAllWidget");  // clears everything
    ASSERT_EQ(allState(popup), Qt::Unchecked);
    // The lines an operator can see. Ticking these eight has to be enough, as nobody could tick a
    // hidden line to complete the set.
    const char* shown[] = {"m_pChkNormalWidget", "m_pChkIOWidget",     "m_pChkMotionWidget", "m_pChkAlarmWidget",
                           "m_pChkSmartWidget",  "m_pChkManualWidget", "m_pChkPIRWidget",    "m_pChkSDWidget"};
    for (const char* line : shown) {
        // Checked before each click, so the all line may not become checked until the eighth line
        // is ticked.
        EXPECT_NE(allState(popup), Qt::Checked) << line;
        clickLine(popup, line);
    }
    EXPECT_EQ(allState(popup), Qt::Checked);
    // The answer is kAll again although the hidden lines were never clicked after the clearing.
    EXPECT_EQ(popup.getRecordType(false), kAll);
    EXPECT_EQ(popup.getRecordType(true), kAll);
}

TEST_F(SearchOptions, SubStreamIsOfferedOnlyOnceTheSettingsAllowIt)
{
    Widget_Playback_Option popup;
    Widget_Playback_Optionl compact;
    auto* sub = popup.findChild<QRadioButton*>(QStringLiteral("m_pCbSubStreamType"));
    auto* streams = compact.findChild<QComboBox*>(QStringLiteral("m_pComStreamType"));
    popup.updateStreamRadio();
    compact.updateStreamRadio();
    // The panel is never shown in this test, so isVisible() would be false either way; isHidden()
    // tells whether the button itself was hidden.
    EXPECT_TRUE(sub->isHidden());
    // The choice is made while the button is hidden. It is ignored for now but not lost: once the
    // setting allows the sub stream, the same tick counts without another click.
    sub->setChecked(true);
    EXPECT_EQ(popup.getStreamType(), QStringLiteral("main stream")) << "a hidden choice does not count";
    EXPECT_EQ(streams->count(), 1);

    settings()->m_playbackStreamChoice = true;
    popup.updateStreamRadio();
    compact.updateStreamRadio();
    compact.updateStreamRadio();
    EXPECT_FALSE(sub->isHidden());
    EXPECT_EQ(popup.getStreamType(), QStringLiteral("sub stream"));
    // The compact panel was updated twice above, so a count of 2 also shows that the second call
    // added no duplicate item.
    ASSERT_EQ(streams->count(), 2);
    streams->setCurrentIndex(1);
    EXPECT_EQ(compact.getStreamType(), QStringLiteral("sub stream"));
    settings()->m_playbackStreamChoice = false;
    popup.updateStreamRadio();
    EXPECT_FALSE(sub->isHidden()) << "once offered it stays";
}

TEST_F(SearchOptions, SwitchReportsTheOperatorsFlipsOnly)
{
    Widget_Playback_Option popup;
    Widget_Playback_Optionl compact;
    for (Widget_Playback_SearchConfig* panel : {static_cast<Widget_Playback_SearchConfig*>(&popup),
                                                static_cast<Widget_Playback_SearchConfig*>(&compact)}) {
        QSignalSpy spy(panel, &Widget_Playback_SearchConfig::changeRemotePlayBackWay);
        auto* sync = panel->findChild<VNSwitchControl*>(QStringLiteral("m_pSynchronous"));
        // The switch starts off, so the operator's click turns it on and reports true.
        QTest::mouseClick(sync, Qt::LeftButton);
        ASSERT_EQ(spy.count(), 1);
        EXPECT_TRUE(spy.takeFirst().at(0).toBool());
        // takeFirst() has emptied the spy, so a report caused by this call would show up in the
        // count below.
        panel->setRemotePlayWay(false);
        EXPECT_FALSE(sync->isChecked());
        EXPECT_EQ(spy.count(), 0);
    }
}

TEST_F(SearchOptions, TypedTimesStayAValidRangeOfTheDay)
{
    Widget_Playback_Option popup;
    // Qt gives keyboard focus only to a visible widget, so the typing helper needs the panel
    // shown.
    popup.show();
    auto* begin = popup.findChild<QTimeEdit*>(QStringLiteral("m_pEditBeginTime"));
    auto* end = popup.findChild<QTimeEdit*>(QStringLiteral("m_pEditEndTime"));
    // Selecting the hour section makes the keys start at the hours. Enter and the loss of focus
    // then both finish the edit, as when an operator types and moves on.
    const auto type = [](QTimeEdit* edit, const char* keys) {
        edit->setFocus();
        edit->setSelectedSection(QDateTimeEdit::HourSection);
        QTest::keyClicks(edit, QLatin1String(keys));
        QTest::keyClick(edit, Qt::Key_Enter);
        edit->clearFocus();
    };
    // Only hours and minutes are typed, so 23:59:59 becomes 10:15:59 with the seconds kept.
    type(end, "10:15");
    EXPECT_EQ(popup.getEndTime(), QStringLiteral("10:15:59")) << "the end keeps the minute's last second";
    // How the editor treats impossible digits is left open; the test asks only for a valid time
    // that is not after the end.
    type(begin, "25:99");
    EXPECT_TRUE(begin->time().isValid());
    EXPECT_LE(begin->time(), end->time());
    type(begin, "12:00");
    EXPECT_LE(begin->time(), end->time()) << "a start after the end is not taken";
    EXPECT_EQ(popup.getEndTime(), QStringLiteral("10:15:59")) << "nor does it move the end";
    type(begin, "09:30");
    EXPECT_EQ(popup.getStartTime(), QStringLiteral("09:30:00"));
    type(end, "08:00");
    EXPECT_GE(end->time(), begin->time()) << "an end before the start is not taken";
    EXPECT_EQ(popup.getStartTime(), QStringLiteral("09:30:00")) << "nor does it move the start";
}

// codes is compared as a whole, so the order of the list items counts as well as their presence.
struct DeviceCase {
    const char* what;
    int devType;
    const char* login;
    bool altRecorderTypes;
    std::vector<unsigned> codes;
};

TEST_F(SearchOptions, CompactListFollowsTheLoggedInDevice)
{
    const char* plain = R"({"ChannelNum": 4, "PageControl2": 0, "AlarmInNum": 0})";
    // Differs from the plain recorder in PageControl2 alone; the list then gains 18 and 9, placed
    // between 4 and 20.
    const char* pirIntel = R"({"ChannelNum": 4, "PageControl2": 4104, "AlarmInNum": 0})";
    // Only AlarmInNum differs from the plain login. It brings codes 2 and 4 into a DVR's list,
    // whereas the recorder with device type 3 lists both even with no alarm inputs.
    const char* alarmIns = R"({"ChannelNum": 4, "PageControl2": 0, "AlarmInNum": 4})";
    const char* wireless = R"({"HighType": 1447953157, "LowType": 34736384, "ChannelNum": 2, "PageControl2": 4104})";
    // The edition setting reorders the recorder list and drops 20. The wireless kit case has that
    // setting on and still gets just 1 and 3, so the wireless check comes before the edition's.
    const DeviceCase cases[] = {
        {"a recorder without PIR or analytics", 3, plain, false, {0, 1, 2, 3, 4, 20}},
        {"a recorder with PIR and analytics", 3, pirIntel, false, {0, 1, 2, 3, 4, 18, 9, 20}},
        {"the edition's recorder list", 3, pirIntel, true, {0, 1, 4, 3, 2, 18, 9}},
        {"a DVR without alarm inputs", 0, plain, false, {0, 1, 3, 20}},
        {"a DVR with alarm inputs", 0, alarmIns, false, {0, 1, 2, 3, 4, 20}},
        {"a wireless kit", 3, wireless, true, {1, 3}},
        {"a wireless DVR", 6, wireless, false, {1, 3}},
    };
    for (const DeviceCase& c : cases) {
        // The order matters: the device is filled from its login and published before the panel is
        // constructed, because the panel builds its list from the published device.
        DeviceIteminfo device(true, nullptr);
        device.m_devType = c.devType;
        QJsonObject login = QJsonDocument::fromJson(c.login).object();
        device.m_paramWrap->init(c.devType, login, 0);
        Model_ServiceLocator::vn_DevForDevLogin = &device;
        settings()->m_bEditionAltRecorderTypes = c.altRecorderTypes;
        Widget_Playback_Optionl compact;
        auto* list = compact.findChild<QComboBox*>(QStringLiteral("m_pComRecordType"));
        std::vector<unsigned> codes;
        for (int i = 0; i < list->count(); ++i) {
            // The code sits in the item's data; the shown text plays no part in the comparison.
            codes.push_back(list->itemData(i).toUInt());
        }
        EXPECT_EQ(codes, c.codes) << c.what;
        // The device dies at the end of this pass, so the shared pointer is cleared first.
        Model_ServiceLocator::vn_DevForDevLogin = nullptr;
    }
}

TEST_F(SearchOptions, CompactCodesConvertToRecorderAndCameraBits)
{
    Widget_Playback_Optionl compact;
    struct Case {
        unsigned long long code, recorder, camera;
    };
    // Each row is a list code with its recorder and camera bits. The two encodings do not map one
    // to one: codes 5 and 6 share recorder bit 0x10 but differ for a camera, 17 and 19 have no
    // camera bits, and 2 widens to every type on a camera. Codes without a meaning, such as 21 and
    // 1000, give 0 and not kAll.
    const Case cases[] = {
        {0, kAll, kAll},           {1, 0x1, 0x1},       {2, 0x2, kAll},       {3, 0x4, 0x2},
        {4, 0x8, 0x4},             {5, 0x10, 0x10},     {6, 0x10, 0x8},       {7, 0x20, 0x10},
        {9, 0x80, 0x80},           {12, 0x400, 0x400},  {17, 0x8000, 0},      {18, 0x10000, 0x400},
        {19, 0x7FFFFFFF, 0},       {20, 0x20000, 0x1000}, {21, 0, 0},         {1000, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compact.GetRightRecordType(c.code), c.recorder) << c.code;
        EXPECT_EQ(compact.GetNewRightRecordType(c.code), c.camera) << c.code;
    }
    auto* list = compact.findChild<QComboBox*>(QStringLiteral("m_pComRecordType"));
    // No device is logged in here, yet the list still offers code 2. Choosing by data keeps the
    // test independent of the item's position, and the checks below go through the panel's own
    // query instead of the two converters.
    list->setCurrentIndex(list->findData(2u));
    EXPECT_EQ(compact.getRecordType(true), kAll) << "the alarm item on a camera asks for every type";
    EXPECT_EQ(compact.getRecordType(false), 0x2u);
}

}  // namespace
