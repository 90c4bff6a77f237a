// Fuzz entry of a record search's answer callbacks: any batch the network SDK could hand
// on (records of the length the first one names, as many as the bytes hold) is answered
// or dropped without reading past it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CVNDevice.h"
#include "search_record.h"

namespace {

// A search that takes answers without having asked a device.
class listening_search : public search_record {
public:
    explicit listening_search(CVNDevice* device) : search_record(device, nullptr) { running_.store(true); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CVNDevice device;
    // One search per input: the records it keeps go with it.
    listening_search search(&device);
    listening_search* const session = &search;
    std::vector<uint8_t> body(data, data + size);
    uint32_t length = 0;
    if (size >= 4) std::memcpy(&length, data, 4);
    // The network SDK hands on only records whose length the batch can hold.
    const uint32_t count = length >= 4 && length <= size ? uint32_t(size / length) : 0;
    uint8_t* records = count != 0 ? body.data() : nullptr;
    search_record::VNNetQueryRecordDayOutlineCallbackFunEx(reinterpret_cast<RecordDayOutlineRsp*>(records), count, session);
    search_record::VNNetQueryRecordDetailCallbackFunEx(reinterpret_cast<RecordDetailRsp*>(records), count, session);
    search_record::VNNetNewQueryRecordDetailCallbackFunEx(reinterpret_cast<NewRecordDetailRsp*>(records), count, session);
    QueryStatusCallbackInfo status{};
    status.noRight = size > 0 ? data[0] : 0;
    search_record::VNNetQueryRecordStatusCallbackFun(&status, session);
    DateTime begin{}, end{};
    if (size >= 2 * sizeof(DateTime)) {
        std::memcpy(&begin, data, sizeof begin);
        std::memcpy(&end, data + sizeof begin, sizeof end);
    }
    (void)session->get_record_size_in_range(&begin, &end);
    (void)session->get_new_record_size_in_range(&begin, &end);
    return 0;
}
