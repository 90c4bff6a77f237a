/*
 * Turns a paging request into index bounds over a record list, and sizes an answer by the records
 * it holds rather than by the count it declares.
 */
#include "FaceRecordCount.h"

#include <QDebug>
#include <QVariant>

#include <algorithm>
#include <climits>

#include "FaceMessages.h"
#include "JsonInt64.h"

FaceRecordCount::Window FaceRecordCount::pageWindow(int total, int start, int order, int pageSize)
{
    Window window;
    if (total <= 0 || pageSize <= 0) return window;
    // With total 10, start 3 and pageSize 4, order 1 gives [3, 7) and any other order gives [3, 7)
    // too, while start 0 gives [6, 10) against [0, 4). The sums run in 64 bits because a negative
    // start or a large page could overflow int.
    if (order == 1) {
        // Counted from the end: the page ends `start` records before the end.
        const qint64 end = std::clamp<qint64>(qint64(total) - start, 0, total);
        window.last = int(end);
        window.first = int(std::max<qint64>(0, end - pageSize));
    } else {
        const qint64 first = std::clamp<qint64>(start, 0, total);
        window.first = int(first);
        window.last = int(std::min<qint64>(first + pageSize, total));
    }
    return window;
}

int FaceRecordCount::declared(const QJsonObject& data)
{
    const qint64 count = vnjson::int64Of(data.value(QLatin1String(FaceMsg::kCount)));
    return int(std::clamp<qint64>(count, 0, INT_MAX));
}

int FaceRecordCount::received(const QString& type, const QJsonObject& data, const QJsonArray& records)
{
    const QJsonValue count = data.value(QLatin1String(FaceMsg::kCount));
    qint64 said = 0;
    // A missing count is no mismatch, but one that cannot be read as an integer is.
    if (!count.isUndefined() && !(vnjson::readInt64(count, said) && said == records.size()) && !m_logged.contains(type)) {
        m_logged.insert(type);
        qWarning().noquote() << type << "answer says Count" << count.toVariant().toString()
                             << "but holds" << records.size() << "records; the records are taken";
    }
    return int(records.size());
}
