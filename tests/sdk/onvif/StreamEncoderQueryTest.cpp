// The encoder-settings query the preview runs first: offered resolutions with their
// frame-rate and bit-rate ranges, the current values, and which profile each stream reads.

#include <vector>

#include "soapH.h"

#include "OnvifTestSupport.h"
#include "VNParamMainStream.h"
#include "VNParamSubStream.h"

using namespace onviftest;

namespace {

// Collects what a query delivers. The callback copies the record by value, so the copies can be
// checked after QueryParam has returned, whatever becomes of the record it pointed to.
struct Delivered {
    std::vector<VNNetNew_StreamEncodeSet_t> records;
    // Static, so it can be used as a plain callback pointer. The collector arrives through user,
    // which must therefore point to a Delivered.
    static void Element(void* record, void* user)
    {
        static_cast<Delivered*>(user)->records.push_back(*static_cast<VNNetNew_StreamEncodeSet_t*>(record));
    }
};

} // namespace

// A range becomes a mask with each bit set from the table index of its minimum to that of its
// maximum, both included. Indexes do not rise with the bit rate: 3072 sits at 28 and 4096 at 22,
// so that range runs backwards and gives no bits.
TEST(StreamEncoderQueryTest, BitrateRangesSetTheBitsBetweenTheirTableIndexes)
{
    struct Case {
        int min;
        int max;
        uint32_t bits;
    };
    // Worked masks: bits 0 to 22 are 0x007FFFFF, and leaving out bits 0 to 8 (0x1FF) gives
    // 0x007FFE00. A minimum missing from the table counts as index 0, and equal ends at index 0
    // leave the single bit 1.
    const Case cases[] = {
        {256, 4096, 0x007FFE00u}, // indexes 9 to 22
        {3000, 4096, 0x007FFFFFu}, // 3000 is not in the table: from index 0
        {3072, 4096, 0u},          // index 28 above index 22
        {32, 32, 1u},
    };
    for (const Case& c : cases) {
        tt__IntRange bitrates;
        bitrates.Min = c.min;
        bitrates.Max = c.max;
        tt__IntRange rates;
        rates.Min = 1;
        rates.Max = 30;
        std::vector<tt__VideoResolution> sizes(10);
        // Each size is different, so an entry filled from the wrong position shows up in its
        // width.
        for (int i = 0; i < 10; ++i) {
            sizes[std::size_t(i)].Width = 100 + i;
            sizes[std::size_t(i)].Height = 50 + i;
        }
        // One zeroed entry more than the mapper may fill. The call announces ten sizes, and a
        // width in this last entry would show that it wrote past the limit.
        VNNetNew_ResolutionRateRange_t entries[CVNParamMainStream::kMaxEntries + 1] = {};
        CVNParamMainStream::fill_Resolution(sizes.data(), &rates, &bitrates, 10, entries);
        for (int i = 0; i < CVNParamMainStream::kMaxEntries; ++i) {
            EXPECT_EQ(entries[i].BitrateRange, c.bits) << c.min << "-" << c.max;
            EXPECT_EQ(entries[i].ResolutionWidth, 100 + i);
            EXPECT_EQ(entries[i].FrameRateMax, 30);
        }
        EXPECT_EQ(entries[CVNParamMainStream::kMaxEntries].ResolutionWidth, 0); // only 8 filled
    }
}

class StreamEncoderSimTest : public OnvifSimTest {
protected:
    // Carries over only the two tokens and leaves the rest zeroed. snprintf cuts a long token to
    // the array size and still terminates it.
    Profile_info_s ProfileOf(const onvifsim::SimProfile& p)
    {
        Profile_info_s info{};
        std::snprintf(info.profileToken, sizeof info.profileToken, "%s", p.token.c_str());
        std::snprintf(info.videoEncoderConfigToken, sizeof info.videoEncoderConfigToken, "%s", p.encoderToken.c_str());
        return info;
    }
};

