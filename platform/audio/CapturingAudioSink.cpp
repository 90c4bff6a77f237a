/*
 * Test sink that moves buffers through a queue of ids on a shared tape. Enqueue records the bytes
 * and queues the id; the id is reported back either by the test through CompleteNext or, in
 * immediate mode, by Enqueue itself. Both copy the callback and take the ids under the tape's
 * mutex, then call after releasing it. The sink's own m_opened flag tells whether it is the one
 * that opened the tape.
 */
#include "CapturingAudioSink.h"

namespace vn {
namespace audio {

bool CapturingAudioSink::Tape::CompleteNext()
{
    BufferDone done;
    int id = -1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open || m_queued.empty()) {
            return false;
        }
        id = m_queued.front();
        m_queued.pop_front();
        done = m_done;
    }
    // Runs with the mutex released, because the callback may call Enqueue, which locks the same
    // non-recursive mutex.
    if (done) {
        done(id);
    }
    return true;
}

std::vector<uint8_t> CapturingAudioSink::Tape::PlayedBytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_played;
}

std::vector<std::size_t> CapturingAudioSink::Tape::DataBufferSizes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dataSizes;
}

std::size_t CapturingAudioSink::Tape::FillerBuffers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fillers;
}

std::size_t CapturingAudioSink::Tape::QueuedBuffers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queued.size();
}

std::vector<double> CapturingAudioSink::Tape::Volumes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_volumes;
}

int CapturingAudioSink::Tape::Opens() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_opens;
}

int CapturingAudioSink::Tape::FailedOpens() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failedOpens;
}

int CapturingAudioSink::Tape::Closes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closes;
}

bool CapturingAudioSink::Tape::IsOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
}

AudioFormat CapturingAudioSink::Tape::LastFormat() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_format;
}

CapturingAudioSink::~CapturingAudioSink()
{
    Close();
}

AudioSinkFactory CapturingAudioSink::Factory(const std::shared_ptr<Tape>& tape)
{
    // The lambda holds its own shared_ptr, so the tape lives as long as the factory or a sink made
    // by it.
    return [tape]() -> std::unique_ptr<IAudioSink> { return std::make_unique<CapturingAudioSink>(tape); };
}

bool CapturingAudioSink::Open(const AudioFormat& format, BufferDone done)
{
    std::lock_guard<std::mutex> lock(m_tape->m_mutex);
    // A second sink refused here keeps m_opened false, so its later Enqueue, SetVolume and Close
    // calls leave the first sink's recording alone.
    if (m_tape->m_mode == Mode::kNoDevice || !IsPlayableFormat(format) || m_tape->m_open) {
        ++m_tape->m_failedOpens;
        return false;
    }
    m_tape->m_open = true;
    m_tape->m_done = std::move(done);
    // Only the queue starts afresh; played bytes, sizes, volumes and counters add up over all
    // opens of the tape.
    m_tape->m_queued.clear();
    m_tape->m_format = format;
    ++m_tape->m_opens;
    m_opened = true;
    return true;
}

void CapturingAudioSink::Enqueue(int bufferId, const uint8_t* data, std::size_t bytes, bool filler)
{
    std::vector<int> finished;
    BufferDone done;
    {
        std::lock_guard<std::mutex> lock(m_tape->m_mutex);
        if (!m_opened || !m_tape->m_open) {
            return;
        }
        if (filler) {
            ++m_tape->m_fillers;
        } else {
            m_tape->m_played.insert(m_tape->m_played.end(), data, data + bytes);
            m_tape->m_dataSizes.push_back(bytes);
        }
        m_tape->m_queued.push_back(bufferId);
        // Fillers 1 and 2 stay queued until data buffer 3 arrives; then 1, 2 and 3 are reported in
        // that order. Finishing a filler at once would recurse without end if the owner answered
        // each done with another filler.
        if (m_tape->m_mode == Mode::kImmediate && !filler) {
            finished.assign(m_tape->m_queued.begin(), m_tape->m_queued.end());
            m_tape->m_queued.clear();
            done = m_tape->m_done;
        }
    }
    if (done) {
        for (int id : finished) {
            done(id);
        }
    }
}

void CapturingAudioSink::SetVolume(double volume)
{
    std::lock_guard<std::mutex> lock(m_tape->m_mutex);
    if (m_opened) {
        m_tape->m_volumes.push_back(volume);
    }
}

void CapturingAudioSink::Close()
{
    std::lock_guard<std::mutex> lock(m_tape->m_mutex);
    // Lets the destructor call Close after an explicit one without counting it twice.
    if (!m_opened) {
        return;
    }
    m_opened = false;
    m_tape->m_open = false;
    m_tape->m_done = nullptr;
    m_tape->m_queued.clear();
    ++m_tape->m_closes;
}

} // namespace audio
} // namespace vn
