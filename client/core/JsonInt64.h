#pragma once

#include <QJsonValue>
#include <QVariant>

// Devices send ids and times as JSON numbers or as numeric text. Read as 64 bits without
// trusting the type: anything else, and a number no 64-bit integer holds, reads as 0 (a cast
// of such a double would be undefined).
namespace vnjson {

inline qint64 int64Of(const QJsonValue& value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        return d >= -9.2e18 && d <= 9.2e18 ? qint64(d) : 0;
    }
    return value.toVariant().toLongLong();
}

}  // namespace vnjson
