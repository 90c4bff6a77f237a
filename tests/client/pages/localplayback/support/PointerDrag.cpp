/*
 * Drives a real mouse drag by handing one xdotool process the whole path as arguments: move,
 * press, interpolated moves with pauses, release. The calling thread keeps processing events until
 * that process ends or the wait runs out, because the view must handle the input as it arrives.
 * The result reports only how xdotool ended, so a caller must check for itself that the target
 * took the drop.
 */
#include "PointerDrag.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QModelIndex>
#include <QProcess>
#include <QStringList>
#include <QWidget>

#include "VnTreeView.h"

namespace lpdrag {

namespace {

constexpr int kSteps = 12;
constexpr int kPointerWaitMs = 20000;

}  // namespace

bool DragRowWithPointer(VnTreeView* view, const QModelIndex& row, QWidget* target)
{
    if (view == nullptr || target == nullptr || !row.isValid()) {
        return false;
    }
    view->scrollTo(row);
    QApplication::processEvents();
    const QRect cell = view->visualRect(row);
    const QPoint from = view->viewport()->mapToGlobal(QPoint(cell.left() + 60, cell.center().y()));
    const QPoint to = target->mapToGlobal(target->rect().center());
    QStringList args = {"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"};
    for (int step = 1; step <= kSteps; ++step) {
        // Multiplying before dividing keeps the integer rounding small, and the last step lands
        // exactly on the target's centre.
        args << "mousemove" << QString::number(from.x() + (to.x() - from.x()) * step / kSteps)
             << QString::number(from.y() + (to.y() - from.y()) * step / kSteps) << "sleep" << "0.05";
    }
    args << "mouseup" << "1";
    QProcess pointer;
    pointer.start(QStringLiteral("xdotool"), args);
    // The drag runs its own loop in the view; events go on meanwhile.
    QElapsedTimer clock;
    clock.start();
    while (pointer.state() != QProcess::NotRunning && clock.elapsed() < kPointerWaitMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    const bool done = pointer.state() == QProcess::NotRunning;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return done && pointer.exitStatus() == QProcess::NormalExit && pointer.exitCode() == 0;
}

}  // namespace lpdrag
