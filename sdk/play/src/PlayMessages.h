#ifndef VN_PLAY_MESSAGES_H
#define VN_PLAY_MESSAGES_H

#include <mutex>

#include "VNPlay.h"

// Where a play instance sends its message codes: the owner's message callback, unless an
// old-style target is set, which silences it (nothing is delivered to the target itself).
// The callback runs without the lock, so it may call back into the player.
class CPlayMessages {
public:
    void SetTarget(void* target, unsigned int message)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_target = target;
        m_targetMessage = message;
    }

    void SetCallback(VNPlayMessageCallback callback, void* user)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_callback = callback;
        m_user = user;
    }

    void Send(unsigned int message)
    {
        VNPlayMessageCallback callback = nullptr;
        void* user = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_target == nullptr) {
                callback = m_callback;
                user = m_user;
            }
        }
        if (callback != nullptr) {
            callback(message, user);
        }
    }

private:
    std::mutex m_mutex;
    void* m_target = nullptr;
    unsigned int m_targetMessage = 0; // kept for the target's owner; nothing is posted to it
    VNPlayMessageCallback m_callback = nullptr;
    void* m_user = nullptr;
};

#endif
