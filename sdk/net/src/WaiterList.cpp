/*
 * Hands messages from a receiving thread to the callers waiting for them, with one mutex guarding
 * the list and the waiters' state. Offer fills a matching waiter's answer and sets its event;
 * Answered then tells that wake-up from one by ReleaseAll. The list holds bare pointers, so a
 * Waiter and all it points to must outlive its listing.
 */
#include "WaiterList.h"

#include <algorithm>
#include <cstring>

namespace vnnet {

bool CWaiterList::CopyMessage(const MsgBuf& from, MsgBuf& to)
{
    to.Clear();
    to.Head = from.Head;
    const uint32_t extLen = from.Head.ExtLen();
    const uint32_t size = from.Head.MsgSize;
    if (!to.PrepareBody(extLen, size)) {
        to.Clear();
        return false;
    }
    to.MarkInlineUsed(extLen);
    std::memcpy(to.Extension(), from.Inline, extLen);
    if (size != 0) {
        std::memcpy(to.Body(), from.Body(), size);
    }
    return true;
}

void CWaiterList::Add(Waiter* waiter)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_waiters.push_back(waiter);
}

void CWaiterList::Remove(Waiter* waiter)
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = std::find(m_waiters.begin(), m_waiters.end(), waiter);
    // A waiter already dropped by ReleaseAll is not found, so its event is not set again.
    if (it != m_waiters.end()) {
        m_waiters.erase(it);
        waiter->event->Set();
    }
}

bool CWaiterList::Offer(const MsgBuf& message)
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (Waiter* waiter : m_waiters) {
        const MsgHeadWrap& r = *waiter->request;
        // An answered waiter stays listed until removed; skipping it keeps a repeated Seq from
        // overwriting its answer.
        if (r.MsgType != message.Head.MsgType || r.MsgSubType != message.Head.MsgSubType ||
            r.Seq != message.Head.Seq || waiter->answered) {
            continue;
        }
        if (!CopyMessage(message, *waiter->answer)) {
            return false;
        }
        // Set only after the copy succeeds, so a true flag means a complete answer.
        waiter->answered = true;
        waiter->event->Set();
        return true;
    }
    return false;
}

void CWaiterList::ReleaseAll()
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (Waiter* waiter : m_waiters) {
        waiter->event->Set();
    }
    m_waiters.clear();
}

bool CWaiterList::Answered(const Waiter* waiter) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return waiter->answered;
}

}  // namespace vnnet
