#pragma once

#include "Widget_DialogBase.h"

#include <QString>

struct Ui_widget_ChangePwd;

// The login dialog's page on which the operator replaces a device's factory-default password:
// it collects the new password twice and hands it on; the device login sends it.
class widget_ChangePwd : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit widget_ChangePwd(QWidget* parent = nullptr);
    ~widget_ChangePwd() override;

signals:
    // The new password as typed, or an empty text when the operator cancelled.
    void changePwd(QString str);

private slots:
    void onBtnOKClicked();
    void onBtnCancelClicked();

private:
    Ui_widget_ChangePwd* m_pUi = nullptr;
    QString m_strNewPwd;
};
