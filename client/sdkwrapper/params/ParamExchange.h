#ifndef VN_SDKWRAPPER_PARAMS_PARAMEXCHANGE_H
#define VN_SDKWRAPPER_PARAMS_PARAMEXCHANGE_H

// The parameter exchanges of the pages with a device, over the network SDK's calls: a query
// (current values 211 or defaults 217) that keeps the reply's leading record and/or its list
// records, a single-record query into a caller's record, and a set request (216) with a
// leading block and/or records. Results are the SDK's: 1 done, 2 refused for lack of rights,
// 0 failed (no device, not logged in, no answer, any other status). Each call blocks the
// calling thread until the device answers.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ParamChannelMaskRequest.h"

class CVNDevice;

namespace vnparam {

struct ParamQuery {
    uint32_t command = 0;
    // The request block, its first u32 its own length; null sends none.
    const void* block = nullptr;
    // Non-zero: the reply's leading record is kept, cut or zero-padded to this size.
    std::size_t headerBytes = 0;
    // Non-zero: every list record is kept, cut or zero-padded to this size, in reply order.
    std::size_t recordBytes = 0;
    bool defaults = false;
    uint32_t timeoutMs = 0;
};

struct ParamReply {
    std::vector<uint8_t> header;  // empty when none was asked for or delivered
    std::vector<std::vector<uint8_t>> records;
};

class ParamExchange {
public:
    static constexpr uint32_t kDefaultsMessage = 217;
    static constexpr int kFailed = 0;
    static constexpr int kDone = 1;
    static constexpr int kNoRight = 2;

    static int query(CVNDevice* device, const ParamQuery& query, ParamReply& reply);
    // The single-record query: the device's record copied into `record` (`bytes` long, its
    // size field set to `bytes`).
    static int querySingle(CVNDevice* device, uint32_t command, uint8_t* record, std::size_t bytes, bool defaults);
    // `count` records of `recordBytes` each, one after another; `lead` first u32 its length.
    // `timeoutMs` bounds the wait for the device's answer (0: the SDK's default).
    static int send(CVNDevice* device, uint32_t command, const void* lead, const void* records, std::size_t count,
                    uint32_t timeoutMs = 0);
    // A temporary query: a request of its own message type (sub type 0, no request data)
    // whose answer is a run of records, each kept cut or zero-padded to `recordBytes`.
    static int queryTemporary(CVNDevice* device, uint32_t message, std::size_t recordBytes, ParamReply& reply);

    // Copies delivered records into fixed records (each delivered one is at least as long).
    template <typename Record>
    static std::vector<Record> records(const ParamReply& reply)
    {
        std::vector<Record> out;
        out.reserve(reply.records.size());
        for (const auto& bytes : reply.records) {
            // Built in place, zeroed, then copied whole: a large page's records are hundreds of
            // kilobytes.
            out.emplace_back();
            Record& record = out.back();
            const std::size_t n = record.size() < bytes.size() ? record.size() : bytes.size();
            if (n != 0) std::memcpy(record.data(), bytes.data(), n);
        }
        return out;
    }
};

}  // namespace vnparam

#endif
