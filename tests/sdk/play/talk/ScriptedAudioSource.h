#ifndef VN_TESTS_SCRIPTED_AUDIO_SOURCE_H
#define VN_TESTS_SCRIPTED_AUDIO_SOURCE_H

// A sound input for tests: the test decides what is "captured" and when. Every source made
// by one factory serves one shared Script, which outlives the sources, so a test can push
// bytes into whichever source the instance has open and look at opens and closes afterwards.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "AudioSource.h"

namespace talktest {

class ScriptedAudioSource : public vn::audio::IAudioSource {
public:
    class Script {
    public:
        explicit Script(bool hasDevice = true) : m_hasDevice(hasDevice) {}

        // Hands `bytes` to the open source's owner as one capture, on the calling thread, in
        // pieces of at most one buffer as a device would. False when no source is open.
        bool Push(const std::vector<uint8_t>& bytes)
        {
            std::lock_guard<std::mutex> calling(m_callbackMutex);
            DataReady ready;
            std::size_t piece = 0;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_open) {
                    return false;
                }
                ready = m_ready;
                piece = std::size_t(m_format.bufferBytes > 0 ? m_format.bufferBytes : 960);
            }
            for (std::size_t at = 0; at < bytes.size(); at += piece) {
                ready(bytes.data() + at, std::min(piece, bytes.size() - at));
            }
            return true;
        }

        int Opens() const { std::lock_guard<std::mutex> lock(m_mutex); return m_opens; }
        int FailedOpens() const { std::lock_guard<std::mutex> lock(m_mutex); return m_failedOpens; }
        int Closes() const { std::lock_guard<std::mutex> lock(m_mutex); return m_closes; }
        bool IsOpen() const { std::lock_guard<std::mutex> lock(m_mutex); return m_open; }
        vn::audio::AudioFormat LastFormat() const { std::lock_guard<std::mutex> lock(m_mutex); return m_format; }

    private:
        friend class ScriptedAudioSource;
        using DataReady = vn::audio::IAudioSource::DataReady;

        const bool m_hasDevice;
        // Held while captured bytes are handed on, so that Close waits for a running push.
        std::mutex m_callbackMutex;
        mutable std::mutex m_mutex; // guards the rest
        bool m_open = false;
        DataReady m_ready;
        vn::audio::AudioFormat m_format;
        int m_opens = 0;
        int m_failedOpens = 0;
        int m_closes = 0;
    };

    explicit ScriptedAudioSource(std::shared_ptr<Script> script) : m_script(std::move(script)) {}
    ~ScriptedAudioSource() override { Close(); }

    static vn::audio::AudioSourceFactory Factory(const std::shared_ptr<Script>& script)
    {
        return [script]() { return std::make_unique<ScriptedAudioSource>(script); };
    }

    bool Open(const vn::audio::AudioFormat& format, DataReady ready) override
    {
        std::lock_guard<std::mutex> lock(m_script->m_mutex);
        if (!m_script->m_hasDevice || m_script->m_open || !vn::audio::IsPlayableFormat(format)) {
            ++m_script->m_failedOpens;
            return false;
        }
        m_script->m_open = true;
        m_script->m_ready = std::move(ready);
        m_script->m_format = format;
        ++m_script->m_opens;
        m_opened = true;
        return true;
    }

    void Close() override
    {
        if (!m_opened) {
            return;
        }
        m_opened = false;
        std::lock_guard<std::mutex> calling(m_script->m_callbackMutex);
        std::lock_guard<std::mutex> lock(m_script->m_mutex);
        m_script->m_open = false;
        m_script->m_ready = nullptr;
        ++m_script->m_closes;
    }

private:
    std::shared_ptr<Script> m_script;
    bool m_opened = false;
};

} // namespace talktest

#endif
