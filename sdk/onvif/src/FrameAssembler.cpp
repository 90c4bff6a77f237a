/*
 * Joins the units of a camera's video packets into whole Annex-B frames and hands each one, behind
 * a filled-in frame head, to the frame sink. For every packet the caller runs BeginPacket, AddUnit
 * for its units, then EndPacket; a picture is finished by the marker or, failing that, by a
 * changed timestamp. Units are ignored while no video codec is set, and no video goes out until a
 * key picture's size could be read. Refused data is dropped up to the end of its picture and
 * reported to the status sink. Audio bypasses the collecting and becomes a frame at once.
 */
#include "FrameAssembler.h"

#include <cstring>
#include <strings.h>

#include "OnvifLog.h"
#include "SpsParser.h"
#include "VNFrameHead.h"
#include "VNNet.h"

namespace vnonvif {

namespace {

constexpr uint8_t kStartCode[4] = {0, 0, 0, 1};
constexpr uint32_t kAudioSampleRate = 8000;
constexpr uint8_t kAudioChannels = 1;
constexpr uint8_t kAudioBits = 16;
constexpr std::size_t kMaxAudioBytes = 65535; // the head's pack length is 16 bits

struct AudioCodec {
    const char* name;
    uint8_t number;
};

constexpr AudioCodec kAudioCodecs[] = {{"PCMA", 1},    {"PCMU", 2},    {"DVI4", 3},    {"G726-16", 4}, {"G726-24", 5},
                                       {"G726-32", 6}, {"G726-40", 7}, {"GSM", 27},    {"G722", 30}};
constexpr uint8_t kOtherAudioCodec = 10;

enum class UnitKind { Picture, KeyPicture, Sps, Other, Refused };

// Reads unit[0] unchecked, so the caller must have ruled out an empty unit. Any codec other than
// kCodecH264 is read as H.265.
UnitKind KindOf(uint8_t codec, const uint8_t* unit, std::size_t size)
{
    if (codec == FrameAssembler::kCodecH264) {
        // The low five bits hold the H.264 type: 0x65 gives 5, a key picture, and 0x67 gives 7, an
        // SPS.
        const uint8_t type = unit[0] & 0x1f;
        if (type == 5) {
            return UnitKind::KeyPicture;
        }
        if (type >= 1 && type <= 4) {
            return UnitKind::Picture;
        }
        return type == 7 ? UnitKind::Sps : UnitKind::Other;
    }
    // An H.265 unit header is two bytes long, so anything shorter cannot be a unit.
    if (size < 2) {
        return UnitKind::Refused;
    }
    // The H.265 type sits in bits 1 to 6 of the first byte: 0x26 gives 19, a key picture, and 0x42
    // gives 33, an SPS.
    const uint8_t type = (unit[0] >> 1) & 0x3f;
    if (type <= 9) {
        return UnitKind::Picture; // trailing, TSA, STSA, RADL, RASL
    }
    if (type >= 16 && type <= 21) {
        return UnitKind::KeyPicture; // BLA, IDR, CRA
    }
    if (type == 33) {
        return UnitKind::Sps;
    }
    if (type >= 32 && type <= 40) {
        return UnitKind::Other; // VPS, PPS, AUD, end of sequence/stream, filler, SEI
    }
    return UnitKind::Refused; // reserved and unspecified types
}

// The picture size from the SPS in the Annex-B bytes; false when it cannot be read.
bool ReadPictureSize(uint8_t codec, const uint8_t* data, std::size_t size, int& width, int& height)
{
    const int type = codec == FrameAssembler::kCodecH264 ? kSpsTypeH264 : kSpsTypeH265;
    const int result = ParseStreamInfo(data, size, width, height, type);
    if (codec == FrameAssembler::kCodecH264) {
        ONVIF_LOG("ret :%d \n", result);
    }
    return result == 0;
}

} // namespace

FrameAssembler::FrameAssembler(FrameSink frames, StatusSink statuses)
    : m_frames(std::move(frames)), m_statuses(std::move(statuses))
{
    m_frameBuf.reserve(kInitialCapBytes);
    // The buffer always starts with kHeadBytes of room for the head, so its size less kHeadBytes
    // is the payload and its size can be compared directly with kMaxFrameBytes.
    m_frameBuf.assign(kHeadBytes, 0);
}

// Forgets the collected data and waits for a key picture again, numbering from 1. Track and
// encoder settings stay, including a picture size already taken from an SPS.
void FrameAssembler::Restart()
{
    m_frameBuf.assign(kHeadBytes, 0);
    m_gotKeyFrame = false;
    m_frameNo = 0;
    m_hasSps = false;
    m_discard = false;
    m_haveTimestamp = false;
    ClearUnit();
}

// The parameter sets are expected without start codes, as Finish puts one before each.
void FrameAssembler::SetVideoTrack(uint8_t codec, int sdpWidth, int sdpHeight, int sdpFps,
                                   std::vector<std::vector<uint8_t>> sdpParameterSets)
{
    m_codec = codec;
    m_sdpWidth = sdpWidth;
    m_sdpHeight = sdpHeight;
    m_sdpFps = sdpFps;
    m_sdpSets = std::move(sdpParameterSets);
}

// These are starting values: the first key picture's SPS replaces the size, and fps counts only
// when the SDP gave none.
void FrameAssembler::SetEncoderSettings(int width, int height, int fps)
{
    m_width = width;
    m_height = height;
    m_fps = fps;
}

// Resets only the picture flags. The collected bytes and m_hasSps stay, which lets Finish hold
// back early pictures without losing them.
void FrameAssembler::ClearUnit()
{
    m_hasPicture = false;
    m_isKey = false;
}

void FrameAssembler::BeginPacket(uint32_t rtpTimestamp, uint64_t timeUs)
{
    // A new timestamp ends a picture whose marker never came. Finish has to run before m_timeUs is
    // overwritten below, since the head takes its time from there. Without a picture, the bytes
    // collected so far, such as parameter sets, stay for the next one.
    if (m_haveTimestamp && rtpTimestamp != m_timestamp) {
        if (m_hasPicture) {
            Finish();
        }
        m_discard = false;
    }
    m_haveTimestamp = true;
    m_timestamp = rtpTimestamp;
    m_timeUs = timeUs;
}

void FrameAssembler::AddUnit(const uint8_t* unit, std::size_t size)
{
    if (m_discard || m_codec == 0) {
        return;
    }
    if (unit == nullptr || size == 0) {
        ONVIF_LOG("recv data errno :tempsize :%u \n", unsigned(m_frameBuf.size() + size + sizeof kStartCode));
        Refuse();
        return;
    }
    const UnitKind kind = KindOf(m_codec, unit, size);
    if (kind == UnitKind::Refused) {
        ONVIF_LOG("unprocess h265 type :%d \n", (unit[0] >> 1) & 0x3f);
        Refuse();
        return;
    }
    // Counts the head room, the bytes already collected and the start code: a 100-byte unit adds
    // 104.
    const std::size_t need = m_frameBuf.size() + size + sizeof kStartCode;
    if (need > kMaxFrameBytes) {
        ONVIF_LOG("recv data errno :tempsize :%u \n", unsigned(need));
        Refuse();
        return;
    }
    m_frameBuf.insert(m_frameBuf.end(), kStartCode, kStartCode + sizeof kStartCode);
    m_frameBuf.insert(m_frameBuf.end(), unit, unit + size);
    if (kind == UnitKind::KeyPicture) {
        m_hasPicture = true;
        m_isKey = true;
    } else if (kind == UnitKind::Picture) {
        // m_isKey is left alone, so a frame that holds any key picture unit goes out as a key
        // frame.
        m_hasPicture = true;
    } else if (kind == UnitKind::Sps) {
        m_hasSps = true;
    }
}

void FrameAssembler::EndPacket(bool marker)
{
    if (!marker) {
        return;
    }
    if (m_hasPicture) {
        Finish();
    }
    m_discard = false;
}

// Drops what was collected and ignores further units until a marker or a new timestamp shows that
// the damaged picture is over.
void FrameAssembler::Refuse()
{
    m_frameBuf.resize(kHeadBytes);
    m_hasSps = false;
    ClearUnit();
    m_discard = true;
    m_statuses(VNNetMsgPreviewOpenStreamFail);
}

void FrameAssembler::Finish()
{
    if (!m_isKey && !m_gotKeyFrame) {
        // Pictures before the first key picture stay and go out in front of it.
        ClearUnit();
        return;
    }
    // A key picture without its parameter sets gets those of the SDP in front.
    std::size_t prefix = 0;
    // One SPS in the stream is enough to leave out all the SDP sets. Otherwise sets of 20 and 4
    // bytes, for example, make a prefix of 24 + 8 = 32.
    if (m_isKey && !m_hasSps) {
        for (const auto& set : m_sdpSets) {
            prefix += sizeof kStartCode + set.size();
        }
    }
    const std::size_t payload = m_frameBuf.size() - kHeadBytes;
    // AddUnit checked the size without the prefix, so the limit is tested again here.
    if (kHeadBytes + prefix + payload > kMaxFrameBytes) {
        ONVIF_LOG("recv data errno :tempsize :%u \n", unsigned(kHeadBytes + prefix + payload));
        Refuse();
        // Refuse starts discarding, but this picture is already complete; the next one must not be
        // lost with it.
        m_discard = false;
        return;
    }
    std::vector<uint8_t> frame(kHeadBytes);
    frame.reserve(kHeadBytes + prefix + payload);
    if (prefix > 0) {
        for (const auto& set : m_sdpSets) {
            frame.insert(frame.end(), kStartCode, kStartCode + sizeof kStartCode);
            frame.insert(frame.end(), set.begin(), set.end());
        }
    }
    frame.insert(frame.end(), m_frameBuf.begin() + long(kHeadBytes), m_frameBuf.end());
    const bool key = m_isKey;
    // Shrinking keeps the vector's capacity for the next picture. The key flag was saved above
    // because ClearUnit resets it.
    m_frameBuf.resize(kHeadBytes);
    m_hasSps = false;
    ClearUnit();

    if (key && !m_gotKeyFrame) {
        int width = m_width;
        int height = m_height;
        // The size is read only until one key picture succeeds. On failure this frame is dropped
        // and m_gotKeyFrame stays false, so the next key picture tries again.
        if (!ReadPictureSize(m_codec, frame.data() + kHeadBytes, frame.size() - kHeadBytes, width, height)) {
            m_statuses(VNNetMsgPreviewOpenStreamFail);
            return;
        }
        m_width = width;
        m_height = height;
        m_gotKeyFrame = true;
    }

    ++m_frameNo;
    __VN_FRAME_S__ head;
    std::memset(&head, 0, sizeof head);
    std::memcpy(head.Magic, VN_FRAME_MAGIC, 4);
    head.FrameType = key ? VN_FRAME_I : VN_FRAME_P;
    head.EncodeType = m_codec;
    head.FrameNo = m_frameNo;
    head.FrameSize = uint32_t(frame.size() - kHeadBytes);
    head.TimeStamp = m_timeUs;
    head.Pts = m_timeUs;
    // The two sizes are never mixed: if either encoder value is 0, both width and height come from
    // the SDP.
    const bool encoderSize = m_width != 0 && m_height != 0;
    head.VideoHead.Width = uint16_t(encoderSize ? m_width : m_sdpWidth);
    head.VideoHead.Height = uint16_t(encoderSize ? m_height : m_sdpHeight);
    // The SDP's rate wins, then the encoder's, then the default: 0 in the SDP and 25 from the
    // encoder give 25.
    head.VideoHead.FrameRate = uint8_t(m_sdpFps != 0 ? m_sdpFps : (m_fps != 0 ? m_fps : kDefaultFps));
    head.VideoHead.Reserved = 1;
    std::memcpy(frame.data(), &head, sizeof head);
    m_frames(std::move(frame));
}

void FrameAssembler::AddAudio(uint8_t codec, const uint8_t* data, std::size_t size, uint64_t timeUs)
{
    if (data == nullptr || size == 0 || size > kMaxAudioBytes) {
        ONVIF_LOG("audio frame of %u bytes dropped\n", unsigned(size));
        return;
    }
    std::vector<uint8_t> frame(kHeadBytes + size);
    __VN_FRAME_S__ head;
    std::memset(&head, 0, sizeof head);
    std::memcpy(head.Magic, VN_FRAME_MAGIC, 4);
    head.FrameType = VN_FRAME_A;
    head.EncodeType = codec;
    // Audio does not advance the counter; it carries the number of the last video frame, or 0
    // before the first.
    head.FrameNo = m_frameNo;
    head.FrameSize = uint32_t(size);
    head.TimeStamp = timeUs;
    head.Pts = timeUs;
    head.AudioHead.SampleRate = kAudioSampleRate;
    head.AudioHead.Channels = kAudioChannels;
    head.AudioHead.BitsPerSample = kAudioBits;
    head.AudioHead.PackLen = uint16_t(size);
    std::memcpy(frame.data(), &head, sizeof head);
    std::memcpy(frame.data() + kHeadBytes, data, size);
    m_frames(std::move(frame));
}

// Case does not matter: pcmu gives 2. A name missing from the table gives kOtherAudioCodec rather
// than an error.
uint8_t FrameAssembler::AudioCodecOf(const std::string& sdpCodec)
{
    for (const AudioCodec& c : kAudioCodecs) {
        if (strcasecmp(c.name, sdpCodec.c_str()) == 0) {
            return c.number;
        }
    }
    return kOtherAudioCodec;
}

} // namespace vnonvif
