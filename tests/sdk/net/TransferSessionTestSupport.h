#ifndef VN_TESTS_NET_TRANSFER_SESSION_TEST_SUPPORT_H
#define VN_TESTS_NET_TRANSFER_SESSION_TEST_SUPPORT_H

// Helpers of the thumbnail, picture and alarm session tests: the sessions' timers scaled
// down, a simulated device with a logged-in connection, a scratch folder, and whole-file
// reads.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "NetTuning.h"
#include "PreviewTestSupport.h"
#include "ScratchDir.h"

namespace nettest {

inline void UseTransferSessionTimers()
{
    UsePreviewTimers();
    vnnet::NetTuning& t = vnnet::Tuning();
    t.sessionLoginPollMs = 10;
    t.thumbnailRetryWaitMs = 30;
    t.timingRecvTimeoutMs = 2000;
    t.captureRecvTimeoutMs = 2000;
    t.alarmRetryWaitMs = 50;
    t.alarmReportRecvTimeoutMs = 2000;
    t.alarmParamRecvTimeoutMs = 40;
    t.alarmParamHeartbeatMs = 60;
}

inline std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool FileExists(const std::string& path)
{
    return std::ifstream(path).good();
}

// Stops a session when the test leaves its scope, also after a failed assertion, so that
// no callback reaches a recorder that is gone. A stop in the test clears the handle first.
class StopAtEnd {
public:
    StopAtEnd(void*& handle, void (*stop)(void**)) : m_handle(handle), m_stop(stop) {}
    ~StopAtEnd() { m_stop(&m_handle); }
    StopAtEnd(const StopAtEnd&) = delete;
    StopAtEnd& operator=(const StopAtEnd&) = delete;

private:
    void*& m_handle;
    void (*m_stop)(void**);
};

// A device and a connection logged in to it, and a scratch folder for the files.
class TransferSessionFixture : public PreviewFixture {
protected:
    void SetUp() override
    {
        UseTransferSessionTimers();
        ASSERT_FALSE(scratch.path().empty());
        StartDevice();
        Connect();
        UseTransferSessionTimers();
    }

    vntest::ScratchDir scratch{"vn-transfer"};
};

}  // namespace nettest

#endif
