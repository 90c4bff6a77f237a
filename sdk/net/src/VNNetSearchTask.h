#ifndef VNNET_SEARCH_TASK_H
#define VNNET_SEARCH_TASK_H

// One pool task of a LAN search. It takes blocks of addresses from its search until none
// is left, asks each address over UDP for a device description and hands the answers of
// each block back to the search. A broadcast search has one block: the broadcast address.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "MsgBuf.h"
#include "VNNet.h"
#include "WireFormat.h"

namespace vnnet {

class VNNetSearchDevParamWrapper;

constexpr std::size_t kSearchTextBytes = 64;

class VNNetSearchTask {
public:
    // Takes one reference of `wrapper` that the task drops when it ends.
    explicit VNNetSearchTask(VNNetSearchDevParamWrapper* wrapper);
    VNNetSearchTask(const VNNetSearchTask&) = delete;
    VNNetSearchTask& operator=(const VNNetSearchTask&) = delete;

    // Starts `task` on the pool; on failure the task is freed (its reference dropped).
    static bool Start(VNNetSearchTask* task);

    // MsgType of the search request for an OEM type (11 outside -1..8).
    static uint16_t SearchMsgType(int8_t oemType);

    // Checks one received datagram against the request head: true and the answer body,
    // cut or zero-filled to 448 bytes, in `out` when it is a well-formed answer to it.
    static bool TakeAnswer(const uint8_t* data, std::size_t length, const MsgHeadWrap& request, MsgBuf& buf,
                           SearchDevRsp& out);

    // Tasks running now and the most that ran at once since the last reset.
    static uint32_t Running();
    static uint32_t PeakRunning();
    static void ResetPeak();

private:
    ~VNNetSearchTask();
    static long Entry(void* task);
    void Run();
    void SearchBlock(uint32_t first, uint32_t count, std::vector<SearchDevRsp>& found);
    void SearchAddress(const char* address, std::vector<SearchDevRsp>& found);

    VNNetSearchDevParamWrapper* m_wrapper;
    char m_bindAddress[kSearchTextBytes];
    char m_firstTarget[kSearchTextBytes]{};
    char m_secondAddress[kSearchTextBytes]{};
    int32_t m_count = 0;
    bool m_broadcast;
    std::vector<uint8_t> m_datagram;
    std::unique_ptr<MsgBuf> m_buf;
};

}  // namespace vnnet

#endif
