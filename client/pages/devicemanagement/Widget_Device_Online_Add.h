#pragma once

#include "Widget_DialogBase.h"

class QLineEdit;
class QPushButton;
class VNEquipment;

// Asks for the user name and password with which found devices are added. With a row
// (LoginDevice) it writes them into the row and hands no result; without one it hands
// them as a TextPairResult.
class Widget_Device_Online_Add : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_Device_Online_Add(QWidget* parent = nullptr);

    void LoginDevice(VNEquipment* row) { m_foundDevice = row; }

private:
    void setupUi();
    void add();

    VNEquipment* m_foundDevice = nullptr;  // not owned
    QLineEdit* m_pUser = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QPushButton* m_pBtnAdd = nullptr;
};
