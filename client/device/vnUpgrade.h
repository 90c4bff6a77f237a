#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

class DeviceIteminfo;
class devBase;

// The firmware upgrade check of one device, owned by its DeviceIteminfo. This build makes
// no check: the silent check after login finds nothing and opens no session.
class vnUpgrade : public QObject
{
    Q_OBJECT
public:
    explicit vnUpgrade(QObject* parent = nullptr);

    // The silent check after login; the remote test session of the FTP route, or null.
    void* autoCheckFtpUpgrade(DeviceIteminfo* device);
    // Stops the check's session, when there is one, and clears it.
    void closeSession(devBase* dev, void** session);
    // The FTP notice {"msgType": "getFtpUpgradeInfo", "data": {"NewFtpUpgradeFile": n}}
    // from the device's answer, n its integer "status" (0 when absent).
    QJsonObject createData(QString& answer);
};
