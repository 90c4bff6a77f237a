/*
 * Wraps the SDK's blocking parameter calls. query() and queryTemporary() put a Collector on their
 * stack, pass its address as userData and let callbacks copy delivered records into the caller's
 * ParamReply; querySingle() has the SDK fill the caller's buffer instead, and send() only hands
 * data out. The four share one order: check the arguments, fill the SDK's struct, take the
 * connection's handle, stop if it is null, then call.
 */
#include "ParamExchange.h"

#include "CVNDevice.h"
#include "VNNet.h"
#include "connection.h"

namespace vnparam {

namespace {

// Lives on the stack of the running query, so its address must not be used after that query
// returns.
struct Collector {
    std::size_t headerBytes = 0;
    std::size_t recordBytes = 0;
    ParamReply* reply = nullptr;
};

// The SDK hands every record padded to at least the size asked for.
void onHeader(void* record, void* user)
{
    auto* collector = static_cast<Collector*>(user);
    if (record == nullptr || collector == nullptr) return;
    const auto* bytes = static_cast<const uint8_t*>(record);
    // Reads headerBytes bytes whatever the device sent, which relies on the padding; a second
    // header would replace the first.
    collector->reply->header.assign(bytes, bytes + collector->headerBytes);
}

void onRecord(void* record, void* user)
{
    auto* collector = static_cast<Collector*>(user);
    if (record == nullptr || collector == nullptr) return;
    const auto* bytes = static_cast<const uint8_t*>(record);
    // Appended, so the records keep the order in which the callback is called.
    collector->reply->records.emplace_back(bytes, bytes + collector->recordBytes);
}

}  // namespace

int ParamExchange::query(CVNDevice* device, const ParamQuery& query, ParamReply& reply)
{
    // Emptied before the checks, so a reply used again shows no old records even when there is no
    // device.
    reply = ParamReply();
    if (device == nullptr) return kFailed;
    Collector collector;
    collector.headerBytes = query.headerBytes;
    collector.recordBytes = query.recordBytes;
    collector.reply = &reply;
    VNNetQueryParamParam param{};
    param.type = query.command;
    param.request = const_cast<void*>(query.block);
    // A size of 0 leaves the callback unset and that part of the reply empty.
    if (query.headerBytes != 0) {
        param.recordSize = uint32_t(query.headerBytes);
        param.recordCallback = &onHeader;
    }
    if (query.recordBytes != 0) {
        param.elementSize = uint32_t(query.recordBytes);
        param.elementCallback = &onRecord;
    }
    param.userData = &collector;
    param.timeoutMs = query.timeoutMs;
    // Kept in a named local so that it outlives the SDK call below.
    const connection::handle_use use(device->link());
    if (use.get() == nullptr) return kFailed;
    const int result = query.defaults ? VNNetQueryDefaultParam(use.get(), &param, kDefaultsMessage)
                                      : VNNetQueryParam(use.get(), &param);
    // Records may have arrived before the failure; dropping them keeps a partial list from the
    // caller.
    if (result == kFailed) reply = ParamReply();
    return result == kNoRight ? kNoRight : (result != kFailed ? kDone : kFailed);
}

int ParamExchange::querySingle(CVNDevice* device, uint32_t command, uint8_t* record, std::size_t bytes, bool defaults)
{
    // The record holds a four-byte size field, so a shorter buffer is turned away.
    if (device == nullptr || record == nullptr || bytes < 4) return kFailed;
    VNNetQueryParamParamEx param{};
    param.type = command;
    param.recordBuffer = record;
    param.recordSize = uint32_t(bytes);
    const connection::handle_use use(device->link());
    if (use.get() == nullptr) return kFailed;
    const int result = defaults ? VNNetQueryDefaultParamEx(use.get(), &param, kDefaultsMessage)
                                : VNNetQueryParamEx(use.get(), &param);
    return result == kNoRight ? kNoRight : (result != kFailed ? kDone : kFailed);
}

int ParamExchange::send(CVNDevice* device, uint32_t command, const void* lead, const void* records, std::size_t count,
                        uint32_t timeoutMs)
{
    if (device == nullptr) return kFailed;
    VNNetSetParamParam param{};
    param.type = command;
    param.record = const_cast<void*>(lead);
    // With a count of 0 the list is null even if the caller passed a pointer, leaving just the
    // leading block.
    param.list = count != 0 ? const_cast<void*>(records) : nullptr;
    param.count = uint32_t(count);
    param.timeoutMs = timeoutMs;
    const connection::handle_use use(device->link());
    if (use.get() == nullptr) return kFailed;
    const int result = VNNetSetParam(use.get(), &param);
    return result == kNoRight ? kNoRight : (result != kFailed ? kDone : kFailed);
}

int ParamExchange::queryTemporary(CVNDevice* device, uint32_t message, std::size_t recordBytes, ParamReply& reply)
{
    reply = ParamReply();
    if (device == nullptr || recordBytes < 4) return kFailed;
    Collector collector;
    collector.recordBytes = recordBytes;
    collector.reply = &reply;
    VNNetQueryTemporaryParamParam param{};
    param.mainType = message;
    // A leading record of just its size word, neither kept nor handed over.
    param.recordSize = 4;
    param.elementSize = uint32_t(recordBytes);
    param.elementCallback = &onRecord;
    param.userData = &collector;
    const connection::handle_use use(device->link());
    if (use.get() == nullptr) return kFailed;
    const int result = VNNetQueryTemporaryParam(use.get(), &param);
    if (result == kFailed) reply = ParamReply();
    return result == kNoRight ? kNoRight : (result != kFailed ? kDone : kFailed);
}

}  // namespace vnparam
