#pragma once

// A LAN search as an object of its own, independent of any device facade. Every found
// device is posted as event 1001 to the receiver, with the caller's user pointer; the end
// of a search is an event with an empty text.
//
// s_searchMaps holds every running search under s_searchMutex; a result is posted only
// while its search is registered, and the post happens under the mutex, so a search that
// devBase::searchDevStop ended (under the same mutex) gets nothing more.

#include <QMap>
#include <QMutex>
#include <QObject>

struct _Search_Params_ {
    unsigned vendor = 0;
    QObject* receiver = nullptr;
    void* user = nullptr;
    const char* json = nullptr;
};

class searchBase : public QObject
{
    Q_OBJECT
public:
    searchBase(const _Search_Params_* params, QObject* parent);

    virtual int searchStart(const char* json) = 0;
    virtual int modefyDev(const char* json) = 0;
    virtual int searchStop() = 0;
    // Posts one found device (a null text: the end) to the receiver.
    virtual void searchDevs(const char* json);

    static QMap<searchBase*, int> s_searchMaps;
    static QMutex s_searchMutex;

protected:
    unsigned m_vendor = 0;
    QObject* m_receiver = nullptr;
    void* m_user = nullptr;
    const char* m_json = nullptr;  // the caller's text, read only when the search starts
};
