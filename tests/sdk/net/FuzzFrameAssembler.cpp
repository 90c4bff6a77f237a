// Arbitrary packet sequences for the frame reassembly: the input is cut into 12-byte packet
// heads each followed by the payload the head announces (as far as the input reaches).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FrameAssembler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vnnet::CFrameAssembler assembler;
    std::size_t at = 0;
    while (at + sizeof(vnnet::PackHead) <= size) {
        vnnet::PackHead head;
        std::memcpy(&head, data + at, sizeof head);
        at += sizeof head;
        // Keep the packets small so that many fit in one input.
        head.PackNum = uint16_t(head.PackNum % 64);
        const std::size_t available = size - at;
        if (head.PackSize > available) {
            head.PackSize = uint16_t(available);
        }
        std::vector<uint8_t> payload(data + at, data + at + head.PackSize);
        at += head.PackSize;
        if (assembler.Feed(head, payload.data(), (head.Ext & 0x80) != 0)) {
            volatile uint8_t sink = 0;
            for (uint32_t i = 0; i < assembler.FrameBytes(); i += 997) {
                sink = sink + assembler.Frame()[i];
            }
        }
    }
    return 0;
}
