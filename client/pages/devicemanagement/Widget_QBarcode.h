#pragma once

#include <QString>

#include "Widget_DialogBase.h"

class QBarcode;
class QLineEdit;

// The dialog content that shows a device's P2P ID as read-only text and as a QR code below it.
class Widget_QBarcode : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_QBarcode(QWidget* parent = nullptr);

    void InitWindows(QString id);

    QLineEdit* m_pP2PShowEdit = nullptr;
    QBarcode* m_pQBarcode = nullptr;

private:
    void setupUi();
};
