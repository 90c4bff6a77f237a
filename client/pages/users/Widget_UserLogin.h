#pragma once

#include <QJsonArray>
#include <QPoint>
#include <QStringList>

#include <memory>

#include "Ui_Widget_UserLogin.h"
#include "Widget_DialogBase.h"

class QAction;
class QTimer;
class VNDevForCMSLogins;
class VNUser;
class devBase;

// The content of the login dialog: account login (page 0), login straight to one device
// (page 1) and the forced change of an insecure device password (page 2). The start-up
// shows it before the main window exists, the title bar again to switch user. It ends with
// doneRequest: 1 after a login, -1 from the close button. GUI thread only.
//
// The device login drives the service locator's device-login device and answers its
// status reports; the password change goes through that device's facade, whose answers
// arrive as events 1027 and 1028.
class Widget_UserLogin : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kDotsIntervalMs = 500;
    static constexpr int kLoginTimeoutMs = 60000;
    static constexpr int kLockTickMs = 1000;

    Widget_UserLogin(QWidget* parent, bool switchUser);
    ~Widget_UserLogin() override;

    void setDefaultFouce();
    // True shows the device login; false does nothing.
    void lastLoginByDevice(bool byDevice);
    bool IsAutoLogin() const;
    QWidget* GetStackWidget() const;

    // Multiplies the intervals of the waiting animation, the attempt's time limit and the
    // lock-out tick of the attempts started afterwards (1 keeps the values above).
    void setTimerScale(double scale);

protected:
    void customEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void loginResponse();
    void AccountloginResponse();
    void DeviceloginResponse();
    void cancelResponse();
    void openUrl(QString url);
    void OnLoginTypeChange();
    void ShowpassWord();
    void OnAccountNameChange(QString name);
    void OnAccountPwdEdit(QString str);
    void OnPwdReset(ResultType t, QObject* object);
    void recvDevConnectStatus(int status, bool secondLogin);
    void OnDevComboxIndexChange(int index);
    void removeItemRspForDev(qlonglong id);
    void OnTimeOut();
    void OnLoginTimeOut(bool bCancel = false);
    void OnUserComboxIndexChange(int index);
    void removeItemRspForUser(qlonglong id);
    void OnDevLoginCancel(void* b);
    void recieveChangepwd(QString pwd);
    void onLockTick();

private:
    void InitText();
    void CreatConnection();
    void Init();
    void FillPassword();
    // Makes user the one whose remembered data page 0 shows; the dialog owns it.
    void setCurUser(VNUser* user);
    void setDeviceFieldsEnabled(bool enabled);
    void setModeButtonsEnabled(bool enabled);
    // Page 1 again with the device logged out: the end of every password-change path that
    // does not go on to the device.
    void backToDevicePage();
    void logoutLoginDevice();
    // The facade the password change goes to, while it is still the device's.
    devBase* liveChangeFacade() const;
    int scaled(int ms) const;

    Ui_Widget_UserLogin ui;
    QPoint m_pressPos;
    QPoint m_movePos;
    bool m_bMousePressed = false;
    QAction* m_pActShowAccountPwd = nullptr;
    QAction* m_pActShowDevicePwd = nullptr;
    QTimer* m_pDotsTimer = nullptr;
    QTimer* m_pLoginTimeoutTimer = nullptr;
    QTimer* m_pLockTimer = nullptr;
    VNUser* m_pCurUser = nullptr;
    bool m_bPwdEdited = false;
    bool m_bPwdReset = false;
    qint32 m_nPwdCursorPos = -1;
    qint32 m_nKnownDevice = 0;
    qint32 m_nDotsCount = 0;
    bool m_bSwitchUser = false;
    VNDevForCMSLogins* m_pDevLogins = nullptr;
    QStringList m_userNames;
    QJsonArray m_devUsers;
    devBase* m_pPwdDev = nullptr;

    // Owner of m_pCurUser: the dialog works on its own copies, so a change of the service
    // locator's current user never leaves it pointing at a freed object.
    std::unique_ptr<VNUser> m_ownedUser;
    double m_dTimerScale = 1.0;
};
