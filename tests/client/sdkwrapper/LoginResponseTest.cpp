// The login response built from a login reply: key types, bit fields, the interface type
// rule, the P2P identifier rule, and texts that fill their field without a NUL.

#include <gtest/gtest.h>

#include <cstring>

#include "WrapperTestSupport.h"
#include "login_response.h"

namespace {

// Turns a login reply filled in by hand into JSON text and parses it again, so the tests see what
// a caller would read, without any device. Each test starts from a zeroed reply and sets just the
// fields it is about, so whatever else appears in the result comes from the builder's own rules.
// The expected values are written out as numbers and do not reuse the builder's masks.
Json::Value Build(const DevLoginRsp& r)
{
    return wraptest::Parse(vnwrap::login_response_json(r));
}

TEST(LoginResponse, AZeroReplyHasEveryKeyWithZerosAndEmptyTexts)
{
    DevLoginRsp r{};
    const Json::Value o = Build(r);
    ASSERT_TRUE(o.isObject());
    // The count catches a key that was added, dropped or renamed into another one, which the
    // samples below would miss. A change to the set of keys has to change this number too.
    EXPECT_EQ(o.size(), 126u) << "every key but UI52Type";
    EXPECT_FALSE(o.isMember("UI52Type"));
    for (const char* key : {"HighType", "ChannelNum", "UiType", "PageControl2", "ControlBit2", "PushInfoType", "ISAdmin"}) {
        ASSERT_TRUE(o.isMember(key)) << key;
        EXPECT_EQ(o[key].asInt(), 0) << key;
    }
    for (const char* key : {"DevVer", "DeviceName", "MacAddr", "ProductName", "DeviceType", "SerialNumber", "p2pId"}) {
        ASSERT_TRUE(o[key].isString()) << key;
        EXPECT_EQ(o[key].asString(), "") << key;
    }
    // Arrays keep their full eight entries even when all of them are zero, so a reader can index
    // them without checking the size.
    EXPECT_EQ(o["PreviewChannel_EX"].size(), 8u);
    EXPECT_EQ(o["ControlBitArray"].size(), 8u);
    EXPECT_EQ(o["PreviewCovert"].size(), 8u);
    EXPECT_TRUE(o["FishEye"].isObject());
    EXPECT_TRUE(o["autoFocus"].isObject());
}

TEST(LoginResponse, BitFieldsAndNumberTypes)
{
    DevLoginRsp r{};
    // With its bits set, a one-bit field must read 1, a two-bit field 3 and a four-bit field 15. A
    // missing mask would give a larger number and a signed shift a negative one.
    r.AbilityBits = 0xFFFFFFFFu;
    r.AbilityBits2 = 0x7F;
    r.Flags247 = 0xFE;
    r.Flags244 = 0x2F;
    r.Flags240 = 0xA0;
    r.Flags287 = 0x32;
    // The whole byte is set, yet the expected value is 1 and not 255.
    r.WizardFlag = 0xFF;
    r.UserSetRight = 0xFFFFFFFFu;
    r.ISAdmin = 1;
    r.TotalFPS = 0xFFFF;
    const Json::Value o = Build(r);
    EXPECT_EQ(o["MainStreamMutex"].asInt(), 1) << "bit 31 is 0 or 1, never negative";
    EXPECT_EQ(o["CloudSGSerSwitch"].asInt(), 15);
    EXPECT_EQ(o["CloudeSGType"].asInt(), 15);
    EXPECT_EQ(o["PasswordSwitch"].asInt(), 3);
    EXPECT_EQ(o["NvrFlag"].asInt(), 3);
    EXPECT_EQ(o["eSATAEnabled"].asInt(), 15);
    EXPECT_EQ(o["hybirdDVRFlag"].asInt(), 15);
    EXPECT_EQ(o["customProtolFlag"].asInt(), 1);
    EXPECT_EQ(o["showVersionFlag"].asInt(), 1);
    EXPECT_EQ(o["pppoeFlag"].asInt(), 1);
    EXPECT_EQ(o["GetAlarmChns"].asInt(), 1);
    EXPECT_EQ(o["ZeroChFlag"].asInt(), 1);
    EXPECT_EQ(o["CoaxialFlag"].asInt(), 1);
    EXPECT_EQ(o["HkDomeFlag"].asInt(), 1);
    EXPECT_EQ(o["NewEmailTest"].asInt(), 1);
    EXPECT_EQ(o["UserNameFlag"].asInt(), 1);
    EXPECT_EQ(o["WizardFlag"].asInt(), 1);
    EXPECT_EQ(o["ISAdmin"].asInt(), 1);
    EXPECT_EQ(o["TotalFPS"].asInt(), 65535);
    // Had the value passed through a signed int, it would come back as -1 and isUInt() would be
    // false.
    EXPECT_TRUE(o["UserSetRight"].isUInt());
    EXPECT_EQ(o["UserSetRight"].asUInt(), 0xFFFFFFFFu) << "u32 fields are unsigned";
}

TEST(LoginResponse, InterfaceTypeAndP2PIdentifierRules)
{
    // Only 52 is rewritten: it comes out as 50 plus the extra key, while its neighbours 51 and 53
    // pass unchanged. In the other cases the key is absent and not false, so readers must test for
    // its presence.
    const struct {
        uint8_t ui;
        int written;
        bool flag;
    } types[] = {{52, 50, true}, {51, 51, false}, {53, 53, false}, {0, 0, false}};
    for (const auto& t : types) {
        DevLoginRsp r{};
        r.UiType = t.ui;
        const Json::Value o = Build(r);
        EXPECT_EQ(o["UiType"].asInt(), t.written) << int(t.ui);
        EXPECT_EQ(o.isMember("UI52Type"), t.flag) << int(t.ui);
        if (t.flag) EXPECT_TRUE(o["UI52Type"].isBool() && o["UI52Type"].asBool());
    }
    // An identifier counts when it starts with an ASCII letter or digit; a space, a dash, a NUL or
    // a byte above 127 in front gives an empty text.
    const struct {
        const char* id;
        std::size_t length;
        const char* expected;
    } ids[] = {{"VN12345", 7, "VN12345"}, {"7abc", 4, "7abc"}, {" ABC", 4, ""}, {"-ABC", 4, ""},
               {"\0ABC", 4, ""},         {"\xC3\xA9x", 3, ""}};
    for (const auto& id : ids) {
        DevLoginRsp r{};
        // Copied by length, because a string copy would stop at the leading NUL of "\0ABC" and
        // never bring in the letters behind it.
        std::memcpy(r.P2PID, id.id, id.length);
        EXPECT_EQ(Build(r)["p2pId"].asString(), id.expected) << id.id;
    }
}

TEST(LoginResponse, TextsEndAtTheirFieldWithoutANul)
{
    DevLoginRsp r{};
    // Filling the whole field leaves no terminator, so the builder has to stop at the field's
    // size: 36 bytes here, 34 for the identifier and 96 for the serial number.
    std::memset(r.DevVer, 'v', sizeof r.DevVer);
    std::memset(r.DeviceName, 'n', sizeof r.DeviceName);
    std::memset(r.P2PID, 'p', sizeof r.P2PID);
    std::memset(r.DeviceType, 't', sizeof r.DeviceType);
    std::memset(r.SerialNumber, 's', sizeof r.SerialNumber);
    // No expected text contains an X, so a serial number that ran on into this field would show
    // it.
    r.CloudPicUploadLimit = 'X';
    const Json::Value o = Build(r);
    EXPECT_EQ(o["DevVer"].asString(), std::string(36, 'v'));
    EXPECT_EQ(o["DeviceName"].asString(), std::string(36, 'n'));
    EXPECT_EQ(o["p2pId"].asString(), std::string(34, 'p'));
    EXPECT_EQ(o["DeviceType"].asString(), std::string(36, 't'));
    EXPECT_EQ(o["SerialNumber"].asString(), std::string(96, 's'));
}

}  // namespace
