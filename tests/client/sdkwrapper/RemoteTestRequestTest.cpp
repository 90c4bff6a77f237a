// Remote test request blocks: each kind's block is built byte for byte from the screen's
// JSON (texts cut to their fields, integers to their low bytes, fields written only when
// their key is present where the layout says so), and a request with a value the JSON
// library cannot convert, or of a kind without a layout, builds nothing.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "WrapperTestSupport.h"
#include "remote_test_request.h"

namespace {

using vnwrap::remote_test_call;
using vnwrap::remote_test_request;

// A zeroed block of `size` bytes to which a case writes the fields it expects.
struct Block {
    std::vector<uint8_t> bytes;
    // Zero filling makes every byte a case does not write an expected zero, so gaps between fields
    // are compared too.
    explicit Block(std::size_t size) : bytes(size, 0) {}
    // The width written is the size of `T`, so cases name the type: a plain integer literal would
    // write four bytes where the field may have one. Bytes are in the host's order. Nothing checks
    // the range, so `at` plus the size must stay inside the block.
    template <typename T>
    Block& Put(std::size_t at, T value)
    {
        // Copying bytes works at any offset; kind 723, for instance, has 8-byte values starting at
        // byte 4, which a direct store could not assume to be aligned.
        std::memcpy(bytes.data() + at, &value, sizeof value);
        return *this;
    }
    // Writes no terminator; the zero fill supplies one when the field is longer than the text. The
    // 36-letter user name at byte 272 ends exactly at 308, the end of its block, and so has none.
    Block& Text(std::size_t at, const std::string& text)
    {
        std::memcpy(bytes.data() + at, text.data(), text.size());
        return *this;
    }
};

// The request is returned even when building failed, so a caller that cares about failure must
// pass `ok`.
remote_test_request Build(int kind, const std::string& json, bool* ok = nullptr)
{
    remote_test_request out;
    const bool built = vnwrap::build_remote_test_request(kind, wraptest::Parse(json), out);
    if (ok != nullptr) *ok = built;
    return out;
}

TEST(RemoteTestRequest, BlocksAreBuiltFieldByField)
{
    // The first text exactly fills a 36-byte field; the other two are longer than their fields of
    // 36, 128 or 500 bytes, to show where the cut falls.
    const std::string a36(36, 'a');
    const std::string b200(200, 'b');
    const std::string c600(600, 'c');
    // Several kinds start with the block's own size, such as 48 or 144. In kind 330 the array
    // starts at byte 16 with four bytes an entry, and 1.9 is cut to 1. In kind 334 the mode
    // decides what byte 8 holds: a channel mask for mode 2, the caption for mode 1 or no mode,
    // nothing for mode 9. Kind 710 splits its date at the dashes and leaves missing or unreadable
    // parts zero, so "x-+3" gives year 0 and month 3.
    const struct {
        int kind;
        std::string json;
        // An empty block is still a success: kinds 303, 420 and 626 are built with no body, and so
        // is 321 when its text is missing.
        std::vector<uint8_t> block;
    } cases[] = {
        // E-mail: only the present keys; "RecvEmail" fills both receiver fields.
        {301, R"({"SMTP": "smtp.example"})", Block(308).Text(4, "smtp.example").bytes},
        {301,
         R"({"SSLSwitch": 1, "Port": 4464, "SendEmail": "s@x", "RecvEmail": "RecvEmail", "SendEmailPW": "pw",
             "TestType": 2, "StopTest": 1, "RecvEmail_1": "r1", "RecvEmail_2": "r2", "username": ")" + a36 + R"("})",
         Block(308)
             .Put<uint16_t>(0, 1)
             .Put<uint16_t>(2, 4464)
             .Text(40, "s@x")
             .Text(76, "RecvEmail")
             .Text(112, "pw")
             .Put<uint8_t>(148, 2)
             .Put<uint8_t>(149, 1)
             .Text(164, "RecvEmail")
             .Text(200, "r1")
             .Text(236, "r2")
             .Text(272, a36)
             .bytes},
        {412, R"({"RecvEmail": ")" + b200 + R"("})",
         Block(308).Text(76, b200.substr(0, 36)).Text(164, b200.substr(0, 36)).bytes},
        {427, R"({"SMTP": "m", "RecvEmail": ")" + b200 + R"(", "TestType": 3, "username": "u"})",
         Block(1044).Text(4, "m").Text(260, b200.substr(0, 128)).Put<uint8_t>(516, 3).Text(532, b200.substr(0, 128))
             .Text(916, "u").bytes},
        // DDNS: the always-read keys give zeros when missing; the last two only when present.
        {302, "{}", Block(252).bytes},
        {302,
         R"({"ServerAddr": 3, "HostName": "h", "UserName": "n", "UserPW": "p", "s8C112UseLoginFlag": 1,
             "s8UseDDNS": 1, "s8IpType": 2, "s8UserUrl": "http://u"})",
         Block(252)
             .Put<uint8_t>(0, 3)
             .Text(1, "h")
             .Text(37, "n")
             .Text(73, "p")
             .Put<uint8_t>(110, 1)
             .Put<uint8_t>(111, 1)
             .Put<uint8_t>(112, 2)
             .Text(124, "http://u")
             .bytes},
        {309, R"({"HddBitmap": 5, "ChBitmap": 4294967295})", Block(20).Put<uint32_t>(0, 5).Put<uint32_t>(4, 0xFFFFFFFFu).bytes},
        {321, "{}", {}},
        {321, R"({"RetMsgInfo": ")" + c600 + R"("})", Block(504).Text(4, c600.substr(0, 500)).bytes},
        {323, R"({"FtpIpAddr": "10.0.0.1", "FtpPort": -21, "FtpLoginName": "ftp", "FtpLoginPwd": "secret"})",
         Block(128).Text(0, "10.0.0.1").Put<int32_t>(36, -21).Text(40, "ftp").Text(76, "secret").bytes},
        {329, R"({"ChannelMask": 6})", Block(48).Put<uint32_t>(0, 48).Put<uint32_t>(4, 6).bytes},
        {330, R"({"ChannelMask_EX": [1.9, 4294967295, 1, 7]})",
         Block(48).Put<uint32_t>(0, 48).Put<uint32_t>(16, 1).Put<uint32_t>(20, 0xFFFFFFFFu).Put<uint32_t>(24, 1)
             .Put<uint32_t>(28, 7).bytes},
        {334, R"({"mode": 2, "ChannelMask": 9, "type": 4, "caption": "not read"})",
         Block(144).Put<uint32_t>(0, 144).Put<uint8_t>(4, 2).Put<uint32_t>(8, 9).Put<uint8_t>(12, 4).bytes},
        {334, R"({"mode": 1, "caption": "c", "EquipMaintain": 2, "MaintainRes": 3})",
         Block(144).Put<uint32_t>(0, 144).Put<uint8_t>(4, 1).Text(8, "c").Put<uint8_t>(136, 2).Put<uint8_t>(137, 3).bytes},
        {334, R"({"caption": "c", "RepaireType": 5, "ErrorType": 6})",
         Block(144).Put<uint32_t>(0, 144).Text(8, "c").Put<uint8_t>(136, 5).Put<uint8_t>(137, 6).bytes},
        {334, R"({"mode": 9, "caption": "c"})", Block(144).Put<uint32_t>(0, 144).Put<uint8_t>(4, 9).bytes},
        {336, R"({"ignored": 1})", Block(32).bytes},
        {337, R"({"ReqType": 1, "ReqSubType": 2})", Block(32).Put<uint8_t>(0, 1).Put<uint8_t>(1, 2).bytes},
        {365, R"({"IP": "192.168.1.10"})", Block(72).Text(8, "192.168.1.10").bytes},
        {421, R"({"ssid": "net", "pskValue": "key"})", Block(236).Text(0, "net").Text(200, "key").bytes},
        {422, R"({"channel": -2})", Block(24).Put<uint32_t>(0, 24).Put<int32_t>(4, -2).bytes},
        {436, R"({"subType": 0, "type": 2, "CtrlAlgName": "not read"})",
         Block(16).Put<int32_t>(8, 2).bytes},
        {710, R"({"startTime": "2023-7-15", "alarmType": 1, "reportType": 2, "censusType": 3, "channel": 5})",
         Block(24).Put<uint16_t>(0, 2023).Put<uint8_t>(2, 7).Put<uint8_t>(3, 15).Put<uint8_t>(16, 1)
             .Put<uint8_t>(17, 2).Put<uint8_t>(18, 3).Put<uint32_t>(20, 5).bytes},
        {710, R"({"startTime": "2023-07-015"})", Block(24).Put<uint16_t>(0, 2023).Put<uint8_t>(2, 7).Put<uint8_t>(3, 15).bytes},
        {710, R"({"startTime": "x-+3"})", Block(24).Put<uint8_t>(2, 3).bytes},
        {710, R"({"startTime": "2024"})", Block(24).Put<uint16_t>(0, 2024).bytes},
        {723, "{}", Block(36).Put<uint32_t>(0, 36).Put<uint64_t>(4, ~0ull).Put<uint64_t>(12, ~0ull)
                        .Put<uint64_t>(20, ~0ull).Put<uint64_t>(28, ~0ull).bytes},
        {303, "{}", {}},
        {420, "{}", {}},
        {626, "{}", {}},
    };
    for (const auto& c : cases) {
        // Starts as false, so the case passes only if the builder reports success.
        bool ok = false;
        const remote_test_request r = Build(c.kind, c.json, &ok);
        ASSERT_TRUE(ok) << c.kind << " " << c.json;
        EXPECT_EQ(r.kind, c.kind);
        // Comparing whole vectors checks the block's length together with every byte.
        EXPECT_EQ(r.block, c.block) << c.kind << " " << c.json;
    }
}

