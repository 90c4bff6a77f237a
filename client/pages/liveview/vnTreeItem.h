#pragma once

#include <QMap>
#include <QObject>

#include "ViewChInfo.h"

// A node of the saved-view tree: a view with the grid layout it was saved with and its
// channels by window index. Made with a null parent it is an empty node.
class vnTreeItem : public QObject
{
    Q_OBJECT
public:
    explicit vnTreeItem(QObject* parent = nullptr);

    int m_nLayoutIndex = 0;
    QMap<qint64, ViewChInfo> m_chMap;
};
