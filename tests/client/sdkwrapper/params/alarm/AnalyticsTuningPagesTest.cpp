// The analytics tuning pages against the simulated recorder: 32-bit reals handed out rounded
// to four decimals and saved as the nearest 32-bit real, the region points bounded by their
// count and by the room for 16, the signed and unsigned words with their conversions, the
// page without channel numbers or defaults, and unedited saves to the byte.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "PageTestKit.h"
#include "PageTestSupport.h"
#include "param_registry.h"

// Named apart: the test sources are compiled in batches.
namespace analyticstuning {

using namespace pagetest;

void PutF32(Bytes& r, std::size_t at, float v)
{
    std::memcpy(r.data() + at, &v, 4);
}

float F32(const Bytes& r, std::size_t at)
{
    float v;
    std::memcpy(&v, r.data() + at, 4);
    return v;
}

struct TuningPage {
    const char* name;
    int message;
    std::size_t bytes;
    std::size_t namedEnd;            // the named fields lie in 8 .. namedEnd (words)
    std::set<std::size_t> reals;     // offsets of the 32-bit reals
    std::size_t keys;                // members of one answer object
};

const std::vector<TuningPage>& Pages()
{
    static const std::vector<TuningPage> pages = {
        {"IntrusionDetection", 725, 200, 188, {140, 144, 168, 172, 176, 180, 184}, 16},
        {"RedMantleDetection", 726, 80, 72, {8, 12, 16, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64, 68}, 18},
        {"TypeMeterRecognition", 724, 48, 40, {}, 10},
        {"IntelligentNewUser", 826, 208, 80, {}, 16},
        {"OmbrithFD", 817, 96, 84, {}, 20},
    };
    return pages;
}

// A distinctive record whose named words hold values every conversion takes back (small
// counts, reals of two binary places) so that an unedited save gives back every byte.
Bytes Plain(const TuningPage& page, int seed)
{
    Bytes r = Record(page.bytes, seed);
    for (std::size_t at = 8; at < page.namedEnd; at += 4) {
        if (page.reals.count(at) != 0) PutF32(r, at, float(at) * 0.25f + float(seed));
        else PutU32(r, at, uint32_t(at % 16 + seed));
    }
    return r;
}

TEST_F(PageDeviceTest, TuningPagesAnswerEveryKeyAndSendAnUneditedSaveAsRead)
{
    for (const TuningPage& page : Pages()) {
        SCOPED_TRACE(page.name);
        const std::vector<Bytes> records = {Plain(page, 1), Plain(page, 2)};
        Params().SetRecords(uint16_t(page.message), records);
        Json::Value answer;
        ASSERT_EQ(Query(device.handle, page.message, 1000, answer), 0);
        ASSERT_EQ(answer.size(), 2u);
        EXPECT_EQ(answer[1].size(), page.keys);
        EXPECT_EQ(answer[1].isMember("ch"), page.message != 817);
        ASSERT_EQ(Save(device.handle, page.message, Text(answer)), 0);
        EXPECT_EQ(LastWrite(Params(), uint16_t(page.message)), records);
    }
}

TEST_F(PageDeviceTest, RealsAreHandedOutRoundedToFourDecimals)
{
    Bytes r = Plain(Pages()[0], 1);
    PutF32(r, 140, 0.123456f);
    PutF32(r, 144, -0.00004f);
    PutF32(r, 168, -0.00005f);
    PutF32(r, 172, 0.35f);
    PutF32(r, 176, 2.5f);
    PutF32(r, 180, 1e30f);
    Params().SetRecords(725, {r});
    Json::Value answer;
    std::string text;
    ASSERT_EQ(Query(device.handle, 725, 1000, answer, &text), 0);
    const Json::Value& o = answer[0];
    EXPECT_EQ(o["imgResizeFactor"].asDouble(), 0.1235);
    EXPECT_EQ(o["minPersonConf"].asDouble(), 0.0);
    EXPECT_FALSE(std::signbit(o["minPersonConf"].asDouble())) << "never -0";
    EXPECT_EQ(o["minOverlapRatio"].asDouble(), -0.0001);
    EXPECT_NE(text.find("\"pesRectRatio\":0.34999999999999998"), std::string::npos) << text;
    EXPECT_NE(text.find("\"pesRectMaxRatio\":2.5"), std::string::npos) << text;

    // A saved real is stored as the nearest 32-bit real and reads back rounded again.
    Json::Value edited = answer;
    edited[0]["imgResizeFactor"] = 0.1;
    edited[0]["minPersonConf"] = true;
    ASSERT_EQ(Save(device.handle, 725, Text(edited)), 0);
    const Bytes sent = LastWrite(Params(), 725).at(0);
    EXPECT_EQ(F32(sent, 140), 0.1f);
    EXPECT_EQ(F32(sent, 144), 1.0f);
    Params().SetRecords(725, {sent});
    ASSERT_EQ(Query(device.handle, 725, 1000, answer), 0);
    EXPECT_EQ(answer[0]["imgResizeFactor"].asDouble(), 0.1);

    for (const char* bad : {R"("0.5")", "1e300", "[0.5]"}) {
        SCOPED_TRACE(bad);
        Json::Value wrong = answer;
        wrong[0]["footRectRatioTo"] = wraptest::Parse(bad);
        EXPECT_EQ(PageSave(device.handle, 725, Text(wrong)), CParamBase::kSaveFailed);
    }
}

TEST_F(PageDeviceTest, IntrusionPointsFollowTheirCountUpToSixteen)
{
    const TuningPage& page = Pages()[0];
    Bytes three = Plain(page, 1), none = Plain(page, 2), many = Plain(page, 3);
    PutU32(three, 8, 3);
    PutU32(none, 8, 0);
    PutU32(many, 8, 40);
    for (std::size_t k = 0; k < 16; ++k) {
        PutU32(many, 12 + 8 * k, uint32_t(k));
        PutU32(many, 16 + 8 * k, uint32_t(100 + k));
    }
    Params().SetRecords(725, {three, none, many});
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 725, 1000, answer), 0);
    EXPECT_EQ(answer[0]["points"].size(), 3u);
    EXPECT_EQ(answer[0]["points"][2]["y"].asUInt(), U32(three, 32));
    EXPECT_FALSE(answer[1].isMember("points"));
    EXPECT_EQ(answer[2]["totalPoints"].asInt(), 40);
    ASSERT_EQ(answer[2]["points"].size(), 16u) << "never more than the region holds";
    EXPECT_EQ(answer[2]["points"][15]["y"].asInt(), 115);

    // Two points named by the count, five given: only the first two written.
    Json::Value edited = answer;
    edited[0]["totalPoints"] = 2;
    for (int k = 0; k < 5; ++k) edited[0]["points"][k] = wraptest::Parse(R"({"x":7,"y":8})");
    // Forty points named and given: sixteen written, nothing past the region.
    for (int k = 0; k < 40; ++k) edited[2]["points"][k] = wraptest::Parse(R"({"x":9,"y":10})");
    // Points the count names but the array lacks are written 0.
    edited[1]["totalPoints"] = 1;
    ASSERT_EQ(Save(device.handle, 725, Text(edited)), 0);
    const std::vector<Bytes> sent = LastWrite(Params(), 725);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(U32(sent[0], 8), 2u);
    EXPECT_EQ(U32(sent[0], 20), 7u);
    EXPECT_EQ(U32(sent[0], 28), U32(three, 28)) << "the third point keeps its bytes";
    EXPECT_EQ(Differences(three, sent[0]), (std::vector<std::size_t>{8, 12, 16, 20, 24}));
    EXPECT_EQ(U32(sent[1], 12), 0u);
    EXPECT_EQ(U32(sent[1], 16), 0u);
    EXPECT_EQ(U32(sent[2], 8), 40u);
    EXPECT_EQ(U32(sent[2], 132), 9u);
    EXPECT_EQ(U32(sent[2], 136), 10u);
    EXPECT_EQ(Bytes(sent[2].begin() + 140, sent[2].end()), Bytes(many.begin() + 140, many.end()));

    // A coordinate is handed out signed: 2^31 is no value of it.
    edited[0]["points"][0]["x"] = 2147483648u;
    EXPECT_EQ(PageSave(device.handle, 725, Text(edited)), CParamBase::kSaveFailed);
}

