#pragma once

// The day of local recordings that the local play window's tests play, written with the
// client home fixture's writer of local recordings: channel 0 (tree id 1001, "Gate 0") two MP4
// files 08:00-08:10 and 08:10-08:20 of the 10th of last month, the second's row without times;
// channel 1 (1002, "Gate 1") one AVI file 08:00-08:10. Times are the wall clock's fields
// taken as UTC.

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
// Tree id of channel 0 or 1.
quint64 ChannelId(int channel);
// Stores the device and its two channels in the database file (making the two tables when
// the file has none), then writes the day's files into videoFolder and their rows into the
// file's day table; false, with the reason in *error, on a failure.
bool WriteDay(const QString& databaseFile, const QString& videoFolder, QString* error);
// The channel's rows of the day table, in index order.
QList<Row> Rows(const QString& databaseFile, int channel);

}  // namespace localrecfixture
