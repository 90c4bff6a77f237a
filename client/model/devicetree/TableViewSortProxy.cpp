/*
 * Orders two cells of the source model by their display values. lessThan picks the comparison from
 * the type of the left value and hands numbers and bools to compareVariant, which can also be
 * called on its own.
 */
#include "TableViewSortProxy.h"

#include <QDateTime>

TableViewSortProxy::TableViewSortProxy(QObject* parent) : QSortFilterProxyModel(parent) {}

bool TableViewSortProxy::compareVariant(const QVariant& left, const QVariant& right)
{
    switch (int(left.type())) {
    // False sorts before true: only the pair left false, right true gives true.
    case QMetaType::Bool: return !left.toBool() && right.toBool();
    case QMetaType::Int: return left.toInt() < right.toInt();
    case QMetaType::UInt: return left.toUInt() < right.toUInt();
    case QMetaType::LongLong: return left.toLongLong() < right.toLongLong();
    case QMetaType::ULongLong: return left.toULongLong() < right.toULongLong();
    case QMetaType::Double: return left.toDouble() < right.toDouble();
    default: return false;
    }
}

bool TableViewSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QVariant l = sourceModel()->data(left, Qt::DisplayRole);
    const QVariant r = sourceModel()->data(right, Qt::DisplayRole);
    if (!l.isValid() || !r.isValid()) {
        return false;
    }
    if (int(l.type()) == QMetaType::QDateTime) {
        return l.toDateTime() < r.toDateTime();
    }
    // Numbers are kept away from the text comparison below, where 10 could sort before 9.
    switch (int(l.type())) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double: return compareVariant(l, r);
    default: return QString::localeAwareCompare(l.toString(), r.toString()) < 0;
    }
}
