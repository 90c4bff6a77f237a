// The main and sub stream encoding records through the session: options and current values
// read, writes that change what the record holds and send the rest back as the camera gave
// it, and records that name no offered resolution.

#include <string>
#include <vector>

#include "LoggedInCameraSupport.h"

using namespace onviftest;

namespace {

using Stream = VNNetNew_StreamEncodeSet_t;
constexpr uint32_t kMain = 570;
constexpr uint32_t kSub = 571;

// Builds a profile that offers ten sizes, 320x180 up to 3200x1800, and currently uses the one at
// sizeIndex. A query should give that same number back as ResolutionsetIndex: sizeIndex 3 sets
// 1280x720. The index is not range checked, so it must be 0 to 9.
onvifsim::SimProfile Profile(int n, int sizeIndex, int bitrate)
{
    onvifsim::SimProfile p;
    p.token = "Profile_" + std::to_string(n);
    p.name = p.token;
    p.encoderToken = "VideoEncoder_" + std::to_string(n);
    p.encoderName = p.encoderToken;
    // Ten sizes are two more than the record has entries for, so the tests also see how the mapper
    // cuts the list.
    for (int k = 0; k < 10; ++k) {
        p.h264Resolutions.emplace_back(320 * (k + 1), 180 * (k + 1));
    }
    p.width = p.h264Resolutions[std::size_t(sizeIndex)].first;
    p.height = p.h264Resolutions[std::size_t(sizeIndex)].second;
    p.bitrate = bitrate;
    return p;
}

// The two profiles differ in current size and bit rate (1280x720 at 2048, 640x360 at 512), so a
// query answered from the wrong profile fails on its values.
onvifsim::SimConfig TwoStreams()
{
    onvifsim::SimConfig config;
    config.profiles = {Profile(1, 3, 2048), Profile(2, 1, 512)};
    return config;
}

class StreamEncoderMapperTest : public LoggedInCameraTest {};

TEST_F(StreamEncoderMapperTest, QueryReadsTheOffersAndTheStreamsCurrentValues)
{
    Online(TwoStreams());
    struct Case {
        uint32_t type;
        uint32_t structSize;
        int index;
        int bitrate;
    };
    for (const Case& c : {Case{kMain, 132, 3, 2048}, Case{kSub, 0, 1, 512}}) {
        // Drops the login traffic and the previous case's calls, so Served() below lists only what
        // this query sent.
        m_sim->ClearCalls();
        const std::vector<Stream> got = Query<Stream>(c.type);
        ASSERT_EQ(got.size(), 1u) << c.type;
        const Stream& r = got[0];
        EXPECT_EQ(r.StructSize, c.structSize);
        EXPECT_EQ(r.Num, 8); // ten offered, the record holds eight
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(r.Resolution[i].BitrateRange, 0x007FFE00u) << i; // 256-4096: bits 9 to 22
            EXPECT_EQ(r.Resolution[i].ResolutionWidth, 320 * (i + 1));
        }
        // The low four bits hold the current profile and the high four the offered ones, one bit
        // per profile value: 0xB is 1011, so values 0, 1 and 3 are offered and 1 is in use.
        EXPECT_EQ(r.ProfileLevel, 0xB1);
        EXPECT_EQ(r.ResolutionsetIndex, c.index);
        EXPECT_EQ(r.CustomBitrate, c.bitrate);
        EXPECT_EQ(r.Fps, 25);
        EXPECT_EQ(r.IFrameInterval, 50);
        // The comparison covers the order too: the options are asked for before the profiles.
        EXPECT_EQ(Served(),
                  (std::vector<std::string>{"Media.GetVideoEncoderConfigurationOptions", "Media.GetProfiles"}));
    }
}

TEST_F(StreamEncoderMapperTest, MainStreamWritePersistsAndSendsBackWhatTheRecordDoesNotHold)
{
    Online(TwoStreams());
    onvifsim::SimEncoderConfig camera;
    ASSERT_TRUE(m_sim->Encoders().Find("VideoEncoder_1", camera));
    // Multicast and session timeout are planted in the camera itself, not in the record. They can
    // come back in the write only if the mapper reads the camera's configuration first and changes
    // just the fields the record covers.
    camera.multicast = {"239.0.1.2", 5004, 3, true};
    camera.sessionTimeout = "PT75S";
    m_sim->Encoders().Put(camera);

    std::vector<Stream> got = Query<Stream>(kMain);
    ASSERT_EQ(got.size(), 1u);
    Stream record = got[0];
    // Entry 5 is the sixth size, 320 * 6 by 180 * 6, which gives the 1920x1080 checked in the
    // write below.
    record.ResolutionsetIndex = 5;
    record.Fps = 15;
    record.CustomBitrate = 1024;
    record.IFrameInterval = 30;
    record.VideoQuality = 5;
    // Replaces only the current profile and keeps the offered ones in the high bits: 0xB1 becomes
    // 0xB3.
    record.ProfileLevel = uint8_t((record.ProfileLevel & 0xF0) | 3);
    m_sim->ClearCalls();
    ASSERT_EQ(Set(kMain, &record), 1);
    // The read has to come before the write, because it supplies the name, multicast and timeout
    // values that are sent back.
    EXPECT_EQ(Served(), (std::vector<std::string>{"Media.GetVideoEncoderConfiguration",
                                                    "Media.SetVideoEncoderConfiguration"}));

    const std::vector<onvifsim::SimEncoderWrite> writes = m_sim->Encoders().Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_TRUE(writes[0].forcePersistence);
    const onvifsim::SimEncoderConfig& kept = writes[0].config;
    EXPECT_EQ(kept.width, 1920);
    EXPECT_EQ(kept.height, 1080);
    EXPECT_EQ(kept.frameRate, 15);
    EXPECT_EQ(kept.bitrate, 1024);
    EXPECT_EQ(kept.govLength, 30);
    EXPECT_EQ(kept.h264Profile, 3);
    EXPECT_FLOAT_EQ(kept.quality, 5);
    EXPECT_EQ(kept.encoding, 2);
    EXPECT_EQ(kept.name, "VideoEncoder_1");
    EXPECT_EQ(kept.multicast.address, "239.0.1.2");
    EXPECT_EQ(kept.multicast.port, 5004);
    EXPECT_EQ(kept.multicast.ttl, 3);
    EXPECT_TRUE(kept.multicast.autoStart);
    EXPECT_EQ(kept.sessionTimeout, "PT75S");

    // A fresh query shows that the camera itself now reports the new values. ProfileLevel keeps
    // its high half, as the set of offered profiles has not changed.
    got = Query<Stream>(kMain);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].ResolutionsetIndex, 5);
    EXPECT_EQ(got[0].Fps, 15);
    EXPECT_EQ(got[0].ProfileLevel, 0xB3);

    // A frame rate the camera does not offer: the camera refuses and the write fails.
    record.Fps = 60;
    EXPECT_EQ(Set(kMain, &record), 0);
    // The count is still the one from the successful write, so the refused configuration was not
    // recorded as a write.
    EXPECT_EQ(m_sim->Encoders().Writes().size(), 1u);
}

