// Fuzz entry for the sound output's frame reader and the capture side's block cutter: any
// bytes, shaped by the first byte into audio frames of each codec with sizes that lie, must
// be refused or played without a read outside the buffer.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "CapturingAudioSink.h"
#include "VNFrameHead.h"
#include "audio/AppleAudioPlay.h"
#include "audio/BaseAudio.h"

namespace {

const int kCodecs[] = {VN_ACODEC_G711A, VN_ACODEC_G711U, VN_ACODEC_G726_16, VN_ACODEC_G726_24,
                       VN_ACODEC_G726_32, VN_ACODEC_G726_40, VN_ACODEC_AAC, VN_ACODEC_PCM};

struct Objects {
    std::shared_ptr<vn::audio::CapturingAudioSink::Tape> tape =
        std::make_shared<vn::audio::CapturingAudioSink::Tape>(vn::audio::CapturingAudioSink::Mode::kManual);
    AppleAudioPlay play{vn::audio::CapturingAudioSink::Factory(tape)};
    BaseAudio capture{BaseAudio::kTypeCapture, false};
    Objects()
    {
        play.Activate();
        capture.SetCaptureFormat(16, 8000, VN_ACODEC_G711A);
        capture.Activate();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Objects objects;
    if (size < 1) {
        return 0;
    }
    const uint8_t control = data[0];
    const std::size_t length = size - 1;
    // Exactly the bytes given, so that the sanitizer sees any read past them.
    std::unique_ptr<uint8_t[]> frame(new uint8_t[length == 0 ? 1 : length]);
    if (length > 0) {
        std::memcpy(frame.get(), data + 1, length);
    }
    if (length >= VN_FRAME_HEAD_SIZE) {
        __VN_FRAME_S__ head;
        std::memcpy(&head, frame.get(), sizeof head);
        std::memcpy(head.Magic, VN_FRAME_MAGIC, 4);
        head.FrameType = VN_FRAME_A;
        head.EncodeType = uint8_t(kCodecs[control % 8]);
        if (control & 0x10) {
            head.FrameSize = uint32_t(length - VN_FRAME_HEAD_SIZE);
        }
        if ((control & 0x20) && head.FrameSize > 0) {
            head.AudioHead.PackLen = uint16_t(head.FrameSize / (1u + (control >> 6)));
        }
        std::memcpy(frame.get(), &head, sizeof head);
    }
    objects.play.UpdateInside(reinterpret_cast<const __VN_FRAME_S__*>(frame.get()), length);
    objects.capture.HandleCapturedData(frame.get(), length);
    return 0;
}
