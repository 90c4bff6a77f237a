#ifndef VN_FILE_TEST_SUPPORT_H
#define VN_FILE_TEST_SUPPORT_H

// Record files for the local-file and thumbnail tests, written with the record-file classes
// from the test media, and a local-file instance that decodes with a stand-in and shows to a
// recorder, counting its end messages.

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "FileBytes.h"

#include "../live/LiveTestSupport.h"
#include "RecordFileFactory.h"
#include "TestMedia.h"
#include "file/LocalFilePlay.h"

namespace filetest {

namespace media = vn::testmedia;
using media::Frame;

constexpr uint64_t kT0 = media::kDefaultFirstTimeUs;

class ScratchDir {
public:
    ScratchDir()
    {
        char tmpl[] = "/tmp/vn-fileplay-XXXXXX";
        m_path = ::mkdtemp(tmpl);
    }
    ~ScratchDir() { std::system(("rm -rf '" + m_path + "'").c_str()); }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

using vntest::ReadAll;
using vntest::WriteAll;

// Small H.264 frames: `count` pictures, a key frame every `gop`, numbered from `firstNo` and
// stamped 40 ms apart from `firstTime`.
inline std::vector<Frame> Video(int count, uint32_t firstNo = 1, uint64_t firstTime = kT0, int gop = 25,
                                int vEvery = 0)
{
    media::StreamSpec spec;
    spec.codec = media::Codec::H264;
    spec.width = 160;
    spec.height = 120;
    spec.frames = count;
    spec.gop = gop;
    media::FrameOptions options;
    options.firstFrameNo = firstNo;
    options.firstTimeUs = firstTime;
    options.vFrameEvery = vEvery;
    return media::VideoFrames(spec, options);
}

// Writes the frames with the record-file class the path's extension selects.
inline void WriteRecordFile(const std::string& path, std::vector<Frame> frames, const char* password = nullptr,
                            const backupspecialinfo_t* backup = nullptr)
{
    auto file = NewRecordFileForPath(path.c_str());
    ASSERT_NE(file, nullptr) << path;
    ASSERT_EQ(file->Open(path.c_str(), false, password, true, backup), 0) << path;
    for (Frame& f : frames) {
        int size = int(f.size());
        ASSERT_GE(file->WriteFrame(f.data(), size), 0) << path << " frame " << f.head()->FrameNo;
    }
    ASSERT_EQ(file->Close(), 0) << path;
}

// What the decode stand-in was given, in order.
struct Decoded {
    uint8_t type;
    bool decodeOnly;
    uint32_t frameNo;
    uint64_t time;
};

// A local-file instance with a stand-in decoder and a render hook; it counts message 11.
struct FilePlay {
    livetest::FakeDecoder fake;
    livetest::ShownRecorder shown;
    std::mutex m;
    std::vector<Decoded> decoded;
    std::atomic<int> ends{0};
    CLocalFilePlay play; // last: stopped and destroyed before the stand-ins

    FilePlay()
    {
        VNPlayHookTable hooks{};
        hooks.user = &shown;
        hooks.render = &livetest::ShownRecorder::Render;
        play.RegisterManyCallbacks(&hooks);
        play.DecodeWrapper().SetUserDecodeFunction(&FilePlay::Decode, this);
        PictureCallbackParam param{[](const VNPlayPictureInfo*, void*) {}, nullptr, nullptr, 0};
        play.RegisterPictureCallback(&param);
        play.SetCallbackMessageEx(
            [](unsigned int message, void* user) {
                if (message == VNPLAY_MSG_PLAY_END) {
                    static_cast<FilePlay*>(user)->ends++;
                }
            },
            this);
    }

    static int Decode(const __VN_FRAME_S__* frame, void* picture, void* user, int flag)
    {
        auto* self = static_cast<FilePlay*>(user);
        {
            std::lock_guard<std::mutex> lock(self->m);
            self->decoded.push_back({frame->FrameType, frame->DecodeOnly != 0, frame->FrameNo, frame->TimeStamp});
        }
        return livetest::FakeDecoder::Decode(frame, picture, &self->fake, flag);
    }

    std::vector<Decoded> DecodedSnapshot()
    {
        std::lock_guard<std::mutex> lock(m);
        return decoded;
    }

    void ClearRecords()
    {
        {
            std::lock_guard<std::mutex> lock(m);
            decoded.clear();
        }
        std::lock_guard<std::mutex> lock(shown.m);
        shown.shots.clear();
    }

    bool WaitForEnd(int limitMs = 15000)
    {
        return livetest::WaitUntil([this] { return ends.load() > 0; }, limitMs);
    }

    // Message 11 comes when the decode step meets the end; the last picture is shown after it.
    bool WaitForEndAndShown(std::size_t count, int limitMs = 15000)
    {
        return WaitForEnd(limitMs) && shown.WaitFor(count, 3000);
    }

    // The numbers shown from the first one at or above `first`: a seek may show the picture
    // on screen once more before the new ones.
    std::vector<uint32_t> ShownFrom(uint32_t first)
    {
        std::vector<uint32_t> numbers = ShownNumbers();
        std::size_t i = 0;
        while (i < numbers.size() && numbers[i] < first) {
            ++i;
        }
        return std::vector<uint32_t>(numbers.begin() + long(i), numbers.end());
    }

    std::vector<uint32_t> ShownNumbers()
    {
        std::vector<uint32_t> numbers;
        for (const auto& s : shown.Snapshot()) {
            numbers.push_back(s.frameNo);
        }
        return numbers;
    }
};

inline std::vector<uint32_t> Range(uint32_t first, uint32_t last)
{
    std::vector<uint32_t> v;
    for (uint32_t n = first; n <= last; ++n) {
        v.push_back(n);
    }
    return v;
}

inline VNPlayFileListEntryV1 EntryV1(const std::string& path, uint64_t start, uint64_t end, const char* password = "")
{
    VNPlayFileListEntryV1 e;
    std::memset(&e, 0, sizeof e);
    std::strncpy(e.path, path.c_str(), sizeof e.path - 1);
    e.startTime = start;
    e.endTime = end;
    std::strncpy(e.password, password, sizeof e.password - 1);
    return e;
}

} // namespace filetest

#endif
