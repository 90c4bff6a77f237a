/*
 * Deals out blocks of addresses and gathers records under one mutex, while an atomic reference
 * count decides when the search is over. Tasks alternate TakeBlock and AddResults; the Release
 * that drops the last reference runs Deliver on its own thread, callbacks included. The count
 * starts at one for the creator, and the object must come from new because Release deletes it.
 */
#include "VNNetSearchDevParamWrapper.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace vnnet {

VNNetSearchDevParamWrapper::VNNetSearchDevParamWrapper(const VNNetSearchDevParam& param)
    : m_callback(param.callback), m_userData(param.userData), m_oemType(param.oemType), m_broadcast(true)
{
}

// 25 addresses make (25 + 9) / 10 = 3 blocks. The count is 64-bit because the full IPv4 range
// holds 2^32 addresses, which would wrap to 0 in 32 bits.
VNNetSearchDevParamWrapper::VNNetSearchDevParamWrapper(const VNNetSearchDevParam& param, uint32_t first,
                                                       uint32_t last)
    : m_callback(param.callback),
      m_userData(param.userData),
      m_oemType(param.oemType),
      m_broadcast(false),
      m_first(first),
      m_addressCount(uint64_t(last) - first + 1),
      m_blockCount(uint32_t((m_addressCount + kSearchBlockAddresses - 1) / kSearchBlockAddresses))
{
}

void VNNetSearchDevParamWrapper::Release()
{
    // fetch_sub returns the value before the subtraction, so 1 marks the last reference.
    if (m_refs.fetch_sub(1) != 1) {
        return;
    }
    Deliver();
    delete this;
}

bool VNNetSearchDevParamWrapper::TakeBlock(uint32_t& index, uint32_t& first, uint32_t& count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_nextBlock >= m_blockCount) {
        return false;
    }
    index = m_nextBlock++;
    if (m_broadcast) {
        first = 0xFFFFFFFFu;
        count = 1;
        return true;
    }
    const uint64_t offset = uint64_t(index) * kSearchBlockAddresses;
    first = uint32_t(m_first + offset);
    // With 25 addresses, block 2 has offset 20 and 5 left, so its count is 5 rather than 10.
    const uint64_t left = m_addressCount - offset;
    count = uint32_t(left < kSearchBlockAddresses ? left : kSearchBlockAddresses);
    return true;
}

void VNNetSearchDevParamWrapper::AddResults(uint32_t block, std::vector<SearchDevRsp>&& records)
{
    if (records.empty()) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::size_t stored = m_stored.load();
    if (stored >= kMaxSearchAnswers) {
        return;
    }
    // With 4090 records stored, a list of 10 is cut to 6. The mutex keeps the count and the list
    // in step; m_stored is atomic because Full reads it without the lock.
    const std::size_t take = std::min(records.size(), kMaxSearchAnswers - stored);
    auto& list = m_results[block];
    list.insert(list.end(), records.begin(), records.begin() + long(take));
    m_stored = stored + take;
}

std::string VNNetSearchDevParamWrapper::MacKey(const SearchDevRsp& record)
{
    return std::string(record.mac, strnlen(record.mac, sizeof record.mac));
}

void VNNetSearchDevParamWrapper::RemoveDuplicates(std::vector<SearchDevRsp>& records)
{
    std::unordered_set<std::string> seen;
    seen.reserve(records.size());
    std::vector<SearchDevRsp> kept;
    kept.reserve(records.size());
    for (const SearchDevRsp& record : records) {
        // Insertion succeeds for the first record with a given key, so order is kept. Records with
        // an empty MAC field share one key and shrink to a single record.
        if (seen.insert(MacKey(record)).second) {
            kept.push_back(record);
        }
    }
    records.swap(kept);
}

void VNNetSearchDevParamWrapper::Deliver()
{
    // The last reference is gone: no task touches the list any more.
    std::vector<SearchDevRsp> records;
    // std::map iterates in ascending key order, which is what puts the records in block order.
    for (auto& block : m_results) {
        records.insert(records.end(), block.second.begin(), block.second.end());
    }
    m_results.clear();
    if (m_callback == nullptr) {
        return;
    }
    RemoveDuplicates(records);
    for (const SearchDevRsp& record : records) {
        m_callback(&record, m_userData);
    }
    // Sent even when nothing was found, so the callback can take it as the end of the search.
    m_callback(nullptr, m_userData);
}

}  // namespace vnnet
