/*
 * Converts the fixed binary login reply into the text of one JSON object. Plain numbers are
 * copied, packed flags are cut out by bits, text fields go through field_text and eight-word
 * arrays through words. The conversion keeps no state between calls and reads only the reply it is
 * given. Key spellings such as "ResolutioFrameFix" are what readers look up, so correcting one
 * breaks them.
 */
#include "login_response.h"

#include <cstring>

#include <json/json.h>

#include "json_read.h"

namespace vnwrap {

namespace {

constexpr uint8_t kUiType52 = 52;
constexpr uint8_t kUiType52Written = 50;
// This is 96 bytes. SerialNumber is read to this width, while the other texts are read to the full
// size of their fields.
constexpr std::size_t kSerialNumberBytes = 720 - 624;

// Takes a reference to an array of exactly eight words, so an array of another length does not
// compile. The order of the words is kept, and zero words are written too.
Json::Value words(const uint32_t (&array)[8])
{
    Json::Value out(Json::arrayValue);
    for (uint32_t w : array) out.append(Json::UInt(w));
    return out;
}

// Shifts the wanted bits down and masks off the rest: bits(0x000A0000, 17, 4) shifts to 5, and 5 &
// 15 gives 5. `first` must be below 32 and `count` must be too, because shifting a 32-bit value by
// 32 is undefined.
int bits(uint32_t value, int first, int count)
{
    return int((value >> first) & ((1u << count) - 1u));
}

// Explicit ranges keep the answer independent of the locale, and they also work for negative char
// values, which isalnum does not accept.
bool is_ascii_alnum(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

// A field of four bytes holding "AB", NUL, "C" gives "AB"; one holding "ABCD" without a NUL gives
// all four characters. The field pointer must not be null.
std::string field_text(const char* field, std::size_t width)
{
    return std::string(field, strnlen(field, width));
}

std::string login_response_json(const DevLoginRsp& r)
{
    Json::Value o(Json::objectValue);
    // Identity.
    o["HighType"] = Json::UInt(r.HighType);
    o["LowType"] = Json::UInt(r.LowType);
    o["DevVer"] = field_text(r.DevVer, sizeof r.DevVer);
    o["DeviceName"] = field_text(r.DeviceName, sizeof r.DeviceName);
    o["MacAddr"] = field_text(r.MacAddr, sizeof r.MacAddr);
    o["DeviceID"] = Json::UInt(r.DeviceID);
    o["DeviceType"] = field_text(r.DeviceType, sizeof r.DeviceType);
    o["SerialNumber"] = field_text(r.SerialNumber, kSerialNumberBytes);
    // Rights.
    o["UserSetRight"] = Json::UInt(r.UserSetRight);
    // Json::UInt keeps a mask with its top bit set positive: 0xFFFFFFFF is written as 4294967295,
    // where an int would give -1.
    o["PreviewChannel"] = Json::UInt(r.PreviewChannel);
    o["PlayBackChannel"] = Json::UInt(r.PlayBackChannel);
    o["BackupChannel"] = Json::UInt(r.BackupChannel);
    o["PtzControlChannel"] = Json::UInt(r.PtzControlChannel);
    o["UserPreview"] = int(r.UserPreview);
    o["UserPlayBack"] = int(r.UserPlayBack);
    o["UserBackup"] = int(r.UserBackup);
    o["UserPtzControl"] = int(r.UserPtzControl);
    o["UserKey"] = Json::UInt(r.UserKey);
    // Counts and tags.
    o["TotalFPS"] = int(r.TotalFPS);
    o["ChannelNum"] = int(r.ChannelNum);
    o["VideoFormat"] = int(r.VideoFormat);
    o["AlarmInNum"] = int(r.AlarmInNum);
    o["AlarmOutNum"] = int(r.AlarmOutNum);
    o["AIAnalyzeCap"] = int(r.AIAnalyzeCap);
    o["AIAnalyzeChannels"] = int(r.AIAnalyzeChannels);
    o["SerialNum"] = int(r.SerialNum);
    o["ISAdmin"] = int(r.ISAdmin);
    o["AudioNum"] = int(r.AudioNum);
    o["ResolutioFrameFix"] = int(r.ResolutioFrameFix);
    o["PreviewOff"] = int(r.PreviewOff);
    o["VideoCoverNum"] = int(r.VideoCoverNum);
    o["SupportSpot"] = int(r.SupportSpot);
    o["SubStreamMin"] = int(r.SubStreamMin);
    o["SubStreamMax"] = int(r.SubStreamMax);
    o["PlatformSupport"] = int(r.PlatformSupport);
    o["ChnInfoSize"] = int(r.ChnInfoSize);
    o["SubStreamRestrict"] = int(r.SubStreamRestrict);
    o["DualtalkShowTag"] = int(r.DualtalkShowTag);
    o["RouterShowTag"] = int(r.RouterShowTag);
    o["LANShowTag"] = int(r.LANShowTag);
    o["PlatFormShowTag"] = Json::UInt(r.PlatFormShowTag);
    o["ProductName"] = field_text(r.ProductName, sizeof r.ProductName);
    o["PlatFormSwitch"] = Json::UInt(r.PlatFormSwitch);
    o["VideoActivateSwitch"] = int(r.VideoActivateSwitch);
    o["MotionMode"] = int(r.MotionMode);
    o["ResolutionMode"] = int(r.ResolutionMode);
    o["HidePhonePage"] = int(r.HidePhonePage);
    o["UpgradeType"] = int(r.UpgradeType);
    o["ElecLockFlag"] = int(r.ElecLockFlag);
    o["TotalFPS_960"] = int(r.TotalFPS_960);
    // The first capability word.
    const uint32_t a = r.AbilityBits;
    // The position in this table is the bit number: "WifiStatus" is bit 0 and "AutoMaintenance" is
    // bit 16. Reordering the names would silently attach them to other flags.
    static const char* const kBitKeys[] = {
        "WifiStatus", "RtspPageEnable", "FtpPageFlag", "c32PasswordFlag", "PardoDevStatusFlag", "FileSystemFlag",
        "SelvanP2pUidFlag", "EmailFlagSwitch", "EmailScheduleFlag", "PtzHiddenFlag", "c3GFlagSwitch", "c3GFlag",
        "RecordTypeFlag", "SystemIDCtrl", "FtpPcSendFlag", "CloudStorageFlag", "AutoMaintenance"};
    // The bound must equal the number of names in the table. An 18th name would read bit 17, which
    // already belongs to "CloudSGSerSwitch".
    for (int b = 0; b < 17; ++b) o[kBitKeys[b]] = bits(a, b, 1);
    // From here the fields have different widths, so they are listed singly. With the 17 flags
    // above they cover all 32 bits without overlap: 17-20, 21, 22, 23, 24-27, 28, 29, 30 and 31.
    o["CloudSGSerSwitch"] = bits(a, 17, 4);
    o["ShieldColorSetFlag"] = bits(a, 21, 1);
    o["IntelligentAnalysis"] = bits(a, 22, 1);
    o["RemoteUpgradeMode"] = bits(a, 23, 1);
    o["CloudeSGType"] = bits(a, 24, 4);
    o["CloudeStorageMode"] = bits(a, 28, 1);
    o["VBRFlag"] = bits(a, 29, 1);
    o["RemoteFtpUpgradeSupport"] = bits(a, 30, 1);
    o["MainStreamMutex"] = bits(a, 31, 1);
    // The second capability byte.
    const uint32_t a2 = r.AbilityBits2;
    // A value of 0x5A, binary 01011010, gives 0 for bit 0, 1 for "PtzSupported", 2 for
    // "PasswordSwitch", 1 for "NvrFlag" and 1 for "MaintainUserEnabled". Bit 7 is not written.
    o["NewAapterQTParamFlag"] = bits(a2, 0, 1);
    o["PtzSupported"] = bits(a2, 1, 1);
    o["PasswordSwitch"] = bits(a2, 2, 2);
    o["NvrFlag"] = bits(a2, 4, 2);
    o["MaintainUserEnabled"] = bits(a2, 6, 1);
    o["MaxPOENum"] = int(r.MaxPOENum);
    // Type 52 is written as 50 plus "UI52Type" true. Other values pass unchanged and without that
    // key, so its presence is what tells a 52 from a real 50.
    if (r.UiType == kUiType52) {
        o["UiType"] = int(kUiType52Written);
        o["UI52Type"] = true;
    } else {
        o["UiType"] = int(r.UiType);
    }
    o["ChipNum"] = int(r.ChipNum);
    o["ProtocolType"] = Json::UInt(r.ProtocolType);
    o["PageControl"] = Json::UInt(r.PageControl);
    o["PreviewNum"] = int(r.PreviewNum);
    o["AnalogChNum"] = int(r.AnalogChNum);
    // Flag bits.
    o["GetAlarmChns"] = bits(r.Flags247, 2, 1);
    o["NewEmailTest"] = bits(r.Flags287, 4, 1);
    o["UserNameFlag"] = bits(r.Flags287, 5, 1);
    o["eSATAEnabled"] = bits(r.Flags247, 4, 4);
    o["RemoteSearchLogFlag"] = int(r.RemoteSearchLogFlag);
    o["hybirdDVRFlag"] = bits(r.Flags244, 0, 4);
    o["customProtolFlag"] = bits(r.Flags244, 5, 1);
    o["showVersionFlag"] = bits(r.Flags240, 5, 1);
    o["CoaxialFlag"] = bits(r.Flags247, 3, 1);
    o["DefualtStream"] = int(r.DefualtStream);
    o["PageControl2"] = Json::UInt(r.PageControl2);
    o["HkDomeFlag"] = bits(r.Flags287, 1, 1);
    o["PirAreaMode"] = int(r.PirAreaMode);
    // Only the lowest bit counts: a field value of 2 is written as 0, and 3 as 1.
    o["WizardFlag"] = bits(r.WizardFlag, 0, 1);
    o["TalkMode"] = int(r.TalkMode);
    o["pppoeFlag"] = bits(r.Flags240, 7, 1);
    o["ZeroChFlag"] = bits(r.Flags247, 1, 1);
    // Channel arrays.
    o["PreviewChannel_EX"] = words(r.PreviewChannel_EX);
    o["PlayBackChannel_EX"] = words(r.PlayBackChannel_EX);
    o["BackupChannel_EX"] = words(r.BackupChannel_EX);
    o["PtzControlChannel_Ex"] = words(r.PtzControlChannel_Ex);
    Json::Value fish(Json::objectValue);
    fish["isFishEye"] = int(r.isFishEye);
    fish["isSupportHard_dec"] = int(r.isSupportHard_dec);
    fish["curShowMode"] = int(r.curShowMode);
    fish["curStreamNum"] = int(r.curStreamNum);
    fish["fishEyeflag"] = int(r.fishEyeflag);
    // The assignment copies the object, so its members have to be set before this point; the same
    // holds for "autoFocus" below.
    o["FishEye"] = fish;
    Json::Value focus(Json::objectValue);
    focus["PTZVersion"] = int(r.PTZVersion);
    focus["mixZoomPosition"] = Json::UInt(r.mixZoomPosition);
    focus["maxZoomPosition"] = Json::UInt(r.maxZoomPosition);
    focus["mixFocusPosition"] = Json::UInt(r.mixFocusPosition);
    focus["maxFocusPosition"] = Json::UInt(r.maxFocusPosition);
    o["autoFocus"] = focus;
    o["ControlBit"] = Json::UInt(r.ControlBit);
    o["ControlBit2"] = Json::UInt(r.ControlBit2);
    // From here several keys differ from the names of their fields, as with
    // "MaxCloudVideoUploadNum" and CloudVideoUploadLimit, or "PreviewCovert" and PreviewCover
    // further down. Renaming one to match the other would change the output.
    o["ClientAutoLogoutTime"] = Json::UInt(r.AutoLogoutTime);
    o["MaxCloudVideoUploadNum"] = int(r.CloudVideoUploadLimit);
    o["MaxCloudPictureUploadNum"] = int(r.CloudPicUploadLimit);
    o["MaxFtpVideoUploadNum"] = int(r.FtpVideoUploadLimit);
    o["MaxFtpPictureUploadNum"] = int(r.FtpPicUploadLimit);
    o["SupportEncAbility"] = Json::UInt(r.EncodeAbilities);
    o["SupportedModifIpcNetmode"] = Json::UInt(r.IPCNetModes);
    o["ControlBitArray"] = words(r.ControlBitArr);
    o["UserId"] = int(r.UserId);
    o["PreviewCovert"] = words(r.PreviewCover);
    // The P2P id counts only when it starts with an ASCII letter or digit.
    o["p2pId"] = is_ascii_alnum(r.P2PID[0]) ? field_text(r.P2PID, sizeof r.P2PID) : std::string();
    o["PushType"] = int(r.PushType);
    o["PushInfoType"] = Json::UInt(r.PushInfoType);
    return write_json(o);
}

}  // namespace vnwrap
