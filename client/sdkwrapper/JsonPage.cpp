#include "JsonPage.h"

#include <exception>
#include <map>
#include <memory>
#include <mutex>

#include "CVNDevice.h"
#include "VNNet.h"
#include "connection.h"
#include "handle_registry.h"
#include "wrapper_log.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr const char* kParseError = "JsonPage json parse err.";

// False for text that is no JSON value, and for nesting beyond the reader's limit, which the
// library reports by throwing.
bool parseJson(const std::string& text, bool failIfExtra, Json::Value& out)
{
    try {
        Json::CharReaderBuilder builder;
        builder["failIfExtra"] = failIfExtra;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        return reader->parse(text.data(), text.data() + text.size(), &out, &errors);
    } catch (const std::exception&) {
        return false;
    }
}

// Text after the value makes it no JSON text: the device would get something else than
// what was checked.
bool parseRequest(const std::string& text, Json::Value& out)
{
    return !text.empty() && parseJson(text, true, out);
}

// A reply as text, up to its first NUL.
std::string replyText(const char* text, std::size_t size)
{
    if (text == nullptr) return std::string();
    std::string reply(text, size);
    const std::size_t end = reply.find('\0');
    if (end != std::string::npos) reply.resize(end);
    return reply;
}

// One started asynchronous save. The SDK hands the ticket back with the reply; a ticket that
// is no longer here (answered, given up, or its page gone) drops the reply.
struct PendingSave {
    JsonPage* page;
    void* device;      // the device's handle, leased again for the reply
    uint32_t request;  // the SDK's request id, 0 until the start returned
    clock_type::time_point deadline;
};

// Never destroyed, so that a reply during exit still finds them.
std::mutex& pendingMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::map<uintptr_t, PendingSave>& pendingSaves()
{
    static auto* saves = new std::map<uintptr_t, PendingSave>;
    return *saves;
}

uintptr_t nextTicket()
{
    static uintptr_t last = 0;
    return ++last;  // under pendingMutex()
}

// Takes the SDK's record of a given-up save away, so that a late reply is not even handed on.
void stopRequest(void* deviceHandle, uint32_t request)
{
    if (request == 0) return;
    const handle_registry::device_lease device = handle_registry::instance().lease_device(deviceHandle);
    if (!device) return;
    const connection::handle_use use(device->link());
    if (use.get() != nullptr) VNNetAsyncStopSetParamJson(use.get(), request);
}

}  // namespace

JsonPage::~JsonPage()
{
    std::lock_guard<std::mutex> lock(pendingMutex());
    if (pending_ticket_ != 0) pendingSaves().erase(pending_ticket_);
    pending_ticket_ = 0;
}

JsonPage::JsonPage() = default;

bool JsonPage::save_pending() const
{
    std::lock_guard<std::mutex> lock(pendingMutex());
    return pending_ticket_ != 0;
}

Json::Value JsonPage::resultMessage(const char* text, std::size_t size)
{
    Json::Value message(Json::objectValue);
    message["Page"] = kMessage;
    Json::Value reply;
    if (!parseJson(replyText(text, size), false, reply) || !reply.isObject()) {
        message["ParamData"] = kParseError;
        return message;
    }
    Json::Value result;
    const Json::Value* data = reply.find("data", "data" + 4);
    if (data != nullptr && data->isObject()) {
        const Json::Value* found = data->find("result", "result" + 6);
        if (found != nullptr) result = *found;
    }
    reply["result"] = result;
    message["ParamData"] = reply;
    return message;
}

void JsonPage::onAnswer(const char* text, uint32_t size, void* user)
{
    if (user == nullptr) return;
    *static_cast<std::string*>(user) = replyText(text, size);
}

void JsonPage::onSaveReply(int /*accepted*/, const char* text, uint32_t size, void* user)
{
    if (user == nullptr) return;
    const auto ticket = reinterpret_cast<uintptr_t>(user);
    void* deviceHandle = nullptr;
    {
        std::lock_guard<std::mutex> lock(pendingMutex());
        auto it = pendingSaves().find(ticket);
        if (it == pendingSaves().end()) return;
        deviceHandle = it->second.device;
        if (it->second.page->pending_ticket_ == ticket) it->second.page->pending_ticket_ = 0;
        pendingSaves().erase(it);
    }
    // The device's verdict is in the reply itself; the message goes out with no lock held.
    const Json::Value message = resultMessage(text, size);
    const handle_registry::device_lease device = handle_registry::instance().lease_device(deviceHandle);
    if (device) device->SendMsgToWeb(CVNDevice::kRegisterMessage, CVNDevice::kRegisterKind, message, nullptr);
}

