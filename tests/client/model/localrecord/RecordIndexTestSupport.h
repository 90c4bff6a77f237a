#pragma once

// Helpers of the record-file index tests: the process's database worker on a copy of the
// template database with no day table, a scratch save folder with day folders and files of
// chosen sizes, rows read back as text, and a receiver of the searches' answers.

#include <QDateTime>
#include <QEvent>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

#include "TablesTestSupport.h"

#include <memory>

class VNLocalRecordFileInfo;
class vnChannelData;

namespace indextest {

using tabletest::Count;

// The day most tests record on, and its table.
const QString kDay = QStringLiteral("20231214");
const QString kTable = QStringLiteral("TLocalRecordFileInfo_20231214");

// Takes the answers of the searches: event type and both numbers, in arrival order.
class SearchReceiver : public QObject
{
public:
    struct Answer {
        int type;
        quint64 first;
        quint64 second;
    };
    QList<Answer> answers;
    bool waitFor(int count, int timeoutMs = 10000);

protected:
    void customEvent(QEvent* e) override;
};

// A channel node with that ID and device ID (not stored).
std::unique_ptr<vnChannelData> Channel(quint64 id, quint64 deviceId = 0);
// A local date-time given as "yyyyMMdd hh:mm:ss".
QDateTime At(const char* text);
// The text columns StartTime and EndTime of a row; empty list when there is no such row.
QStringList Times(const QString& table, quint64 id);
// Names of the day tables, in name order.
QStringList DayTables();
// Inserts a row straight into a day table (made when missing); returns its ID.
quint64 PutRow(const QString& table, quint64 channelId, const QString& path, const QString& saveTime,
               const QString& startTime = QString(), const QString& endTime = QString());

// Every test starts with no day table, no open file in the index and an empty scratch folder.
class IndexTest : public tabletest::TablesTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // A file of size bytes in day folder day (yyyyMMdd) of the scratch folder; its path.
    QString MakeFile(const QString& day, const QString& name, qint64 size = 0);
    QString Folder() const { return m_folder.path(); }

    QTemporaryDir m_folder;
};

}  // namespace indextest
