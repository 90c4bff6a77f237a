// Local record files through the wrapper. Conversion: progress answers up to 100 and the
// converted file; requests the converter cannot start leave no session; a conversion whose
// session goes away while it runs reports nothing more. Pictures: each time given brings
// the picture of that moment; a file that does not open leaves no session.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>
#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "PlayLibraryEnvironment.h"
#include "RecordFileFactory.h"
#include "TestMedia.h"
#include "WrapperTestSupport.h"
#include "convert_file_type.h"
#include "vn_sdk_wrapper.h"
#include "TestParts.h"

namespace {

// Builds small record files from generated video and feeds them to the wrapper's conversion and
// thumbnail calls. Results come through static callbacks that find their collector, Progress or
// Pictures, by the user pointer, so the tests poll the collector until the expected state is there
// and only then stop the session. A session's handle is good until its stop; a second stop, a null
// pointer and a handle of another kind are expected to give -5. The folder with the source and the
// output is made and removed around each test.
VN_TEST_ENVIRONMENT(new vntest::PlayLibraryEnvironment);

bool Exists(const std::string& path)
{
    struct stat st {};
    // An empty file does not count, so a target that was created but never filled fails the test.
    return stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

// Every progress value heard, and how many came.
struct Progress {
    // Starts outside the range of a percentage, so a value of 0 can be told from no report at all.
    std::atomic<int> last{-1000};
    std::atomic<int> count{0};
    static void On(const char* json, void* user)
    {
        auto* self = static_cast<Progress*>(user);
        // Stored before the count is raised, so whoever sees the new count also finds a value at
        // least that recent.
        self->last = wraptest::Parse(json)["progress"].asInt();
        ++self->count;
    }
};

class ConvertFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        folder = std::string(VN_TEST_BINARY_DIR) + "/wrapper-convert-" + std::to_string(getpid());
        std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str());
    }
    void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

    // A private record file of `frames` pictures.
    std::string Source(int frames)
    {
        const std::string path = folder + "/source.rf";
        vn::testmedia::StreamSpec spec;
        spec.frames = frames;
        auto file = NewRecordFileForPath(path.c_str());
        EXPECT_NE(file, nullptr);
        EXPECT_EQ(file->Open(path.c_str(), false, nullptr, true, nullptr), 0);
        for (auto& f : vn::testmedia::VideoFrames(spec)) {
            int size = int(f.size());
            EXPECT_GE(file->WriteFrame(f.data(), size), 0);
        }
        // Closed before the path is handed out, so the converter opens a finished file.
        EXPECT_EQ(file->Close(), 0);
        return path;
    }
    std::string Request(const std::string& source, const std::string& target)
    {
        // Neither path is escaped, so both must be free of quotes and backslashes.
        return R"({"source file": ")" + source + R"(", "target file": ")" + target + "\"}";
    }

    std::string folder;
};

TEST_F(ConvertFile, ProgressRunsToOneHundredAndTheFileIsWritten)
{
    Progress progress;
    const std::string target = folder + "/target.mp4";
    void* session = vn_start_convert_file(Request(Source(50), target).c_str(), &Progress::On, &progress);
    ASSERT_NE(session, nullptr);
    // The progress is reported while the conversion runs on, so the file is looked at only after
    // 100 was heard and the session was stopped.
    EXPECT_TRUE(wraptest::Eventually([&] { return progress.last.load() == 100; }, 20000)) << progress.last.load();
    EXPECT_EQ(vn_stop_convert_file(session), 0);
    EXPECT_TRUE(Exists(target));
    EXPECT_EQ(vn_stop_convert_file(session), -5) << "a stopped conversion's handle is gone";
}

TEST_F(ConvertFile, RequestsTheConverterCannotStartLeaveNoSession)
{
    Progress progress;
    const std::string source = Source(10);
    // In order: no JSON, JSON that is not an object, a source that does not exist, and a request
    // without a source.
    for (const std::string& json : {std::string("not json"), std::string("[]"), Request(folder + "/missing.rf", folder + "/t.mp4"),
                                    std::string(R"({"target file": ")") + folder + "/t.mp4\"}"}) {
        EXPECT_EQ(vn_start_convert_file(json.c_str(), &Progress::On, &progress), nullptr) << json;
    }
    EXPECT_EQ(vn_stop_convert_file(nullptr), -5);
    // A handle of another kind is no conversion.
    wraptest::Device device;
    EXPECT_EQ(vn_stop_convert_file(device.handle), -5);
    EXPECT_EQ(progress.count.load(), 0);
}

