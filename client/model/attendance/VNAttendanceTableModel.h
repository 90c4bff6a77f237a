#pragma once

#include <QJsonArray>
#include <QObject>

// The attendance table. Attendance is not built yet, so the table stays empty.
class VNAttendanceTableModel : public QObject
{
    Q_OBJECT
public:
    explicit VNAttendanceTableModel(QObject* parent = nullptr);

    // Takes a batch of matched snapped-face records.
    void setInfo(QJsonArray records);
};
