#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>

class DeviceIteminfo;
class devBase;

// The firmware upgrade check of one device, owned by its DeviceIteminfo. It knows which of the
// two routes the device offers (HTTP: the device asks its maker's update service and answers
// with report 615; FTP: remote test 626, answered as event 1038), sends the check, turns the
// FTP answer into a notice and keeps a notice of newer firmware that arrived while nobody
// asked. The title bar of a device login reads and writes the three public members. GUI
// thread only.
class vnUpgrade : public QObject
{
    Q_OBJECT
public:
    // Result of analysisData for a message that is no FTP upgrade notice.
    static constexpr int kNotFtpNotice = -1;
    // The HTTP check: report request 890 (command 0 to the parameter worker), sub type 615.
    static constexpr int kHttpCheckSubType = 615;
    // The FTP check: remote test kind 626.
    static constexpr unsigned kFtpCheckKind = 626;

    explicit vnUpgrade(QObject* parent = nullptr);

    // From the start of the automatic check after login until the operator asks: while set,
    // a notice of newer firmware is kept instead of shown.
    bool m_silentCheck = false;
    // The check went the FTP route (false: HTTP).
    bool m_ftpRoute = false;
    // The last notice of newer firmware that arrived during a silent check; empty at first.
    QJsonObject m_keptNotice;

    // Checked read of a whole number that fits an int: false (out untouched) for a missing
    // value, a value of another type, a fraction or a number out of range.
    static bool checkedInt(const QJsonValue& value, int& out);

    // The FTP notice's file count: "NewFtpUpgradeFile" of the object "data" (0 when missing
    // or not an integer) when "msgType" is "getFtpUpgradeInfo", else kNotFtpNotice. Any
    // value other than 0 and kNotFtpNotice means newer firmware waits on the FTP server.
    static int analysisData(const QJsonObject& info);

    // The silent check after login, by the route the device's capabilities offer (HTTP
    // first); the remote test session of the FTP route, or null. A device that offers
    // neither route gets no check and keeps the route of its last check.
    void* autoCheckFtpUpgrade(DeviceIteminfo* device);
    // A check on the operator's request, by the route of the last silent check; the FTP
    // route replaces the session in *session with a new one.
    void upgradeDev(devBase* dev, void** session);
    // Stops the check's session, when there is one, and clears it.
    void closeSession(devBase* dev, void** session);
    // The FTP notice {"msgType": "getFtpUpgradeInfo", "data": {"NewFtpUpgradeFile": n}}
    // from the device's answer, n its integer "status" (0 when absent or not an integer).
    QJsonObject createData(QString& answer);

private:
    void postHttpCheck(devBase* dev);
    void* startFtpCheck(devBase* dev);

    int m_vendor = 0;
    DeviceIteminfo* m_device = nullptr;
    QJsonObject m_checkAnswer;
};
