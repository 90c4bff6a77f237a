#include "VNEmapObjectTable.h"

#include <QSqlQuery>

VNEmapObjectTable::VNEmapObjectTable(QObject* parent) : QObject(parent)
{
}

void VNEmapObjectTable::repairEmapObjTable(QSqlQuery* query)
{
    if (query == nullptr) {
        return;
    }
    if (query->exec(QStringLiteral("SELECT picType FROM TEmapObject"))) {
        return;
    }
    if (query->exec(QStringLiteral("ALTER TABLE TEmapObject ADD picType INTEGER"))) {
        query->exec(QStringLiteral("UPDATE TEmapObject SET picType = 0"));
    }
}
