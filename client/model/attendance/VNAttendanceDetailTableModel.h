#pragma once

#include <QObject>

// The attendance details of one person. Attendance is not built yet, so the table stays
// empty.
class VNAttendanceDetailTableModel : public QObject
{
    Q_OBJECT
public:
    explicit VNAttendanceDetailTableModel(QObject* parent = nullptr);
};
