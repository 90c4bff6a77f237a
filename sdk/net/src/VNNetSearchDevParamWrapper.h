#ifndef VNNET_SEARCH_DEV_PARAM_WRAPPER_H
#define VNNET_SEARCH_DEV_PARAM_WRAPPER_H

// What one LAN search shares between its tasks: the caller's callback, the OEM type, the
// blocks of addresses still to search and the records found so far. Held by reference
// count; whoever drops the last reference delivers the records (once per device, then a
// null record) and frees the object.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "VNNet.h"

namespace vnnet {

constexpr uint32_t kSearchBlockAddresses = 10;
// The most records one search keeps and delivers: a host that floods the search port with
// forged answers must not hold the memory or the delivery thread without end.
constexpr std::size_t kMaxSearchAnswers = 4096;

class VNNetSearchDevParamWrapper {
public:
    // A broadcast search: one block, the broadcast address.
    explicit VNNetSearchDevParamWrapper(const VNNetSearchDevParam& param);
    // A range search over [first, last] (host order, first <= last), ten addresses a block.
    VNNetSearchDevParamWrapper(const VNNetSearchDevParam& param, uint32_t first, uint32_t last);
    VNNetSearchDevParamWrapper(const VNNetSearchDevParamWrapper&) = delete;
    VNNetSearchDevParamWrapper& operator=(const VNNetSearchDevParamWrapper&) = delete;

    void AddRef() { m_refs.fetch_add(1); }
    // Drops one reference; the last one delivers the records and deletes the object.
    void Release();

    int8_t OemType() const { return m_oemType; }
    bool Broadcast() const { return m_broadcast; }
    uint32_t BlockCount() const { return m_blockCount; }

    // The next block nobody searches yet: its index, first address (host order) and
    // length. False when every block is taken.
    bool TakeBlock(uint32_t& index, uint32_t& first, uint32_t& count);
    // Records of one block; delivery keeps block order whatever order blocks finish in.
    // Records past kMaxSearchAnswers for the whole search are dropped.
    void AddResults(uint32_t block, std::vector<SearchDevRsp>&& records);
    // True once the search holds kMaxSearchAnswers records: tasks stop collecting.
    bool Full() const { return m_stored.load() >= kMaxSearchAnswers; }

    // Removes every record whose MAC field equals that of an earlier one, in one pass over
    // a hash of the MAC fields. The field is compared within its 36 bytes: a device need
    // not terminate it.
    static void RemoveDuplicates(std::vector<SearchDevRsp>& records);
    // The duplicate key of a record: its MAC text within the field.
    static std::string MacKey(const SearchDevRsp& record);

private:
    ~VNNetSearchDevParamWrapper() = default;
    void Deliver();

    VNNetSearchDevCallbackFun m_callback;
    void* m_userData;
    int8_t m_oemType;
    bool m_broadcast;
    uint32_t m_first = 0;
    uint64_t m_addressCount = 1;
    uint32_t m_blockCount = 1;
    std::atomic<int> m_refs{1};
    std::atomic<std::size_t> m_stored{0};  // records held in m_results

    std::mutex m_mutex;  // guards the two below
    uint32_t m_nextBlock = 0;
    std::map<uint32_t, std::vector<SearchDevRsp>> m_results;
};

}  // namespace vnnet

#endif
