#ifndef VN_PLATFORM_QT_AUDIO_THREAD_H
#define VN_PLATFORM_QT_AUDIO_THREAD_H

#include <functional>
#include <mutex>

class QObject;
class QThread;

namespace vn {
namespace audio {

// The one thread with an event loop on which every Qt sound object of the process lives, so
// that sinks and sources work whatever thread their owners call from. Qt runs event loops
// only inside an application object: without one nothing is run and the sound objects
// report no device. Created on first use, ended at exit.
class QtAudioThread {
public:
    static QtAudioThread& Instance();

    // Runs `work` on the audio thread and returns when it has run; runs it at once when
    // called on the audio thread itself, so that it can never wait for itself. False (and
    // `work` not run) when no application object exists.
    bool RunAndWait(const std::function<void()>& work);
    // True on the audio thread itself.
    bool IsAudioThread() const;
    // Runs `work` on the audio thread later, without waiting.
    void Post(std::function<void()> work);

    ~QtAudioThread();
    QtAudioThread(const QtAudioThread&) = delete;
    QtAudioThread& operator=(const QtAudioThread&) = delete;

private:
    QtAudioThread();
    // Starts the thread when an application object exists; true when it runs.
    bool EnsureRunning();

    std::mutex m_mutex; // guards starting the thread
    QThread* m_thread;
    QObject* m_context; // lives on m_thread; target of the posted work
};

} // namespace audio
} // namespace vn

#endif
