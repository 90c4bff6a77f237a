#pragma once

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QSvgWidget;
class QWidget;
class SSToolButton;
class VNComboBox;
class vnLineEdit;
class widget_ChangePwd;

// The login dialog's form: a left panel with the logo and the two mode buttons, and a page
// stack with the account login (page 0), the device login (page 1) and the change of an
// insecure device password (page 2). The widgets belong to the dialog they are built on.
struct Ui_Widget_UserLogin
{
    QFrame* LoginFrame = nullptr;
    QSvgWidget* m_pLabWhiteLogo = nullptr;
    QLabel* m_pLabLogo = nullptr;
    QPushButton* m_LBtnAcountLogin = nullptr;
    QPushButton* m_LBtnDeviceLogin = nullptr;
    QLabel* label = nullptr;
    SSToolButton* m_pBtnClose = nullptr;
    QStackedWidget* loginStackedWidget = nullptr;

    QWidget* page_3 = nullptr;
    QLabel* m_LabAccountLogin = nullptr;
    VNComboBox* m_EdtAccountName = nullptr;
    vnLineEdit* m_EdtAccountPwd = nullptr;
    QLabel* m_pLabTips = nullptr;
    QCheckBox* m_pChkRememberPwd = nullptr;
    QCheckBox* m_pChkAutoLogin = nullptr;
    QPushButton* m_pBtnAccountLogin = nullptr;
    QLabel* m_LabForgotPwd = nullptr;

    QWidget* page_4 = nullptr;
    QLabel* m_LabDeviceLogin = nullptr;
    VNComboBox* m_EdtDeviceIP = nullptr;
    QLineEdit* m_EdtDevicePort = nullptr;
    QLineEdit* m_EdtDeviceName = nullptr;
    QLineEdit* m_EdtDevicePwd = nullptr;
    QCheckBox* m_pChkRemeber = nullptr;
    QLabel* m_pLabDevTips = nullptr;
    QPushButton* m_pBtnDeviceLogin = nullptr;

    widget_ChangePwd* page = nullptr;

    void setupUi(QWidget* form);
};
