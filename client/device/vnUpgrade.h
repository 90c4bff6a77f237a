#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

class DeviceIteminfo;
class devBase;

// The firmware upgrade check of one device, owned by its DeviceIteminfo. This build makes
// no check: the silent check after login finds nothing and opens no session. The title bar
// of a device login reads and writes the three public members.
class vnUpgrade : public QObject
{
    Q_OBJECT
public:
    // Result of analysisData for a message that is no FTP upgrade notice.
    static constexpr int kNotFtpNotice = -1;

    explicit vnUpgrade(QObject* parent = nullptr);

    // From the start of the automatic check after login until the operator asks: while set,
    // a notice of newer firmware is kept instead of shown.
    bool m_silentCheck = false;
    // The check went the FTP route (false: HTTP).
    bool m_ftpRoute = false;
    // The last notice of newer firmware that arrived during a silent check; empty at first.
    QJsonObject m_keptNotice;

    // The FTP notice's file count: "NewFtpUpgradeFile" of the object "data" (0 when missing
    // or not an integer) when "msgType" is "getFtpUpgradeInfo", else kNotFtpNotice. Any
    // value other than 0 and kNotFtpNotice means newer firmware waits on the FTP server.
    static int analysisData(const QJsonObject& info);

    // The silent check after login; the remote test session of the FTP route, or null.
    void* autoCheckFtpUpgrade(DeviceIteminfo* device);
    // Stops the check's session, when there is one, and clears it.
    void closeSession(devBase* dev, void** session);
    // The FTP notice {"msgType": "getFtpUpgradeInfo", "data": {"NewFtpUpgradeFile": n}}
    // from the device's answer, n its integer "status" (0 when absent).
    QJsonObject createData(QString& answer);
};
