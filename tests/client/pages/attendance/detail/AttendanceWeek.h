#pragma once

// Person A's week of an attendance search, loaded into the run's attendance table model:
// Monday 4 to Sunday 10 March 2024, duty 08:30-17:30, rest days 6 and 7, snaps Mon 08:00 and
// 18:00, Tue 09:00 (channel 1) and 18:00, Wed 08:00 and 12:00, Thu 09:00, none on Friday,
// Sat 10:00; each snap starts and ends at once, as the simulated device reports them, and has its own scene picture. Person B has no match.

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include "Model_ServiceLocator.h"
#include "VNAttendanceDetailTableModel.h"
#include "VNAttendanceTableModel.h"

namespace attweek {

constexpr qint64 kPersonA = 101;
constexpr qint64 kPersonB = 102;
constexpr int kSnapSeconds = 0;
const QDate kMonday(2024, 3, 4);
const QTime kOnDuty(8, 30);
const QTime kOffDuty(17, 30);

inline QList<QDate> Days()
{
    QList<QDate> days;
    for (int i = 0; i < 7; ++i) days << kMonday.addDays(i);
    return days;
}

// A small PNG of one colour, Base64, as a device sends pictures.
inline QString Picture(const QColor& colour)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// The snap's picture id: its start in Unix seconds.
inline qint64 SnapId(const QDate& date, int h, int m, int s = 0)
{
    return QDateTime(date, QTime(h, m, s), Qt::UTC).toSecsSinceEpoch();
}

inline QJsonObject Snap(qint64 person, const QDate& date, QTime start, QTime end, int chn = 0)
{
    const qint64 from = QDateTime(date, start, Qt::UTC).toSecsSinceEpoch();
    qint64 to = QDateTime(date, end, Qt::UTC).toSecsSinceEpoch();
    if (to < from) to += 86400;  // past midnight
    return QJsonObject{{"UUId", from},       {"MatchedFaceId", person}, {"Chn", chn},
                       {"StartTime", from},  {"EndTime", to},          {"Similarity", 90},
                       {"Background", Picture(QColor::fromHsv(int(from / 60 % 360), 200, 200))}};
}

inline QJsonObject Snap(qint64 person, const QDate& date, int h, int m, int chn = 0)
{
    return Snap(person, date, QTime(h, m), QTime(h, m, kSnapSeconds), chn);
}

inline QJsonArray WeekOfA()
{
    const QDate d = kMonday;
    return {Snap(kPersonA, d, 8, 0),           Snap(kPersonA, d, 18, 0),
            Snap(kPersonA, d.addDays(1), 9, 0, 1), Snap(kPersonA, d.addDays(1), 18, 0),
            Snap(kPersonA, d.addDays(2), 8, 0), Snap(kPersonA, d.addDays(2), 12, 0),
            Snap(kPersonA, d.addDays(3), 9, 0), Snap(kPersonA, d.addDays(5), 10, 0)};
}

inline QJsonObject Person(qint64 id, const char* name)
{
    return QJsonObject{{"Id", id}, {"Name", QString::fromLatin1(name)}, {"GrpId", 1}};
}

// Fills the run's table model afresh with a search of A and B and the given snaps; the
// detail model reads the same table.
inline VNAttendanceTableModel* LoadSearch(const QJsonArray& snaps)
{
    VNAttendanceDetailTableModel::setAttendModelSource(&Model_ServiceLocator::getAttendModel);
    VNAttendanceTableModel* table = Model_ServiceLocator::getAttendModel();
    table->clearRows();
    table->setPersonInfo({Person(kPersonA, "Anna"), Person(kPersonB, "Bert")},
                         {{1, QJsonObject{{"Id", 1}, {"Name", "Staff"}}}});
    table->updateHeaderData(Days());
    table->setInitTime(kOnDuty, kOffDuty, {6, 7});
    table->setInfo(snaps);
    table->setFailInfo({kPersonB});
    return table;
}

}  // namespace attweek
