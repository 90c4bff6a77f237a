/*
 * Runs a device search through the vendor dispatch with this object as the user data, and hands
 * what the callback reports to searchDevs.
 */
#include "vnDevSearch.h"

#include "vendor_dispatch.h"

vnDevSearch::vnDevSearch(const _Search_Params_* params, QObject* parent) : searchBase(params, parent) {}

int vnDevSearch::searchStart(const char* json)
{
    return qt_search_device(m_vendor, json, &vnDevSearch::SearchDevCallback, this);
}

int vnDevSearch::modefyDev(const char* json)
{
    return qt_modify_device(m_vendor, json);
}

int vnDevSearch::searchStop()
{
    return qt_search_device_stop(m_vendor);
}

void vnDevSearch::SearchDevCallback(const char* json, void* user)
{
    if (user == nullptr) return;
    QMutexLocker lock(&s_searchMutex);
    auto* search = static_cast<searchBase*>(user);
    // contains compares only the address, so nothing behind an unregistered pointer is read.
    if (s_searchMaps.contains(search)) search->searchDevs(json);
}
