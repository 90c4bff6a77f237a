// Thumbnails of a day's recordings through the wrapper against the simulated device: the
// day's files are answered with their indexes (in reverse order when asked), each picture
// names its file's index and stored path, the end of the pictures is a null text, and a
// request without a status callback or a complete span starts nothing. A stored recording's
// picture is its first key frame, as a JPEG or a PNG.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "MediaTools.h"
#include "SimRecordingStore.h"
#include "WrapperTestSupport.h"
#include "vn_sdk_wrapper.h"

namespace {

using wraptest::Device;
using wraptest::Listener;

constexpr uint16_t kThumbnailRequest = 811;

devsim::SimDateTime At(int h, int mi)
{
    devsim::SimDateTime t;
    t.year = 2024;
    t.month = 5;
    t.day = 6;
    t.hour = uint8_t(h);
    t.minute = uint8_t(mi);
    return t;
}

// The answers in order; a null text as an object with "end" true.
struct Heard {
    std::mutex m;
    std::condition_variable changed;
    std::vector<Json::Value> answers;
    static void On(const char* json, void* user)
    {
        auto* self = static_cast<Heard*>(user);
        Json::Value v(Json::objectValue);
        if (json == nullptr) {
            v["end"] = true;
        } else {
            v = wraptest::Parse(json);
        }
        std::lock_guard<std::mutex> lock(self->m);
        self->answers.push_back(v);
        self->changed.notify_all();
    }
    // Waits for the end of the pictures; the limit only keeps a lost end from hanging the
    // program, however slowly a loaded machine serves them.
    std::vector<Json::Value> WaitEnd()
    {
        std::unique_lock<std::mutex> lock(m);
        changed.wait_for(lock, std::chrono::seconds(120),
                         [&] { return !answers.empty() && answers.back().isMember("end"); });
        return answers;
    }
};

class PlaybackThumbnails : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::string(VN_TEST_BINARY_DIR) + "/wrapper-thumbnails-" + std::to_string(getpid());
        std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str());
        sim = wraptest::LoggedInDevice(devsim::SimDeviceKind::Nvr, 4, device, login);
        ASSERT_TRUE(sim);
        // The device finds a file's picture by the file's size.
        for (uint32_t i = 0; i < 3; ++i) {
            sim->Records().Add({1, At(8 + int(i), 0), At(8 + int(i), 30), 1, 1000 + i});
            sim->Thumbnails().SetPicture(1000 + i, devsim::SimThumbnail{1, {0xFF, 0xD8, 0xFF, uint8_t(i), 0xFF, 0xD9}});
        }
    }
    void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

    std::string Request(bool reverse, int channel = 1)
    {
        return R"({"channel": )" + std::to_string(channel) +
               R"(, "begin time": "2024-05-06 00:00:00", "end time": "2024-05-06 23:59:59", "file directory": ")" +
               folder + R"(", "reverse callback": )" + (reverse ? "true}" : "false}");
    }

    std::string folder;
    Listener login;
    Device device;
    std::unique_ptr<devsim::CDevSim> sim;
};

TEST_F(PlaybackThumbnails, TheDaysFilesAndTheirPicturesAreAnsweredWithTheirIndexes)
{
    for (const bool reverse : {false, true}) {
        Heard heard;
        void* session = vn_start_playback_thumbnails(device.handle, Request(reverse).c_str(), &Heard::On, &heard);
        ASSERT_NE(session, nullptr);
        const std::vector<Json::Value> answers = heard.WaitEnd();
        ASSERT_EQ(answers.size(), 5u) << reverse;
        ASSERT_EQ(answers[0]["callback type"].asString(), "day search");
        const Json::Value& files = answers[0]["detail info"];
        ASSERT_EQ(files.size(), 3u);
        std::map<uint32_t, int> indexBySize;
        for (Json::ArrayIndex i = 0; i < 3; ++i) {
            // Consecutive indexes in answer order; the last file first when reversed.
            EXPECT_EQ(files[i]["index"].asInt(), files[0]["index"].asInt() + int(i));
            EXPECT_EQ(files[i]["size"].asUInt(), reverse ? 1002u - i : 1000u + i);
            indexBySize[files[i]["size"].asUInt()] = files[i]["index"].asInt();
        }
        EXPECT_EQ(files[0]["time"].asString(), reverse ? "2024-05-06 10:00:00 - 2024-05-06 10:30:00"
                                                       : "2024-05-06 08:00:00 - 2024-05-06 08:30:00");
        for (std::size_t i = 1; i <= 3; ++i) {
            const Json::Value& picture = answers[i];
            EXPECT_EQ(picture["callback type"].asString(), "thumbnail search");
            const Json::Value& file = picture["detail info"][0];
            EXPECT_EQ(file["index"].asInt(), indexBySize[file["size"].asUInt()]) << "the picture names its file";
            EXPECT_FALSE(picture["file name"].asString().empty());
            EXPECT_EQ(picture["file name"].asString().rfind(folder, 0), 0u) << picture["file name"].asString();
        }
        EXPECT_EQ(vn_stop_playback_thumbnails(session), 0);
    }
}

TEST_F(PlaybackThumbnails, AStoredRecordingsPictureIsItsFirstKeyFrame)
{
    devsim::SimRecordingSpec spec;
    spec.seconds = 2;
    spec.beginUs = devsim::CSimRecordingStore::ToTimeUs(At(12, 0));
    sim->RecordingStore().AddTestMedia(2, spec);
    const struct {
        bool png;
        const char* extension;
        const char* codec;
    } cases[] = {{false, ".jpg", "mjpeg"}, {true, ".png", "png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codec);
        sim->Thumbnails().SetStoredPicturesPng(c.png);
        // Made before the request: ffmpeg on a loaded machine can outlast the device's
        // answer time the SDK allows.
        ASSERT_EQ(sim->Thumbnails().PrepareStoredPictures(), 1u);
        Heard heard;
        void* session = vn_start_playback_thumbnails(device.handle, Request(false, 2).c_str(), &Heard::On, &heard);
        ASSERT_NE(session, nullptr);
        const std::vector<Json::Value> answers = heard.WaitEnd();
        EXPECT_EQ(vn_stop_playback_thumbnails(session), 0);
        ASSERT_EQ(answers.size(), 3u);
        ASSERT_EQ(answers[0]["detail info"].size(), 1u);
        const std::string file = answers[1]["file name"].asString();
        ASSERT_GT(file.size(), 4u);
        EXPECT_EQ(file.substr(file.size() - 4), c.extension);
        const auto probe = vn::testmedia::ProbeStream(file, "v:0");
        EXPECT_EQ(probe.count("codec_name") ? probe.at("codec_name") : "", c.codec);
        EXPECT_EQ(probe.count("width") ? probe.at("width") : "", "320");
        EXPECT_EQ(probe.count("height") ? probe.at("height") : "", "240");
    }
}

TEST_F(PlaybackThumbnails, RequestsWithoutACallbackOrASpanStartNothing)
{
    Heard heard;
    EXPECT_EQ(vn_start_playback_thumbnails(device.handle, Request(false).c_str(), nullptr, &heard), nullptr);
    for (const char* json : {"not json", R"({"channel": 1, "begin time": "2024-05-06 00:00:00"})",
                             R"({"channel": 1, "begin time": "2024-05-06", "end time": "2024-05-06 23:59:59"})"}) {
        EXPECT_EQ(vn_start_playback_thumbnails(device.handle, json, &Heard::On, &heard), nullptr) << json;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(sim->Requests(112).empty());
    EXPECT_TRUE(sim->Requests(kThumbnailRequest).empty());
}

}  // namespace
