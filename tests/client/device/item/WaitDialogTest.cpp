// The busy dialog: it ends by its time limit, by a remote-test result, and its nested event
// loop survives the device object being deleted inside it.

#include <QPointer>
#include <QTimer>

#include "DeviceItemTestSupport.h"
#include "QDevDataEvent.h"
#include "VNEventTypes.h"
#include "WaitingDialog.h"
#include "devBase.h"

using namespace devitemtest;

namespace {

// Calls the slot by its name, looked up at run time, so the string must match the slot's spelling.
// The direct connection runs it on the caller's stack: StartWait() returns when the slot does.
void StartWait(DeviceIteminfo* dev)
{
    QMetaObject::invokeMethod(dev, "startWaitForDialg", Qt::DirectConnection, Q_ARG(QWidget*, nullptr));
}

}  // namespace

TEST(DeviceItemWaitDialog, EndsAfterItsTimeLimit)
{
    Services services(0);
    auto dev = MakeDevice(41, 1);
    // Shortens only the wait limit, to 50 ms; the other two intervals keep their usual values.
    dev->setTimerIntervals(50, DeviceIteminfo::kStatusQueryDelayMs, DeviceIteminfo::kLockTickMs);
    bool sawDialog = false;
    // Fires at 10 ms, well inside the 50 ms limit, from the event loop nested in StartWait().
    QTimer::singleShot(10, [&] { sawDialog = !dev->m_waitDialog.isNull(); });
    StartWait(dev.get());  // returns when the dialog has ended
    EXPECT_TRUE(sawDialog);
    EXPECT_TRUE(dev->m_waitDialog.isNull());
    EXPECT_FALSE(dev->m_waitTimer->isActive());
}

TEST(DeviceItemWaitDialog, ARemoteTestResultEndsIt)
{
    Services services(0);
    auto dev = MakeDevice(42, 1);
    dev->m_dev = devBase::createDev(1);
    QTimer::singleShot(20, [&] {
        QCoreApplication::postEvent(dev.get(), new QDevDataEvent(VNEvent::RemoteTest, 1, 0, "{}", dev.get()));
    });
    StartWait(dev.get());
    EXPECT_TRUE(dev->m_waitDialog.isNull());
    EXPECT_FALSE(dev->m_waitTimer->isActive()) << "the 30-second limit is not left running";
    dev->logout();
}

TEST(DeviceItemWaitDialog, ADeviceDeletedWhileItsDialogRunsIsNotTouchedAfterwards)
{
    Services services(0);
    // Released from its smart pointer because the timer below deletes it; an owner left here would
    // delete it again.
    auto* dev = MakeDevice(43, 1).release();
    QPointer<DeviceIteminfo> watch(dev);
    QPointer<WaitingDialog> dialog;
    QTimer::singleShot(20, [&] {
        // Copied before the delete, since the device's own member is gone after it.
        dialog = dev->m_waitDialog;
        delete dev;
    });
    StartWait(dev);
    EXPECT_TRUE(watch.isNull());
    Drain();
    EXPECT_TRUE(dialog.isNull()) << "the device's dialog went with it";
}

TEST(DeviceItemWaitDialog, ASecondStartWhileOneIsShownDoesNothing)
{
    Services services(0);
    auto dev = MakeDevice(44, 1);
    // The 100 ms limit leaves the dialog up when the second start comes at 10 ms.
    dev->setTimerIntervals(100, DeviceIteminfo::kStatusQueryDelayMs, DeviceIteminfo::kLockTickMs);
    QPointer<WaitingDialog> first;
    bool same = false;
    QTimer::singleShot(10, [&] {
        first = dev->m_waitDialog;
        StartWait(dev.get());  // returns at once
        // Compared inside the nested loop, as the dialog is gone once the outer start returns.
        same = dev->m_waitDialog == first;
    });
    StartWait(dev.get());
    EXPECT_TRUE(same);
    EXPECT_TRUE(dev->m_waitDialog.isNull());
}
