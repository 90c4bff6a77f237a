#pragma once

#include <QAbstractTableModel>

// Base of table models whose row under the mouse is highlighted: a VnTableView writes the
// hovered row here, and the subclass's data() gives that row its highlight background.
class VnTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit VnTableModel(QObject* parent = nullptr);

    int m_hoverRow = -1;  // -1: no row under the mouse
};