TEST_F(PageDeviceTest, TuningWordsKeepTheirSignednessAndConversions)
{
    Bytes mantle = Plain(Pages()[1], 1);
    PutU32(mantle, 24, 0xFFFFFFFFu);
    Params().SetRecords(726, {mantle});
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 726, 1000, answer), 0);
    EXPECT_EQ(answer[0]["nSkipFrames"].asInt(), -1);
    ASSERT_EQ(Save(device.handle, 726, Text(answer)), 0) << "a value goes back with the sign it was handed out with";
    EXPECT_EQ(LastWrite(Params(), 726).at(0), mantle);
    const std::size_t writes = Params().Writes().size();
    answer[0]["nSkipFrames"] = 4294967295u;
    EXPECT_EQ(PageSave(device.handle, 726, Text(answer)), CParamBase::kSaveFailed) << "no value of a signed word";
    EXPECT_EQ(Params().Writes().size(), writes);
    answer[0]["nSkipFrames"] = -1;

    Bytes user = Plain(Pages()[3], 1);
    user[48] = 0xFF, user[49] = 0xFF;
    Params().SetRecords(826, {user});
    ASSERT_EQ(Query(device.handle, 826, 1000, answer), 0);
    EXPECT_EQ(answer[0]["Rect"]["x"].asInt(), -1);
    answer[0]["SnapShotFrame"] = wraptest::Parse("[7]");
    answer[0]["delaycount"] = 3.9;
    // A value outside its field's type is refused whole, never cut: 65535 in a signed short,
    // 70000 in a short, 300 in a byte.
    const struct {
        const char* object;
        const char* key;
        int64_t wide;
    } wides[] = {{"Rect", "x", 65535}, {"Rect", "y", 70000}, {nullptr, "HGIntSwitch", 300}};
    for (const auto& w : wides) {
        SCOPED_TRACE(w.key);
        Json::Value refused = answer;
        (w.object != nullptr ? refused[0][w.object] : refused[0])[w.key] = Json::Int64(w.wide);
        const std::size_t before = Params().Writes().size();
        EXPECT_EQ(Save(device.handle, 826, Text(refused)), -1);
        EXPECT_EQ(Params().Writes().size(), before);
    }
    answer[0]["Rect"]["y"] = -32768;
    answer[0]["HGIntSwitch"] = 255;
    ASSERT_EQ(Save(device.handle, 826, Text(answer)), 0);
    const Bytes sent = LastWrite(Params(), 826).at(0);
    EXPECT_EQ(Differences(user, sent), (std::vector<std::size_t>{8, 51, 56, 68}));
    EXPECT_EQ(sent[48] + 256 * sent[49], 65535) << "-1 as it was read";
    EXPECT_EQ(sent[50] + 256 * sent[51], 0x8000);
    EXPECT_EQ(sent[56], 255);
    EXPECT_EQ(U32(sent, 68), 7u);
    EXPECT_EQ(U32(sent, 8), 3u);
    answer[0]["delaycount"] = -1;
    EXPECT_EQ(PageSave(device.handle, 826, Text(answer)), CParamBase::kSaveFailed)
        << "the counts are handed out unsigned and taken back so";
}