TEST(RemoteTestRequest, AlgorithmWritesFillTheLargeBlock)
{
    // For type 3 the parameter's length is at byte 16, the name at 24 and the parameter text at
    // 32.
    const remote_test_request named = Build(436, R"({"subType": 1, "type": 3, "paramAlgName": "algorithm",
                                                    "algParam": "0123456789"})");
    ASSERT_EQ(named.block.size(), vnwrap::kAlgorithmWriteBytes);
    uint32_t copied = 0;
    std::memcpy(&copied, named.block.data() + 16, 4);
    EXPECT_EQ(copied, 10u);
    // The cut name fills bytes 24 to 31 and the parameter follows directly, with no terminator
    // between them, so the length must be given.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(named.block.data() + 24), 8), "algorith") << "cut to 8 bytes";
    // Eleven bytes take in the zero after the ten digits. The explicit length on the right is
    // needed because a plain C string would end before that zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(named.block.data() + 32), 11), std::string("0123456789\0", 11));
    int32_t type = 0;
    std::memcpy(&type, named.block.data() + 8, 4);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(named.block[12], 1);

    // A parameter text longer than the block is cut at its end, and its length says so.
    const std::string huge(300000, 'p');
    const remote_test_request cut = Build(436, R"({"subType": 1, "type": 3, "algParam": ")" + huge + R"("})");
    std::memcpy(&copied, cut.block.data() + 16, 4);
    // The text starts at byte 32, so 261120 bytes of it end at 261152, the end of the block; the
    // last byte is therefore a letter and not a terminator.
    EXPECT_EQ(copied, 261120u);
    EXPECT_EQ(cut.block.back(), 'p');

    // For type 1 each entry takes 520 bytes from byte 20: its type first, then its text four bytes
    // later.
    const remote_test_request modes = Build(436, R"({"subType": 1, "type": 1,
        "modeParam": [{"type": 4, "param": "first"}, null, {"param": "third"}]})");
    ASSERT_EQ(modes.block.size(), vnwrap::kAlgorithmWriteBytes);
    std::memcpy(&type, modes.block.data() + 20, 4);
    EXPECT_EQ(type, 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(modes.block.data() + 24)), "first");
    // The null entry still uses up its slot, so the third text sits at 24 + 2 * 520 = 1064 and
    // does not move up.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(modes.block.data() + 24 + 2 * 520)), "third");
    // Byte 544 is where the null entry's text would begin; its slot stays zero.
    EXPECT_EQ(modes.block[24 + 520], 0);

    // For type 0 the name goes to byte 16 and the enable byte to 24, positions that hold the
    // length and the name for type 3.
    const remote_test_request control = Build(436, R"({"subType": 1, "type": 0, "CtrlAlgName": "ab", "CtrlAlgEnable": 1})");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(control.block.data() + 16)), "ab");
    EXPECT_EQ(control.block[24], 1);
}