TEST_F(ConvertFile, ASessionDestroyedWhileConvertingReportsNothingMore)
{
    Progress progress;
    // Far more pictures than in the other tests, so that the conversion is likely to be still
    // running at the delete.
    const std::string source = Source(1500);
    // The class is used directly, without the wrapper's handle, so that its destructor alone has
    // to end the running conversion.
    auto* session = new convert_file_type();
    ASSERT_EQ(session->start(Request(source, folder + "/gone.avi").c_str(), &Progress::On, &progress), 0);
    delete session;
    // On a busy machine the conversion may already have ended before the delete; either way
    // nothing may be reported once the session is gone.
    const int heard = progress.count.load();
    // Both values are read after the delete has returned. Reports made until then are allowed,
    // later ones would change them.
    const int last = progress.last.load();
    // Gives a late report time to arrive; without the pause the comparison would pass before it
    // could.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(progress.count.load(), heard) << "progress after the session was destroyed";
    EXPECT_EQ(progress.last.load(), last);
}

// The pictures a thumbnail session hands over, each as its first bytes.
struct Pictures {
    // Guards heads, which the callback fills while the test counts.
    std::mutex m;
    std::vector<std::vector<uint8_t>> heads;
    static void On(uint8_t* picture, uint32_t size, const char* json, void* user)
    {
        auto* self = static_cast<Pictures*>(user);
        EXPECT_EQ(json, nullptr);
        std::lock_guard<std::mutex> lock(self->m);
        // Copies at most four bytes during the call. A picture of 4 bytes or more leaves a head of
        // 4 and an empty one a head of 0, which is what the test checks at the end.
        self->heads.emplace_back(picture, picture + std::min<uint32_t>(size, 4));
    }
    std::size_t Count()
    {
        std::lock_guard<std::mutex> lock(m);
        return heads.size();
    }
};

TEST_F(ConvertFile, EachTimeGivenBringsAPicture)
{
    const std::string source = Source(50);
    // The first picture's time turned from microseconds into milliseconds, plus 1000: one second
    // into the recording.
    const uint64_t secondMs = vn::testmedia::kDefaultFirstTimeUs / 1000 + 1000;
    Pictures pictures;
    const std::string json = R"({"file name": ")" + source + R"("})";
    void* session = vn_start_local_playback_thumbnails(json.c_str(), &Pictures::On, &pictures);
    ASSERT_NE(session, nullptr);
    for (std::size_t n = 1; n <= 2; ++n) {
        // The first round asks for secondMs and the second for secondMs - 500, so the session also
        // has to go backwards in the file.
        EXPECT_EQ(vn_input_local_playback_time(session, secondMs - 500 * (n - 1)), 0);
        // Waits for each picture before the next time is given, so two times cannot be answered by
        // one picture unnoticed.
        EXPECT_TRUE(wraptest::Eventually([&] { return pictures.Count() >= n; }, 10000)) << n;
    }
    EXPECT_EQ(vn_stop_local_playback_thumbnails(session), 0);
    EXPECT_EQ(vn_stop_local_playback_thumbnails(session), -5);
    EXPECT_EQ(vn_input_local_playback_time(session, secondMs), -5);
    std::lock_guard<std::mutex> lock(pictures.m);
    for (const auto& head : pictures.heads) EXPECT_EQ(head.size(), 4u) << "a whole picture, not an empty one";
}

TEST_F(ConvertFile, AFileThatDoesNotOpenLeavesNoPictureSession)
{
    Pictures pictures;
    // No JSON, a file that does not exist, and an empty name.
    for (const std::string& json : {std::string("not json"), R"({"file name": ")" + folder + R"(/missing.rf"})",
                                    std::string(R"({"file name": ""})")}) {
        EXPECT_EQ(vn_start_local_playback_thumbnails(json.c_str(), &Pictures::On, &pictures), nullptr) << json;
    }
    EXPECT_EQ(vn_stop_local_playback_thumbnails(nullptr), -5);
    wraptest::Device device;
    EXPECT_EQ(vn_stop_local_playback_thumbnails(device.handle), -5);
    EXPECT_EQ(pictures.Count(), 0u);
}

}  // namespace
