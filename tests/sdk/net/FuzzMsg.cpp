// Fuzz entry of the message reader: a stream and a datagram, plain or scrambled.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "MsgCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static auto buf = std::make_unique<vnnet::MsgBuf>();
    vnnet::CMemorySource source(data, size);
    vnnet::CMsgCodec::ReadMsg(source, *buf, nullptr);
    vnnet::CMsgCodec::ParseMsgDatagram(data, size, *buf, nullptr);
    return 0;
}
