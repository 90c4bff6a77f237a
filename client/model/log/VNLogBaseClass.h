#pragma once

#include <QObject>
#include <QString>

// One entry of a local log or of a device's own log, as the log tables write it and the log
// page shows it. Records travel from the database thread to the page in a QlogEvent; they
// are deleted through this base, so the destructor is virtual.
class VNLogBaseClass : public QObject
{
    Q_OBJECT
public:
    // Which IDs an alarm entry carries; 3 is never produced and gives no statement. The log
    // enumerations are fixed to int: their values come as plain numbers from stored rows and
    // callers, and an unknown one must be a valid value to refuse.
    enum LogLevel : int {
        LevelUser = 1,
        LevelGroup = 2,
        LevelGroupDevice = 4,
        LevelGroupChannel = 5,
    };

    explicit VNLogBaseClass(QObject* parent = nullptr);
    ~VNLogBaseClass() override;

    QString UserName;
    QString GroupName;
    QString DeviceName;
    QString ChannelName;
    QString HappenTime;  // "yyyy-MM-dd hh:mm:ss"
    QString DetailText;  // display texts, made when an entry is read back
    QString TypeText;
    QString Comment;
};
