// Capability answers of one device from crafted login responses: model flags, editions,
// control-bit words, talk, PIR, channel records and the readings of odd key values.
#include "DevParamTestSupport.h"
#include "IsDigtalChannel.h"

#include <functional>

using namespace devparamtest;

namespace {

// Device type codes as init takes them. The tests further down pass the same 3 as a literal, and
// the IsDigtalChannel table uses 3, 4 and 6 directly, so a change here has to be carried there by
// hand.
constexpr int kRecorder = 3;
constexpr int kCamera = 4;
constexpr int kHybrid = 6;

// The edition, the login type and the settings object live outside the fixture and are shared
// between tests, so they are set before each test instead of being taken as found.
class CapabilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useTestSettings();
        selectEdition("plain");
        Model_ServiceLocator::vn_nLoginType = 1;
        // A login can turn this setting on, and the settings object outlives the test, so each
        // test starts with it off.
        Model_ServiceLocator::getSettings()->m_playbackStreamChoice = false;
    }

    // Puts back the edition and the login type because both outlive the fixture; a table row may
    // have left "dravo" or "torva" selected.
    void TearDown() override
    {
        selectEdition("plain");
        Model_ServiceLocator::vn_nLoginType = 0;
    }
};

// One row of the table: the edition and the login response that set up a device, optional channel
// records, and a question with its expected answer. The name is printed through SCOPED_TRACE when
// the row fails, so it should tell the row apart from its neighbours.
struct CapabilityCase {
    const char* name;
    const char* edition;
    int devType;
    const char* login;
    std::vector<ChannelRecord> records; // given by a 611 report after the login
    // May join several questions. Rows that expect true join them with && and rows that expect
    // false join them with ||, so one wrong part is enough to fail the row. A new compound row has
    // to keep to this, or a wrong part can hide behind a right one.
    std::function<bool(VNDevParamWrap&)> ask;
    bool expected;
};

