#ifndef VN_SYNC_TEST_SUPPORT_H
#define VN_SYNC_TEST_SUPPORT_H

// Groups of local-file members for the synchronised-play tests: every member plays a record
// file written at test time, decodes with the stand-in decoder and notes each picture it
// shows (every show, redraws included) in one log shared by the group.

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../file/FileTestSupport.h"
#include "VNPlay.h"

namespace synctest {

using Clock = std::chrono::steady_clock;

struct Shot {
    int member;
    uint64_t time; // TimeStamp of the picture shown
    Clock::time_point at;
};

struct ShowLog {
    std::mutex m;
    std::vector<Shot> shots;

    std::vector<Shot> Snapshot()
    {
        std::lock_guard<std::mutex> lock(m);
        return shots;
    }

    // The shows of new pictures: a member's picture shown again is left out.
    std::vector<Shot> NewPictures()
    {
        std::vector<Shot> fresh;
        std::vector<uint64_t> last;
        for (const Shot& s : Snapshot()) {
            if (std::size_t(s.member) >= last.size()) {
                last.resize(std::size_t(s.member) + 1, 0);
            }
            if (s.time > last[std::size_t(s.member)]) {
                last[std::size_t(s.member)] = s.time;
                fresh.push_back(s);
            }
        }
        return fresh;
    }

    std::size_t NewCountOf(int member)
    {
        std::size_t n = 0;
        for (const Shot& s : NewPictures()) {
            n += s.member == member ? 1 : 0;
        }
        return n;
    }

    std::size_t CountOf(int member)
    {
        std::size_t n = 0;
        for (const Shot& s : Snapshot()) {
            n += s.member == member ? 1 : 0;
        }
        return n;
    }
};

// Counts the messages an instance receives, by code.
struct Messages {
    std::mutex m;
    std::vector<unsigned> codes;

    static void Receive(unsigned int message, void* user)
    {
        auto* self = static_cast<Messages*>(user);
        std::lock_guard<std::mutex> lock(self->m);
        self->codes.push_back(message);
    }

    int Count(unsigned code)
    {
        std::lock_guard<std::mutex> lock(m);
        int n = 0;
        for (unsigned c : codes) {
            n += c == code ? 1 : 0;
        }
        return n;
    }
};

// One member: a kind-0 instance made through the exported functions, playing `path`.
struct Member {
    ShowLog* log;
    int index;
    livetest::FakeDecoder fake;
    Messages messages;
    void* play = nullptr;

    Member(ShowLog* showLog, int memberIndex, const std::string& path) : log(showLog), index(memberIndex)
    {
        play = VNPlayCreatePlayInstance(VNPLAY_KIND_LOCAL_FILE);
        VNPlayHookTable hooks{};
        hooks.user = this;
        hooks.render = &Member::Render;
        VNPlayRegisterManyCallbacks(play, &hooks);
        auto* instance = static_cast<CNetStreamPlay*>(static_cast<CPlayInstance*>(play));
        instance->DecodeWrapper().SetUserDecodeFunction(&livetest::FakeDecoder::Decode, &fake);
        PictureCallbackParam param{[](const VNPlayPictureInfo*, void*) {}, nullptr, nullptr, 0};
        VNPlayRegisterPictureCallback(play, &param);
        VNPlaySetCallbackMessageEx(play, &Messages::Receive, &messages);
        EXPECT_EQ(VNPlayOpenPlayFile(play, path.c_str()), 0) << path;
    }

    ~Member()
    {
        if (play != nullptr) {
            VNPlayStopPlay(play);
            VNPlayDestroyPlayInstance(play);
        }
    }

    static int Render(void* picture, void* user)
    {
        auto* self = static_cast<Member*>(user);
        const auto* p = static_cast<PictureBlock*>(picture);
        std::lock_guard<std::mutex> lock(self->log->m);
        self->log->shots.push_back({self->index, p->head.TimeStamp, Clock::now()});
        return 1; // the picture stays with the instance
    }
};

// A kind-4 group made through the exported functions, with its members.
struct Group {
    filetest::ScratchDir dir;
    ShowLog log;
    Messages messages;
    std::vector<std::unique_ptr<Member>> members;
    void* play = nullptr;

    Group()
    {
        play = VNPlayCreatePlayInstance(VNPLAY_KIND_SYNC);
        VNPlaySetCallbackMessageEx(play, &Messages::Receive, &messages);
    }

    ~Group()
    {
        VNPlayStopPlay(play);
        members.clear();
        VNPlayDestroyPlayInstance(play);
    }

    // A member playing a record file of `frames`, added to the group.
    Member& Add(std::vector<filetest::Frame> frames)
    {
        const std::string path = dir.file("m" + std::to_string(members.size()) + ".rf");
        filetest::WriteRecordFile(path, std::move(frames));
        members.push_back(std::make_unique<Member>(&log, int(members.size()), path));
        EXPECT_EQ(VNPlayAddSyncPlayInstance(play, members.back()->play), 0);
        return *members.back();
    }

    bool WaitForEnd(int limitMs = 20000)
    {
        return livetest::WaitUntil([this] { return messages.Count(VNPLAY_MSG_PLAY_END) > 0; }, limitMs);
    }
};

// Frames `first` .. `first + count - 1` of `stream`, numbered on from 1 as a recording of
// that stretch would be.
inline std::vector<filetest::Frame> Cut(const std::vector<filetest::Frame>& stream, std::size_t first, std::size_t count)
{
    std::vector<filetest::Frame> cut(stream.begin() + long(first), stream.begin() + long(first + count));
    for (std::size_t i = 0; i < cut.size(); ++i) {
        cut[i].head()->FrameNo = uint32_t(i + 1);
    }
    return cut;
}

} // namespace synctest

#endif
