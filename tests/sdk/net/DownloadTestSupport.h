#ifndef VN_TESTS_NET_DOWNLOAD_TEST_SUPPORT_H
#define VN_TESTS_NET_DOWNLOAD_TEST_SUPPORT_H

// Helpers of the download tests: a logged-in connection to a simulated device with a
// recording store, a temporary folder for the targets, a recorder of download statuses,
// the store's recordings as record entries, and record files read back frame by frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "ConnectionTestSupport.h"
#include "NetTuning.h"
#include "RecordFileFactory.h"
#include "SimRecordingStore.h"
#include "VNFrameHead.h"
#include "VNNet.h"

namespace nettest {

struct DownloadStatus {
    uint32_t status;
    uint32_t param;
    uint32_t index;
    bool operator==(const DownloadStatus& o) const
    {
        return status == o.status && param == o.param && index == o.index;
    }
};

inline std::ostream& operator<<(std::ostream& out, const DownloadStatus& s)
{
    return out << s.status << "(" << s.param << ")#" << s.index;
}

// Statuses of a download's callback (any thread).
class DownloadStatusLog {
public:
    static void OnStatus(uint32_t status, uint32_t param, uint32_t index, void* user)
    {
        static_cast<DownloadStatusLog*>(user)->Add({status, param, index});
    }
    static void OnOldestStatus(uint32_t status, uint32_t param, void* user)
    {
        static_cast<DownloadStatusLog*>(user)->Add({status, param, 0});
    }
    // Waits until `status` has come.
    bool WaitFor(uint32_t status, int timeoutMs = 20000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            return std::any_of(m_all.begin(), m_all.end(), [&](const DownloadStatus& s) { return s.status == status; });
        });
    }
    std::vector<DownloadStatus> All() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_all;
    }
    // The statuses without the percentages that follow a file's first.
    std::vector<DownloadStatus> Milestones() const
    {
        std::vector<DownloadStatus> out;
        for (const auto& s : All()) {
            const bool percent = s.status == VNNetMsgDownloadRecordPercent;
            if (!percent || out.empty() || !(out.back().status == s.status && out.back().index == s.index)) {
                out.push_back(s);
            }
        }
        return out;
    }

private:
    void Add(const DownloadStatus& s)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_all.push_back(s);
        m_changed.notify_all();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<DownloadStatus> m_all;
};

// A logged-in connection to a device with a recording store; short download pauses and
// every percentage reported.
class DownloadTest : public SimulatedDeviceTest {
protected:
    void SetUp() override
    {
        SimulatedDeviceTest::SetUp();
        vnnet::Tuning().downloadRetryWaitMs = 20;
        vnnet::Tuning().downloadReportIntervalMs = 0;
        folder = std::string(VN_TEST_BINARY_DIR) + "/download-test-" + std::to_string(getpid());
        std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str());
        VNNetConnectionParam p = Request(recorder, "admin", "123456", sim->Port());
        handle = VNNetConnectionStartEx(&p);
        ASSERT_NE(handle, nullptr);
        ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    }
    void TearDown() override
    {
        SimulatedDeviceTest::TearDown();
        std::system(("rm -rf '" + folder + "'").c_str());
    }

    devsim::CSimRecordingStore& Store() { return sim->RecordingStore(); }

    // The channel's recordings as the record search lists them.
    std::vector<RecordDetailRsp> Entries(uint32_t channel)
    {
        std::vector<RecordDetailRsp> out;
        for (const auto& r : Store().Recordings(channel)) {
            RecordDetailRsp e{};
            e.StructSize = sizeof e;
            e.begin = ToDateTime(r.beginUs);
            e.end = ToDateTime(r.endUs);
            e.recordType = r.type;
            e.size = uint32_t(r.bytes);
            out.push_back(e);
        }
        return out;
    }

    // Names in the folder, sorted.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        if (DIR* dir = opendir(folder.c_str())) {
            while (dirent* e = readdir(dir)) {
                const std::string name = e->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            closedir(dir);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string folder;
};

// The frames of a record file as its format's reader gives them (head and payload).
inline std::vector<std::vector<uint8_t>> ReadBack(const std::string& path)
{
    std::vector<std::vector<uint8_t>> frames;
    auto file = NewRecordFileForPath(path.c_str());
    if (!file || file->Open(path.c_str(), true, nullptr, false, nullptr) != 0) return frames;
    std::vector<uint8_t> buffer(4 << 20);
    for (;;) {
        int size = int(buffer.size());
        if (file->ReadFrame(buffer.data(), size) != 0 || size <= 0) break;
        // Formats may pad a frame; the head says how long it is.
        uint32_t payload = 0;
        std::memcpy(&payload, buffer.data() + 12, sizeof payload);
        const std::size_t length = std::min<std::size_t>(std::size_t(size), VN_FRAME_HEAD_SIZE + std::size_t(payload));
        frames.emplace_back(buffer.begin(), buffer.begin() + long(length));
    }
    file->Close();
    return frames;
}

}  // namespace nettest

#endif
