#pragma once

#include "JsonInt64.h"

#include <QDateTime>
#include <QJsonValue>
#include <QVariant>

// How the repeat-visitor records read the values a device sends: checked, never trusting a
// type (a wrong type reads as 0 and never ends the process).
namespace repeatvisit {

using vnjson::int64Of;

// Face times are 64-bit seconds since 1970 shown in UTC; what no calendar holds (beyond year
// 9999 or before year 1) reads as 0.
inline QDateTime utcOf(const QJsonValue& value)
{
    constexpr qint64 kMaxSecs = 253402300799LL;
    constexpr qint64 kMinSecs = -62135596800LL;
    qint64 secs = int64Of(value);
    if (secs > kMaxSecs || secs < kMinSecs) secs = 0;
    return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC);
}

}  // namespace repeatvisit
