#ifndef VN_ONVIF_SDP_DESCRIPTION_H
#define VN_ONVIF_SDP_DESCRIPTION_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vnonvif {

// One m= section of a session description: what the stream needs to set the track up
// and to read its payloads.
struct SdpMedia {
    std::string medium;   // "video", "audio", ...
    std::string protocol; // "RTP/AVP", ...
    int payloadType = -1;
    std::string codec;    // upper case, from a=rtpmap or the static payload type
    int clockRate = 0;
    int channels = 1;
    std::string control;  // a=control as written
    std::map<std::string, std::string> fmtp; // keys in lower case
    int width = 0;        // a=x-dimensions or a=cliprect
    int height = 0;
    int frameRate = 0;    // a=framerate or a=x-framerate, whole frames
};

// A session description (RFC 4566) as the stream reads it from a DESCRIBE answer. Only
// the first kMaxMedia sections are kept; the rest are ignored.
class SdpDescription {
public:
    static constexpr std::size_t kMaxMedia = 16;

    // False when the text has no m= section at all.
    bool Parse(const std::string& text);

    std::string control; // session-level a=control
    std::vector<SdpMedia> media;
    std::size_t ignoredMedia = 0;

    // Parameter sets of a video section's fmtp (sprop-parameter-sets, or sprop-vps/-sps/-pps),
    // decoded; a value that is not valid Base64 is left out.
    static std::vector<std::vector<uint8_t>> ParameterSets(const SdpMedia& m);
    // RFC 4648 Base64 decoding, with or without the '=' padding; false for anything malformed.
    static bool DecodeBase64(const std::string& text, std::vector<uint8_t>& out);
};

} // namespace vnonvif

#endif