// Each row builds a device from its own login, so rows do not depend on their order. Many come in
// pairs that differ in one value, such as low types 0x1FFFFFF and 0x2000000 on either side of the
// lower wireless limit; keep both halves when changing one.
TEST_F(CapabilityTest, AnswersFromCraftedLoginResponses)
{
    // In hex the high type is 0x564E0305 and the low type 0x2120900. The next two logins keep this
    // high type, so their different answers come from the low type.
    const char* wirelessBattery = R"({"HighType": 1447953157, "LowType": 34736384, "ChannelNum": 2})";
    // Low type 0x2120901, one above the battery model. Both channels are analog, which the image
    // questions for channels 0 and 1 rely on.
    const char* wirelessLoad = R"({"HighType": 1447953157, "LowType": 34736385, "ChannelNum": 2, "AnalogChNum": 2})";
    // Low type 0x3120101. Its image answer depends on the edition as well, so this login is used
    // under both "dravo" and "plain".
    const char* solarKit = R"({"HighType": 1447953157, "LowType": 51511553, "ChannelNum": 2, "AnalogChNum": 2})";
    // With no analog channels, each of the four is digital, and rows using this login can test
    // abilities taken from channel records.
    const char* nvr4 = R"({"ChannelNum": 4, "AnalogChNum": 0})";
    const std::vector<ChannelRecord> none;
    // Each entry is a channel state followed by its abilities word, and the position is the
    // channel index. Channels 0 and 1 are online (state 2) without abilities, channel 2 has bit 28
    // and channel 3 has bit 29.
    const std::vector<ChannelRecord> talkRecords = {{2, 0}, {2, 0}, {2, 1u << 28}, {2, 1u << 29}};
    // The JSON gives words in decimal, as a device sends them, so bits have to be worked out: 2240
    // is 2048 + 128 + 64, which sets bits 11, 7 and 6, and 2181038080 is 0x82000000, which sets
    // bits 31 and 25. Array positions run on across elements of 32 bits, so position 41 is 32 + 9,
    // and 512 in element 1 sets it.
    const CapabilityCase cases[] = {
        {"0x2120900 is wireless", "plain", kRecorder, wirelessBattery, none,
         [](VNDevParamWrap& w) { return w.isWirelessDev(); }, true},
        {"0x2120900 is battery powered", "plain", kRecorder, wirelessBattery, none,
         [](VNDevParamWrap& w) { return w.isWirelessBattery(); }, true},
        {"0x2120901 is wireless", "plain", kRecorder, wirelessLoad, none,
         [](VNDevParamWrap& w) { return w.isWirelessDev(); }, true},
        {"0x2120901 has no battery", "plain", kRecorder, wirelessLoad, none,
         [](VNDevParamWrap& w) { return w.isWirelessBattery(); }, false},
        {"0x2120901 loads images of an analog channel", "plain", kRecorder, wirelessLoad, none,
         [](VNDevParamWrap& w) { return w.isLoadImage(0) && w.isLoadImage(1) && w.isLoadImage(99); }, true},
        {"0x3120101 is wireless and battery powered", "plain", kRecorder, solarKit, none,
         [](VNDevParamWrap& w) { return w.isWirelessDev() && w.isWirelessBattery() && w.m_lowType3120101; }, true},
        {"0x3120101 loads images in DRAVO", "dravo", kRecorder, solarKit, none,
         [](VNDevParamWrap& w) { return w.isLoadImage(0) && w.isLoadImage(1); }, true},
        {"0x3120101 loads no analog images elsewhere", "plain", kRecorder, solarKit, none,
         [](VNDevParamWrap& w) { return w.isLoadImage(0) || w.isLoadImage(1); }, false},
        {"low type 0x2000000 of any high type is wireless", "plain", kRecorder, R"({"HighType": 5, "LowType": 33554432})",
         none, [](VNDevParamWrap& w) { return w.isWirelessDev(); }, true},
        {"low type 0x5FFFFFF is wireless", "plain", kRecorder, R"({"LowType": 100663295})", none,
         [](VNDevParamWrap& w) { return w.isWirelessDev(); }, true},
        {"low type 0x1FFFFFF is not", "plain", kRecorder, R"({"LowType": 33554431})", none,
         [](VNDevParamWrap& w) { return w.isWirelessDev(); }, false},
        {"low type 0x6000000 is not", "plain", kRecorder, R"({"LowType": 100663296})", none,
         [](VNDevParamWrap& w) { return w.isWirelessDev(); }, false},
        {"0x120105 is wireless without a row of its own", "plain", kRecorder,
         R"({"HighType": 1447953157, "LowType": 1179909})", none,
         [](VNDevParamWrap& w) { return w.isWirelessDev() && !w.isWirelessBattery(); }, true},
        {"alarm inputs 0 are out of range", "plain", kRecorder, R"({"AlarmInNum": 0})", none,
         [](VNDevParamWrap& w) { return w.m_alarmInRange; }, false},
        {"alarm inputs 17 are out of range", "plain", kRecorder, R"({"AlarmInNum": 17})", none,
         [](VNDevParamWrap& w) { return w.m_alarmInRange; }, false},
        {"alarm inputs 1 are in range", "plain", kRecorder, R"({"AlarmInNum": 1})", none,
         [](VNDevParamWrap& w) { return w.m_alarmInRange; }, true},
        {"alarm inputs 16 are in range", "plain", kRecorder, R"({"AlarmInNum": 16})", none,
         [](VNDevParamWrap& w) { return w.m_alarmInRange; }, true},
        {"an all-analog recorder has every channel online", "plain", kRecorder,
         R"({"ChannelNum": 16, "AnalogChNum": 16})", none,
         [](VNDevParamWrap& w) {
             // No 611 report is fed in this row, so state 2 on all 16 channels comes from the
             // login alone. The two rows after it show that one analog channel count below the
             // total is enough to start at -1 instead.
             for (int ch = 0; ch < 16; ++ch) {
                 if (w.getChState(ch) != 2) return false;
             }
             // Index 16 is one past the last record and has to answer -1 like an offline channel,
             // not read beyond the table.
             return w.getChState(16) == -1 && w.channelRecordCount() == 16;
         }, true},
        {"a hybrid recorder's channels are offline until reported", "plain", kRecorder,
         R"({"ChannelNum": 16, "AnalogChNum": 8})", none,
         [](VNDevParamWrap& w) { return w.getChState(0) == -1 && w.getChState(15) == -1; }, true},
        {"a digital recorder's channels are offline until reported", "plain", kRecorder,
         R"({"ChannelNum": 16, "AnalogChNum": 0})", none, [](VNDevParamWrap& w) { return w.getChState(0) == -1; }, true},
        {"an IP camera is online at once", "plain", kCamera, R"({"ChannelNum": 1})", none,
         [](VNDevParamWrap& w) { return w.getChState(0) == 2; }, true},
        {"control bit 25 as int fails when bit 31 is set", "plain", kRecorder, R"({"ControlBit": 2181038080})", none,
         [](VNDevParamWrap& w) { return w.isContentedControlBit(0, 25); }, false},
        {"http upgrade reads the same word as uint", "plain", kRecorder, R"({"ControlBit": 2181038080})", none,
         [](VNDevParamWrap& w) { return w.isSupportHttpUpgrade(); }, true},
        {"array bit 41 is bit 9 of element 1", "plain", kRecorder, R"({"ControlBitArray": [0, 512]})", none,
         [](VNDevParamWrap& w) { return w.isContentedControlBit(4, 41) && w.isSupportDevConfirmPermission(); }, true},
        {"array bit 41 of a one-element array", "plain", kRecorder, R"({"ControlBitArray": [4294967295]})", none,
         [](VNDevParamWrap& w) { return w.isContentedControlBit(4, 41); }, false},
        {"array bit 23 is the JSON log query", "plain", kRecorder, R"({"ControlBitArray": [8388608]})", none,
         [](VNDevParamWrap& w) { return w.isSupportJsonQueryRemoteLog(); }, true},
        {"a control-bit position past 31 of a word", "plain", kRecorder, R"({"ControlBit2": -1})", none,
         [](VNDevParamWrap& w) { return w.isContentedControlBit(1, 31) && !w.isContentedControlBit(1, 32); }, true},
        {"an unknown control-bit kind", "plain", kRecorder, R"({"ControlBit": -1})", none,
         [](VNDevParamWrap& w) { return w.isContentedControlBit(5, 0); }, false},
        {"intelligent analysis is page-control-2 bit 3", "plain", kRecorder, R"({"PageControl2": 8})", none,
         [](VNDevParamWrap& w) { return w.isSupportIntelAnalysis(); }, true},
        {"face alarm, face requests and picture playback bits", "plain", kRecorder,
         R"({"ControlBitArray": [2240]})", none,
         [](VNDevParamWrap& w) { return w.isSupportFaceAlarm() && w.isSupportFaceOperator() && w.isSupportPicPlayBack(); },
         true},
        {"no face alarm without the array", "plain", kRecorder, R"({"ControlBitArray": []})", none,
         [](VNDevParamWrap& w) { return w.isSupportFaceAlarm() || w.isSupportFaceOperator(); }, false},
        {"talk mode 0 is the old mode", "plain", kRecorder, nvr4, none,
         [](VNDevParamWrap& w) {
             // Starting at -1, which no row expects, proves that the call wrote the mode; a start
             // at 0 would match here even if the call left it alone.
             int mode = -1;
             return w.getDevTalkMode(mode, 0) == QLatin1String("old mode") && mode == 0;
         }, true},
        {"a digital channel with bit 28 talks half duplex", "plain", kRecorder, nvr4, talkRecords,
         [](VNDevParamWrap& w) {
             // The login carries no talk mode, and the row before gets mode 0 from the same login
             // without records. Mode 1 here therefore comes from bit 28 in the record of channel
             // 2.
             int mode = -1;
             return w.getDevTalkMode(mode, 2) == QLatin1String("half duplex") && mode == 1;
         }, true},
        {"talk mode 4 is analogue audio", "plain", kRecorder, R"({"TalkMode": 4})", none,
         [](VNDevParamWrap& w) {
             int mode = -1;
             return w.getDevTalkMode(mode, 0) == QLatin1String("analogue audio") && mode == 4;
         }, true},
        {"an IP camera in mode 2 talks full duplex", "plain", kCamera, R"({"TalkMode": 2, "ChannelNum": 1})", none,
         [](VNDevParamWrap& w) {
             // The same TalkMode 2 gives a text on a camera and an empty one on a recorder in the
             // next row, so the device type takes part in the choice.
             int mode = -1;
             return w.getDevTalkMode(mode, 0) == QLatin1String("full duplex") && mode == 2;
         }, true},
        {"a recorder in mode 2 has no talk text", "plain", kRecorder, R"({"TalkMode": 2})", none,
         [](VNDevParamWrap& w) {
             int mode = -1;
             // Checks the text alone; what the call leaves in mode for this case is not pinned
             // down.
             return w.getDevTalkMode(mode, 0).isEmpty();
         }, true},
        {"analog channel 2 talks with three audio inputs", "plain", kRecorder,
         R"({"ChannelNum": 4, "AnalogChNum": 4, "TalkMode": 4, "AudioNum": 3})", none,
         [](VNDevParamWrap& w) { return w.isSupportChannelTalk(2); }, true},
        {"analog channel 2 is silent with two", "plain", kRecorder,
         R"({"ChannelNum": 4, "AnalogChNum": 4, "TalkMode": 4, "AudioNum": 2})", none,
         [](VNDevParamWrap& w) { return w.isSupportChannelTalk(2); }, false},
        {"digital channels talk by their abilities", "plain", kRecorder, nvr4, talkRecords,
         [](VNDevParamWrap& w) {
             // Either bit 28 or bit 29 is enough to talk, as channels 2 and 3 show, while channel
             // 1 has neither. Indexes 4 and -1 lie just outside the four records and have to
             // answer false.
             return !w.isSupportChannelTalk(1) && w.isSupportChannelTalk(2) && w.isSupportChannelTalk(3) &&
                    !w.isSupportChannelTalk(4) && !w.isSupportChannelTalk(-1);
         }, true},
        {"HD and SD: 0x564E0605 with 0x110700 in DRAVO", "dravo", kHybrid,
         R"({"HighType": 1447953925, "LowType": 1115904})", none,
         [](VNDevParamWrap& w) { return w.isUseHDAndSD(); }, false},
        {"HD and SD: 0x564E0605 with 0x110900 in DRAVO", "dravo", kHybrid,
         R"({"HighType": 1447953925, "LowType": 1116416})", none,
         [](VNDevParamWrap& w) { return w.isUseHDAndSD(); }, true},
        {"HD and SD: 0x564E0609 with 0x110900 in DRAVO", "dravo", kHybrid,
         R"({"HighType": 1447953929, "LowType": 1116416})", none,
         [](VNDevParamWrap& w) { return w.isUseHDAndSD(); }, false},
        {"HD and SD outside DRAVO", "plain", kHybrid, R"({"HighType": 1447953925, "LowType": 1116416})", none,
         [](VNDevParamWrap& w) { return w.isUseHDAndSD(); }, false},
        {"HD and SD on another device type", "dravo", kRecorder, R"({"HighType": 1447953925, "LowType": 1116416})",
         none, [](VNDevParamWrap& w) { return w.isUseHDAndSD(); }, false},
        {"PIR: DRAVO recorder of the solar kit reads bit 12", "dravo", kRecorder,
         R"({"HighType": 1447953157, "LowType": 51511553, "PageControl2": 4096})", none,
         [](VNDevParamWrap& w) { return w.isSupportPir(); }, true},
        {"PIR: DRAVO recorder of the solar kit ignores bit 5", "dravo", kRecorder,
         R"({"HighType": 1447953157, "LowType": 51511553, "PageControl2": 32})", none,
         [](VNDevParamWrap& w) { return w.isSupportPir(); }, false},
        {"PIR: other DRAVO recorders read bit 5", "dravo", kRecorder, R"({"PageControl2": 32})", none,
         [](VNDevParamWrap& w) { return w.isSupportPir(); }, true},
        {"PIR: TORVA reads bit 5", "torva", kCamera, R"({"PageControl2": 32})", none,
         [](VNDevParamWrap& w) { return w.isSupportPir(); }, true},
        {"PIR: TORVA ignores bit 12", "torva", kCamera, R"({"PageControl2": 4096})", none,
         [](VNDevParamWrap& w) { return w.isSupportPir(); }, false},
        {"PIR: the plain client reads bit 12", "plain", kRecorder, R"({"PageControl2": 32})", none,
         [](VNDevParamWrap& w) { return w.isSupportPir(); }, false},
        {"preview limit 0 falls back to the channel count", "plain", kRecorder,
         R"({"PreviewNum": 0, "ChannelNum": 16})", none,
         [](VNDevParamWrap& w) {
             // The result says whether a limit applies, and the out parameter gets a usable number
             // either way: with PreviewNum 0 the answer is no limit, yet limit becomes the 16
             // channels.
             int limit = -1;
             return !w.isLimitPreviewMainStream(limit) && limit == 16;
         }, true},
        {"preview limit 4", "plain", kRecorder, R"({"PreviewNum": 4, "ChannelNum": 16})", none,
         [](VNDevParamWrap& w) {
             // Here the limit applies because PreviewNum is set to 4, below the 16 channels, and
             // that number is handed out instead of the channel count.
             int limit = -1;
             return w.isLimitPreviewMainStream(limit) && limit == 4;
         }, true},
        {"fisheye camera from the FishEye object", "plain", kCamera, R"({"FishEye": {"isFishEye": 1}})", none,
         [](VNDevParamWrap& w) { return w.isSupportFisheye(0); }, true},
        {"fisheye channel of a recorder from bit 19", "plain", kRecorder, nvr4, {{2, 0}, {2, 1u << 19}},
         [](VNDevParamWrap& w) { return !w.isSupportFisheye(0) && w.isSupportFisheye(1) && !w.isSupportFisheye(9); },
         true},
        {"mobile stream of a camera unless page-control-2 bit 6", "plain", kCamera, R"({"PageControl2": 64})", none,
         [](VNDevParamWrap& w) { return w.isSupportMobileStream(0); }, false},
        {"mobile stream of a digital channel from bit 2", "plain", kRecorder,
         R"({"ChannelNum": 4, "AnalogChNum": 2})", {{2, 4}, {2, 4}, {2, 4}, {2, 0}},
         [](VNDevParamWrap& w) {
             // With two analog channels, channels 0 and 1 are analog and 2 and 3 digital. Channel
             // 0 has bit 2 set (value 4) just like channel 2 but answers false, so the bit counts
             // on digital channels; channel 3 is digital without the bit.
             return !w.isSupportMobileStream(0) && w.isSupportMobileStream(2) && !w.isSupportMobileStream(3);
         }, true},
        {"auto-connect of a battery channel follows its mode", "plain", kRecorder, nvr4,
         {{2, 1u << 25, 0}, {2, 1u << 25, 1}, {2, 0, 0}},
         [](VNDevParamWrap& w) {
             // Bit 25 marks the battery channels, and the third record value is the mode. Channel
             // 0 has the bit with mode 0 and is refused, channel 1 has it with mode 1 and is
             // accepted. Channel 2 also has mode 0 but lacks the bit, so its mode does not hold it
             // back. Channel 7 has no record.
             return !w.isSupportAutoConnect(0) && w.isSupportAutoConnect(1) && w.isSupportAutoConnect(2) &&
                    !w.isSupportAutoConnect(7);
         }, true},
        {"auto-connect of a wireless kit's plain channel", "plain", kRecorder,
         R"({"ChannelNum": 2, "LowType": 33554432})", {{2, 0}, {2, 0}},
         [](VNDevParamWrap& w) { return w.isSupportAutoConnect(0); }, false},
        {"light settings of a camera from page-control-2 bit 27", "plain", kCamera, R"({"PageControl2": 134217728})",
         none, [](VNDevParamWrap& w) { return w.isSupportLightSetting(0); }, true},
        {"light settings of a channel from bit 26", "plain", kRecorder, nvr4, {{2, 1u << 26}},
         [](VNDevParamWrap& w) { return w.isSupportLightSetting(0) && !w.isSupportLightSetting(1); }, true},
        {"FTP upgrade needs the flag and the administrator", "plain", kRecorder,
         R"({"RemoteFtpUpgradeSupport": 1, "ISAdmin": 0})", none,
         [](VNDevParamWrap& w) { return w.isSupportFtpUpgrade(); }, false},
        {"FTP upgrade", "plain", kRecorder, R"({"RemoteFtpUpgradeSupport": 1, "ISAdmin": 1})", none,
         [](VNDevParamWrap& w) { return w.isSupportFtpUpgrade(); }, true},
        {"no alarm inputs means lost I/O alarm", "plain", kRecorder, R"({"AlarmInNum": 0})", none,
         [](VNDevParamWrap& w) { return w.LostIoAlarm(); }, true},
        {"I/O alarm from a digital channel's bit 9", "plain", kRecorder, R"({"ChannelNum": 4, "AnalogChNum": 2})",
         {{2, 1u << 9}, {2, 0}, {2, 0}, {2, 1u << 9}},
         [](VNDevParamWrap& w) {
             // Channel 0 is analog, so its bit 9 is ignored; channel 2 is digital without the bit.
             // Channel 3 is digital with it, which alone makes the answer for the whole device
             // true. Index 4 is past the table. The next row keeps the bit on the analog channels
             // only and expects false.
             return w.isSupportIOAlarm() && !w.isChSupportIOAlarm(0) && !w.isChSupportIOAlarm(2) &&
                    w.isChSupportIOAlarm(3) && !w.isChSupportIOAlarm(4);
         }, true},
        {"I/O alarm only on analog channels is none", "plain", kRecorder, R"({"ChannelNum": 4, "AnalogChNum": 2})",
         {{2, 1u << 9}, {2, 1u << 9}}, [](VNDevParamWrap& w) { return w.isSupportIOAlarm(); }, false},
        {"I/O alarm inputs cover the first channels", "plain", kRecorder,
         R"({"ChannelNum": 4, "AnalogChNum": 4, "AlarmInNum": 2})", none,
         [](VNDevParamWrap& w) {
             // Two alarm inputs cover channels 0 and 1, so channel 1 is the last one supported and
             // channel 2 the first one without.
             return w.isSupportIOAlarm() && w.isChSupportIOAlarm(1) && !w.isChSupportIOAlarm(2);
         }, true},
        {"remote log needs the flag and right bit 4", "plain", kRecorder,
         R"({"RemoteSearchLogFlag": 1, "UserSetRight": 16})", none,
         [](VNDevParamWrap& w) { return w.isSupportRemoteLogOP(); }, true},
        {"remote log without the right", "plain", kRecorder, R"({"RemoteSearchLogFlag": true, "UserSetRight": 15})",
         none, [](VNDevParamWrap& w) { return w.isSupportRemoteLogOP(); }, false},
        {"PTZ hidden", "plain", kCamera, R"({"PtzHiddenFlag": 1})", none,
         [](VNDevParamWrap& w) { return w.isSupportPTZCtr() || w.isSupportPTZCtrForCh(0); }, false},
        {"PTZ of a recorder channel from bit 10", "plain", kRecorder, nvr4, {{2, 1u << 10}},
         [](VNDevParamWrap& w) { return w.isSupportPTZCtrForCh(0) && !w.isSupportPTZCtrForCh(1); }, true},
        {"reverse playback never on a camera", "plain", kCamera, R"({"ControlBit2": 2})", none,
         [](VNDevParamWrap& w) { return w.isSupportRemotePlaybackReverse(); }, false},
        {"reverse playback of a recorder", "plain", kRecorder, R"({"ControlBit2": 2})", none,
         [](VNDevParamWrap& w) { return w.isSupportRemotePlaybackReverse(); }, true},
        {"SD card of a camera from control bit 2", "plain", kCamera, R"({"ControlBit": 0})", none,
         [](VNDevParamWrap& w) { return w.isIPCSupportSDCard(); }, false},
        {"SD card of a recorder always", "plain", kRecorder, R"({})", none,
         [](VNDevParamWrap& w) { return w.isIPCSupportSDCard(); }, true},
        {"5 MP camera", "plain", kCamera, R"({"HighType": 1447953414, "LowType": 851968})", none,
         [](VNDevParamWrap& w) { return w.is5MPIPC() && w.isIPCDevice(); }, true},
        {"the same model as a recorder is no 5 MP camera", "plain", kRecorder,
         R"({"HighType": 1447953414, "LowType": 851968})", none, [](VNDevParamWrap& w) { return w.is5MPIPC(); },
         false},
        {"device talk", "plain", kRecorder, R"({"DualtalkShowTag": 1})", none,
         [](VNDevParamWrap& w) { return w.isSupportDevTalk(); }, true},
        {"user interface type", "plain", kRecorder, R"({"UiType": 50})", none,
         [](VNDevParamWrap& w) { return w.getDevUIType() == 50; }, true},
        {"channel count as text reads 0", "plain", kRecorder, R"({"ChannelNum": "4"})", none,
         [](VNDevParamWrap& w) { return w.channelRecordCount() == 0; }, true},
        {"channel count as a fraction reads 0", "plain", kRecorder, R"({"ChannelNum": 4.5})", none,
         [](VNDevParamWrap& w) { return w.channelRecordCount() == 0; }, true},
        {"negative channel count makes no records", "plain", kRecorder, R"({"ChannelNum": -4})", none,
         [](VNDevParamWrap& w) { return w.channelRecordCount() == 0; }, true},
        {"a huge channel count is capped", "plain", kRecorder, R"({"ChannelNum": 2000000000})", none,
         [](VNDevParamWrap& w) { return w.channelRecordCount() == VNDevParamWrap::kMaxChannels; }, true},
        {"a FishEye value that is no object", "plain", kCamera, R"({"FishEye": 1})", none,
         [](VNDevParamWrap& w) { return w.isSupportFisheye(0); }, false},
        {"a control-bit array that is no array", "plain", kRecorder, R"({"ControlBitArray": {"0": 64}})", none,
         [](VNDevParamWrap& w) { return w.isSupportFaceAlarm() || w.isContentedControlBit(4, 6); }, false},
        {"control-bit array elements that are no numbers", "plain", kRecorder,
         R"({"ControlBitArray": ["64", true, null]})", none,
         [](VNDevParamWrap& w) {
             // The positions are chosen to catch conversions: text "64" read as a number would set
             // bit 6 of element 0, and true read as 1 would set bit 0 of element 1, which is
             // position 32. Both have to stay clear.
             return w.isSupportFaceAlarm() || w.isContentedControlBit(4, 6) || w.isContentedControlBit(4, 32);
         }, false},
        {"a bool where a number is read", "plain", kRecorder, R"({"DualtalkShowTag": true, "PreviewNum": true})",
         none,
         [](VNDevParamWrap& w) {
             // If true were read as 1, device talk would be on and the preview limit would be 1;
             // both questions have to answer as if the value were 0.
             int limit = -1;
             return w.isSupportDevTalk() || w.isLimitPreviewMainStream(limit);
         }, false},
        {"a word beyond 32 bits reads 0 as int", "plain", kRecorder, R"({"PageControl2": 1e20})", none,
         [](VNDevParamWrap& w) { return w.isSupportIntelAnalysis() || w.isSupportPir(); }, false},
    };
    // Everything a row needs is set inside the loop, since the edition is global and would
    // otherwise carry over from the row before. EXPECT lets the remaining rows run after a
    // failure.
    for (const CapabilityCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Selected before init and left in place until the question has been asked, so both run
        // under the edition of the row.
        selectEdition(c.edition);
        VNDevParamWrap wrap;
        QJsonObject login = loginJson(c.login);
        wrap.init(c.devType, login, 0);
        // The report has to follow init, because a login rebuilds the channel table and would
        // discard earlier records. Without records nothing is fed, so such rows see the states the
        // login itself gave. A row may list fewer records than channels; the rest keep their state
        // from the login.
        if (!c.records.empty()) {
            feed(wrap, 611, channelRecords(c.records));
        }
        EXPECT_EQ(c.ask(wrap), c.expected);
    }
}

