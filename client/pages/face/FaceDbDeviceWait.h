#pragma once

#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

class DeviceIteminfo;
class FaceOperateObj;
class QTimer;
class QWidget;
class WaitingDialog;

// The wait of a face database dialog that sends one request to each of several devices. The
// engines' signals name no device, so the dialog connects every target's answers here with
// the device bound; this keeps those connections (made once per device and engine), the
// devices still owed an answer, and the modal busy box that holds the operator until every
// target has answered, failed or the guard timer ran out. The dialog owns it together with
// the guard timer, whose timeout it answers by stop(). GUI thread only.
class FaceDbDeviceWait : public QObject
{
    Q_OBJECT
public:
    // Makes the connections of one device's answers; `id` is the device's id.
    using Connector =
        std::function<QList<QMetaObject::Connection>(DeviceIteminfo* device, FaceOperateObj* engine, quint64 id)>;

    // `guard` is the dialog's single-shot timer that limits the wait.
    FaceDbDeviceWait(QObject* owner, QTimer* guard, int guardMs);
    ~FaceDbDeviceWait() override;

    // Connects the device through `connector`, once; a device whose engine was replaced since
    // is connected anew to the new one.
    void connectDevice(DeviceIteminfo* device, const Connector& connector);

    // A new request: answers still owed to an earlier one no longer count.
    void clear() { m_pending.clear(); }
    void expect(quint64 devId) { m_pending.insert(devId); }
    bool isPending(quint64 devId) const { return m_pending.contains(devId); }
    // Marks the device's answer as come; false when none was owed.
    bool answered(quint64 devId) { return m_pending.remove(devId) != 0; }
    // Ends the wait once no answer is owed.
    void endWhenAllAnswered();

    // Opens the busy box while an answer is owed, until the wait ends; does nothing while one
    // is open or when nothing is owed.
    void start(QWidget* parent);
    // Ends the wait: the guard stops and the busy box closes.
    void stop();
    bool isWaiting() const { return !m_box.isNull(); }

    void setGuardMs(int ms) { m_guardMs = ms; }
    int guardMs() const { return m_guardMs; }

private:
    QTimer* m_guard = nullptr;
    int m_guardMs = 0;
    QPointer<WaitingDialog> m_box;
    QSet<quint64> m_pending;
    // The connections made per device id, and the engine they were made to.
    QMap<quint64, QList<QMetaObject::Connection>> m_connections;
    QMap<quint64, QPointer<FaceOperateObj>> m_engines;
};
