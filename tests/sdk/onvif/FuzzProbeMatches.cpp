// Fuzz target: arbitrary bytes as a ProbeMatches datagram (raw, or spliced into a valid
// answer), and split into endpoint, scopes and XAddrs texts for the record builder.

#include "ProbeMatchReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <memory>
#include <sstream>

#include "SearchDev.h"
#include "soapwsddProxy.h"

// Turns fuzz bytes into discovery records and traps if a record breaks the layout rules in
// Terminated. The first byte modulo 3 picks the path: the bytes as a whole datagram, the bytes
// inserted into a valid answer, or three texts passed straight to SearchDev::BuildRecord. The
// first two paths parse with gSOAP through ReadProbeMatches, and all three end in one vector of
// records. ProbeMatchesText pastes its arguments in without escaping, so they must already be fit
// for XML.
std::string ProbeMatchesText(const std::string& endpoint, const std::string& scopes, const std::string& xaddrs)
{
    return "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:a=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
           "xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\"><e:Header>"
           "<a:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches</a:Action></e:Header><e:Body>"
           "<d:ProbeMatches><d:ProbeMatch><a:EndpointReference><a:Address>" +
           endpoint + "</a:Address></a:EndpointReference><d:Types>dn:NetworkVideoTransmitter</d:Types><d:Scopes>" +
           scopes + "</d:Scopes><d:XAddrs>" + xaddrs +
           "</d:XAddrs><d:MetadataVersion>1</d:MetadataVersion></d:ProbeMatch></d:ProbeMatches></e:Body>"
           "</e:Envelope>";
}

std::vector<SearchDevRsp> ReadProbeMatches(const std::string& datagram)
{
    std::istringstream in(datagram);
    wsddProxy proxy;
    proxy.soap->is = &in;
    std::list<std::unique_ptr<SearchDevRsp>> records;
    SearchDev::recv_data(proxy, records);
    // Releases what gSOAP allocated while parsing. The records are copied after this, so they must
    // hold their own text.
    proxy.destroy();
    std::vector<SearchDevRsp> out;
    for (const auto& r : records) {
        out.push_back(*r);
    }
    return out;
}

namespace {

// Every text field of a record ends inside the record.
bool Terminated(const SearchDevRsp& r)
{
    const char* bytes = reinterpret_cast<const char*>(&r);
    // Byte offsets into SearchDevRsp, which have to be changed together with its layout.
    const std::size_t offsets[] = {0, 52, 68, 84, 128, 164, 204, 240, 320, 352};
    for (std::size_t offset : offsets) {
        if (std::memchr(bytes + offset, '\0', sizeof(r) - offset) == nullptr) {
            return false;
        }
    }
    return r.devTypeCode == 0;
}

// Cuts a length-prefixed piece off the front and moves data and size past it. From 2, 'a', 'b',
// 'c' it returns "ab" and leaves "c"; a length of 9 would take just the three bytes there are.
// Empty input gives an empty piece and moves nothing.
std::string Piece(const uint8_t*& data, std::size_t& size)
{
    const std::size_t n = size == 0 ? 0 : std::min<std::size_t>(size - 1, data[0]);
    std::string piece(reinterpret_cast<const char*>(data + (size == 0 ? 0 : 1)), n);
    const std::size_t used = size == 0 ? 0 : n + 1;
    data += used;
    size -= used;
    return piece;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    const uint8_t mode = data[0];
    ++data;
    --size;
    std::vector<SearchDevRsp> records;
    if (mode % 3 == 0) {
        records = ReadProbeMatches(std::string(reinterpret_cast<const char*>(data), size));
    } else if (mode % 3 == 1) {
        std::string text = ProbeMatchesText("urn:uuid:a-0011aabbccdd", "onvif://www.onvif.org/name/x",
                                            "http://127.0.0.1/onvif/device_service");
        // The mode byte is also the insert position: 4 chooses this path and inserts at offset 4,
        // and the highest value that gets here is 253.
        text.insert(mode % text.size(), reinterpret_cast<const char*>(data), size);
        records = ReadProbeMatches(text);
    } else {
        const std::string endpoint = Piece(data, size);
        const std::string xaddrs = Piece(data, size);
        const std::string scopes(reinterpret_cast<const char*>(data), size);
        SearchDevRsp record;
        // BuildRecord starts from zeros, so bytes it does not write are defined when Terminated
        // scans them.
        std::memset(&record, 0, sizeof(record));
        if (SearchDev::BuildRecord(endpoint.c_str(), scopes.c_str(), xaddrs.c_str(), record)) {
            records.push_back(record);
        }
    }
    for (const SearchDevRsp& r : records) {
        if (!Terminated(r)) {
            __builtin_trap();
        }
    }
    return 0;
}
