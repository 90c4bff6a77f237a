#pragma once

#include <QString>

#include "Widget_DialogBase.h"

class DeviceIteminfo;
class QAction;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class VNXPComboBox;

// The add and modify device dialog. Without a device it makes a new one and adds it; with the
// device of a table row it changes that device. On confirmation it checks the input and only
// when every check passed writes the values into its device and hands it back as the result
// (doneRequest(1, device)); a refused or cancelled dialog leaves the device as it was.
// Storing, logging in and listing are the device table's business.
//
// It also owns the rule that turns a typed address or P2P ID into a login type, which other
// callers share.
class Widget_Device_Add : public Widget_DialogBase
{
    Q_OBJECT
public:
    // Add mode when device is null (a new device with its connections is made), modify mode
    // otherwise (the given device, not owned).
    Widget_Device_Add(QObject* device, QWidget* parent = nullptr);
    ~Widget_Device_Add() override;

    void setDefaultFouce();
    // Runs the checks of a confirmation; on success the device holds the entered values.
    bool checkInput();

    // A text with a dot is an address (IP or domain name): nothing changes. Anything else is
    // a P2P ID: isAddress is cleared and loginType set by the ID's leading letters; an ID of
    // the ID-directory service also sets port to 0. ddnsHost is never changed.
    static void setDeviceLoginType(bool& isAddress, int& loginType, int& port, QString& ddnsHost, QString text);

    // Login types the rule gives.
    static constexpr int kLoginDirectory = 1;
    static constexpr int kLoginGenericP2P = 2;
    static constexpr int kLoginP2PServiceSet2 = 3;
    static constexpr int kLoginPartnerP2P = 4;
    static constexpr int kLoginMakerP2P = 5;
    static constexpr int kLoginP2PServiceSet1 = 8;
    // IDs with the short-ID prefixes are shorter than this; longer ones belong to others.
    static constexpr int kShortIdLimit = 20;
    // User names and passwords are stored in at most this many UTF-8 bytes.
    static constexpr int kMaxLoginBytes = 32;
    // The maker's dynamic-DNS host, the directory server of every device added here.
    static const char* const kDefaultDdnsHost;
    static constexpr int kLockTickMs = 1000;

    DeviceIteminfo* m_pDevice = nullptr;
    int m_bModify = 0;
    bool m_bPwdEdited = true;
    int m_nPwdCursorPos = -1;
    bool m_bNameChanged = false;
    QTimer* m_pLockTimer = nullptr;
    QAction* m_pShowPwdAction = nullptr;

    // The form.
    QLineEdit* m_pDeviceName = nullptr;
    VNXPComboBox* m_pLoginType = nullptr;
    QLineEdit* m_pIpAddress = nullptr;
    QComboBox* m_pAgreementType = nullptr;
    QLineEdit* m_pPort = nullptr;
    QLineEdit* m_pUserName = nullptr;
    QLineEdit* m_plinepassword = nullptr;
    QLabel* m_pDevLoginStatus = nullptr;
    QPushButton* m_pAddDevice = nullptr;
    QPushButton* m_pCancel = nullptr;
    QLabel* labDevice = nullptr;
    QLabel* labLogin = nullptr;
    QLabel* labIp = nullptr;
    QLabel* labAgreenment = nullptr;
    QLabel* labPort = nullptr;
    QLabel* labUser = nullptr;
    QLabel* labPwd = nullptr;
    QLabel* labLoginStatus = nullptr;

private slots:
    void addDevice();
    void Canceladd();
    void ShowpassWord();
    void ModifyLoginType(int index);
    void ModifyAgreementType(int index);
    void OnDevicePwdEdit(QString text);
    void onLockTick();

private:
    void setupUi();
    void setTexts();
    void fillFields();
    // Puts the focus on the field and shows the text at its top-left corner.
    static void refuse(QLineEdit* field, int textId);
    // The device whose device being edited does not count as a duplicate.
    qint64 ownId() const;
    // Set once the new device went to the caller as the result.
    bool m_bHandedOver = false;
};