// Pins the answers of an object on which init has not run. Despite the name, a few of them are not
// empty: the interface type is 3, PTZ is supported and the alarm inputs count as in range.
TEST_F(CapabilityTest, BeforeTheFirstLoginEveryAnswerIsEmpty)
{
    VNDevParamWrap wrap;
    int limit = -1;
    int mode = -1;
    EXPECT_EQ(wrap.getDevUIType(), 3);
    EXPECT_EQ(wrap.getChState(0), -1);
    EXPECT_EQ(wrap.getRecordState(0), -1);
    // There are no channel records yet, so this and the other questions about channel 0 also cover
    // an index outside an empty table.
    EXPECT_FALSE(wrap.getRecFlag(0, 191));
    EXPECT_FALSE(wrap.isSupportChannelTalk(0));
    EXPECT_FALSE(wrap.isSupportFisheye(0));
    EXPECT_FALSE(wrap.isSupportAutoConnect(0));
    EXPECT_FALSE(wrap.isLoadImage(0));
    EXPECT_FALSE(wrap.isSupportLightSetting(0));
    EXPECT_FALSE(wrap.isLimitPreviewMainStream(limit));
    // The call overwrites the -1 with 0 even though it reports no limit, so callers get a defined
    // number before a login too.
    EXPECT_EQ(limit, 0);
    EXPECT_EQ(wrap.getDevTalkMode(mode, 0), QStringLiteral("old mode"));
    // PTZ is withdrawn by a flag in the login, so it counts as supported until a login says
    // otherwise.
    EXPECT_TRUE(wrap.isSupportPTZCtr());
    // Starts true, although a login with 0 alarm inputs sets it to false; the default is not what
    // a zero count would give.
    EXPECT_TRUE(wrap.m_alarmInRange);
}

