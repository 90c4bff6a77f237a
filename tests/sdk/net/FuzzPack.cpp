// Fuzz entry of the packet reader: a stream and a datagram.
#include <cstddef>
#include <cstdint>

#include "MsgCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vnnet::PackBuf buf;
    vnnet::CMemorySource source(data, size);
    vnnet::CMsgCodec::ReadPack(source, buf);
    vnnet::CMsgCodec::ParsePackDatagram(data, size, buf);
    return 0;
}
