/*
 * Keeps a search's parameters and turns each result into an event queued for the receiver, which
 * handles it in its own thread's event loop.
 */
#include "searchBase.h"

#include <QCoreApplication>

#include "QDevDataEvent.h"
#include "VNEventTypes.h"

QMap<searchBase*, int> searchBase::s_searchMaps;
QMutex searchBase::s_searchMutex;

searchBase::searchBase(const _Search_Params_* params, QObject* parent) : QObject(parent)
{
    if (params != nullptr) {
        m_vendor = params->vendor;
        m_receiver = params->receiver;
        m_user = params->user;
        m_json = params->json;
    }
}

void searchBase::searchDevs(const char* json)
{
    if (m_receiver == nullptr) return;
    // The event queue takes ownership of the event, so it must be on the heap.
    QCoreApplication::postEvent(m_receiver, new QDevDataEvent(VNEvent::DevSearch, json, m_user));
}
