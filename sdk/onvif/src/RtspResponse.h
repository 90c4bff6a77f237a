#ifndef VN_ONVIF_RTSP_RESPONSE_H
#define VN_ONVIF_RTSP_RESPONSE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vnonvif {

// One RTSP response as the camera sent it: status line, header lines and body. The parser
// reads untrusted bytes: a head longer than kMaxHeadBytes, a Content-Length that is not a
// plain decimal number or exceeds kMaxBodyBytes, or a status line that is not RTSP makes
// the response bad.
class RtspResponse {
public:
    enum class Parse { NeedMore, Done, Bad };

    static constexpr std::size_t kMaxHeadBytes = 65536;
    static constexpr std::size_t kMaxBodyBytes = 1048576; // cameras with many tracks send large SDPs

    // Reads one response from the front of the bytes; on Done `consumed` is its length.
    static Parse Read(const uint8_t* data, std::size_t size, RtspResponse& out, std::size_t& consumed);

    // The first header of that name, compared without case; empty when absent.
    std::string Header(const std::string& name) const;
    // Every header of that name, in order (a camera may offer several challenges).
    std::vector<std::string> Headers(const std::string& name) const;
    // The CSeq header as a number, or -1.
    int CSeq() const;

    int status = 0;
    std::string reason;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

} // namespace vnonvif

#endif
