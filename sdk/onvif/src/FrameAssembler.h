#ifndef VN_ONVIF_FRAME_ASSEMBLER_H
#define VN_ONVIF_FRAME_ASSEMBLER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vnonvif {

// Builds the system's media frames from one RTSP stream: NAL units of the video track are
// gathered into access units behind a 40-byte frame head ("VNFm"), audio frames get a
// head of their own. An access unit ends at the RTP marker or when a packet with a new
// timestamp arrives; its kind is 'I' when it holds a key picture. Parameter sets the SDP
// gave are put in front of a key picture that lacks them. The first key picture of each
// connection gives the picture size from its SPS.
//
// Owned by one stream and used only on the stream event loop's thread; frames and status
// codes leave through the sinks given at construction.
class FrameAssembler {
public:
    static constexpr uint8_t kCodecH264 = 1;
    static constexpr uint8_t kCodecH265 = 7;
    static constexpr std::size_t kHeadBytes = 40;
    static constexpr std::size_t kInitialCapBytes = 1048576;
    static constexpr std::size_t kMaxFrameBytes = 4194304; // head and access unit together
    static constexpr int kDefaultFps = 25;

    using FrameSink = std::function<void(std::vector<uint8_t>&& frame)>; // head + payload
    using StatusSink = std::function<void(int code)>;

    FrameAssembler(FrameSink frames, StatusSink statuses);

    // A new connection: frame numbers restart at 1, the next key picture's SPS is read
    // again and whatever was gathered is dropped.
    void Restart();
    // The video track of this connection: codec byte (kCodecH264 or kCodecH265), the
    // size and rate the SDP gave (0 when absent) and its parameter sets.
    void SetVideoTrack(uint8_t codec, int sdpWidth, int sdpHeight, int sdpFps,
                       std::vector<std::vector<uint8_t>> sdpParameterSets);
    // Size and rate from the camera's encoder settings.
    void SetEncoderSettings(int width, int height, int fps);

    // Video, per RTP packet: its timestamp and presentation time, then its units, then
    // whether it carried the marker.
    void BeginPacket(uint32_t rtpTimestamp, uint64_t timeUs);
    // A null unit stands for a unit lost because it exceeded the size limit.
    void AddUnit(const uint8_t* unit, std::size_t size);
    void EndPacket(bool marker);

    // One audio frame with the codec number of the track.
    void AddAudio(uint8_t codec, const uint8_t* data, std::size_t size, uint64_t timeUs);

    // Audio codec number of an SDP codec name.
    static uint8_t AudioCodecOf(const std::string& sdpCodec);

    uint32_t FrameNo() const { return m_frameNo; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    void Finish();
    // Drops what was gathered, reports 203 and ignores the rest of the access unit.
    void Refuse();
    void ClearUnit();

    FrameSink m_frames;
    StatusSink m_statuses;

    uint8_t m_codec = 0;
    int m_sdpWidth = 0;
    int m_sdpHeight = 0;
    int m_sdpFps = 0;
    std::vector<std::vector<uint8_t>> m_sdpSets;

    std::vector<uint8_t> m_frameBuf; // bytes 0-39 reserved for the head
    bool m_gotKeyFrame = false;
    int m_width = 0;
    int m_height = 0;
    int m_fps = 0;
    uint32_t m_frameNo = 0;

    // The access unit being gathered.
    bool m_hasPicture = false;
    bool m_isKey = false;
    bool m_hasSps = false;
    bool m_discard = false;
    bool m_haveTimestamp = false;
    uint32_t m_timestamp = 0;
    uint64_t m_timeUs = 0;
};

} // namespace vnonvif

#endif
