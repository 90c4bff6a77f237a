// Downloads through the wrapper against the simulated device: a file that a search
// reported is named by its index and copied whole, a span of its channel is copied as long
// as the span, a stopped download leaves only its partial file, and requests that name no
// reported file or no target start nothing.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "PlayLibraryEnvironment.h"
#include "WrapperTestSupport.h"
#include "vn_sdk_wrapper.h"
#include "TestParts.h"

namespace {

// Runs downloads from a simulated device that holds one minute of recording on channel 0. SetUp
// logs in, adds the recording and starts a search, whose callback stores the index of the reported
// file; the download requests name the file by that index, so the search has to stay open while
// they are made. Status messages go to a Listener, and the tests wait for them before they stop
// the download and look at the files. The length of a finished copy is measured with ffprobe,
// which has to be installed.
VN_TEST_ENVIRONMENT(new vntest::PlayLibraryEnvironment);

using wraptest::Device;
using wraptest::Eventually;
using wraptest::Listener;

constexpr uint16_t kDownloadRequest = 131;
// 2024-05-06 00:00:00 UTC.
constexpr uint64_t kBeginUs = 1714953600ull * 1000000ull;

bool FileExists(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// The duration ffprobe reads from a file, in seconds; negative when it reads none.
double Duration(const std::string& path)
{
    // The path stands in single quotes for the shell, so it must not hold one itself.
    const std::string command = "ffprobe -v error -show_entries format=duration -of csv=p=0 '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    double seconds = -1;
    // When ffprobe prints no number, as for a missing or broken file, the result stays -1 and
    // fails the comparisons with the expected length.
    if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
    pclose(pipe);
    return seconds;
}

void OnIndex(const char* json, void* user)
{
    if (json == nullptr) return;
    const Json::Value v = wraptest::Parse(json);
    // Messages without a whole number as index are passed over. If several files are reported, the
    // last index stays.
    if (v["index"].isInt()) static_cast<std::atomic<int>*>(user)->store(v["index"].asInt());
}

class DownloadSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::string(VN_TEST_BINARY_DIR) + "/wrapper-download-" + std::to_string(getpid());
        std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str());
        sim = wraptest::LoggedInDevice(devsim::SimDeviceKind::Nvr, 4, device, login);
        ASSERT_TRUE(sim);
        devsim::SimRecordingSpec spec;
        // With kBeginUs this covers 00:00:00 to 00:01:00 of the day that the search below asks
        // for.
        spec.seconds = 60;
        spec.beginUs = kBeginUs;
        sim->RecordingStore().AddTestMedia(0, spec);
        search = vn_search_record_by_day(
            device.handle,
            R"({"channel": 0, "begin time": "2024-05-06 00:00:00", "end time": "2024-05-06 23:59:59", "detail info": true})",
            &OnIndex, &index);
        ASSERT_NE(search, nullptr);
        // Zero is the starting value of index, so any other value means that the file has been
        // reported.
        ASSERT_TRUE(Eventually([&] { return index.load() != 0; }));
    }
    void TearDown() override
    {
        // A test that stops the search itself has to set the member to null, or its old handle
        // would be stopped a second time here.
        vn_stop_search_record(search);
        std::system(("rm -rf '" + folder + "'").c_str());
    }

    // The text in more is placed inside the object after the file name, so it has to begin with a
    // comma, as in , "type": 1.
    std::string Request(const std::string& name, const std::string& more = "")
    {
        return R"({"index": )" + std::to_string(index.load()) + R"(, "file name": ")" + folder + "/" + name + "\"" +
               more + "}";
    }

    std::string folder;
    // Both listeners are declared before the device and so are destroyed after it, which keeps
    // them alive for whatever the device still reports while it goes.
    Listener login;
    Listener heard;
    Device device;
    std::unique_ptr<devsim::CDevSim> sim;
    std::atomic<int> index{0};
    void* search = nullptr;
};

