#pragma once

// Heap records of the facade's remote-test and upgrade jobs. A record's address is both the
// job handle returned to the caller and the user data of the job's callback; it is
// registered in vnDev::m_remotTest under devBase::s_devMutex from the start to the stop.

#include <QString>

class QObject;

struct RemoteTestRecord {
    unsigned kind;
    QString json;  // a copy of the request
    QObject* receiver;
};

struct UpgradeRecord {
    QObject* receiver;
    void* user;
    void* session;  // the wrapper's upgrade session
};
