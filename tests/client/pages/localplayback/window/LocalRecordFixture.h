#pragma once

// Stand-in until the local recording fixture lands: the day of local recordings that the
// local playback tests play. Channel 0: two MP4 files, 08:00-08:10 and 08:10-08:20, the
// second's row without times; channel 1: one AVI file, 08:00-08:10. One H.264 picture a
// second, stamped with the wall clock's fields taken as UTC.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace localrecfixture {

struct Row {
    QString path;
    QDateTime start;  // null: the row holds no times
    QDateTime end;
};

// The 10th of last month.
QDate FixtureDay();
// Tree id of channel 0 or 1 in the rows.
quint64 ChannelId(int channel);
// Writes the channel's files under root (once per process) and gives its rows in index order.
QList<Row> WriteDay(const QString& root, int channel);

}  // namespace localrecfixture
