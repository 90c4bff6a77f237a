#pragma once

#include "Widget_DialogBase.h"

#include <QString>

struct Ui_Widget_SuperUser_register;

// The first-start dialog that creates the administrator: page 1 sets the password (with a
// strength meter, a confirmation and the choice to log in at once), page 2 takes two
// security questions and their answers, which the dialog stores itself. Start-up reads the
// enciphered password, its length and the login choice back and creates the super user.
class Widget_SuperUser_register : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 520;
    static constexpr int kMinPasswordLength = 8;

    explicit Widget_SuperUser_register(QWidget* parent = nullptr);
    ~Widget_SuperUser_register() override;

    // The accepted password's stored form; empty until page 1 was accepted.
    QString getPassword();
    int getPwdLehgth();
    bool getLoginStatus();

private slots:
    void onBtnNextClicked();
    void onBtnFinishClicked();

private:
    Ui_Widget_SuperUser_register* m_pUi = nullptr;
    QString m_strPwd;
    int m_nPwdLength = 0;
};
