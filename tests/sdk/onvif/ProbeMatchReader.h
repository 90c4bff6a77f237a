#ifndef VN_TEST_PROBE_MATCH_READER_H
#define VN_TEST_PROBE_MATCH_READER_H

#include <string>
#include <vector>

#include "VNNet.h"

// Reads one ProbeMatches message (the text of a datagram) as the search reads an answer
// and returns the records it built. Shared by the reader's unit tests and its fuzz target.
std::vector<SearchDevRsp> ReadProbeMatches(const std::string& datagram);

// A ProbeMatches message with one ProbeMatch of these texts.
std::string ProbeMatchesText(const std::string& endpoint, const std::string& scopes, const std::string& xaddrs);

#endif
