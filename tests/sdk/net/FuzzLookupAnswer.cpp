// Fuzz entry of the address lookup answers: the ID lookup, DDNS and redirect parsers read
// the same arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "AddressResolver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    std::string ip;
    uint16_t port = 0;
    vnnet::CAddressResolver::ParseIdAnswer(text, size, ip, port);
    vnnet::CAddressResolver::ParseDdnsAnswer(text, size, ip, port);
    vnnet::CAddressResolver::ParseRedirectAnswer(text, size, ip);
    vnnet::CAddressResolver::ParsePort(std::string(text, size < 8 ? size : 8), port);
    return 0;
}
