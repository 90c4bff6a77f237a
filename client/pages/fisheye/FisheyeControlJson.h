#pragma once

#include <QByteArray>
#include <QPointF>
#include <QSize>
#include <QString>

// The texts a fisheye window hands the device facade for the operator's gestures: a mouse
// gesture over the video and a PTZ command of the PTZ panel. Whatever the numbers (a drag that
// left the video, a synthetic event, a panel out of its range), a text holds only finite values
// within the ranges below, or none is built.
class FisheyeControlJson
{
public:
    // One wheel event never carries more than ten notches of 120.
    static constexpr int kMaxWheelDelta = 1200;
    // The PTZ panel's speed range.
    static constexpr int kMaxPtzSpeed = 100;

    // "mouse flag" (left out when flag is empty), "mouse x" and "mouse y" as fractions 0 to 1
    // of the area from its top-left corner, and for a wheel "mouse delta". Empty when the area
    // has no size or the position is not a number.
    static QByteArray mouse(const QString& flag, QPointF at, QSize area, const int* wheelDelta = nullptr);
    // "flag" ("start" or "stop"), "operation" and "speed" of a PTZ panel command; empty for a
    // type that has no operation.
    static QByteArray ptz(int type, bool pressed, int speed);
    // The "operation" of a PTZ panel type, empty when there is none.
    static QString ptzOperation(int type);
};
