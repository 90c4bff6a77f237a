// The waiting dialog stays until its owner ends it: Escape and reject() leave it open, and
// when it closes itself (its cancel button) it is deleted, which an owner's QPointer sees.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "WaitingDialog.h"

namespace {

// Runs the deferred deletions that close() with delete-on-close leaves behind.
void runDeferredDeletes()
{
    // A plain processEvents() outside a running event loop leaves DeferredDelete events waiting,
    // so they are sent explicitly; nullptr means for every receiver.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

}  // namespace

TEST(WaitingDialog, EscapeAndRejectLeaveItOpenUntilTheOwnerDeletesIt)
{
    QWidget page;
    QPointer<WaitingDialog> wait = new WaitingDialog(&page, WaitingDialog::kModeNoCancel);
    wait->Start();
    bool openAfterEscape = false;
    bool openAfterReject = false;
    // A zero timer fires once exec() runs its loop, so this body acts on the dialog while exec()
    // is still waiting.
    QTimer::singleShot(0, &page, [&] {
        QTest::keyClick(wait.data(), Qt::Key_Escape);
        // The QPointer is tested first, because a dialog that had wrongly closed might already be
        // deleted.
        openAfterEscape = wait && wait->isVisible();
        wait->reject();
        openAfterReject = wait && wait->isVisible();
        // The awaited answer arrived: the page stops and deletes the dialog.
        wait->Stop();
        // Deleting the dialog inside its own exec() ends the loop, and exec() then returns
        // Rejected.
        delete wait.data();
    });
    QTimer fallback;
    QObject::connect(&fallback, &QTimer::timeout, [&] {
        if (wait) {
            // Keeps a failure from hanging the run: after three seconds the dialog is ended with
            // 99, which the check for Rejected cannot mistake for a normal end.
            wait->done(99);
        }
    });
    fallback.start(3000);
    const int result = wait->exec();
    EXPECT_TRUE(openAfterEscape);
    EXPECT_TRUE(openAfterReject);
    EXPECT_TRUE(wait.isNull());
    EXPECT_EQ(result, QDialog::Rejected);
}

TEST(WaitingDialog, OwnerClosingItEndsExecAndDeletesIt)
{
    QWidget page;
    QPointer<WaitingDialog> wait = new WaitingDialog(&page, WaitingDialog::kModeNoCancel);
    QTimer::singleShot(0, &page, [&] {
        QTest::keyClick(wait.data(), Qt::Key_Escape);
        // Escape has left the dialog open, so it is this close() that ends exec().
        wait->close();
    });
    QTimer::singleShot(3000, &page, [&] {
        if (wait) {
            wait->done(99);
        }
    });
    EXPECT_EQ(wait->exec(), QDialog::Rejected);
    runDeferredDeletes();
    EXPECT_TRUE(wait.isNull());
}

TEST(WaitingDialog, CancelButtonSignalsOnceAndDeletesTheDialog)
{
    QWidget page;
    // Mode 0 offers the cancel button, unlike kModeNoCancel.
    QPointer<WaitingDialog> wait = new WaitingDialog(&page, 0);
    QToolButton* cancel = wait->findChild<QToolButton*>(QStringLiteral("closeBtn"));
    ASSERT_NE(cancel, nullptr);
    wait->show();
    QApplication::processEvents();
    // click() also works on a hidden button, so visibility needs its own check.
    ASSERT_TRUE(cancel->isVisible());
    QSignalSpy cancelled(wait.data(), &WaitingDialog::canselProcessReq);
    cancel->click();
    EXPECT_EQ(cancelled.count(), 1);
    runDeferredDeletes();
    EXPECT_TRUE(wait.isNull());
}

TEST(WaitingDialog, OwnerMayDeleteItFromTheCancelSignal)
{
    QWidget page;
    QPointer<WaitingDialog> wait = new WaitingDialog(&page, 0);
    // The handler deletes the sender while its signal is still being emitted, so nothing in the
    // dialog may use its members after that emission.
    QObject::connect(wait.data(), &WaitingDialog::canselProcessReq, &page, [&] { delete wait.data(); });
    wait->show();
    wait->findChild<QToolButton*>(QStringLiteral("closeBtn"))->click();
    EXPECT_TRUE(wait.isNull());
    // Drains the queue to show that no second deletion follows.
    runDeferredDeletes();
}

TEST(WaitingDialog, AnimationRunsFromConstructionAndStopsOnce)
{
    // This dialog lives on the stack and deletes itself on close, so it must not be closed here.
    WaitingDialog wait(nullptr, WaitingDialog::kModeNoCancel);
    QLabel* image = wait.findChild<QLabel*>(QStringLiteral("image"));
    ASSERT_NE(image, nullptr);
    QMovie* movie = image->movie();
    ASSERT_NE(movie, nullptr);
    ASSERT_TRUE(movie->isValid());
    EXPECT_GT(movie->frameCount(), 1);
    EXPECT_EQ(movie->state(), QMovie::Running);
    // Attached once the movie is running, so the spy counts only later changes. Two Stop() calls
    // must give a single change.
    QSignalSpy changes(movie, &QMovie::stateChanged);
    wait.Stop();
    wait.Stop();
    EXPECT_EQ(movie->state(), QMovie::NotRunning);
    EXPECT_EQ(changes.count(), 1);
    wait.Start();
    EXPECT_EQ(movie->state(), QMovie::Running);
}

TEST(WaitingDialog, ModeOneHasNoCancelButton)
{
    WaitingDialog wait(nullptr, WaitingDialog::kModeNoCancel);
    wait.show();
    QApplication::processEvents();
    // The button exists in this mode too; it is merely hidden.
    EXPECT_FALSE(wait.findChild<QToolButton*>(QStringLiteral("closeBtn"))->isVisible());
}

TEST(WaitingDialog, RoundedBoxOfItsSize)
{
    WaitingDialog wait(nullptr, WaitingDialog::kModeNoCancel);
    EXPECT_EQ(wait.size(), QSize(130, 89));
    const QRegion mask = wait.mask();
    EXPECT_TRUE(mask.contains(QPoint(65, 44)));
    // A point near the middle of the top edge is inside the mask, so only the corners are cut
    // away.
    EXPECT_TRUE(mask.contains(QPoint(65, 1)));
    // The last pixels of a 130 x 89 box are at x = 129 and y = 88.
    for (QPoint corner : {QPoint(0, 0), QPoint(129, 0), QPoint(0, 88), QPoint(129, 88)}) {
        EXPECT_FALSE(mask.contains(corner)) << corner.x() << "," << corner.y();
    }
    EXPECT_TRUE(wait.testAttribute(Qt::WA_DeleteOnClose));
    // Compares the whole flag value, so one flag added or dropped fails the test.
    EXPECT_EQ(int(wait.windowFlags()), 0x40C0B);
}
