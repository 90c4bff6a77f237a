#ifndef VN_ONVIF_NAL_DEPACKETIZER_H
#define VN_ONVIF_NAL_DEPACKETIZER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace vnonvif {

// Turns the RTP payloads of one video track into whole NAL units (header included, no
// start code). The codec classes read their payload formats; this base keeps the
// fragment being rebuilt and the aggregation walk they share. A unit longer than
// kMaxUnitBytes is never handed out cut: the sink gets a null pointer with the size
// reached so far instead. Owned and fed by one thread.
class NalDepacketizer {
public:
    using UnitSink = std::function<void(const uint8_t* unit, std::size_t size)>;

    static constexpr std::size_t kMaxUnitBytes = 4194304;

    explicit NalDepacketizer(UnitSink sink) : m_sink(std::move(sink)) {}
    virtual ~NalDepacketizer() = default;

    // One RTP payload; `sequence` is the packet's RTP sequence number (a gap drops the
    // fragment being rebuilt).
    void Push(const uint8_t* payload, std::size_t size, uint16_t sequence);
    // Forgets a fragment in progress (new connection).
    void Reset();

    // Payloads refused as malformed or of a packetisation mode not supported.
    std::size_t Refused() const { return m_refused; }

protected:
    virtual void Read(const uint8_t* payload, std::size_t size) = 0;

    void Emit(const uint8_t* unit, std::size_t size) { m_sink(unit, size); }
    // Walks 16-bit size prefixed units from `offset`; false when one runs past the end.
    bool EmitAggregated(const uint8_t* payload, std::size_t size, std::size_t offset, std::size_t skipPerUnit);
    // A fragment: `header` is the rebuilt NAL header (1 or 2 bytes) used at the start.
    void Fragment(const uint8_t* header, std::size_t headerSize, bool start, bool end, const uint8_t* data,
                  std::size_t size);
    void Refuse() { ++m_refused; }

private:
    UnitSink m_sink;
    std::vector<uint8_t> m_fragment;
    std::size_t m_fragmentSize = 0; // counts bytes past the limit as well
    bool m_inFragment = false;
    bool m_haveSequence = false;
    uint16_t m_lastSequence = 0;
    std::size_t m_refused = 0;
};

} // namespace vnonvif

#endif