TEST_F(DownloadSession, AReportedFileIsCopiedWholeAndASpanAsLongAsTheSpan)
{
    void* byFile = vn_start_download_by_file(device.handle, Request("whole.mp4").c_str(), &Listener::OnStatus, &heard);
    ASSERT_NE(byFile, nullptr);
    ASSERT_TRUE(heard.WaitStatus("download close", 30000));
    // A wait of 0 only looks at what has been heard already: the percent and ok messages must have
    // come by the time of the close.
    EXPECT_TRUE(heard.WaitStatus("download percent", 0));
    EXPECT_TRUE(heard.WaitStatus("download ok", 0));
    EXPECT_EQ(vn_stop_download(byFile), 0);
    EXPECT_NEAR(Duration(folder + "/whole.mp4"), 60.0, 1.0);

    Listener span;
    void* byTime = vn_start_download_by_time(
        device.handle,
        Request("span.mp4", R"(, "begin time": "2024-05-06 00:00:10", "end time": "2024-05-06 00:00:40", "type": 1)").c_str(),
        &Listener::OnStatus, &span);
    ASSERT_NE(byTime, nullptr);
    ASSERT_TRUE(span.WaitStatus("download close", 30000));
    EXPECT_TRUE(span.WaitStatus("download percent", 0));
    EXPECT_EQ(vn_stop_download(byTime), 0);
    const double seconds = Duration(folder + "/span.mp4");
    // From 00:00:10 to 00:00:40 are 30 seconds. The copy may run up to a second over but must not
    // fall short.
    EXPECT_GE(seconds, 30.0);
    EXPECT_LE(seconds, 31.0);
    // The partial file must be gone once the copy is complete.
    EXPECT_FALSE(FileExists(folder + "/span.mp4.part"));
}

TEST_F(DownloadSession, AStoppedDownloadLeavesOnlyItsPart)
{
    // The device falls silent after 200 frames, so the download cannot finish before it is stopped
    // and the outcome does not depend on speed.
    sim->Downloads().StallAfterFrames(200);
    void* download = vn_start_download_by_file(device.handle, Request("half.mp4").c_str(), &Listener::OnStatus, &heard);
    ASSERT_NE(download, nullptr);
    ASSERT_TRUE(Eventually([&] { return sim->Downloads().FramesSent() >= 200; }, 10000));
    EXPECT_TRUE(heard.WaitStatus("download percent"));
    EXPECT_EQ(vn_stop_download(download), 0);
    EXPECT_TRUE(FileExists(folder + "/half.mp4.part"));
    EXPECT_FALSE(FileExists(folder + "/half.mp4"));
}

TEST_F(DownloadSession, RequestsNamingNoFileOrNoTargetStartNothing)
{
    // In order: index 0, an index given as text, an empty target, no target, a target that is a
    // number, and no JSON.
    const std::string bad[] = {
        R"({"index": 0, "file name": ")" + folder + R"(/x.mp4"})",
        R"({"index": "11", "file name": ")" + folder + R"(/x.mp4"})",
        R"({"index": )" + std::to_string(index.load()) + R"(, "file name": ""})",
        R"({"index": )" + std::to_string(index.load()) + "}",
        R"({"index": )" + std::to_string(index.load()) + R"(, "file name": 5})",
        "not json",
    };
    // What starts all the same is stopped, so that no transfer outlives the test.
    const auto refused = [&](void* handle) {
        if (handle == nullptr) return true;
        vn_stop_download(handle);
        return false;
    };
    for (const auto& json : bad) {
        EXPECT_TRUE(refused(vn_start_download_by_file(device.handle, json.c_str(), &Listener::OnStatus, &heard))) << json;
        EXPECT_TRUE(refused(vn_start_download_by_time(device.handle, json.c_str(), &Listener::OnStatus, &heard))) << json;
    }
    // A span needs both its times, and a span with no recording in it has nothing to copy.
    for (const char* more : {R"(, "begin time": "2024-05-06 00:00:10")", R"(, "end time": "2024-05-06 00:00:40")",
                             R"(, "begin time": "2024-05-06 00:00:10", "end time": "2024-13-06 00:00:40")",
                             R"(, "begin time": "2024-05-07 00:00:10", "end time": "2024-05-07 00:00:40")"}) {
        EXPECT_TRUE(refused(vn_start_download_by_time(device.handle, Request("t.mp4", more).c_str(), &Listener::OnStatus, &heard)))
            << more;
    }
    // A name of 300 bytes is cut to its first 255.
    const std::string longName = std::string(300 - folder.size() - 1, 'n');
    void* cut = vn_start_download_by_file(device.handle, Request(longName).c_str(), &Listener::OnStatus, &heard);
    // Either result is accepted; a download that did start is stopped at once.
    if (cut != nullptr) vn_stop_download(cut);
    vn_stop_search_record(search);
    // Keeps TearDown from stopping the same handle again.
    search = nullptr;
    EXPECT_TRUE(refused(vn_start_download_by_file(device.handle, Request("after.mp4").c_str(), &Listener::OnStatus, &heard)))
        << "the search that reported the file is gone";
    // A request that was sent in spite of the refusal gets time to reach the device before the
    // count is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LE(sim->Requests(kDownloadRequest).size(), 1u) << "only the cut name may reach the device";
}

}  // namespace
