/*
 * Passes a test's own SQL to the shared database worker and returns once it has run.
 */
#include "WorkerQueries.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include "DataBaseWrap.h"

namespace tabletest {

bool Exec(const QString& sql, const QVariantList& values)
{
    return DataBaseWrap::getDbWrap()->sendSqlexec(sql, values, sqlCallback());
}

QList<QVariantList> Select(const QString& sql, const QVariantList& values)
{
    QList<QVariantList> rows;
    // Filling the local list by reference relies on the call waiting; a failed select leaves it
    // empty, just like one without matches.
    DataBaseWrap::getDbWrap()->sendSqlexec(sql, values, [&rows](QSqlQuery* q, bool ok) {
        while (ok && q != nullptr && q->next()) {
            QVariantList row;
            for (int i = 0; i < q->record().count(); ++i) {
                row << q->value(i);
            }
            rows << row;
        }
    });
    return rows;
}

}  // namespace tabletest
