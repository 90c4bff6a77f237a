// The imaging and motion mappers' readers on well-formed answers, through the harness the
// fuzz test drives with damaged ones.

#include <cstring>

#include <gtest/gtest.h>

#include "MapperAnswerReader.h"

namespace {

// The checks are EXPECT because ASSERT can only be used in functions returning void. A failed read
// therefore still returns the record, and the caller's own expectations run on it.
MapperReadout Read(int which)
{
    MapperReadout out;
    EXPECT_EQ(ReadMapperAnswer(which, SampleMapperAnswer(which), out), 0) << which;
    EXPECT_TRUE(out.read) << which;
    return out;
}

TEST(MapperAnswerReaderTest, SettingsFillTheImageAndColourRecords)
{
    const MapperReadout out = Read(0);
    EXPECT_EQ(out.camera.IRCutMode, 2);
    EXPECT_EQ(out.camera.BackLightMode, 1);
    EXPECT_EQ(out.camera.DwdrMode, 0);
    EXPECT_EQ(out.camera.WBMode, 1);
    EXPECT_EQ(out.colour.Brightness, 50);
    EXPECT_EQ(out.colour.saturation, 20);
    EXPECT_EQ(out.colour.contrast, 100);
    EXPECT_EQ(out.colour.Sharpness, 50);
}

TEST(MapperAnswerReaderTest, OptionsGiveTheRanges)
{
    const MapperReadout out = Read(1);
    EXPECT_FLOAT_EQ(out.ranges.brightness.max, 255);
    EXPECT_FLOAT_EQ(out.ranges.contrast.min, 1);
    EXPECT_FLOAT_EQ(out.ranges.contrast.max, 200);
    EXPECT_FLOAT_EQ(out.ranges.sharpness.max, 0);
}

TEST(MapperAnswerReaderTest, RulesAndModuleGiveMaskLayoutAndSensitivity)
{
    const MapperReadout rules = Read(2);
    // Only the first seven mask bytes are compared; the loop takes its end from this array, so
    // adding a byte here extends the check.
    const uint8_t expected[] = {0xff, 0x00, 0x0f, 0x0f, 0x0f, 0x0f, 0x00};
    for (std::size_t i = 0; i < sizeof expected; ++i) {
        EXPECT_EQ(rules.motion.mask[i], expected[i]) << i;
    }
    // The mask comes from the rules answer, the grid and sensitivity from the modules answer, so
    // two separate records are read.
    const MapperReadout module = Read(3);
    EXPECT_EQ(module.motion.columns, 22);
    EXPECT_EQ(module.motion.rows, 18);
    EXPECT_EQ(module.motion.sensitivity, 50);
}

TEST(MapperAnswerReaderTest, CellTextsRoundTrip)
{
    uint8_t mask[t_Motion_alarm_s::kMaskBytes] = {};
    for (std::size_t i = 0; i < sizeof mask; ++i) {
        // Gives runs of seven equal bytes, 0 to 36, the last one cut to four.
        mask[i] = uint8_t(i / 7);
    }
    const std::string text = CVNParamMotion::CodeCells(mask, 300); // more than the mask: 256 coded
    uint8_t back[t_Motion_alarm_s::kMaskBytes];
    ASSERT_TRUE(CVNParamMotion::DecodeCells(text.c_str(), back));
    EXPECT_EQ(std::memcmp(mask, back, sizeof mask), 0);
    // The first text has a character outside the Base64 alphabet, the second a length that is not
    // a multiple of four.
    EXPECT_FALSE(CVNParamMotion::DecodeCells("A*==", back));
    EXPECT_FALSE(CVNParamMotion::DecodeCells("abc", back));
}

} // namespace
