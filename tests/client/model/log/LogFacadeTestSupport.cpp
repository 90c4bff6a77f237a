/*
 * Reads log tables back in ID order and logs in an ordinary user for each test, after the base
 * SetUp has emptied TUser and logged everyone out.
 */
#include "LogFacadeTestSupport.h"

#include "VNUser.h"

namespace logtest {

const QString LogFacadeTest::kUserName = QStringLiteral("o'neil %1");

QList<QVariantList> Rows(const QString& table, const QString& columns)
{
    return tabletest::Select(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(columns, table));
}

void LogFacadeTest::SetUp()
{
    LogTablesTest::SetUp();
    m_userId = AddUser(kUserName, VNUser::kTypeOrdinary);
    SetCurrentUser(m_userId, VNUser::kTypeOrdinary, kUserName);
}

}  // namespace logtest
