#pragma once

#include <QObject>

class DeviceIteminfo;

// The face request object: builds the devices' face-analytics requests and takes their
// replies (forwarded events of type 1034). This build accepts the device runtime's calls.
class FaceOperateObj : public QObject
{
    Q_OBJECT
public:
    explicit FaceOperateObj(QObject* parent = nullptr);

    void ParseFaceAlarmData(const char* data, int len, DeviceIteminfo* dev);
    void getGroupInfo(DeviceIteminfo* dev);

protected:
    void customEvent(QEvent* event) override;
};
