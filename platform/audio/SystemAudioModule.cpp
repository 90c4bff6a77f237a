#include "SystemAudioModule.h"

#include "ModuleLoader.h"
#include "SystemAudioMakers.h"

namespace vn {
namespace audio {

namespace {

using vn::platform::ModuleLoader;

const char kModuleFile[] = "libvn_system_audio.so";

// Stand-ins for a program whose sound module could not be loaded: no device to open.
class NoDeviceSink : public IAudioSink {
public:
    // The callback is dropped unused, so no buffer is ever reported as done; the false answer is
    // the caller's only sign.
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

const SystemAudioMakers* Load()
{
    ModuleLoader::Search search;
    search.file = kModuleFile;
#ifdef VN_SYSTEM_AUDIO_DIR
    search.buildFolder = VN_SYSTEM_AUDIO_DIR;
#endif
    search.entry = kSystemAudioEntry;
    search.entryName = kSystemAudioEntry;
    search.unavailable = "sound unavailable:";
    // The sound objects and the audio thread live in the module, which stays loaded.
    const auto entry = reinterpret_cast<SystemAudioEntry>(ModuleLoader::load(search));
    // The entry is a function, not the table itself. The table it points to lives in the module
    // and can be kept only because the module is never unloaded.
    return entry != nullptr ? entry() : nullptr;
}

} // namespace

const SystemAudioMakers* SystemAudioModule::Makers()
{
    // The static is initialised once even when several threads arrive together. A failed load is
    // remembered too: the null stays for the rest of the run and no later call tries again.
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
    // The module makes the clip with new, and ISoundClip's virtual destructor leads the
    // unique_ptr's delete back to the module's class.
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