TEST_F(StreamEncoderMapperTest, SubStreamWriteLeavesTheEncodingAsTheCameraGaveIt)
{
    Online(TwoStreams());
    std::vector<Stream> got = Query<Stream>(kSub);
    ASSERT_EQ(got.size(), 1u);
    Stream record = got[0];
    record.ResolutionsetIndex = 0;
    record.Fps = 10;
    record.IFrameInterval = 5;
    record.ProfileLevel = uint8_t((record.ProfileLevel & 0xF0) | 3);
    ASSERT_EQ(Set(kSub, &record), 1);
    const std::vector<onvifsim::SimEncoderWrite> writes = m_sim->Encoders().Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_TRUE(writes[0].forcePersistence);
    EXPECT_EQ(writes[0].config.token, "VideoEncoder_2");
    EXPECT_EQ(writes[0].config.width, 320);
    EXPECT_EQ(writes[0].config.frameRate, 10);
    EXPECT_EQ(writes[0].config.govLength, 50);
    EXPECT_EQ(writes[0].config.h264Profile, 1);
}

TEST_F(StreamEncoderMapperTest, SubStreamOfACameraWithOneProfileFails)
{
    onvifsim::SimConfig config;
    config.profiles = {Profile(1, 3, 2048)};
    Online(config);
    // Starts at a value the query does not return here, so the 0 checked below must have been
    // written by the call.
    int rc = -1;
    EXPECT_TRUE(Query<Stream>(kSub, sizeof(Stream), &rc).empty());
    EXPECT_EQ(rc, 0);
    // The main stream still answers in the same session, so the failed sub stream query has not
    // spoiled the login.
    EXPECT_EQ(Query<Stream>(kMain).size(), 1u);
}

// Each bad record must be turned down before a request goes out. The list of calls is cleared
// after the one good query and has to be empty at the end, after the writes and the last failing
// query.
TEST_F(StreamEncoderMapperTest, RecordsNamingNoOfferedResolutionFailWithoutTraffic)
{
    Online(TwoStreams());
    const std::vector<Stream> got = Query<Stream>(kMain);
    ASSERT_EQ(got.size(), 1u);
    m_sim->ClearCalls();
    struct Case {
        const char* what;
        void (*change)(Stream&);
    };
    const Case cases[] = {
        {"index 8, past the eight entries (onto bytes that would read as a size)",
         [](Stream& r) {
             // Valid indexes are 0 to 7. With the following bytes set to nonzero values, a test
             // for an empty size would let index 8 through, so only a bound on the index itself
             // can reject it.
             r.ResolutionsetIndex = 8;
             r.UsedEncType = 1;
             r.SoleResolutionMode = 1;
         }},
        {"index 255", [](Stream& r) { r.ResolutionsetIndex = 255; }},
        {"an entry without a size", [](Stream& r) { r.Resolution[r.ResolutionsetIndex] = {}; }},
        {"a record shorter than the mapper reads", [](Stream& r) { r.StructSize = 64; }},
    };
    for (const Case& c : cases) {
        // Each case starts from a new copy of the good record, so a failure comes from that case's
        // change and not from an earlier one.
        Stream record = got[0];
        c.change(record);
        EXPECT_EQ(Set(kMain, &record), 0) << c.what;
    }
    Stream record = got[0];
    // The record is unchanged and valid here. Only the stated size of 0 can make the write fail.
    EXPECT_EQ(Set(kMain, &record, 0), 0);
    EXPECT_EQ(Set<Stream>(kSub, nullptr), 0);
    int rc = -1;
    // The query is given 100 in place of sizeof(Stream) and must deliver nothing and report 0.
    EXPECT_TRUE(Query<Stream>(kMain, 100, &rc).empty());
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(Served().empty());
}

} // namespace
