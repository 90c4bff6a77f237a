#include "vnLocalTreeModel.h"

vnLocalTreeModel::vnLocalTreeModel(QObject* parent) : QObject(parent)
{
}
