/*
 * Builds the compact JSON texts for mouse and PTZ gestures from plain arguments, with no stored
 * state, and answers with an empty array, which FisheyeWidget takes as nothing to send, when the
 * input cannot be expressed.
 */
#include "FisheyeControlJson.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

// The "operation" of the PTZ panel's types 1 to 15.
const char* const kPtzOperations[] = {
    "up",      "up right", "right",      "down right", "auto scan", "down",      "down left",   "left",
    "up left", "zoom in",  "zoom out",   "focus near", "focus far", "iris open", "iris close",
};

// A fraction of an extent, held to the extent's edges: a drag may go on past them.
double fraction(double at, int extent)
{
    // At 700 on a 640 wide area this gives 1.0, and at -5 it gives 0.0; the caller must rule out
    // an extent of zero.
    return std::clamp(at / extent, 0.0, 1.0);
}

}  // namespace

QByteArray FisheyeControlJson::mouse(const QString& flag, QPointF at, QSize area, const int* wheelDelta)
{
    // Checked before the division, and because clamp would let a NaN through into the text.
    if (area.width() <= 0 || area.height() <= 0 || !std::isfinite(at.x()) || !std::isfinite(at.y())) {
        return QByteArray();
    }
    QJsonObject request;
    if (!flag.isEmpty()) {
        request.insert(QStringLiteral("mouse flag"), flag);
    }
    request.insert(QStringLiteral("mouse x"), fraction(at.x(), area.width()));
    request.insert(QStringLiteral("mouse y"), fraction(at.y(), area.height()));
    if (wheelDelta != nullptr) {
        request.insert(QStringLiteral("mouse delta"), std::clamp(*wheelDelta, -kMaxWheelDelta, kMaxWheelDelta));
    }
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

QString FisheyeControlJson::ptzOperation(int type)
{
    const int count = int(std::size(kPtzOperations));
    // Types count from 1 and the table from 0, so 1 gives "up", 15 gives "iris close", and 0 or 16
    // gives an empty string.
    return type >= 1 && type <= count ? QLatin1String(kPtzOperations[type - 1]) : QString();
}

QByteArray FisheyeControlJson::ptz(int type, bool pressed, int speed)
{
    const QString operation = ptzOperation(type);
    if (operation.isEmpty()) {
        return QByteArray();
    }
    QJsonObject request;
    request.insert(QStringLiteral("flag"), pressed ? QStringLiteral("start") : QStringLiteral("stop"));
    request.insert(QStringLiteral("operation"), operation);
    request.insert(QStringLiteral("speed"), std::clamp(speed, 0, kMaxPtzSpeed));
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}
