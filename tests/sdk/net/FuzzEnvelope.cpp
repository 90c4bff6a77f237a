// Fuzz entry of the envelope reader. The input is taken as an enveloped message's
// decrypted body and encrypted under a fixed key, so the reader sees exactly the input
// after decryption. With bit 0 of the first byte set, the input instead describes a block
// length and an inner message and the digest is made to match, so that the inner
// message's checks and its move into the buffer are reached too.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "MsgCodec.h"

namespace {

const uint8_t kKey[16] = {7, 7, 7, 7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

std::vector<uint8_t> WellFormed(vnnet::CEnvelope& envelope, const uint8_t* data, size_t size)
{
    const uint32_t blockLength = 144 + ((uint32_t(data[1]) | uint32_t(data[2]) << 8) % 512);
    std::vector<uint8_t> plain(blockLength, 0);
    std::memcpy(plain.data(), &blockLength, 4);
    vnnet::MsgHeadWrap inner{};
    std::memcpy(&inner, data + 3, std::min<size_t>(16, size - 3));
    const size_t rest = size > 19 ? size - 19 : 0;
    size_t bodyBytes = rest;
    if ((data[0] & 0x1C) == 0x1C) {
        bodyBytes += vnnet::kInlineBodyBytes;  // reach the separately allocated body buffer
    }
    if (data[0] & 2) {
        // Sizes that agree with the bytes present.
        inner.MsgSize = uint32_t(bodyBytes > inner.ExtLen() ? bodyBytes - inner.ExtLen() : 0);
    }
    plain.insert(plain.end(), reinterpret_cast<uint8_t*>(&inner), reinterpret_cast<uint8_t*>(&inner) + 16);
    plain.insert(plain.end(), data + (size - rest), data + size);
    plain.resize(blockLength + 16 + bodyBytes, 0);
    char digest[vnnet::kSha1TextChars + 1];
    if (envelope.DigestText(plain.data(), blockLength, plain.data() + blockLength, plain.size() - blockLength, digest)) {
        std::memcpy(plain.data() + vnnet::kEnvelopeDigestOffset, digest, vnnet::kSha1TextChars);
    }
    return plain;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static vnnet::CEnvelope envelope;
    static const bool keyed = (envelope.SetKey(kKey, kKey), true);
    (void)keyed;
    static auto buf = std::make_unique<vnnet::MsgBuf>();
    std::vector<uint8_t> plain =
        (size >= 3 && (data[0] & 1)) ? WellFormed(envelope, data, size) : std::vector<uint8_t>(data, data + size);
    std::vector<uint8_t> wire(16 + plain.size());
    vnnet::MsgHeadWrap outer{};
    outer.MsgType = vnnet::kMsgTypeEnvelope;
    outer.MsgSize = uint32_t(plain.size());
    std::memcpy(wire.data(), &outer, 16);
    if (!plain.empty()) std::memcpy(wire.data() + 16, plain.data(), plain.size());
    envelope.Crypt(wire.data() + 16, plain.size());
    vnnet::CMemorySource source(wire.data(), wire.size());
    vnnet::CMsgCodec::ReadMsg(source, *buf, &envelope);
    return 0;
}
