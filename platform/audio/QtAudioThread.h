#ifndef VN_PLATFORM_QT_AUDIO_THREAD_H
#define VN_PLATFORM_QT_AUDIO_THREAD_H

#include <functional>

class QObject;
class QThread;

namespace vn {
namespace audio {

// The one thread with an event loop on which every Qt sound object of the process lives, so
// that sinks and sources work whatever thread their owners call from. Created on first use,
// ended at exit.
class QtAudioThread {
public:
    static QtAudioThread& Instance();

    // Runs `work` on the audio thread and returns when it has run; runs it at once when
    // called on the audio thread itself, so that it can never wait for itself.
    void RunAndWait(const std::function<void()>& work);
    // Runs `work` on the audio thread later, without waiting.
    void Post(std::function<void()> work);

    ~QtAudioThread();
    QtAudioThread(const QtAudioThread&) = delete;
    QtAudioThread& operator=(const QtAudioThread&) = delete;

private:
    QtAudioThread();

    QThread* m_thread;
    QObject* m_context; // lives on m_thread; target of the posted work
};

} // namespace audio
} // namespace vn

#endif
