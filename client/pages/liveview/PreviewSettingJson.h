#pragma once

// Reading and writing the JSON of the device parameter pages the channel image settings
// dialog talks to. Answers come from devices and are not trusted: a value of the wrong type
// or out of range reads as the default, never as undefined arithmetic.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cmath>

namespace previewsetting {

// The integer under `key`: a number in the int range, truncated toward zero; anything else
// (missing, text, out of range) gives `fallback`.
inline int jsonInt(const QJsonObject& object, const char* key, int fallback = 0)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble()) return fallback;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number >= 2147483648.0 || number < -2147483648.0) return fallback;
    return int(number);
}

// The object of an answer text; empty when the text is not a JSON object.
inline QJsonObject answerObject(const QByteArray& text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    return doc.isObject() ? doc.object() : QJsonObject();
}

// A request or set data text as the parameter pages take it: the document writer's indented form.
inline QString indented(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

// The parameter request {"message": command, "type": type, "data": ""}.
inline QString paramRequest(int command, int type, bool withData = true)
{
    QJsonObject request;
    request.insert(QStringLiteral("message"), command);
    request.insert(QStringLiteral("type"), type);
    if (withData) request.insert(QStringLiteral("data"), QString());
    return indented(request);
}

}  // namespace previewsetting
