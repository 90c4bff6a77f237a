#pragma once

// Types both ends of the timeline's clip selection through the range dialog, as the
// operator's double clicks on the two handles do. For gtest programs with a QApplication.

#include <gtest/gtest.h>

#include <QApplication>
#include <QList>
#include <QMouseEvent>
#include <QPushButton>
#include <QTime>
#include <QTimeEdit>
#include <QTimer>

#include "Dialog_Base.h"
#include "Widget_DialogBase.h"
#include "Widget_Playback_TimeCtrl.h"

namespace pbclip {

// Double clicks one handle and types t into the dialog that opens; a refused time is a
// failure and the dialog is cancelled.
inline void typeClipEnd(Widget_Playback_TimeCtrl* line, QRect handle, QTime t)
{
    QTimer::singleShot(0, [t] {
        auto* frame = qobject_cast<Dialog_Base*>(QApplication::activeModalWidget());
        ASSERT_NE(frame, nullptr);
        auto* content = frame->findChild<Widget_DialogBase*>();
        auto* edit = content->findChild<QTimeEdit*>();
        edit->setTime(t);
        const QList<QPushButton*> buttons = content->findChildren<QPushButton*>(QStringLiteral("tablebtn"));
        buttons.value(0)->click();
        if (QApplication::activeModalWidget() == frame) {
            ADD_FAILURE() << "typed time refused: " << t.toString().toStdString();
            buttons.value(1)->click();
        }
    });
    const QPoint p = handle.center();
    QMouseEvent event(QEvent::MouseButtonDblClick, p, line->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(line, &event);
}

// Both ends, in the order that keeps each typed time inside the bounds the other end sets.
inline void typeClipRange(Widget_Playback_TimeCtrl* line, QTime start, QTime end)
{
    line->grab();
    if (start < line->getCutEndTime()) {
        typeClipEnd(line, line->videoClipStartRect(), start);
        line->grab();
        typeClipEnd(line, line->videoClipEndRect(), end);
    } else {
        typeClipEnd(line, line->videoClipEndRect(), end);
        line->grab();
        typeClipEnd(line, line->videoClipStartRect(), start);
    }
    line->grab();
}

}  // namespace pbclip
