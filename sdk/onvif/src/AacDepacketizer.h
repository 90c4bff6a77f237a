#ifndef VN_ONVIF_AAC_DEPACKETIZER_H
#define VN_ONVIF_AAC_DEPACKETIZER_H

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vnonvif {

// RTP payload format for MPEG-4 audio (RFC 3640, "mpeg4-generic"): the AU header
// section is read with the sizes the SDP's fmtp gives and each access unit is handed out
// without its header. Access units split across packets are not supported and are
// dropped.
class AacDepacketizer {
public:
    using UnitSink = std::function<void(const uint8_t* unit, std::size_t size)>;

    explicit AacDepacketizer(UnitSink sink) : m_sink(std::move(sink)) {}

    void SetHeaderSizes(int sizeLength, int indexLength, int indexDeltaLength);
    void Push(const uint8_t* payload, std::size_t size);
    std::size_t Refused() const { return m_refused; }

private:
    UnitSink m_sink;
    int m_sizeLength = 13;
    int m_indexLength = 3;
    int m_indexDeltaLength = 3;
    std::size_t m_refused = 0;
};

} // namespace vnonvif

#endif
