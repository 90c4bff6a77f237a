#pragma once

#include <QObject>

// The repeat-visitor table. Repeat visitors are not built yet, so it stays empty.
class VNRepeatVisitorsTableModel : public QObject
{
    Q_OBJECT
public:
    explicit VNRepeatVisitorsTableModel(QObject* parent = nullptr);
};
