#pragma once

// Helpers of the log table tests: a receiver that takes the records of log events, users
// in TUser and as the current user, channels of a group, and waits for the batched writer.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include "TablesTestSupport.h"

#include <memory>
#include <vector>

class VNLogBaseClass;
class VNUser;
class vnChannelData;

namespace logtest {

// Takes the records of every log event posted to it and owns them.
class LogReceiver : public QObject
{
public:
    ~LogReceiver() override;
    int events = 0;
    QList<VNLogBaseClass*> logs;
    // Waits until count events arrived; false after the time-out.
    bool waitFor(int count, int timeoutMs = 10000);
    template <class T>
    T* at(int i) const
    {
        return dynamic_cast<T*>(logs.value(i));
    }

protected:
    void customEvent(QEvent* e) override;
};

// A log time given as "yyyy-MM-dd hh:mm:ss".
QDateTime At(const char* text);
// A TUser row; returns its ID.
qint64 AddUser(const QString& name, int type, qint64 parentId = 0);
// Makes a user of that ID, type and name the current one (null user for id < 0).
void SetCurrentUser(qint64 id, int type, const QString& name = QString());
// A channel node with ID id in group groupId (not stored).
std::unique_ptr<vnChannelData> Channel(quint64 id, quint64 groupId);
// Waits until table has count committed rows.
bool WaitRows(const QString& table, qint64 count, int timeoutMs = 10000);

// Every test starts with empty log tables and users, nobody logged in and a local login.
class LogTablesTest : public tabletest::TablesTest
{
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace logtest
