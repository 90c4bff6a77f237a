#pragma once

#include "VNLogBaseClass.h"

// One entry of TOperationLog: what the operator did to a device, a group or a channel.
// The names are stored with the entry, so a later rename does not change it.
class VNOperationLog : public VNLogBaseClass
{
    Q_OBJECT
public:
    // Stored in LogType; 10 to 12 are recorded as system entries instead, OpAll is a search
    // key only.
    enum OperationSubType : int {
        OpDevice = 1,
        OpGroup = 2,
        OpChannel = 3,
        OpDeviceParam = 4,
        OpPreview = 5,
        OpPtz = 6,
        OpCameraParam = 7,
        OpRemotePlayback = 8,
        OpLocalPlayback = 9,
        OpLogSearch = 10,
        OpLogBackup = 11,
        OpUserAccount = 12,
        OpAll = 13,
    };
    // Stored in Content.
    enum OperationManner : int {
        MannerAdd = 0,
        MannerDelete = 1,
        MannerModify = 2,
        MannerStart = 3,
        MannerStop = 4,
        MannerSet = 5,
    };

    explicit VNOperationLog(QObject* parent = nullptr);

    // -1: no such object.
    qint64 UserID = -1;
    qint64 GroupID = -1;
    qint64 GroupDeviceID = -1;
    qint64 GroupChannelID = -1;
    quint32 Content = 0;
    quint8 LogType = 0;
};
