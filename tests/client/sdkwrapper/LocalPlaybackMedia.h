#ifndef VN_TESTS_SDKWRAPPER_LOCAL_PLAYBACK_MEDIA_H
#define VN_TESTS_SDKWRAPPER_LOCAL_PLAYBACK_MEDIA_H

// Record files for the local playback tests, written by the player's own record-file writer
// from the test media with chosen frame times, and a recorder of the session's statuses.
//
// The frame times of a record file are the wall clock's fields taken as UTC; these tests run
// in a zone with an offset and daylight saving (below), so that a time converted through
// the machine's zone anywhere on the way misses the frames.

#include <gtest/gtest.h>
#include <json/json.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "RecordFileFactory.h"
#include "TestMedia.h"
#include "UtcTime.h"
#include "VNPlay.h"

namespace localplay {

namespace media = vn::testmedia;

// Set before main, so that nothing has read the zone before.
inline const bool kZoneSet = [] {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    return true;
}();

constexpr uint64_t kUsPerSecond = 1000000;

inline uint64_t UtcUs(int year, int month, int day, int hour, int minute, int second)
{
    return uint64_t(vntest::UtcSeconds(year, month, day, hour, minute, second)) * kUsPerSecond;
}

// `count` H.264 pictures (160 x 120, a key frame every `gop`) stamped `stepUs` apart from
// `firstUs`, written to `path` by the record-file class its extension selects (a protected
// private file with `password`). False when a step failed.
inline bool WriteClip(const std::string& path, uint64_t firstUs, int count, uint64_t stepUs,
                      const char* password = nullptr, int gop = 25)
{
    media::StreamSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.frames = count;
    spec.gop = gop;
    std::vector<media::Frame> frames = media::VideoFrames(spec);
    std::unique_ptr<CBaseRecordFile> file = NewRecordFileForPath(path.c_str());
    if (file == nullptr || file->Open(path.c_str(), false, password, true, nullptr) != 0) return false;
    bool ok = true;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        frames[i].head()->TimeStamp = frames[i].head()->Pts = firstUs + i * stepUs;
        int size = int(frames[i].size());
        ok = ok && file->WriteFrame(frames[i].data(), size) >= 0;
    }
    return file->Close() == 0 && ok;
}

// The statuses a session's callback heard, in order.
class StatusLog {
public:
    static void OnStatus(const char* json, void* user)
    {
        auto* self = static_cast<StatusLog*>(user);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_texts.emplace_back(json);
        self->m_changed.notify_all();
    }

    std::vector<std::string> Texts()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_texts;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_texts;
};

inline Json::Value ParseJson(const std::string& text)
{
    Json::Value v;
    Json::Reader().parse(text, v);
    return v;
}

}  // namespace localplay

#endif
