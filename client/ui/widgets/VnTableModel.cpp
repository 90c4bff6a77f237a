/*
 * Only passes the parent on; subclasses supply rows, columns and data.
 */
#include "VnTableModel.h"

VnTableModel::VnTableModel(QObject* parent) : QAbstractTableModel(parent) {}
