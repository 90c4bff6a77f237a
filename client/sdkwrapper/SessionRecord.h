#pragma once

class QObject;
class devBase;

// Binds one running SDK job to the object that wants its results. The start operation
// allocates it and registers it in its facade registry; its address is the user data the
// SDK's callbacks receive. Only the stop operation (or a failed start) removes and frees it;
// callbacks never free it and read it only while it is registered.
struct SessionRecord {
    QObject* receiver;  // object the job's events are posted to
    void* user;         // caller's user pointer, put into every event
    devBase* owner;     // facade that started the job
    int kind;           // the job's event type, which is also its session kind
    void* device;       // the owner's device handle when the job started; null for face jobs
};
