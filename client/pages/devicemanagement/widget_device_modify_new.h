#pragma once

#include "DevinceInfo.h"
#include "Widget_DialogBase.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// The network change of one found device: DHCP or a static address, ports, mask, gateway,
// and the device's credentials. OK checks the address, writes the values into the record
// (owned by the search page) and asks the page to send them.
class widget_device_modify_new : public Widget_DialogBase
{
    Q_OBJECT
public:
    widget_device_modify_new(QWidget* parent, DevinceInfo* record);

    void CloseSetDevDlg(ResultType result, QObject* out);

signals:
    void ModifyOnlineDevRequest(DEV_INFO_S* record);

public slots:
    void ModifyOnlineDevInfo();
    void OnChechBoxStateChanged(int state);

private:
    void setupUi();

    DevinceInfo* m_record;  // not owned
    QCheckBox* m_pDhcp = nullptr;
    QLineEdit* m_pClientPort = nullptr;
    QLineEdit* m_pHttpPort = nullptr;
    QLineEdit* m_pAddress = nullptr;
    QLineEdit* m_pMask = nullptr;
    QLineEdit* m_pGateway = nullptr;
    QLineEdit* m_pUser = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QPushButton* m_pOk = nullptr;
};
