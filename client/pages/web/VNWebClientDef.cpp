/*
 * Maps an edition code to its index in a fixed list, through one shared object that is built under
 * a lock and deleted at exit.
 */
#include "VNWebClientDef.h"

#include <QDebug>

#include <cstdlib>
#include <mutex>

VNWebClientDef::VNWebClientDef()
    // Our editions, in the order the pages number them.
    : m_editions{QStringLiteral("vantelis-p2p"), QStringLiteral("vantelis-lite"), QStringLiteral("dravo"),
                 QStringLiteral("torva")}
{
}

VNWebClientDef* VNWebClientDef::instance()
{
    static std::mutex mutex;
    static VNWebClientDef* object = nullptr;
    // Keeps a call made late in program exit from building a second object after the first was
    // deleted; such a call gets null.
    static bool destroyed = false;
    std::lock_guard<std::mutex> lock(mutex);
    if (object == nullptr && !destroyed) {
        object = new VNWebClientDef();
        std::atexit([] {
            delete object;
            object = nullptr;
            destroyed = true;
        });
    }
    return object;
}

int VNWebClientDef::getClientType(QString code) const
{
    // "dravo" gives 2, while "Dravo" matches nothing and gives 23.
    for (int i = 0; i < m_editions.size(); ++i) {
        if (m_editions.at(i) == code) {
            qDebug() << "getClientType" << "vendor:" << code << "Client Type:" << i;
            return i;
        }
    }
    return kUnknownClientType;
}
