#pragma once

#include <QObject>

class QSqlQuery;

// Accessor of the table TEmapObject: the hot spots and hot regions of the e-maps.
class VNEmapObjectTable : public QObject
{
    Q_OBJECT
public:
    explicit VNEmapObjectTable(QObject* parent = nullptr);

    // On the database thread: adds the integer column picType (0 in every row) to a table
    // that lacks it. Nothing for a null query.
    static void repairEmapObjTable(QSqlQuery* query);
};
