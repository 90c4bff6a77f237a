#pragma once

#include "Widget_DialogBase.h"

class QLineEdit;
class QPushButton;

// Asks for the first and the last IPv4 address of the range a LAN search is limited to;
// accepted with both texts as typed (TextPairResult).
class Widget_Device_Online_NetFilter : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_Device_Online_NetFilter(QWidget* parent = nullptr);

private:
    void setupUi();
    void search();

    QLineEdit* m_pStart = nullptr;
    QLineEdit* m_pEnd = nullptr;
    QPushButton* m_pBtnSearch = nullptr;
};
