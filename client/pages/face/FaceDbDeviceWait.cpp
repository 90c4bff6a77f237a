/*
 * Keeps the set of devices that still owe an answer and a busy box that stays open until stop().
 * Since start() returns at once when nothing is owed, expect() has to be called for the targets
 * before it.
 */
#include "FaceDbDeviceWait.h"

#include <QTimer>

#include "DeviceIteminfo.h"
#include "FaceOperateObj.h"
#include "FaceWaiting.h"

FaceDbDeviceWait::FaceDbDeviceWait(QObject* owner, QTimer* guard, int guardMs)
    : QObject(owner), m_guard(guard), m_guardMs(guardMs)
{
}

FaceDbDeviceWait::~FaceDbDeviceWait()
{
    faceWait::end(m_box);
}

void FaceDbDeviceWait::connectDevice(DeviceIteminfo* device, const Connector& connector)
{
    const quint64 id = device->ID;
    FaceOperateObj* engine = device->m_faceOperate;
    // The engine is compared too: a destroyed one reads as null through its QPointer, so a
    // replacement fails the test and is connected below.
    if (m_connections.contains(id) && m_engines.value(id) == engine) return;
    for (const QMetaObject::Connection& connection : m_connections.take(id)) disconnect(connection);
    m_engines[id] = engine;
    m_connections[id] = connector(device, engine, id);
}

void FaceDbDeviceWait::endWhenAllAnswered()
{
    if (m_pending.isEmpty()) stop();
}

void FaceDbDeviceWait::start(QWidget* parent)
{
    if (m_pending.isEmpty()) return;
    faceWait::start(m_box, parent, m_guard, m_guardMs);
}

void FaceDbDeviceWait::stop()
{
    m_guard->stop();
    faceWait::end(m_box);
}
