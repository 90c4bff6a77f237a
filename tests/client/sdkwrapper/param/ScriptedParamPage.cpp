/*
 * Gives parameter tests a page whose calls they can script and inspect. Each override turns its
 * arguments into a short text and hands it to Answer or Result, which pass through Enter before
 * returning the scripted text or number. Enter stores the call under m_mutex, while atomic
 * counters note overlapping operations and a shared device that changed midway. A test gets its
 * page from At, which also resets it, then scripts it, sends requests and takes the recorded
 * calls.
 */
#include "ScriptedParamPage.h"

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>

#include "param_registry.h"

namespace paramtest {

ScriptedParamPage& ScriptedParamPage::At(int32_t message)
{
    static std::mutex mutex;
    // The map keeps bare pointers, because ownership of a page moves to the registry when it is
    // registered.
    static std::map<int32_t, ScriptedParamPage*> entered;
    std::lock_guard<std::mutex> lock(mutex);
    // operator[] inserts a null pointer for a message not seen before, so null means first use.
    // The reference lets the code below fill the map entry directly.
    ScriptedParamPage*& page = entered[message];
    if (page == nullptr) {
        // The registry's pages are destroyed at exit, as the wrapper's shut-down does.
        static const bool released = std::atexit([] { vnwrap::release_param_pages(); }) == 0;
        (void)released;
        init_global_param_page();
        auto owned = std::make_unique<ScriptedParamPage>();
        page = owned.get();
        if (!vnwrap::register_param_page(message, std::move(owned))) std::abort();
    }
    // Known pages are reset too, so calling At again for the same message drops the calls recorded
    // so far.
    page->Reset();
    return *page;
}

void ScriptedParamPage::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
    m_answer = "{\"page\": true}";
    m_result = 1;
    m_dwellUs = 0;
    m_overlaps = 0;
    m_deviceChanges = 0;
}

void ScriptedParamPage::SetQueryAnswer(const std::string& answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answer = answer;
}

void ScriptedParamPage::SetSaveResult(int result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_result = result;
}

void ScriptedParamPage::SetDwellMicroseconds(int us)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dwellUs = us;
}

std::vector<ScriptedParamPage::Call> ScriptedParamPage::TakeCalls()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Call> out;
    // Swapping empties m_calls under the lock, so a call is handed out once and a second take
    // returns just what came later.
    out.swap(m_calls);
    return out;
}

std::vector<std::string> ScriptedParamPage::TakeOperations()
{
    std::vector<std::string> out;
    for (const Call& c : TakeCalls()) out.push_back(c.operation);
    return out;
}

void ScriptedParamPage::Enter(const std::string& operation)
{
    // fetch_add returns the count before this operation. Zero means it is alone; a second
    // operation entering meanwhile gets 1 and counts one overlap.
    if (m_inside.fetch_add(1) != 0) ++m_overlaps;
    CVNDevice* const served = device();
    int dwell = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back({operation, served});
        dwell = m_dwellUs;
    }
    // The wait runs with m_mutex released, so an overlapping operation can record its own call
    // during it.
    if (dwell > 0) std::this_thread::sleep_for(std::chrono::microseconds(dwell));
    // Another request that set the shared device while this one ran would show here.
    if (device() != served) ++m_deviceChanges;
    m_inside.fetch_sub(1);
}

std::string ScriptedParamPage::Answer(const std::string& operation)
{
    // Enter locks m_mutex itself, and std::mutex is not recursive, so the lock here is taken after
    // Enter has returned.
    Enter(operation);
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_answer;
}

int ScriptedParamPage::Result(const std::string& operation)
{
    Enter(operation);
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_result;
}

std::string ScriptedParamPage::QueryAll(bool variant)
{
    return Answer(variant ? "QueryAll(true)" : "QueryAll(false)");
}

std::string ScriptedParamPage::QueryAll(std::string selection)
{
    return Answer("QueryAll(\"" + selection + "\")");
}

std::string ScriptedParamPage::GetAll()
{
    return Answer("GetAll()");
}

std::string ScriptedParamPage::QueryOne(int item)
{
    return Answer("QueryOne(" + std::to_string(item) + ")");
}

std::string ScriptedParamPage::QueryByNumber(int number)
{
    return Answer("QueryByNumber(" + std::to_string(number) + ")");
}

std::string ScriptedParamPage::QueryAll2()
{
    return Answer("QueryAll2()");
}

int ScriptedParamPage::SaveAll(std::string text)
{
    return Result("SaveAll(\"" + text + "\")");
}

int ScriptedParamPage::SaveOne(int item, std::string text)
{
    return Result("SaveOne(" + std::to_string(item) + ", \"" + text + "\")");
}

int ScriptedParamPage::ModifyPassword(std::string text)
{
    return Result("ModifyPassword(\"" + text + "\")");
}

}  // namespace paramtest