// Every login starts from its own response: what an earlier login reported (model flags,
// the alarm-input range, more channels, channel states) does not survive into the next one.
TEST_F(CapabilityTest, EveryLoginStartsFromItsOwnResponse)
{
    VNDevParamWrap wrap;
    // Each value moves something away from its default: low type 0x2120900 sets the wireless and
    // battery flags, 17 alarm inputs are one above the range, and 8 channels are more than the
    // next login has.
    QJsonObject first = loginJson(R"({"HighType": 1447953157, "LowType": 34736384, "AlarmInNum": 17, "ChannelNum": 8})");
    wrap.init(3, first, 0);
    // These are ASSERTs because the checks after the second login would prove nothing if the first
    // had not set the state they expect to be gone.
    ASSERT_TRUE(wrap.isWirelessBattery());
    ASSERT_FALSE(wrap.m_alarmInRange);
    // Channels 0 and 2 are reported online and channel 1 offline, while the other five get no
    // record.
    feed(wrap, 611, channelRecords({{2, 0}, {-1, 0}, {2, 0}}));
    ASSERT_EQ(wrap.getChState(0), 2);

    // Carries no model types at all, so a wireless or battery flag still set after this login
    // could only come from the first one. Four alarm inputs are back within the range.
    QJsonObject second = loginJson(R"({"AlarmInNum": 4, "ChannelNum": 4})");
    wrap.init(3, second, 0);
    EXPECT_FALSE(wrap.isWirelessDev());
    EXPECT_FALSE(wrap.isWirelessBattery());
    EXPECT_FALSE(wrap.m_lowType3120101);
    EXPECT_FALSE(wrap.m_lowType2120105);
    EXPECT_TRUE(wrap.m_alarmInRange);
    EXPECT_EQ(wrap.channelRecordCount(), 4) << "the table follows the channel count";
    // Channels 0 and 2 matter most here, as they were online before; channels 1 and 3 would be at
    // -1 in any case.
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(wrap.getChState(ch), -1) << "offline until reported, channel " << ch;
    // Index 5 was a valid channel in the first table of 8 and lies outside the new one of 4.
    EXPECT_EQ(wrap.getChState(5), -1);

    // Goes the other way: the wireless flag has to come back after a login that cleared it, now
    // without a battery as the low type is 0x2120901. The channel count of 0 has to empty a table
    // that held four records.
    QJsonObject third = loginJson(R"({"HighType": 1447953157, "LowType": 34736385, "ChannelNum": 0})");
    wrap.init(3, third, 0);
    EXPECT_TRUE(wrap.isWirelessDev());
    EXPECT_FALSE(wrap.isWirelessBattery());
    EXPECT_EQ(wrap.channelRecordCount(), 0);
}

