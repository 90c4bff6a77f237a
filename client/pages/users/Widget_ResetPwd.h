#pragma once

#include "VNUserPwdTable.h"
#include "Widget_DialogBase.h"

#include <QList>

struct Ui_Widget_ResetPwd;

// Lets the operator who forgot the administrator password set a new one: page 1 asks the two
// security questions chosen at first start, page 2 takes the new password and writes it into
// the super user's row.
class Widget_ResetPwd : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 450;
    static constexpr int kMinPasswordLength = 8;

    explicit Widget_ResetPwd(QWidget* parent = nullptr);
    ~Widget_ResetPwd() override;

private slots:
    void onBtnNextClicked();
    void onBtnCancelClicked();
    void onBtnFinishClicked();

private:
    Ui_Widget_ResetPwd* m_pUi = nullptr;
    // The stored answers: the first belongs to question 1, the second to question 2.
    QList<SecurityAnswer> m_answers;
};
