#pragma once

// Helpers of the table tests: the process's database worker on a temporary copy of the
// template database, emptied before every test; a receiver that records database events;
// waiting reads and writes of the test's own; and nodes and devices built for storing.

#include <gtest/gtest.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "WorkerQueries.h"

#include <functional>
#include <memory>
#include <vector>

class DeviceIteminfo;
class QDataBaseEvent;
class vnChannelData;
class vnGroupData;

namespace tabletest {

// One database event as the receiver saw it.
struct SeenEvent {
    int type = 0;
    int operation = -1;
    bool ok = false;
    QString text;
};

// Records the database events posted to it; onEvent runs inside the delivery, so a test can
// look at the database and the nodes at the moment the receiver hears of a job.
class EventLog : public QObject
{
public:
    std::vector<SeenEvent> events;
    std::function<void(const QDataBaseEvent&)> onEvent;
    // Waits until count events arrived; false after the time-out.
    bool waitFor(size_t count, int timeoutMs = 10000);

protected:
    void customEvent(QEvent* e) override;
};

// The database file of the test program.
QString DbFile();
qint64 Count(const QString& table, const QString& where = QString());
// Row count of a table read over a connection of the test's own, outside the worker: it
// sees only committed rows.
qint64 CommittedCount(const QString& table);
// Committed write transactions of the database file so far.
quint32 Commits();

// A device with the fields a bulk add needs (no connections of its own).
std::unique_ptr<DeviceIteminfo> MakeDevice(const QString& name, const QString& user, const QString& password);
// The device's group (parent: the top group) and its channels 0 .. count-1, named after it.
std::unique_ptr<vnGroupData> MakeGroup(const QString& name, quint64 parentId = 1);
std::vector<std::unique_ptr<vnChannelData>> MakeChannels(const QString& deviceName, int count);
QList<vnChannelData*> Raw(const std::vector<std::unique_ptr<vnChannelData>>& channels);

// Every test starts from the template database's rows: no devices, channels, alarm
// linkage or rights, only the top group; the users list is empty. Tables swapped for a test
// are put back when it ends.
class TablesTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Renames the table aside and creates a replacement with createSql for this test.
    void SwapTable(const QString& table, const QString& createSql);

private:
    QStringList m_swapped;
};

}  // namespace tabletest
