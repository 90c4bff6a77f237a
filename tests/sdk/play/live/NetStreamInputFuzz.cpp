// Fuzz entry of a live instance's input: a playing kind-2 instance with the real decoders and
// a picture callback takes a run of frames made from the input (real frames of the test media
// with bytes flipped, headers with arbitrary fields, control and end frames), each in a
// buffer of exactly its size, through the exported input function; now and then it is
// stopped and started again. Decoding and showing run on the pool as in the client.
#include <cstdint>
#include <cstring>
#include <vector>

#include "TestMedia.h"
#include "VNPlay.h"

namespace {

namespace media = vn::testmedia;

const uint8_t kTypes[] = {'I', 'P', 'V', 'A', 'x', 0};

struct State {
    std::vector<media::Frame> samples;
    void* play = nullptr;

    State()
    {
        VNPlayInitPlayLib(VNPLAY_APP_DESKTOP, 0, nullptr);
        for (media::Codec codec : {media::Codec::H264, media::Codec::H265, media::Codec::MJPEG}) {
            media::StreamSpec spec;
            spec.codec = codec;
            spec.width = 160;
            spec.height = 120;
            spec.frames = 6;
            spec.gop = 3;
            auto frames = media::VideoFrames(spec);
            samples.insert(samples.end(), frames.begin(), frames.end());
        }
        play = VNPlayCreatePlayInstance(VNPLAY_KIND_NET_STREAM);
        PictureCallbackParam param{[](const VNPlayPictureInfo*, void*) {}, nullptr, nullptr, 0};
        VNPlayRegisterPictureCallback(play, &param);
        VNPlaySetCushionRange(play, 1, 100);
        VNPlayStartPlay(play);
    }

    ~State()
    {
        VNPlayStopPlay(play);
        VNPlayDestroyPlayInstance(play);
    }
};

// One frame from up to 8 bytes of input; returns the bytes used.
std::size_t FeedOne(State& state, const uint8_t* data, std::size_t size)
{
    if (size < 8) {
        return size;
    }
    std::vector<uint8_t> bytes;
    switch (data[0] % 4) {
    case 0: { // a real frame, damaged
        bytes = state.samples[data[1] % state.samples.size()].bytes();
        bytes[(std::size_t(data[2]) * 257 + data[3]) % bytes.size()] ^= data[4];
        bytes[VN_FRAME_HEAD_SIZE + data[5] % (bytes.size() - VN_FRAME_HEAD_SIZE)] ^= data[6];
        if (data[7] & 1) {
            bytes.resize(bytes.size() - data[7] % (bytes.size() - VN_FRAME_HEAD_SIZE));
        }
        break;
    }
    case 1: { // a real frame under another header
        bytes = state.samples[data[1] % state.samples.size()].bytes();
        auto* head = reinterpret_cast<__VN_FRAME_S__*>(bytes.data());
        head->FrameType = kTypes[data[2] % sizeof kTypes];
        head->EncodeType = data[3] % 12;
        head->FrameNo = data[4];
        head->VideoHead.Width = uint16_t(data[5] * 257);
        head->Pts = uint64_t(data[6]) << (data[7] % 64);
        head->TimeStamp = head->Pts;
        break;
    }
    case 2: { // a control frame: header only, its command in FrameNo
        bytes = state.samples[data[1] % state.samples.size()].bytes();
        bytes.resize(VN_FRAME_HEAD_SIZE);
        auto* head = reinterpret_cast<__VN_FRAME_S__*>(bytes.data());
        head->FrameSize = 0;
        head->FrameNo = data[2] % 3;
        VNPlayInputNetFrame(state.play, bytes.data(), data[3] & 1 ? 0 : int(bytes.size()));
        return 8;
    }
    default: // the end of the stream, a restart or a queue cleared
        if (data[1] % 8 == 0) {
            VNPlayStopPlay(state.play);
            VNPlayStartPlay(state.play);
        } else if (data[1] % 8 == 1) {
            VNPlayClearFrameBuffer(state.play);
        } else {
            VNPlayInputNetFrame(state.play, nullptr, 0);
        }
        return 8;
    }
    std::vector<uint8_t> exact(bytes.begin(), bytes.end());
    VNPlayInputNetFrame(state.play, exact.data(), int(exact.size()));
    return 8;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static State state;
    for (std::size_t at = 0; at < size;) {
        at += FeedOne(state, data + at, size - at);
    }
    return 0;
}