// The outcome hangs on the login type, the vendor number given to init and PageControl. In a
// device login page bit 11 decides; in an account login vendor 0 gets the choice without that bit,
// and vendor 3 does not get it even with the bit.
TEST_F(CapabilityTest, PlaybackStreamChoiceIsSetByTheMakersDevices)
{
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    struct Case {
        const char* name;
        int loginType;
        int vendor;
        const char* login;
        bool expected;
    };
    // 2048 is page bit 11 and 1024 is bit 10, the nearest bit below it, so a shift that is off by
    // one fails in the first two rows.
    const Case cases[] = {
        {"device login without the page bit", 1, 0, R"({"PageControl": 1024})", false},
        {"device login with page bit 11", 1, 0, R"({"PageControl": 2048})", true},
        {"account login", 0, 0, R"({})", true},
        {"another vendor in account login", 0, 3, R"({"PageControl": 2048})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row because two rows in succession expect true; a value left by the
        // second would let the third pass even if its login set nothing.
        settings->m_playbackStreamChoice = false;
        // Has to be in place before init, the step whose effect on the setting is checked.
        Model_ServiceLocator::vn_nLoginType = c.loginType;
        VNDevParamWrap wrap;
        QJsonObject login = loginJson(c.login);
        wrap.init(3, login, c.vendor);
        EXPECT_EQ(settings->m_playbackStreamChoice, c.expected);
    }
}

// Checks the values that the fixture sets up before an edition is selected here, then that the two
// edition questions follow a change of edition on the same settings object.
TEST_F(CapabilityTest, SettingsCarryTheDeviceRuntimeSwitches)
{
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    EXPECT_TRUE(settings->m_bFaceFeature);
    EXPECT_FALSE(settings->m_bFactoryPasswordCheck);
    EXPECT_FALSE(settings->m_bEmptyPasswordIsDefaultSet1);
    EXPECT_FALSE(settings->m_bEmptyPasswordIsDefaultSet2);
    // Reads the default of the setting and not its current value, so a stored choice has no say in
    // this check.
    EXPECT_EQ(settings->genLiveDefaultStream.defaultValue(), 1);
    EXPECT_FALSE(settings->genSynchronize.defaultValue());

    selectEdition("dravo");
    EXPECT_TRUE(settings->isDravoEdition());
    EXPECT_FALSE(settings->isTorvaEdition());
    selectEdition("torva");
    EXPECT_FALSE(settings->isDravoEdition());
    EXPECT_TRUE(settings->isTorvaEdition());
    // The upper-case name has to match neither edition, so the comparison is case sensitive.
    selectEdition("DRAVO");
    EXPECT_FALSE(settings->isDravoEdition());
    EXPECT_FALSE(settings->isTorvaEdition());
}

// Needs no fixture, as the function gets everything it uses as arguments. Channels count from 0,
// so with 8 analog channels out of 16, channel 7 is the last analog one and channel 8 the first
// digital one.
TEST(IsDigtalChannelTest, Table)
{
    struct Case {
        int devType;
        unsigned channels;
        unsigned analog;
        // Wide enough for ~0ull, the largest index, which has to count as digital with 4 analog
        // channels; treated as signed it would be -1 and fall below them.
        unsigned long long ch;
        bool expected;
    };
    // With 16 analog channels out of 16, index 16 is analog for type 1 but digital for type 3, so
    // the device type matters when the two counts are equal. For type 3 with both counts 0,
    // channel 0 is already digital.
    const Case cases[] = {
        {1, 16, 16, 0, false},  {1, 16, 16, 15, false}, {1, 16, 16, 16, false}, // all analog
        {3, 16, 16, 16, true},  {4, 1, 1, 1, true},    {4, 1, 1, 0, false},    // recorder, camera
        {1, 16, 8, 7, false},   {1, 16, 8, 8, true},   {1, 16, 0, 0, true},    // hybrid, digital
        {6, 4, 4, 3, false},    {3, 0, 0, 0, true},    {1, 8, 4, ~0ull, true},
    };
    for (const Case& c : cases) {
        // The rows have no names, so the inputs are printed to show which one failed.
        EXPECT_EQ(IsDigtalChannel(c.devType, c.channels, c.analog, c.ch), c.expected)
            << "type " << c.devType << " channels " << c.channels << " analog " << c.analog << " ch " << c.ch;
    }
}

} // namespace