TEST(RemoteTestRequest, KindsTellHowTheyAreSent)
{
    // Kinds 301, 413 and 427 start a test and 412 stops one, while the others listed are sent as
    // single requests. The timeout is in milliseconds, and kind 303 has 0.
    const struct {
        int kind;
        remote_test_call call;
        uint32_t timeoutMs;
    } kinds[] = {
        {301, remote_test_call::start, 60000}, {413, remote_test_call::start, 60000},
        {427, remote_test_call::start, 60000}, {412, remote_test_call::stop, 60000},
        {302, remote_test_call::send, 12000},  {303, remote_test_call::send, 0},
        {321, remote_test_call::send, 30000},  {334, remote_test_call::send, 6000},
        {420, remote_test_call::send, 60000},  {626, remote_test_call::send, 12000},
        {723, remote_test_call::send, 10000},
    };
    for (const auto& k : kinds) {
        // An empty object is enough, because the kind alone decides the call and the timeout.
        const remote_test_request r = Build(k.kind, "{}");
        // The scoped enum is cast to int so that a failure prints a readable number.
        EXPECT_EQ(int(r.call), int(k.call)) << k.kind;
        EXPECT_EQ(r.timeout_ms, k.timeoutMs) << k.kind;
    }
}

// Values the JSON library would throw on, and kinds without a layout: nothing is built, so
// nothing half-written is ever sent.
TEST(RemoteTestRequest, ValuesThatDoNotConvertAndUnknownKindsBuildNothing)
{
    // Numbers are refused when they do not fit the field's type: 3000000000 and 2147483648 exceed
    // the signed 32-bit maximum of 2147483647, and -1 cannot be unsigned. Texts such as "25" are
    // not read as numbers. In "modeParam" an entry of 5 is refused, although null is accepted as
    // an empty slot. Kinds 625 and 627 are the neighbours of the valid 626, and 65536 + 301 would
    // pass for 301 if the kind were cut to 16 bits.
    const std::pair<int, std::string> refused[] = {
        {301, R"({"SMTP": ["a"]})"},
        {301, R"({"Port": "25"})"},
        {301, R"({"TestType": -1})"},
        {302, R"({"HostName": {}})"},
        {302, R"({"ServerAddr": 3000000000})"},
        {309, R"({"HddBitmap": -1})"},
        {323, R"({"FtpPort": 1e20})"},
        {329, R"({"ChannelMask_EX": 5})"},
        {329, R"({"ChannelMask_EX": [1, "2"]})"},
        {329, R"({"ChannelMask_EX": [1e30]})"},
        {334, R"({"mode": "2"})"},
        {422, R"({"channel": 2147483648})"},
        {436, R"({"subType": 2})"},
        {436, R"({"subType": "1"})"},
        {436, R"({"subType": 1, "type": 1, "modeParam": [5]})"},
        {436, R"({"subType": 1, "type": 1, "modeParam": {"type": 1}})"},
        {436, R"({"subType": 1, "type": 3, "algParam": [1]})"},
        {710, R"({"startTime": ["2023-1-1"]})"},
        {0, "{}"},
        {625, "{}"},
        {627, "{}"},
        {65536 + 301, "{}"},
        {-1, "{}"},
    };
    for (const auto& r : refused) {
        // Starts as true, so the case passes only if the builder reports the refusal.
        bool ok = true;
        Build(r.first, r.second, &ok);
        EXPECT_FALSE(ok) << r.first << " " << r.second;
    }
    // Not an object at all; null reads like an empty object.
    remote_test_request out;
    EXPECT_FALSE(vnwrap::build_remote_test_request(301, Json::Value(Json::arrayValue), out));
    EXPECT_FALSE(vnwrap::build_remote_test_request(301, Json::Value("text"), out));
    ASSERT_TRUE(vnwrap::build_remote_test_request(302, Json::Value(), out));
    // `out` was already passed to two refused calls, so this also shows that a success gives a
    // complete block with nothing left over from them.
    EXPECT_EQ(out.block, std::vector<uint8_t>(252, 0));
    // A number where a text goes is its text; a boolean where a number goes is 0 or 1.
    EXPECT_EQ(Build(365, R"({"IP": 7})").block, Block(72).Text(8, "7").bytes);
    // The block's size, 24, is in the first word, and true is written as the channel number 1 at
    // byte 4.
    EXPECT_EQ(Build(422, R"({"channel": true})").block, Block(24).Put<uint32_t>(0, 24).Put<int32_t>(4, 1).bytes);
}

}  // namespace
