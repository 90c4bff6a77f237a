#include "QtAudioSource.h"

#include <QAudioDeviceInfo>
#include <QAudioInput>
#include <QIODevice>
#include <QTimer>

#include <mutex>
#include <vector>

#include "QtAudioFormat.h"
#include "QtAudioThread.h"

namespace vn {
namespace audio {

namespace {
constexpr int kPollIntervalMs = 20;
}

struct QtAudioSource::State {
    // Guards the open flag and the callback.
    std::mutex mutex;
    bool open = false;
    DataReady ready;
    // Held while captured data is handed on, so that Close can wait until no data callback
    // runs. Taken before `mutex`.
    std::mutex callbackMutex;

    // Touched on the audio thread only.
    QAudioInput* input = nullptr;
    QIODevice* device = nullptr;
    QTimer* timer = nullptr;
    std::vector<uint8_t> chunk;
    int chunksPerDrain = 1;

    void Drain()
    {
        std::lock_guard<std::mutex> calling(callbackMutex);
        DataReady callback;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!open) {
                return;
            }
            callback = ready;
        }
        if (input == nullptr || device == nullptr || chunk.empty() || !callback) {
            return;
        }
        // At most the device's buffer per pass: an input that delivers faster than real
        // time must not keep the audio thread from its other work (opening an output,
        // closing); what is left is read on the next pass.
        for (int i = 0; i < chunksPerDrain; ++i) {
            const qint64 got = device->read(reinterpret_cast<char*>(chunk.data()), qint64(chunk.size()));
            if (got <= 0) {
                return;
            }
            callback(chunk.data(), std::size_t(got));
            std::lock_guard<std::mutex> lock(mutex);
            if (!open) {
                return;
            }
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
        if (input != nullptr) {
            input->stop();
            input->deleteLater();
            input = nullptr;
            device = nullptr;
        }
    }
};

QtAudioSource::QtAudioSource() : m_state(std::make_shared<State>()) {}

QtAudioSource::~QtAudioSource()
{
    Close();
}

bool QtAudioSource::Open(const AudioFormat& format, DataReady ready)
{
    if (!IsPlayableFormat(format) || format.bufferBytes <= 0 || format.bufferCount <= 0) {
        return false;
    }
    Close();
    std::shared_ptr<State> state = m_state;
    bool opened = false;
    QtAudioThread::Instance().RunAndWait([&]() {
        QAudioDeviceInfo info = QAudioDeviceInfo::defaultInputDevice();
        if (info.isNull()) {
            // ALSA names no default input when the only inputs come from the user's own
            // configuration: take the first one listed.
            const QList<QAudioDeviceInfo> inputs = QAudioDeviceInfo::availableDevices(QAudio::AudioInput);
            if (!inputs.isEmpty()) {
                info = inputs.first();
            }
        }
        const QAudioFormat qtFormat = ToQtFormat(format);
        if (info.isNull() || !info.isFormatSupported(qtFormat)) {
            return;
        }
        auto* input = new QAudioInput(info, qtFormat);
        input->setBufferSize(format.bufferBytes * format.bufferCount);
        QIODevice* device = input->start();
        if (device == nullptr || input->error() != QAudio::NoError || input->state() == QAudio::StoppedState) {
            input->stop();
            delete input;
            return;
        }
        state->input = input;
        state->device = device;
        state->chunk.assign(std::size_t(format.bufferBytes), 0);
        state->chunksPerDrain = format.bufferCount;
        QObject::connect(device, &QIODevice::readyRead, [state]() { state->Drain(); });
        state->timer = new QTimer;
        state->timer->setInterval(kPollIntervalMs);
        QObject::connect(state->timer, &QTimer::timeout, [state]() { state->Drain(); });
        state->timer->start();
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->ready = std::move(ready);
            state->open = true;
        }
        opened = true;
    });
    return opened;
}

void QtAudioSource::Close()
{
    std::shared_ptr<State> state = m_state;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (!state->open) {
            return;
        }
        state->open = false;
        state->ready = nullptr;
    }
    // Wait for a data callback that is running now (unless this is that callback's thread).
    if (!QtAudioThread::Instance().IsAudioThread()) {
        std::lock_guard<std::mutex> calling(state->callbackMutex);
    }
    QtAudioThread::Instance().RunAndWait([state]() { state->Release(); });
}

} // namespace audio
} // namespace vn
