#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

#include "SSPushButton.h"

class DeviceIteminfo;

// The upgrade button of a device login's title bar. It tells whether newer firmware of the
// logged-in device is waiting and, when pressed, shows the upgrade dialog. A notice from the
// automatic check after login is kept and only highlights the button (an edition opens it at
// once as well); an answer to a check the operator asked for always opens the dialog. The
// device is the one of the device login, looked up at every call. GUI thread only; the title
// bar of a device login places and owns the button when offeredFor(device) holds, and hands it
// the device with watchDevice.
class FirmwareNoticeButton : public SSPushButton
{
    Q_OBJECT

public:
    // The contents of one upgrade dialog: either an offer of four lines, which the operator
    // confirms to start an upgrade of the given kind, or a single information text.
    struct Dialog
    {
        QString title;
        bool ftp = false;
        bool offer = false;
        QStringList lines;  // an offer's four lines
        QString info;       // the information text
    };
    // Runs one dialog modally. The device runtime's upgrade dialog installs it; without one the
    // dialog is logged and skipped.
    using DialogRunner = std::function<void(const Dialog&)>;
    static void setDialogRunner(DialogRunner runner);

    // Asks the device for its upgrade information anew; the answer comes back through the
    // device's two notice signals. Default: DeviceIteminfo::upgradeDev.
    using CheckRequester = std::function<void(DeviceIteminfo*)>;

    explicit FirmwareNoticeButton(QWidget* parent = nullptr);
    ~FirmwareNoticeButton() override;

    // Whether a device login to dev gets the button: its capabilities are known and it can be
    // upgraded over HTTP or FTP.
    static bool offeredFor(DeviceIteminfo* dev);
    // Connects dev's HTTP and FTP notices to the two handlers.
    void watchDevice(DeviceIteminfo* dev);
    void setCheckRequester(CheckRequester requester);

    // True while a kept notice of newer firmware waits for the operator.
    bool isHighlighted() const { return m_highlighted; }

public slots:
    // HTTP upgrade information ("OldVersion", "NewVersion", "model", "message").
    void recvUpdateInfo(QJsonObject info);
    // FTP upgrade information, judged by the device's upgrade object.
    void recvFtpUpdateInfo(QJsonObject info);
    // The button was pressed: shows the kept notice, or asks the device again.
    void updateDevice();

private:
    void setHighlighted(bool on);
    static bool opensNoticesAtOnce();
    static void runDialog(const Dialog& dialog);

    bool m_highlighted = false;
    CheckRequester m_checkRequester;
};
