// Fuzz entry of the answers handed to registered requests: the first bytes choose the
// request's type, sub type, kind and AckFlag, the rest is the answer body. Every
// callback form reads what it is given, so that a read past the body shows up.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "LoginRequest.h"
#include "RequestTable.h"

namespace {

volatile uint8_t gSink;

void Touch(const void* p, std::size_t n)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (std::size_t i = 0; i < n; ++i) gSink = uint8_t(gSink + b[i]);
}

uint32_t gRecordBytes = 0;

template <class Record>
void OnRecord(Record* record, void*)
{
    if (record != nullptr) Touch(record, gRecordBytes);
}
template <class Record>
void OnArray(Record* first, uint32_t count, void*)
{
    if (first != nullptr && count != 0) Touch(first, 4);
}
void OnTyped(uint32_t, void* body, uint32_t size, void*)
{
    if (body != nullptr) Touch(body, size);
}
void OnAck(uint32_t, void*) {}
void OnJson(const char* body, uint32_t size, void*)
{
    if (body != nullptr) Touch(body, size);
}
void OnJsonResult(int, const char* body, uint32_t size, void*)
{
    if (body != nullptr) Touch(body, size);
}
void OnNoRight(QueryStatusCallbackInfo* info, void*)
{
    Touch(info, sizeof *info);
}

const uint16_t kTypes[] = {111, 112, 211, 309, 367, 412, 429, 626};
const uint16_t kSubTypes[] = {101, 102, 103, 104, 105, 106, 723, 0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    vnnet::RequestRecord record;
    record.head.MsgType = kTypes[data[0] & 7];
    record.head.MsgSubType = kSubTypes[(data[0] >> 3) & 7];
    record.kind = data[1] % 10;
    record.noRight = &OnNoRight;
    const uint16_t ack = data[2] & 1 ? 50 : data[2];
    int marker = 0;
    record.user = &marker;
    std::vector<uint8_t> body(data + 3, data + size);
    // The callback form the hand-over uses for this type, sub type and kind (a kind
    // that delivers nothing gets a per-record form, which is then not called).
    const uint32_t sub = record.head.MsgSubType;
    const uint32_t kind = record.kind;
    if (sub == 101 || sub == 104 || sub == 106) {
        gRecordBytes = kind == 1 ? 28 : 48;
        if (kind == 5) {
            record.callback = &OnArray<RecordDetailRsp>;
        } else if (kind == 7) {
            record.callback = &OnArray<NewRecordDetailRsp>;
        } else if (kind == 4) {
            record.callback = &OnRecord<NewRecordDetailRsp>;
        } else {
            record.callback = &OnRecord<RecordDetailRsp>;
        }
    } else if (sub == 102) {
        gRecordBytes = 12;
        if (kind == 6) {
            record.callback = &OnArray<RecordDayOutlineRsp>;
        } else {
            record.callback = &OnRecord<RecordDayOutlineRsp>;
        }
    } else if (sub == 105) {
        record.callback = &OnAck;
    } else if (record.head.MsgType == 429) {
        if (kind == 9) {
            record.callback = &OnJsonResult;
        } else {
            record.callback = &OnJson;
        }
    } else {
        record.callback = &OnTyped;
    }
    vnnet::CRequestTable::HandOver(record, body.empty() ? nullptr : body.data(), uint32_t(body.size()), ack);
    vnnet::CLoginRequest::AnswerValid(body.empty() ? nullptr : body.data(), uint32_t(body.size()));
    return 0;
}