// Profile i runs at 10 + i frames per second and uses 640 * (i + 1) by 360 * (i + 1), which is
// entry i of its own list. The expected index, size and rate therefore all follow from the profile
// number, and reading another profile breaks several checks.
TEST_F(StreamEncoderSimTest, QueryDeliversOptionsAndCurrentValuesOfTheStreamsProfile)
{
    onvifsim::SimConfig config;
    for (int i = 0; i < 3; ++i) {
        onvifsim::SimProfile p;
        p.token = "Profile_" + std::to_string(i + 1);
        p.encoderToken = "VideoEncoder_" + std::to_string(i + 1);
        p.width = 640 * (i + 1);
        p.height = 360 * (i + 1);
        p.frameRate = 10 + i;
        for (int k = 0; k < 10; ++k) {
            p.h264Resolutions.emplace_back(640 * (k + 1), 360 * (k + 1));
        }
        config.profiles.push_back(p);
    }
    ASSERT_TRUE(StartSim(config));
    // The port is read from the running simulator, so the address can be built only after
    // StartSim.
    const std::string url = "http://127.0.0.1:" + std::to_string(m_sim->Port()) + "/onvif/Media";

    struct Case {
        int profile;          // the profile the mapper reads
        uint32_t structSize;  // main stream: 132; others 0
    };
    for (const Case& c : {Case{0, 132u}, Case{1, 0u}, Case{2, 0u}}) {
        // The sub stream mapper is used through its main stream base, so the same calls and checks
        // serve both. Its constructor argument picks the profile.
        std::unique_ptr<CVNParamMainStream> mapper(c.profile == 0 ? new CVNParamMainStream
                                                                   : new CVNParamSubStream(c.profile));
        mapper->init(url, "127.0.0.1", m_sim->Port(), kUser, kPassword, ProfileOf(config.profiles[std::size_t(c.profile)]));
        Delivered delivered;
        VNNetQueryParamParam request{};
        request.elementCallback = &Delivered::Element;
        request.userData = &delivered;
        ASSERT_TRUE(mapper->QueryParam(&request)) << c.profile;
        ASSERT_EQ(delivered.records.size(), 1u);
        const VNNetNew_StreamEncodeSet_t& r = delivered.records[0];
        EXPECT_EQ(r.StructSize, c.structSize);
        EXPECT_EQ(r.Num, CVNParamMainStream::kMaxEntries); // ten offered, the record holds eight
        EXPECT_EQ(r.ProfileLevel, 0xB1); // Baseline, Main and High offered; Main current
        EXPECT_EQ(r.ResolutionsetIndex, c.profile);
        EXPECT_EQ(r.Fps, 10 + c.profile);
        EXPECT_EQ(r.IFrameInterval, 50);
        EXPECT_EQ(r.BitRateMode, 1);
        EXPECT_EQ(r.UsedEncType, 1);
        int width = 0, height = 0, fps = 0;
        // GetParams reports the current values of the mapper's stream, so it is called after the
        // query has succeeded. The variables start at 0, which none of the expected values equals.
        mapper->GetParams(width, height, fps);
        EXPECT_EQ(width, 640 * (c.profile + 1));
        EXPECT_EQ(height, 360 * (c.profile + 1));
        EXPECT_EQ(fps, 10 + c.profile);
    }

    // A camera with one profile has no sub stream.
    onvifsim::SimConfig single;
    single.profiles = {config.profiles[0]};
    ASSERT_TRUE(StartSim(single));
    // The simulator was started again, so the address is rebuilt from its present port.
    const std::string singleUrl = "http://127.0.0.1:" + std::to_string(m_sim->Port()) + "/onvif/Media";
    CVNParamSubStream sub;
    // The mapper is handed the tokens of the camera's only profile, and the query must still fail
    // instead of falling back to that profile.
    sub.init(singleUrl, "127.0.0.1", m_sim->Port(), kUser, kPassword, ProfileOf(single.profiles[0]));
    EXPECT_FALSE(sub.QueryParam(nullptr));
}
