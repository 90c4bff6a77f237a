// Fuzz entry of the message reader: a stream and a datagram. With bit 0 of the first byte
// set, the head's MsgSize is made to agree with the bytes that follow (scrambled when the
// mode bits say so), so that bodies, extensions and descrambling are reached.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "MsgCodec.h"
#include "Scrambler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static auto buf = std::make_unique<vnnet::MsgBuf>();
    std::vector<uint8_t> wire(data, data + size);
    if (size > 17 && (data[0] & 1)) {
        wire.erase(wire.begin());
        vnnet::MsgHeadWrap head;
        std::memcpy(&head, wire.data(), 16);
        const uint32_t ext = head.ExtLen();
        head.MsgSize = uint32_t(wire.size() - 16 > ext ? wire.size() - 16 - ext : 0);
        std::memcpy(wire.data(), &head, 16);
        if (head.ModeBits() == vnnet::kModeBitsScrambled) {
            vnnet::Scramble(wire.data() + 2, std::min<size_t>(14 + ext, wire.size() - 2));
            if (wire.size() > 16 + ext) vnnet::Scramble(wire.data() + 16 + ext, head.MsgSize);
        }
    }
    vnnet::CMemorySource source(wire.data(), wire.size());
    vnnet::CMsgCodec::ReadMsg(source, *buf, nullptr);
    vnnet::CMsgCodec::ParseMsgDatagram(wire.data(), wire.size(), *buf, nullptr);
    return 0;
}
