/*
 * Copies alarm reports on the thread that delivers them, so that a test on its own thread can wait
 * for a number of them and then read fields by byte offset. A login passes the fixture as user
 * pointer, and two static forwarders lead from it to the status and report recorders. Tests start
 * the simulator first, then connect, then wait for reports or for logged camera operations. The
 * recorders live in the fixture, so sessions must end before it is destroyed.
 */
#ifndef VN_ONVIF_EVENT_TEST_SUPPORT_H
#define VN_ONVIF_EVENT_TEST_SUPPORT_H

// Shared pieces of the event tests: a recorder of alarm reports and a login that hands
// them to it, with the host's zone set for the test.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "OnvifTestSupport.h"
#include "UtcTime.h"
#include "VNAlarm.h"

namespace onviftest {

struct Report {
    uint16_t type;
    std::vector<uint8_t> bytes;
    std::thread::id thread;

    // Copies the bytes because the offset may not be aligned. A report too short for the field
    // gives 0, so an expected 0 doesn't prove that the field was there.
    uint32_t Word(std::size_t offset) const
    {
        uint32_t value = 0;
        if (offset + 4 <= bytes.size()) {
            std::memcpy(&value, bytes.data() + offset, 4);
        }
        return value;
    }
    DateTime Time(std::size_t offset) const
    {
        DateTime time{};
        if (offset + sizeof(time) <= bytes.size()) {
            std::memcpy(&time, bytes.data() + offset, sizeof(time));
        }
        return time;
    }
};

class ReportRecorder {
public:
    static void Callback(uint16_t type, void* data, uint32_t size, void* user)
    {
        auto* self = static_cast<ReportRecorder*>(user);
        const auto* bytes = static_cast<const uint8_t*>(data);
        std::lock_guard<std::mutex> lock(self->m_lock);
        // The data is copied during the call, so a report stays readable whatever the caller does
        // with its buffer afterwards.
        self->m_reports.push_back({type, std::vector<uint8_t>(bytes, bytes + size), std::this_thread::get_id()});
        self->m_cond.notify_all();
    }

    std::vector<Report> Reports() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Returns a copy, which later deliveries can't change or invalidate.
        return m_reports;
    }

    bool WaitCount(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // Reports that came before the call count too; false means that the time ran out.
        return m_cond.wait_for(lock, kWait, [&] { return m_reports.size() >= count; });
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_cond;
    std::vector<Report> m_reports;
};

// Polls until the condition holds (the camera is served on threads of its own).
template <typename Condition>
bool WaitUntil(Condition condition)
{
    // The condition is tested before the deadline, so one that already holds succeeds at once. It
    // runs on the caller's thread without a lock, so it must read shared state safely itself.
    const auto end = std::chrono::steady_clock::now() + kWait;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

using vntest::UtcSeconds;

// A camera session whose reports go to the recorder, the host at UTC+8.
class EventSimTest : public OnvifSimTest {
protected:
    void SetUp() override
    {
        OnvifSimTest::SetUp();
        setenv("TZ", "CST-8", 1);
        tzset();
    }
    void TearDown() override
    {
        // The base is torn down first, so whatever runs until then still sees the host at UTC+8.
        OnvifSimTest::TearDown();
        unsetenv("TZ");
        tzset();
    }

    // Needs a started simulator, whose port it reads. The handle is also kept in m_handles, so
    // callers may ignore the result.
    ClVNDevice* ConnectWithReports()
    {
        VNNetConnectionParam param = MakeParam("127.0.0.1", m_sim->Port(), kUser, kPassword, &m_status);
        // Both callbacks get the login's one user pointer: this fixture.
        param.reportCallback = &EventSimTest::Reported;
        param.userData = this;
        param.statusCallback = &EventSimTest::Status;
        void* handle = VNOnvifConnectionStart(&param);
        m_handles.push_back(handle);
        return static_cast<ClVNDevice*>(handle);
    }

    int Count(const std::string& operation) const
    {
        int count = 0;
        for (const std::string& op : m_sim->Operations()) {
            count += op == operation ? 1 : 0;
        }
        return count;
    }

    StatusRecorder m_status;
    ReportRecorder m_reports;

private:
    static void Status(void* status, void* user)
    {
        StatusRecorder::Callback(status, &static_cast<EventSimTest*>(user)->m_status);
    }
    static void Reported(uint16_t type, void* data, uint32_t size, void* user)
    {
        ReportRecorder::Callback(type, data, size, &static_cast<EventSimTest*>(user)->m_reports);
    }
};

} // namespace onviftest

#endif
