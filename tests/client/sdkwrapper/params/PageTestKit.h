#ifndef VN_TESTS_SDKWRAPPER_PARAMS_PAGE_TEST_KIT_H
#define VN_TESTS_SDKWRAPPER_PARAMS_PAGE_TEST_KIT_H

// What several parameter page tests check alike, beside PageTestSupport.h: the page object's
// own results without the exported calls' mapping, a single record held by the device, the
// records of the device's last write of a command, an unchanged save that must give the
// device its own record back, a table of values of the wrong type that must send nothing, and
// the wrapper's log collected to look for secrets.

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "CVNDevice.h"
#include "PageTestSupport.h"
#include "param_registry.h"

namespace pagetest {

// The page's own answer of a read (its values or its defaults).
inline std::string PageQuery(void* handle, int32_t message, bool defaults)
{
    std::string answer;
    EXPECT_TRUE(vnwrap::with_param_page(message, [&](CParamBase& page) {
        page.set_device(CVNDevice::get_device(handle));
        answer = page.QueryAll(defaults);
    }));
    return answer;
}

// The page's own result of a save.
inline int PageSave(void* handle, int32_t message, const std::string& text)
{
    int result = -100;
    EXPECT_TRUE(vnwrap::with_param_page(message, [&](CParamBase& page) {
        page.set_device(CVNDevice::get_device(handle));
        result = page.SaveAll(text);
    }));
    return result;
}

// The device holds `record` as the one record of `command` (or as its defaults).
inline void SetSingle(devsim::CSimParamHandler& params, uint16_t command, const Bytes& record, bool defaults = false)
{
    devsim::SimParamValue value;
    value.record = record;
    if (defaults) params.SetDefault(command, value);
    else params.Set(command, value);
}

// The records of the last write of `command`; none when there was none.
inline std::vector<Bytes> LastWrite(const devsim::CSimParamHandler& params, uint16_t command)
{
    const auto writes = params.Writes();
    for (auto it = writes.rbegin(); it != writes.rend(); ++it) {
        if (it->command == command) return it->records;
    }
    return {};
}

// Reads `command` into `answer`, saves it unchanged and expects one write that gives the
// device back its own single record.
inline void UnchangedSave(void* handle, devsim::CSimParamHandler& params, uint16_t command, const Bytes& record,
                          Json::Value& answer)
{
    ASSERT_EQ(Query(handle, command, 1000, answer), 0);
    const std::size_t writes = params.Writes().size();
    ASSERT_EQ(Save(handle, command, Text(answer)), 0);
    const auto written = params.Writes();
    ASSERT_EQ(written.size(), writes + 1);
    EXPECT_EQ(written.back().lead, record);
    EXPECT_TRUE(written.back().records.empty());
}

// A key of a page's answer and a value of a type its save must refuse (JSON text).
struct WrongType {
    uint16_t command;
    const char* key;
    const char* value;
};

// For each case: reads the page, sets the key (in the second element when the answer is a
// list) and expects the save to fail and send nothing; what is held is still as read, so an
// unchanged save then succeeds and `expectHeld(command, write)` checks what it sent.
template <typename ExpectHeld>
void ExpectWrongTypesSendNothing(void* handle, devsim::CSimParamHandler& params, const std::vector<WrongType>& cases,
                                 ExpectHeld expectHeld)
{
    for (const WrongType& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        Json::Value a;
        ASSERT_EQ(Query(handle, c.command, 1000, a), 0);
        Json::Value bad = a;
        (a.isArray() ? bad[1] : bad)[c.key] = wraptest::Parse(c.value);
        const std::size_t writes = params.Writes().size();
        EXPECT_EQ(Save(handle, c.command, Text(bad)), -1);
        ASSERT_EQ(params.Writes().size(), writes);
        ASSERT_EQ(Save(handle, c.command, Text(a)), 0);
        expectHeld(c.command, params.Writes().back());
    }
}

// The wrapper's log, collected from construction until Stop() (at the latest, the end of
// its scope). One at a time.
class LogTape {
public:
    LogTape()
    {
        {
            std::lock_guard<std::mutex> lock(Mutex());
            Store().clear();
        }
        init_log_ex_param log{nullptr, &LogTape::Sink};
        vn_init_log_ex(&log);
    }
    ~LogTape() { Stop(); }
    LogTape(const LogTape&) = delete;
    LogTape& operator=(const LogTape&) = delete;

    void Stop()
    {
        init_log_ex_param off{nullptr, nullptr};
        vn_init_log_ex(&off);
    }
    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Store();
    }
    // Expects no line collected to hold any of the secrets.
    void ExpectNone(const std::vector<std::string>& secrets) const
    {
        for (const std::string& line : Lines()) {
            for (const std::string& secret : secrets) EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& Store()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Sink(const char* line, int)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Store().emplace_back(line);
    }
};

}  // namespace pagetest

#endif
