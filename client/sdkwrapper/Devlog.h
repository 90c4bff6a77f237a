#ifndef VN_SDKWRAPPER_DEVLOG_H
#define VN_SDKWRAPPER_DEVLOG_H

// The device's own log (page key 160608, read-only): the request data name a time span and a
// log main type, the page asks the device with the network SDK's log query and answers the
// matching entries as {"logArr": [...]}, one object per entry in the device's order.
//
// The device's reply is u32 entry count, u32 entry size, then the entries. Every entry is
// read as 64 bytes; a shorter entry (a size of 0 included) reads as padded with zeros. A
// count and size whose entries do not fit in the reply answer "err": nothing is read beyond
// the reply.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <json/json.h>

#include "CParamBase.h"

class Devlog : public CParamBase {
public:
    static constexpr int32_t kMessage = 160608;
    static constexpr std::size_t kConditionBytes = 24;
    static constexpr std::size_t kEntryBytes = 64;
    static constexpr std::size_t kReplyHeadBytes = 8;
    // The most entries a reply may count: the network SDK receives at most 1 MiB, which holds
    // no more 64-byte entries; a larger count (possible only with short entries) is refused.
    static constexpr uint32_t kMostEntries = (1u << 20) / kEntryBytes;
    using Condition = std::array<uint8_t, kConditionBytes>;
    using Entry = std::array<uint8_t, kEntryBytes>;

    // Answers "err" (unreadable request data, SDK failure, a reply that does not fit), "suc"
    // (an empty reply) or the entries' JSON text.
    std::string QueryAll(std::string data) override;

    // The query condition of request data; false when the data are not a JSON object.
    static bool makeCondition(const std::string& data, Condition& out);
    // Splits a reply into its entries, each padded to 64 bytes; false when the count and size
    // do not fit the reply.
    static bool decodeReply(const uint8_t* reply, std::size_t length, std::vector<Entry>& out);
    // The answer object of one entry.
    static Json::Value entryToJson(const Entry& entry);

private:
    static void onReply(void* data, uint32_t size, void* user);

    // The last reply: whether one came, whether it fitted, and its entries.
    bool replied_ = false;
    bool misfit_ = false;
    std::vector<Entry> entries_;
    Condition condition_{};
    // The value the answer is written from; cleared, not reset, before each answer with
    // entries, so a reply of no entries answers "null" until the first reply with entries.
    Json::Value scratch_;
};

#endif
