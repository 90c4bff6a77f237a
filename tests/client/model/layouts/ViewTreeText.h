#pragma once

#include <QString>

class QAbstractItemModel;
class QModelIndex;

namespace viewtest {

// The shown tree as the operator reads it, through the item model's own functions:
// "Views(Floor(Lobby),Hall)". Also checks that every child names its parent back.
QString TreeText(const QAbstractItemModel& model, const QModelIndex& parent);

}  // namespace viewtest
