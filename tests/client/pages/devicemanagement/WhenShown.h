#ifndef VN_TESTS_DEVICEMANAGEMENT_WHEN_SHOWN_H
#define VN_TESTS_DEVICEMANAGEMENT_WHEN_SHOWN_H

// Acting on a modal dialog of the device management window from inside its own event loop.

#include <QApplication>
#include <QTimer>

#include <functional>

#include "Dialog_Base.h"

namespace dialogtest {

// Runs act on the content of the next dialog frame that shows content of type T, from
// inside the dialog's own event loop; the act must end the dialog.
template <class T>
void whenShown(std::function<void(Dialog_Base*, T*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* frame = qobject_cast<Dialog_Base*>(w);
            if (frame == nullptr || !frame->isVisible()) continue;
            if (auto* content = qobject_cast<T*>(frame->getMainWidget())) {
                timer->stop();
                timer->deleteLater();
                act(frame, content);
                return;
            }
        }
    });
    timer->start();
}

}  // namespace dialogtest

#endif
