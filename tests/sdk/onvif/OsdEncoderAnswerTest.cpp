// The overlay and encoder mappers' readers on answers that leave out what they read, carry
// coordinates out of range, or offer more than the records hold: a result, never a crash.

#include <cmath>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "ParamAnswerReader.h"

namespace {

// Feeds whole, cut and overfilled sample answers to ReadParamAnswer and checks the records that
// come back. A case starts from the sample of its kind, edits that text in memory by regular
// expression or insertion, and compares the parse result, the filled record and the values a write
// would send. Without makes the cut answers: it drops every match of its pattern, and a pattern
// that matches nothing hands the sample back whole, so the patterns must follow the sample's
// wording.
std::string Without(int kind, const char* pattern)
{
    return std::regex_replace(SampleParamAnswer(kind), std::regex(pattern), "");
}

TEST(OsdEncoderAnswerTest, WholeAnswersReadAsTheCameraMeantThem)
{
    ParamAnswerResult r = ReadParamAnswer(kOsdOptionsAnswer, SampleParamAnswer(kOsdOptionsAnswer));
    // soapResult starts at -1 and the records start zeroed, so a failed parse must end the test
    // here rather than show up as a row of wrong fields.
    ASSERT_EQ(r.soapResult, 0);
    EXPECT_STREQ(r.live.MulitRowOsdContent[1], "yyyy-MM-dd");

    r = ReadParamAnswer(kOsdsAnswer, SampleParamAnswer(kOsdsAnswer));
    ASSERT_EQ(r.soapResult, 0);
    // The answer's point (0, 0) is the centre of a 704 x 576 frame whose y axis points up: (0 + 1)
    // / 2 * 704 = 352 and (1 - 0) / 2 * 576 = 288.
    EXPECT_EQ(r.live.DateTimePos_X, 352);
    EXPECT_EQ(r.live.DateTimePos_Y, 288);
    EXPECT_EQ(r.live.DateMode, 1);
    EXPECT_EQ(r.live.TimeMode, 1);
    // The name's point (-1, -1) is the bottom left corner: x gives 0 and y gives (1 + 1) / 2 * 576
    // = 576.
    EXPECT_EQ(r.live.ChnNamePos_X, 0);
    EXPECT_EQ(r.live.ChnNamePos_Y, 576);
    EXPECT_STREQ(r.live.ChnName, "Gate");
    // The way back to the camera's range: 176 / 704 * 2 - 1 = -0.5, and 1 - 144 / 576 * 2 = 0.5.
    EXPECT_FLOAT_EQ(r.osdX, -0.5f); // 176 of 704
    EXPECT_FLOAT_EQ(r.osdY, 0.5f);  // 144 of 576, y up

    r = ReadParamAnswer(kEncoderOptionsAnswer, SampleParamAnswer(kEncoderOptionsAnswer));
    ASSERT_EQ(r.soapResult, 0);
    EXPECT_EQ(r.offered, 2);
    EXPECT_EQ(r.stream.Resolution[1].ResolutionWidth, 1280);
    EXPECT_EQ(r.stream.Resolution[1].BitrateRange, 0x007FFE00u);
    EXPECT_EQ(r.stream.ProfileLevel, 0xB0);

    r = ReadParamAnswer(kProfilesAnswer, SampleParamAnswer(kProfilesAnswer));
    ASSERT_EQ(r.soapResult, 0);
    EXPECT_TRUE(r.read);
    EXPECT_EQ(r.stream.ResolutionsetIndex, 1);
    EXPECT_EQ(r.stream.Num, 2);
    EXPECT_EQ(r.width, 1280);
    EXPECT_EQ(r.frameRate, 25);

    r = ReadParamAnswer(kEncoderConfigAnswer, SampleParamAnswer(kEncoderConfigAnswer));
    ASSERT_EQ(r.soapResult, 0);
    ASSERT_TRUE(r.read);
    EXPECT_EQ(r.width, 1280);
    EXPECT_EQ(r.frameRate, 20);
    EXPECT_EQ(r.govLength, 40); // the H.264 part the camera left out was made for the write
}

TEST(OsdEncoderAnswerTest, MissingPartsLeaveTheirFieldsAsTheyWere)
{
    // Overlays without positions: the formats and the name are still read.
    ParamAnswerResult r = ReadParamAnswer(kOsdsAnswer, Without(kOsdsAnswer, "<tt:Position>.*?</tt:Position>"));
    // The lazy .*? cuts each Position by itself; a greedy match would run on to the last closing
    // tag and take what lies between.
    ASSERT_EQ(r.soapResult, 0);
    EXPECT_EQ(r.live.PreviewTimeFlag, 1);
    EXPECT_EQ(r.live.DateTimePos_X, 0);
    // 0 is the untouched field; a name point read as (-1, -1) would give 576.
    EXPECT_EQ(r.live.ChnNamePos_Y, 0);
    EXPECT_STREQ(r.live.ChnName, "Gate");
    EXPECT_FLOAT_EQ(r.osdX, -0.5f); // the write places it anew

    // A point with one coordinate, or none a float can hold, is no point.
    for (const char* pos : {"<tt:Pos x=\"0.5\"/>", "<tt:Pos x=\"nan\" y=\"0\"/>", "<tt:Pos x=\"1e39\" y=\"-1e39\"/>"}) {
        // Only the centred point is swapped; the name's point at (-1, -1) stays as it is.
        const std::string text =
            std::regex_replace(SampleParamAnswer(kOsdsAnswer), std::regex("<tt:Pos x=\"0\" y=\"0\"/>"), pos);
        r = ReadParamAnswer(kOsdsAnswer, text);
        // The parse result is left unchecked for these points; what counts is that neither
        // coordinate lands beyond the frame. 1e39 is more than a float can hold.
        EXPECT_LE(r.live.DateTimePos_X, 704) << pos;
        EXPECT_LE(r.live.DateTimePos_Y, 576) << pos;
    }
    r = ReadParamAnswer(kOsdsAnswer, std::regex_replace(SampleParamAnswer(kOsdsAnswer),
                                                        std::regex("x=\"-1\" y=\"-1\""), "x=\"-7\" y=\"9\""));
    // Unclamped, x = -7 would give -3 * 704 = -2112 and y = 9 would give -4 * 576 = -2304.
    EXPECT_EQ(r.live.ChnNamePos_X, 0); // held to the frame
    EXPECT_EQ(r.live.ChnNamePos_Y, 0);

    r = ReadParamAnswer(kOsdOptionsAnswer, Without(kOsdOptionsAnswer, "<tt:TextOption>.*</tt:TextOption>"));
    ASSERT_EQ(r.soapResult, 0);
    EXPECT_STREQ(r.live.MulitRowOsdContent[0], "");

    r = ReadParamAnswer(kEncoderOptionsAnswer, Without(kEncoderOptionsAnswer, "<tt:H264>.*?</tt:H264>"));
    ASSERT_EQ(r.soapResult, 0);
    EXPECT_EQ(r.offered, 0);

    r = ReadParamAnswer(kProfilesAnswer,
                        Without(kProfilesAnswer, "<tt:VideoEncoderConfiguration.*</tt:VideoEncoderConfiguration>"));
    ASSERT_EQ(r.soapResult, 0);
    // The profile is still found without its encoder part, so read is true while the stream's
    // values stay 0.
    EXPECT_TRUE(r.read);
    EXPECT_EQ(r.stream.UsedEncType, 0);
    EXPECT_EQ(r.width, 0);

    r = ReadParamAnswer(kEncoderConfigAnswer, Without(kEncoderConfigAnswer,
                                                      "<tt:Resolution>.*</tt:Resolution>|<tt:RateControl>.*</tt:RateControl>"));
    ASSERT_EQ(r.soapResult, 0);
    ASSERT_TRUE(r.read);
    // The answer no longer holds a resolution or a rate, so both values come from the change made
    // for the write.
    EXPECT_EQ(r.width, 1280);
    EXPECT_EQ(r.frameRate, 20);
}

TEST(OsdEncoderAnswerTest, MoreOffersThanTheRecordHoldsAreCutToItsEntries)
{
    std::string many;
    for (int i = 0; i < 40; ++i) {
        many += "<tt:ResolutionsAvailable><tt:Width>" + std::to_string(100 + i) + "</tt:Width><tt:Height>50</tt:Height>"
                "</tt:ResolutionsAvailable>";
    }
    std::string text = SampleParamAnswer(kEncoderOptionsAnswer);
    // The 40 extra entries go in front of the sample's own two. The tag has to be in the sample,
    // or insert throws on npos.
    text.insert(text.find("<tt:ResolutionsAvailable>"), many);
    const ParamAnswerResult r = ReadParamAnswer(kEncoderOptionsAnswer, text);
    ASSERT_EQ(r.soapResult, 0);
    // The count covers all 40 + 2 offers, also those the record has no room for, so it must not be
    // used as a bound for the record's entries.
    EXPECT_EQ(r.offered, 42);
    // Inserted entry i is 100 + i wide, so index 7 reads 107 when the offers are kept in order
    // from the front.
    EXPECT_EQ(r.stream.Resolution[7].ResolutionWidth, 107);
    EXPECT_EQ(r.stream.VideoSwitch, 0); // nothing written past the entries

    std::string formats;
    for (int i = 0; i < 20; ++i) {
        // Format i is one letter repeated 100 times, from 'a' to 't', longer than the 64
        // characters compared below.
        formats += "<tt:DateFormat>" + std::string(100, char('a' + i)) + "</tt:DateFormat>";
    }
    text = SampleParamAnswer(kOsdOptionsAnswer);
    text.insert(text.find("<tt:DateFormat>"), formats);
    const ParamAnswerResult o = ReadParamAnswer(kOsdOptionsAnswer, text);
    ASSERT_EQ(o.soapResult, 0);
    // Index 10 is the letter 'k'. The length is given because a cut format may fill its row
    // without a terminating zero.
    EXPECT_EQ(std::string(o.live.MulitRowOsdContent[10], 64), std::string(64, 'k'));
    EXPECT_EQ(o.live.Reserved968[0], 0);
}

} // namespace
