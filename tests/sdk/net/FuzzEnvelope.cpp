// Fuzz entry of the envelope reader: the input is an enveloped message's decrypted body;
// it is encrypted under a fixed key so that the reader sees the input after decryption.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "MsgCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const uint8_t kKey[16] = {7, 7, 7, 7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    static vnnet::CEnvelope envelope;
    static bool keyed = (envelope.SetKey(kKey, kKey), true);
    (void)keyed;
    static auto buf = std::make_unique<vnnet::MsgBuf>();
    std::vector<uint8_t> wire(16 + size);
    vnnet::MsgHeadWrap outer{};
    outer.MsgType = vnnet::kMsgTypeEnvelope;
    outer.MsgSize = uint32_t(size);
    std::memcpy(wire.data(), &outer, 16);
    if (size != 0) std::memcpy(wire.data() + 16, data, size);
    envelope.Crypt(wire.data() + 16, size);
    vnnet::CMemorySource source(wire.data(), wire.size());
    vnnet::CMsgCodec::ReadMsg(source, *buf, &envelope);
    return 0;
}
