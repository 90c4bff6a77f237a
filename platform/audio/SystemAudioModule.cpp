#include "SystemAudioModule.h"

#include <climits>
#include <cstdio>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

#include "SystemAudioMakers.h"

namespace vn {
namespace audio {

namespace {

const char kModuleFile[] = "libvn_system_audio.so";

// Stand-ins for a program whose sound module could not be loaded: no device to open.
class NoDeviceSink : public IAudioSink {
public:
    bool Open(const AudioFormat&, BufferDone) override { return false; }
    void Enqueue(int, const uint8_t*, std::size_t, bool) override {}
    void SetVolume(double) override {}
    void Close() override {}
};

class NoDeviceSource : public IAudioSource {
public:
    bool Open(const AudioFormat&, DataReady) override { return false; }
    void Close() override {}
};

class NoDeviceAlarmSound : public IAlarmSound {
public:
    void Play(const std::string&) override {}
    bool HasOutputDevice() override { return false; }
};

class NoDeviceSoundClip : public ISoundClip {
public:
    void Play() override {}
    void Stop() override {}
};

// The folder of the running program, with its trailing slash; empty when it cannot be read.
std::string ProgramFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return std::string();
    const std::string program(path, std::size_t(length));
    return program.substr(0, program.rfind('/') + 1);
}

const SystemAudioMakers* Load()
{
    // Beside the program first (a client folder carries its module), then the build's own.
    std::vector<std::string> candidates{ProgramFolder() + kModuleFile};
#ifdef VN_SYSTEM_AUDIO_DIR
    candidates.push_back(std::string(VN_SYSTEM_AUDIO_DIR "/") + kModuleFile);
#endif
    std::string reasons;
    std::string looked;
    for (const std::string& candidate : candidates) {
        if (access(candidate.c_str(), F_OK) != 0) {
            looked += " " + candidate;
            continue;
        }
        // Stays for the rest of the run: the sound objects and the audio thread live in it.
        void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (handle == nullptr) {
            reasons += std::string(" ") + dlerror() + ";";
            continue;
        }
        const auto entry = reinterpret_cast<SystemAudioEntry>(dlsym(handle, kSystemAudioEntry));
        if (entry == nullptr) {
            reasons += " " + candidate + " has no " + kSystemAudioEntry + ";";
            continue;
        }
        return entry();
    }
    if (reasons.empty()) reasons = " none of" + looked;
    std::printf("sound unavailable:%s\n", reasons.c_str());
    std::fflush(stdout);
    return nullptr;
}

} // namespace

const SystemAudioMakers* SystemAudioModule::Makers()
{
    static const SystemAudioMakers* const makers = Load();
    return makers;
}

std::unique_ptr<IAudioSink> SystemAudioModule::MakeSink()
{
    const SystemAudioMakers* makers = Makers();
    if (makers == nullptr) return std::make_unique<NoDeviceSink>();
    return std::unique_ptr<IAudioSink>(makers->makeSink());
}

std::unique_ptr<IAudioSource> SystemAudioModule::MakeSource()
{
    const SystemAudioMakers* makers = Makers();
    if (makers == nullptr) return std::make_unique<NoDeviceSource>();
    return std::unique_ptr<IAudioSource>(makers->makeSource());
}

std::unique_ptr<IAlarmSound> SystemAudioModule::MakeAlarmSound()
{
    const SystemAudioMakers* makers = Makers();
    if (makers == nullptr) return std::make_unique<NoDeviceAlarmSound>();
    return std::unique_ptr<IAlarmSound>(makers->makeAlarmSound());
}

std::unique_ptr<ISoundClip> SystemAudioModule::MakeSoundClip(const std::string& path)
{
    const SystemAudioMakers* makers = Makers();
    if (makers == nullptr) return std::make_unique<NoDeviceSoundClip>();
    return std::unique_ptr<ISoundClip>(makers->makeSoundClip(path));
}

std::unique_ptr<IAudioSink> CreateSystemAudioSink()
{
    return SystemAudioModule::MakeSink();
}

std::unique_ptr<IAudioSource> CreateSystemAudioSource()
{
    return SystemAudioModule::MakeSource();
}

std::unique_ptr<ISoundClip> OpenSoundClip(const std::string& path)
{
    return SystemAudioModule::MakeSoundClip(path);
}

} // namespace audio
} // namespace vn
