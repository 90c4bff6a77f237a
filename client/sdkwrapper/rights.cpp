/*
 * Answers each question by reducing a term to bits or fields of the device's own replies. A right
 * is one bit per channel, looked up in the login reply's mask for that term. An ability first
 * sorts the device by its type nibble into recorder, camera or other, because a recorder's stream
 * and PTZ abilities come from the channel's report while a camera's are fixed or read from
 * device-wide replies. A term that matches no branch gives 0, so callers must pass the exact
 * lower-case text.
 */
#include "rights.h"

namespace vnwrap {

namespace {

constexpr uint32_t kSingleMaskChannels = 32;
// The eight extended words continue after the single mask: 32 + 8 * 32 - 1 = 287.
constexpr uint32_t kLastExtendedChannel = 287;
constexpr int kPtzHiddenBit = 9;
constexpr int kMobileStreamPageBit = 6;
constexpr int kReversePlaybackBit = 1;
constexpr int kFaceAlarmArrayBit = 6;
constexpr int kFaceParamArrayBit = 7;
constexpr uint8_t kAnalogueTalkMode = 4;

int bit(uint32_t word, int b)
{
    return int((word >> b) & 1u);
}

int channel_bit(uint32_t mask, const uint32_t (&extended)[8], uint32_t channel)
{
    if (channel < kSingleMaskChannels) return bit(mask, int(channel));
    // A higher channel would index past extended[7]. Within range, channel 40 reads bit 8 of
    // extended[0] and channel 287 reads bit 31 of extended[7].
    if (channel > kLastExtendedChannel) return 0;
    const uint32_t c = channel - kSingleMaskChannels;
    return bit(extended[c / 32], int(c % 32));
}

}  // namespace

int has_authority(const DevLoginRsp& r, const std::string& term, uint32_t channel)
{
    if (term == "preview") return channel_bit(r.PreviewChannel, r.PreviewChannel_EX, channel);
    if (term == "remote playback") return channel_bit(r.PlayBackChannel, r.PlayBackChannel_EX, channel);
    if (term == "download") return channel_bit(r.BackupChannel, r.BackupChannel_EX, channel);
    if (term == "ptz") return channel_bit(r.PtzControlChannel, r.PtzControlChannel_Ex, channel);
    return 0;
}

int has_ability(const DevLoginRsp& r, const RemoteChnStatusRpt& report, const DevAllStatusRpt& all,
                const std::string& term)
{
    const int kind = int((r.HighType >> 8) & 0xFu);
    const bool recorder = kind == 3 || kind == 6;
    const bool camera = kind == 4;
    const uint32_t abilities = report.info.Abilities;
    const int faceAlarm = bit(r.ControlBitArr[0], kFaceAlarmArrayBit);
    const int faceParam = bit(r.ControlBitArr[0], kFaceParamArrayBit);

    if (term == "main stream") return recorder ? bit(abilities, 0) : 1;
    if (term == "sub stream") return recorder ? bit(abilities, 1) : 1;
    if (term == "mobile stream") {
        if (recorder) return bit(abilities, 2);
        // A device that is neither recorder nor camera counts as having all three streams, but no
        // PTZ below.
        return camera ? bit(r.PageControl2, kMobileStreamPageBit) : 1;
    }
    if (term == "ptz") {
        if (recorder) return bit(abilities, 10);
        // The bit hides PTZ, so it is inverted: a camera with the bit clear supports it.
        return camera ? 1 - bit(r.AbilityBits, kPtzHiddenBit) : 0;
    }
    if (term == "talk to channel half duplex") {
        if (recorder) return bit(abilities, 28);
        return camera && (r.TalkMode == 1 || r.TalkMode == 3) ? 1 : 0;
    }
    if (term == "talk to channel full duplex") {
        if (recorder) return bit(abilities, 29);
        return camera && (r.TalkMode == 2 || r.TalkMode == 3) ? 1 : 0;
    }
    if (term == "fisheye") {
        if (recorder) return bit(abilities, 19);
        return camera && r.isFishEye != 0 ? 1 : 0;
    }
    if (term == "human face alarm") {
        // Either of the two bits is enough for a camera; other kinds use the login reply's control
        // bit instead.
        if (camera) return (all.FaceAlarmBits & ((1u << 7) | (1u << 8))) != 0 ? 1 : 0;
        return faceAlarm;
    }
    if (term == "human face param") return camera ? 0 : faceParam;
    if (term == "talk to device") return r.DualtalkShowTag != 0 ? 1 : 0;
    if (term == "talk to device analogue audio") return r.DualtalkShowTag != 0 && r.TalkMode == kAnalogueTalkMode ? 1 : 0;
    if (term == "reverse playback") return bit(r.ControlBit2, kReversePlaybackBit);
    if (term == "new ptz") return r.PTZVersion != 0 ? 1 : 0;
    return 0;
}

}  // namespace vnwrap