std::string JsonPage::QueryAll(std::string data)
{
    Json::Value ignored;
    if (!parseRequest(data, ignored)) return kAnswerFailed;
    CVNDevice* dev = device();
    if (dev == nullptr) return kAnswerFailed;
    std::string answer = kAnswerFailed;
    VNNetQueryParamJsonParam param{};
    param.msgType = uint32_t(kMessage);
    param.json = data.c_str();
    param.size = uint32_t(data.size());
    param.callback = &JsonPage::onAnswer;
    param.userData = &answer;
    const connection::handle_use use(dev->link());
    if (use.get() == nullptr) return kAnswerFailed;
    // Whenever the reply handler did not run, the answer is still "err".
    VNNetQueryParamJson(use.get(), &param);
    return answer;
}

int JsonPage::SaveAll(std::string text)
{
    PendingSave stale{};
    bool givenUp = false;
    {
        std::lock_guard<std::mutex> lock(pendingMutex());
        if (pending_ticket_ != 0) {
            auto it = pendingSaves().find(pending_ticket_);
            if (it != pendingSaves().end() && clock_type::now() < it->second.deadline) return kAsyncPending;
            if (it != pendingSaves().end()) {
                stale = it->second;
                givenUp = true;
                pendingSaves().erase(it);
            }
            pending_ticket_ = 0;
        }
    }
    if (givenUp) {
        vnwrap::log_line("[JsonPage] an asynchronous save got no reply in time and is given up\n");
        stopRequest(stale.device, stale.request);
    }

    if (text == "null") return kSaveFailed;
    Json::Value parsed;
    if (!parseRequest(text, parsed)) return kSaveFailed;
    const Json::Value* async = parsed.isObject() ? parsed.find("Async", "Async" + 5) : nullptr;
    bool asynchronous = false;
    if (async != nullptr && !async->isNull()) {
        // Only a boolean or a number can ask for it; anything else is refused unsent.
        if (async->isBool()) {
            asynchronous = async->asBool();
        } else if (async->isNumeric()) {
            asynchronous = async->asDouble() != 0.0;
        } else {
            return kSaveFailed;
        }
    }
    if (asynchronous) return startAsyncSave(text);

    CVNDevice* dev = device();
    if (dev == nullptr) return kSaveFailed;
    VNNetSetParamJsonParam param{};
    param.msgType = uint32_t(kMessage);
    param.json = text.c_str();
    param.size = uint32_t(text.size());
    const connection::handle_use use(dev->link());
    if (use.get() == nullptr) return kSaveFailed;
    return VNNetSetParamJson(use.get(), &param) != 0 ? kSaveDone : kSaveFailed;
}

int JsonPage::startAsyncSave(const std::string& text)
{
    CVNDevice* dev = device();
    if (dev == nullptr) return kAsyncNotStarted;
    const connection::handle_use use(dev->link());
    if (use.get() == nullptr) return kAsyncNotStarted;
    uintptr_t ticket = 0;
    {
        std::lock_guard<std::mutex> lock(pendingMutex());
        ticket = nextTicket();
        const auto limit = std::chrono::milliseconds(pending_limit_ms_.load());
        pendingSaves()[ticket] = PendingSave{this, dev->handle(), 0, clock_type::now() + limit};
        pending_ticket_ = ticket;
    }
    VNNetSetParamJsonParam param{};
    param.msgType = uint32_t(kMessage);
    param.json = text.c_str();
    param.size = uint32_t(text.size());
    param.callback = &JsonPage::onSaveReply;
    param.userData = reinterpret_cast<void*>(ticket);
    param.singleAnswer = 1;
    const uint32_t request = VNNetAsyncStartSetParamJson(use.get(), &param);
    std::lock_guard<std::mutex> lock(pendingMutex());
    auto it = pendingSaves().find(ticket);
    if (request == 0) {
        if (it != pendingSaves().end()) pendingSaves().erase(it);
        if (pending_ticket_ == ticket) pending_ticket_ = 0;
        return kAsyncNotStarted;
    }
    // A reply that came before the start returned has already taken the ticket.
    if (it != pendingSaves().end()) it->second.request = request;
    return kAsyncStarted;
}
