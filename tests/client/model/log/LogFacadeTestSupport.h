#pragma once

// What the facade's tests add to the log table tests' support: a logged-in ordinary user
// whose name would break pasted SQL, and the rows of a log table as values.

#include <QList>
#include <QString>
#include <QVariantList>

#include "LogTestSupport.h"

namespace logtest {

// The batched writer stores entries within about a second; a row is awaited this long.
constexpr int kRowWaitMs = 5000;

// All rows of a log table in ID order, each as the values of columns.
QList<QVariantList> Rows(const QString& table, const QString& columns);

class LogFacadeTest : public LogTablesTest
{
protected:
    void SetUp() override;
    static const QString kUserName;
    qint64 m_userId = -1;  // the TUser row of the current user
};

}  // namespace logtest
