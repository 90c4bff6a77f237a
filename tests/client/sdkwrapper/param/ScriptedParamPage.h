#ifndef VN_TESTS_SDKWRAPPER_PARAM_SCRIPTED_PARAM_PAGE_H
#define VN_TESTS_SDKWRAPPER_PARAM_SCRIPTED_PARAM_PAGE_H

// A parameter page for tests: it overrides every operation, records each call as a short
// text ("QueryOne(3)", "SaveAll(text)") with the device it served, and answers what the
// test scripted. It also notices when two of its operations overlap.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "CParamBase.h"

namespace paramtest {

class ScriptedParamPage : public CParamBase {
public:
    struct Call {
        std::string operation;
        CVNDevice* device = nullptr;
    };

    // The page registered under `message` in this process, entered on first use and
    // destroyed at exit; its script and records are reset.
    static ScriptedParamPage& At(int32_t message);

    void Reset();
    void SetQueryAnswer(const std::string& answer);
    void SetSaveResult(int result);
    // Each operation waits this long inside, so that overlapping requests would show.
    void SetDwellMicroseconds(int us);

    std::vector<Call> TakeCalls();
    std::vector<std::string> TakeOperations();
    int Overlaps() const { return m_overlaps.load(); }
    int DeviceChanges() const { return m_deviceChanges.load(); }

    std::string QueryAll(bool variant) override;
    std::string QueryAll(std::string selection) override;
    std::string GetAll() override;
    std::string QueryOne(int item) override;
    std::string QueryByNumber(int number) override;
    std::string QueryAll2() override;
    int SaveAll(std::string text) override;
    int SaveOne(int item, std::string text) override;
    int ModifyPassword(std::string text) override;

private:
    std::string Answer(const std::string& operation);
    int Result(const std::string& operation);
    void Enter(const std::string& operation);

    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
    std::string m_answer = "{\"page\": true}";
    int m_result = 1;
    int m_dwellUs = 0;
    std::atomic<int> m_inside{0};
    std::atomic<int> m_overlaps{0};
    std::atomic<int> m_deviceChanges{0};
};

}  // namespace paramtest

#endif
