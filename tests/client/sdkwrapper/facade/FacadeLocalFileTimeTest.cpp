// The facade's local file times: a recording the player wrote, read by the maker's own
// factory types, and the answers for the other makers, unknown types and bad arguments.

#include <gtest/gtest.h>

#include <json/json.h>

#include <string>

#include "PlayLibraryEnvironment.h"
#include "ScratchDir.h"
#include "TestMedia.h"
#include "VNPlay.h"
#include "devBase.h"
#include "TestParts.h"

namespace media = vn::testmedia;

namespace {

VN_TEST_ENVIRONMENT(new vntest::PlayLibraryEnvironment);

TEST(LocalFileTime, TheMakersTypesReadTheFilesTimesAndOthersRefuse)
{
    // The recording is written with the library's own recorder, so the times it should report
    // follow from the generated frames and no sample file is needed.
    vntest::ScratchDir dir("vn-local-file-time");
    media::StreamSpec spec;
    spec.frames = 50;
    const std::string path = dir.file("5_Gate_20231214101500.mp4");
    void* file = VNPlayCreateRecordFile(path.c_str());
    ASSERT_NE(file, nullptr);
    for (const auto& f : media::VideoFrames(spec)) ASSERT_EQ(VNPlayInputRecordFile(file, f.data(), int(f.size())), 0);
    ASSERT_EQ(VNPlayDestroyRecordFile(file), 0);

    // The media time is in microseconds and the answer in milliseconds, hence the division by
    // 1000.
    const uint64_t firstMs = media::kDefaultFirstTimeUs / 1000;
    for (unsigned type : {0u, 3u}) {
        char out[256] = {};
        ASSERT_EQ(devBase::getLocalPlayTime(type, path.c_str(), out, sizeof out), 0) << type;
        Json::Value answer;
        ASSERT_TRUE(Json::Reader().parse(out, answer)) << out;
        EXPECT_EQ(answer["begin time millisecond"].asUInt64(), firstMs) << out;
        // Only a lower bound is set for the end: the 50 frames must span at least one second.
        EXPECT_GE(answer["end time millisecond"].asUInt64(), firstMs + 1000) << out;
        // Only the length is compared, 19 characters; the instant itself is checked through the
        // milliseconds above.
        EXPECT_EQ(answer["begin time"].asString().size(), std::string("yyyy-MM-dd hh:mm:ss").size()) << out;
    }
    char out[256];
    // A refused type answers exactly -1, while the missing file and the short buffer below need
    // only a result other than 0.
    for (unsigned type : {1u, 2u, 4u, 99u}) EXPECT_EQ(devBase::getLocalPlayTime(type, path.c_str(), out, sizeof out), -1) << type;
    EXPECT_NE(devBase::getLocalPlayTime(0, dir.file("missing.mp4").c_str(), out, sizeof out), 0);
    char small[8];
    EXPECT_NE(devBase::getLocalPlayTime(0, path.c_str(), small, sizeof small), 0) << "the answer does not fit";
    // Each call spoils one argument and keeps the others valid, so a -1 can be traced to that
    // argument.
    EXPECT_EQ(devBase::getLocalPlayTime(0, nullptr, out, sizeof out), -1);
    EXPECT_EQ(devBase::getLocalPlayTime(0, path.c_str(), nullptr, sizeof out), -1);
    EXPECT_EQ(devBase::getLocalPlayTime(0, path.c_str(), out, 0), -1);
}

}  // namespace
