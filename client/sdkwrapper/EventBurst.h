#pragma once

#include <cstddef>

class QEvent;
class QObject;

// Hands a burst of events to a receiver on its thread with one wake-up of that thread instead
// of one per event: a month search answers with a run of texts, one callback each, and each
// posted event costs the receiver's thread a wake-up and the lock of its event queue. The receiver still gets every event, in the order they were given, through
// QCoreApplication::sendEvent as Qt delivers a posted event; the burst travels as one queued
// call in the receiver's context, so a receiver destroyed before it gets none of them and
// they are freed. An event that closes its burst is its last: the next event opens a new
// burst, queued behind whatever reached the receiver meanwhile.
class EventBurst
{
public:
    // Any thread. Takes the event; a null receiver frees it.
    static void post(QObject* receiver, QEvent* event, bool closes);
    // The same for `count` events at once, under one hold of the lock; `closes` is said of
    // the last. Takes the events.
    static void post(QObject* receiver, QEvent* const* events, std::size_t count, bool closes);
};