TEST_F(PageDeviceTest, OmbrithReadsCurrentValuesWithoutChannelNumbers)
{
    const Bytes r = Plain(Pages()[4], 1);
    Params().SetRecords(817, {r, Plain(Pages()[4], 2)});
    Params().SetDefaultRecords(817, {Plain(Pages()[4], 5)});
    Json::Value current, defaults;
    ASSERT_EQ(Query(device.handle, 817, 1000, current), 0);
    ASSERT_EQ(Query(device.handle, 817, 1200, defaults), 0);
    EXPECT_EQ(defaults, current);
    EXPECT_EQ(Received(*sim, kDefaults, 817), 0u);
    EXPECT_EQ(Received(*sim, kQuery, 817), 2u);
    EXPECT_FALSE(current[0].isMember("ch"));
    EXPECT_EQ(current[0]["minFaceWidth"].asUInt(), U32(r, 44));

    current[0]["fullImageType"] = 4294967295u;
    EXPECT_EQ(Save(device.handle, 817, Text(current)), -1) << "handed out signed, taken back signed";
    current[0]["fullImageType"] = -1;
    current[0]["faceImageType"] = -1;
    ASSERT_EQ(Save(device.handle, 817, Text(current)), 0);
    const Bytes sent = LastWrite(Params(), 817).at(0);
    EXPECT_EQ(U32(sent, 68), 0xFFFFFFFFu);
    EXPECT_EQ(U32(sent, 72), 0xFFFFFFFFu);

    Params().Refuse(kQuery, 817, kNoRightAck);
    EXPECT_EQ(Query(device.handle, 817, 1200, current), -18) << "the current values, refused";
}

}  // namespace analyticstuning
