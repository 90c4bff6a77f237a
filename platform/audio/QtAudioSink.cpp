#include "QtAudioSink.h"

#include <QAudioDeviceInfo>
#include <QAudioOutput>
#include <QIODevice>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <vector>

#include "QtAudioFormat.h"
#include "QtAudioThread.h"

namespace vn {
namespace audio {

namespace {

constexpr int kPumpIntervalMs = 10;
// The device holds a little more than it is fed per pump, so that it never runs dry.
constexpr int kDeviceBufferMinMs = 100;
constexpr int kDeviceBuffersHeld = 2;
// After a failed open, further opens fail without asking the device for this long.
constexpr int64_t kNoDeviceRecheckMs = 3000;

std::atomic<int64_t> g_noOutputDeviceUntilMs{0};

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

struct QtAudioSink::State {
    struct Pending {
        int id = 0;
        std::vector<uint8_t> bytes;
        std::size_t written = 0;
    };

    // Guards the queue, the callback and the open flag. Never held while the callback runs.
    std::mutex mutex;
    // Held while the timer writes and reports buffers, so that Close can wait until no done
    // callback runs. Taken before `mutex`.
    std::mutex callbackMutex;
    std::deque<Pending> queue;
    BufferDone done;
    bool open = false;

    // Touched on the audio thread only.
    QAudioOutput* output = nullptr;
    QIODevice* device = nullptr;
    QTimer* timer = nullptr;

    // Writes what the device has room for and reports the buffers that went in whole.
    void Pump()
    {
        std::lock_guard<std::mutex> calling(callbackMutex);
        std::vector<int> finished;
        BufferDone callback;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!open || output == nullptr || device == nullptr) {
                return;
            }
            qint64 room = output->bytesFree();
            while (!queue.empty() && room > 0) {
                Pending& head = queue.front();
                const qint64 left = qint64(head.bytes.size() - head.written);
                const qint64 wrote = device->write(reinterpret_cast<const char*>(head.bytes.data() + head.written),
                                                   std::min(room, left));
                if (wrote <= 0) {
                    break;
                }
                head.written += std::size_t(wrote);
                room -= wrote;
                if (head.written == head.bytes.size()) {
                    finished.push_back(head.id);
                    queue.pop_front();
                }
            }
            callback = done;
        }
        for (int id : finished) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (!open || !callback) {
                    return;
                }
            }
            callback(id);
        }
    }

    // On the audio thread, after Close has marked the state closed.
    void Release()
    {
        if (timer != nullptr) {
            timer->stop();
            timer->deleteLater();
            timer = nullptr;
        }
        if (output != nullptr) {
            output->stop();
            output->deleteLater();
            output = nullptr;
            device = nullptr;
        }
    }
};

QtAudioSink::QtAudioSink() : m_state(std::make_shared<State>()) {}

QtAudioSink::~QtAudioSink()
{
    Close();
}

bool QtAudioSink::Open(const AudioFormat& format, BufferDone done)
{
    if (!IsPlayableFormat(format) || format.bufferBytes <= 0) {
        return false;
    }
    if (NowMs() < g_noOutputDeviceUntilMs.load()) {
        return false;
    }
    Close();
    std::shared_ptr<State> state = m_state;
    bool opened = false;
    QtAudioThread::Instance().RunAndWait([&]() {
        const QAudioDeviceInfo info = QAudioDeviceInfo::defaultOutputDevice();
        const QAudioFormat qtFormat = ToQtFormat(format);
        if (info.isNull() || !info.isFormatSupported(qtFormat)) {
            return;
        }
        auto* output = new QAudioOutput(info, qtFormat);
        const int bytesPerSecond = format.sampleRate * format.channels * format.bitsPerSample / 8;
        output->setBufferSize(std::max(kDeviceBuffersHeld * format.bufferBytes,
                                       bytesPerSecond * kDeviceBufferMinMs / 1000));
        QIODevice* device = output->start();
        if (device == nullptr || output->error() != QAudio::NoError || output->state() == QAudio::StoppedState) {
            output->stop();
            delete output;
            return;
        }
        state->output = output;
        state->device = device;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->done = std::move(done);
            state->open = true;
        }
        state->timer = new QTimer;
        state->timer->setInterval(kPumpIntervalMs);
        QObject::connect(state->timer, &QTimer::timeout, [state]() { state->Pump(); });
        state->timer->start();
        opened = true;
    });
    if (!opened) {
        g_noOutputDeviceUntilMs.store(NowMs() + kNoDeviceRecheckMs);
    }
    return opened;
}

void QtAudioSink::Enqueue(int bufferId, const uint8_t* data, std::size_t bytes, bool filler)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (!m_state->open || data == nullptr || bytes == 0) {
        return;
    }
    State::Pending pending;
    pending.id = bufferId;
    pending.bytes.assign(data, data + bytes);
    m_state->queue.push_back(std::move(pending));
}

void QtAudioSink::SetVolume(double volume)
{
    std::shared_ptr<State> state = m_state;
    QtAudioThread::Instance().Post([state, volume]() {
        if (state->output != nullptr) {
            state->output->setVolume(std::clamp(volume, 0.0, 1.0));
        }
    });
}

void QtAudioSink::Close()
{
    std::shared_ptr<State> state = m_state;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (!state->open) {
            return;
        }
        state->open = false;
        state->done = nullptr;
        state->queue.clear();
    }
    // Wait for a done callback that is running now (unless this is that callback's thread).
    if (!QtAudioThread::Instance().IsAudioThread()) {
        std::lock_guard<std::mutex> calling(state->callbackMutex);
    }
    QtAudioThread::Instance().RunAndWait([state]() { state->Release(); });
}

} // namespace audio
} // namespace vn
