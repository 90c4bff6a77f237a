// Talk on the machine's own sound devices through QtMultimedia: start answers whether a
// microphone could be opened (most build machines have none), and device audio is taken
// either way.

#include <gtest/gtest.h>

#include "AudioSource.h"
#include "AudioTestFrames.h"
#include "VNPlay.h"

using namespace audiotest;

namespace {

bool MachineHasMicrophone()
{
    vn::audio::AudioFormat format;
    format.sampleRate = 8000;
    format.channels = 1;
    format.bitsPerSample = 16;
    format.bufferBytes = 960;
    format.bufferCount = 20;
    auto source = vn::audio::CreateSystemAudioSource();
    const bool opened = source->Open(format, [](const uint8_t*, std::size_t) {});
    source->Close();
    return opened;
}

int Ignore(int, const char*, void*)
{
    return 0;
}

} // namespace

TEST(SystemTalk, StartAnswersWhetherAMicrophoneOpened)
{
    ASSERT_EQ(VNPlayInitPlayLib(VNPLAY_APP_DESKTOP, 0, nullptr), 0);
    const bool microphone = MachineHasMicrophone();
    void* talk = VNPlayCreatePlayInstance(VNPLAY_KIND_DUAL_TALK);
    ASSERT_NE(talk, nullptr);
    ASSERT_EQ(VNPlayRegisterSetDualCallback(talk, &Ignore, nullptr), 0);
    AudioTalkConfig_t config{8000, 16, VN_ACODEC_G711A, 0};
    EXPECT_EQ(VNPlayStartDualTalk(talk, &config), microphone ? 0 : -1);

    for (int i = 0; i < 3; ++i) {
        const auto frame = G711Frame(2, 480, true);
        EXPECT_EQ(VNPlayInputNetFrame(talk, frame.data(), int(frame.size())), 0);
    }
    EXPECT_EQ(VNPlayStopDualTalk(talk), 0);
    EXPECT_EQ(VNPlayDestroyPlayInstance(talk), 0);
    VNPlayDeinitPlayLib();
}
