/*
 * Keeps the owned list in step with the table: a new entry is stored first and listed only once it
 * has a row, while a removal is queued and leaves the list at once. The matched entry points into
 * the same list, so whatever deletes an entry has to clear that pointer too.
 */
#include "VNDevForCMSLogins.h"

#include "VNDevForCMSLogin.h"
#include "VNDevForCMSLoginTable.h"

VNDevForCMSLogins::VNDevForCMSLogins(QObject* parent) : QObject(parent)
{
    VNDevForCMSLoginTable().getDevs(m_devs);
}

VNDevForCMSLogins::~VNDevForCMSLogins()
{
    qDeleteAll(m_devs);
}

bool VNDevForCMSLogins::addDev(VNDevForCMSLogin* dev)
{
    if (dev == nullptr) {
        return false;
    }
    dev->m_strPassword = dev->keptPassword();
    // On failure the entry stays with the caller, who must still delete it; its password may
    // already have been dropped.
    if (!VNDevForCMSLoginTable().addDev(*dev)) {
        return false;
    }
    m_devs.append(dev);
    return true;
}

bool VNDevForCMSLogins::modDev(VNDevForCMSLogin* dev)
{
    if (dev == nullptr) {
        return false;
    }
    dev->m_strPassword = dev->keptPassword();
    return VNDevForCMSLoginTable().modDev(*dev);
}

void VNDevForCMSLogins::delDev(qint64 id)
{
    VNDevForCMSLoginTable().delDev(id);
    for (int i = 0; i < m_devs.size(); ++i) {
        if (m_devs.at(i)->m_nID == id) {
            VNDevForCMSLogin* gone = m_devs.takeAt(i);
            // The pointer is cleared before the delete, since matched() would otherwise hand out
            // freed memory.
            if (m_pMatched == gone) {
                m_pMatched = nullptr;
            }
            delete gone;
            break;
        }
    }
}

VNDevForCMSLogin* VNDevForCMSLogins::getCurDev(qint64 id) const
{
    for (VNDevForCMSLogin* dev : m_devs) {
        if (dev->m_nID == id) {
            return dev;
        }
    }
    return nullptr;
}

bool VNDevForCMSLogins::clearLastLogin()
{
    return VNDevForCMSLoginTable().clearLastLogin();
}

bool VNDevForCMSLogins::isNewDev(const QString& ip, int port)
{
    for (VNDevForCMSLogin* dev : m_devs) {
        if (dev->m_strIP == ip && dev->m_nPort == port) {
            m_pMatched = dev;
            return true;
        }
    }
    return false;
}
