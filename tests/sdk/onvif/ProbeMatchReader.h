#ifndef VN_TEST_PROBE_MATCH_READER_H
#define VN_TEST_PROBE_MATCH_READER_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "VNNet.h"

// Reads one ProbeMatches message (the text of a datagram) as the search reads an answer
// and returns the records it built. Shared by the reader's unit tests and its fuzz target.
std::vector<SearchDevRsp> ReadProbeMatches(const std::string& datagram);

// A ProbeMatches message with one ProbeMatch of these texts.
std::string ProbeMatchesText(const std::string& endpoint, const std::string& scopes, const std::string& xaddrs);

// The text at a record offset, never read past the record, and one byte of it.
inline std::string TextAt(const SearchDevRsp& r, std::size_t offset)
{
    const char* p = reinterpret_cast<const char*>(&r) + offset;
    return std::string(p, strnlen(p, sizeof(r) - offset));
}

inline uint8_t ByteAt(const SearchDevRsp& r, std::size_t offset)
{
    return reinterpret_cast<const uint8_t*>(&r)[offset];
}

#endif
