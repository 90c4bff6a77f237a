// Fuzz entry of the video decode wrapper: arbitrary headers and payloads, and real frames of
// the test media with bytes flipped and cut short. Every input is handed over in a buffer of
// exactly its size, so the sanitizer build catches any read past it.
#include <cstdint>
#include <cstring>
#include <vector>

#include "TestMedia.h"
#include "decoder/FFmpegDecoder.h"
#include "decoder/VideoDecodeWrapper.h"

namespace {

namespace media = vn::testmedia;

const uint8_t kCodecs[] = {1, 2, 4, 5, 7, 8, 9, 10, 3, 0, 200};
const uint8_t kTypes[] = {'I', 'P', 'V', 'A', 'x'};

struct State {
    std::vector<media::Frame> samples;
    CVideoDecodeWrapper wrapper;
    State()
    {
        CFFmpegDecoder::LoadDll(nullptr);
        for (media::Codec codec : {media::Codec::H264, media::Codec::H265, media::Codec::MJPEG}) {
            media::StreamSpec spec;
            spec.codec = codec;
            spec.width = 160;
            spec.height = 120;
            spec.frames = 8;
            spec.gop = 4;
            auto frames = media::VideoFrames(spec);
            samples.insert(samples.end(), frames.begin(), frames.end());
        }
        // Code 7 frames for the kit path.
        for (size_t i = 0; i < 8 && i < samples.size(); ++i) {
            if (samples[8 + i].head()->EncodeType == VN_VCODEC_H265) {
                media::Frame f = samples[8 + i];
                f.head()->EncodeType = VN_VCODEC_H265_KIT;
                samples.push_back(f);
            }
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static State state;
    __VN_DEC_FRAME_S__ picture{};
    if (size >= 3 && (data[0] & 0x80) != 0) {
        // A real frame, damaged.
        const media::Frame& sample = state.samples[data[1] % state.samples.size()];
        std::vector<uint8_t> bytes = sample.bytes();
        for (size_t i = 3; i + 1 < size; i += 2) {
            bytes[(size_t(data[i]) * 131 + i) % bytes.size()] ^= data[i + 1];
        }
        if ((data[2] & 0x3) == 1) {
            bytes.resize(VN_FRAME_HEAD_SIZE + (bytes.size() - VN_FRAME_HEAD_SIZE) * data[2] / 256);
        }
        std::vector<uint8_t> exact(bytes.begin(), bytes.end());
        state.wrapper.DecodeVideoFrame(reinterpret_cast<__VN_FRAME_S__*>(exact.data()), exact.size(), &picture,
                                       (data[2] & 0x4) == 0);
        return 0;
    }
    // A header built from the input, then the rest of the input as payload.
    if (size < 6) {
        std::vector<uint8_t> tiny(data, data + size);
        state.wrapper.DecodeVideoFrame(reinterpret_cast<__VN_FRAME_S__*>(tiny.data()), tiny.size(), &picture, true);
        return 0;
    }
    const size_t payload = size - 6;
    std::vector<uint8_t> bytes(VN_FRAME_HEAD_SIZE + 4 + payload);
    __VN_FRAME_S__ head;
    std::memset(&head, 0, sizeof head);
    std::memcpy(head.Magic, data[0] & 0x40 ? "VNFx" : VN_FRAME_MAGIC, 4);
    head.EncodeType = kCodecs[data[1] % sizeof kCodecs];
    head.FrameType = kTypes[data[2] % sizeof kTypes];
    head.FrameNo = data[3];
    head.VideoHead.Width = uint16_t(data[4] * 257);
    head.VideoHead.Height = uint16_t(data[5] * 131);
    head.VideoHead.FrameRate = data[5];
    const uint32_t actual = uint32_t(4 + payload);
    head.FrameSize = (data[0] & 0x3) == 1 ? actual + data[4] : (data[0] & 0x3) == 2 ? actual / 2 : actual;
    std::memcpy(bytes.data(), &head, sizeof head);
    const uint8_t startCode[4] = {0, 0, 0, uint8_t((data[0] & 0x8) ? 2 : 1)};
    std::memcpy(bytes.data() + VN_FRAME_HEAD_SIZE, startCode, 4);
    std::memcpy(bytes.data() + VN_FRAME_HEAD_SIZE + 4, data + 6, payload);
    state.wrapper.DecodeVideoFrame(reinterpret_cast<__VN_FRAME_S__*>(bytes.data()), bytes.size(), &picture,
                                   (data[0] & 0x10) == 0);
    return 0;
}
