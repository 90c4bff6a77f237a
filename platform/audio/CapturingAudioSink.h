#ifndef VN_PLATFORM_CAPTURING_AUDIO_SINK_H
#define VN_PLATFORM_CAPTURING_AUDIO_SINK_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "AudioSink.h"

namespace vn {
namespace audio {

// An in-memory sink for tests: records what would have been played instead of playing it.
// Every sink made by one factory writes into one shared Tape, which outlives the sinks, so a
// test can look at what an object played after it has closed its sink. A tape serves one
// open sink at a time: a second Open while one is open fails like a missing device.
class CapturingAudioSink : public IAudioSink {
public:
    enum class Mode {
        kManual,    // buffers finish only when the test calls Tape::CompleteNext
        kImmediate, // data buffers finish as soon as they are queued; a filler waits until
                    // the next buffer is queued, as a device would play it meanwhile
        kNoDevice,  // Open fails as on a machine without a sound device
    };

    class Tape {
    public:
        explicit Tape(Mode mode) : m_mode(mode) {}

        // Finishes the oldest queued buffer of the open sink; false when none is queued.
        bool CompleteNext();

        std::vector<uint8_t> PlayedBytes() const;       // data buffers only, in order
        std::vector<std::size_t> DataBufferSizes() const;
        std::size_t FillerBuffers() const;
        std::size_t QueuedBuffers() const;
        std::vector<double> Volumes() const;           // every SetVolume, in order
        int Opens() const;
        int FailedOpens() const;
        int Closes() const;
        bool IsOpen() const;
        AudioFormat LastFormat() const;

    private:
        friend class CapturingAudioSink;

        const Mode m_mode;
        // Guards everything below; never held while a done callback runs.
        mutable std::mutex m_mutex;
        bool m_open = false;
        BufferDone m_done;
        std::deque<int> m_queued;
        std::vector<uint8_t> m_played;
        std::vector<std::size_t> m_dataSizes;
        std::size_t m_fillers = 0;
        std::vector<double> m_volumes;
        int m_opens = 0;
        int m_failedOpens = 0;
        int m_closes = 0;
        AudioFormat m_format;
    };

    explicit CapturingAudioSink(std::shared_ptr<Tape> tape) : m_tape(std::move(tape)) {}
    ~CapturingAudioSink() override;

    // A factory whose sinks all record into `tape`.
    static AudioSinkFactory Factory(const std::shared_ptr<Tape>& tape);

    bool Open(const AudioFormat& format, BufferDone done) override;
    void Enqueue(int bufferId, const uint8_t* data, std::size_t bytes, bool filler) override;
    void SetVolume(double volume) override;
    void Close() override;

private:
    std::shared_ptr<Tape> m_tape;
    bool m_opened = false;
};

} // namespace audio
} // namespace vn

#endif
