// The answer readers behind the fuzz test, on the untouched sample answers and on a few
// hand-made breakages.

#include <gtest/gtest.h>

#include "ClVNDevice.h"
#include "SoapAnswerReader.h"
#include "stdsoap2.h"

namespace {

// Reads the three login answers in ascending order into a single idle device, so the later reads
// must add to the records of the earlier ones. The order matters where two answers carry the same
// field, such as the width checked below. Each read is asserted, because the record checks mean
// nothing after a failed one.
TEST(AnswerReaderTest, SampleAnswersFillTheSessionsRecords)
{
    auto device = ClVNDevice::CreateIdle();
    ASSERT_EQ(ReadLoginAnswer(0, SampleLoginAnswer(0), *device), SOAP_OK);
    ASSERT_EQ(ReadLoginAnswer(1, SampleLoginAnswer(1), *device), SOAP_OK);
    ASSERT_EQ(ReadLoginAnswer(2, SampleLoginAnswer(2), *device), SOAP_OK);
    const Profile_info_s p = device->Profile(0);
    EXPECT_STREQ(p.profileToken, "P1");
    EXPECT_STREQ(p.videoSourceToken, "S");
    EXPECT_STREQ(p.ptzNodeToken, "N");
    EXPECT_STREQ(p.media2ProfileToken, "P1");
    EXPECT_STREQ(p.videoEncodingName, "H265");
    EXPECT_EQ(p.width, 1); // the Media2 answer came last
    EXPECT_FLOAT_EQ(p.frameRateLimit, 12.5f);
    EXPECT_EQ(p.bitrateLimit, 3);
    const ClVNDevice::Capabilities caps = device->Caps();
    EXPECT_STREQ(caps.media.XAddr, "http://h/onvif/Media");
    EXPECT_EQ(caps.media.RTP_TCP, 1);
    EXPECT_EQ(caps.device.IPFilter, 1);
    EXPECT_EQ(caps.device.DiscoveryResolve, 1);
}

// Half of a good answer must be refused, and the profile checked at the end shows that a refused
// answer left no partial data behind.
TEST(AnswerReaderTest, BrokenAnswersFailWithoutTouchingTheRecords)
{
    auto device = ClVNDevice::CreateIdle();
    std::string truncated = SampleLoginAnswer(0);
    truncated.resize(truncated.size() / 2);
    EXPECT_NE(ReadLoginAnswer(0, truncated, *device), SOAP_OK);
    EXPECT_NE(ReadLoginAnswer(1, "", *device), SOAP_OK);
    EXPECT_STREQ(device->Profile(0).profileToken, "");
}

TEST(AnswerReaderTest, FuzzEntryAcceptsEdgeInputs)
{
    const uint8_t inputs[][4] = {{0, 0, 0, 0}, {1, 255, 255, '<'}, {2, 7, 15, '&'}};
    for (const auto& input : inputs) {
        // The loop includes the full length, so each row is tried at sizes 0 to 4, fifteen calls
        // in total. The reference keeps sizeof at the array's 4 bytes.
        for (std::size_t size = 0; size <= sizeof(input); ++size) {
            EXPECT_EQ(LLVMFuzzerTestOneInput(input, size), 0);
        }
    }
}

} // namespace
