#ifndef VNNET_WAITER_LIST_H
#define VNNET_WAITER_LIST_H

// Callers that sent a request on the command connection and wait for its answer. The
// connection thread offers each received message; the first waiter whose request has the
// same type, sub type and Seq takes a copy and is woken.

#include <mutex>
#include <vector>

#include "MsgBuf.h"
#include "SyncEvent.h"
#include "WireFormat.h"

namespace vnnet {

struct Waiter {
    const MsgHeadWrap* request = nullptr;
    CSyncEvent* event = nullptr;  // automatic reset, owned by the waiting caller
    bool answered = false;
    MsgBuf* answer = nullptr;
};

class CWaiterList {
public:
    void Add(Waiter* waiter);
    // Removes the waiter when it is still listed and sets its event.
    void Remove(Waiter* waiter);
    // True when a waiter took the message.
    bool Offer(const MsgBuf& message);
    // Link closed: every waiter is woken unanswered and the list emptied.
    void ReleaseAll();
    // Answered flag read under the list lock.
    bool Answered(const Waiter* waiter) const;

    // Copies head, extension and body into `to` (a body buffer when the body is not inline).
    static bool CopyMessage(const MsgBuf& from, MsgBuf& to);

private:
    mutable std::mutex m_lock;  // guards m_waiters and every listed waiter's fields
    std::vector<Waiter*> m_waiters;
};

}  // namespace vnnet

#endif
