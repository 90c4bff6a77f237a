// Fuzz entry of a record search's answer callbacks: any batch the network SDK could hand
// on (records of the length the first one names, as many as the bytes hold) is answered
// or dropped without reading past it, and a day answer's text is the JSON writer's.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "CVNDevice.h"
#include "json_read.h"
#include "search_record.h"

namespace {

// A search that takes answers without having asked a device.
class listening_search : public search_record {
public:
    explicit listening_search(CVNDevice* device) : search_record(device, nullptr)
    {
        gate_.open();
        running_.store(true);
    }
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
    // A day answer, written without the JSON writer, is the writer's text for any record.
    if (size >= sizeof(NewRecordDetailRsp) + 4) {
        NewRecordDetailRsp record{};
        std::memcpy(&record, data, sizeof record);
        int index = 0;
        std::memcpy(&index, data + sizeof record, 4);
        const DateTime& b = record.begin;
        const DateTime& e = record.end;
        char span[64];
        std::snprintf(span, sizeof span, "%04d-%02d-%02d %02d:%02d:%02d - %04d-%02d-%02d %02d:%02d:%02d", b.year, b.month,
                      b.day, b.hour, b.minute, b.second, e.year, e.month, e.day, e.hour, e.minute, e.second);
        if (search_record::time_text(b, e) != span) __builtin_trap();
        Json::Value answer(Json::objectValue);
        answer["index"] = index;
        answer["time"] = span;
        answer["size"] = record.size;
        answer["type"] = record.recordType;
        if (search_record::record_answer(index, record) != vnwrap::write_json(answer)) __builtin_trap();
    }
    return 0;
}
