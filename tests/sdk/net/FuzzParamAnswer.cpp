// Fuzz entry of the parameter answer parsers: the first bytes choose the parser, the
// caller's sizes and the room the caller claims for extra bytes; the rest is the answer.
// Every callback reads the whole size it asked for, so that a short copy shows up.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ParamRecords.h"

namespace {

volatile uint8_t gSink;

struct Sizes {
    uint32_t record;
    uint32_t element;
};

void Touch(const void* p, std::size_t n)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (std::size_t i = 0; i < n; ++i) gSink = uint8_t(gSink + b[i]);
}

void OnRecord(void* record, void* user)
{
    Touch(record, static_cast<Sizes*>(user)->record);
}

void OnElement(void* element, void* user)
{
    Touch(element, static_cast<Sizes*>(user)->element);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    Sizes sizes{uint32_t(data[1]), uint32_t(data[2])};
    vnnet::CParamRecords::Sink sink;
    sink.type = (data[0] & 8) != 0 ? vnnet::kParamTypeKeepsDeviceSize : 1;
    sink.recordSize = sizes.record;
    sink.elementSize = sizes.element;
    sink.recordCallback = (data[0] & 16) != 0 ? nullptr : &OnRecord;
    sink.elementCallback = (data[0] & 32) != 0 ? nullptr : &OnElement;
    sink.user = &sizes;
    std::vector<uint8_t> body(data + 4, data + size);
    uint8_t* answer = body.empty() ? nullptr : body.data();
    const uint32_t length = uint32_t(body.size());
    // The caller's buffer: its record, the room word, and exactly that much room.
    const uint32_t room = data[3];
    std::vector<uint8_t> buffer(std::size_t(sizes.record) + 4 + room);
    std::memcpy(buffer.data() + sizes.record, &room, 4);
    void* target = (data[0] & 64) != 0 ? buffer.data() : nullptr;
    switch (data[0] & 3) {
    case 0:
        vnnet::CParamRecords::ParseAnswer(answer, length, sink);
        break;
    case 1:
        vnnet::CParamRecords::ParseTemporary(answer, length, target, sink);
        break;
    default:
        vnnet::CParamRecords::TakeRaw(answer, length, target, sink);
        break;
    }
    return 0;
}
