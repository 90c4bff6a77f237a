#pragma once

#include <QString>

#include "Widget_DialogBase.h"

namespace Ui {
class CheckCurrentPassword;
}
class QScreen;

// Asks the operator to type a password again before a protected command runs. With a reference
// password the dialog ends with 1 only when the typed text matches it exactly; with an empty
// reference it ends with 1 and a result object whose "text" property holds whatever was typed.
// Cancel ends with -1.
class CheckCurrentPassword : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kDefaultMaxLength = 8;

    CheckCurrentPassword(QWidget* parent, QString password);
    ~CheckCurrentPassword() override;

    // The entry takes at most `length` characters.
    void SetMaxLength(int length);

    // The content's size on a screen of that size: scaled up on screens whose height is a
    // whole multiple of 1080 above it, else the form's own size.
    static QSize sizeForScreen(const QSize& screen, const QSize& form);

private slots:
    void OnBtnOkClicked();
    void OnBtnCancelClicked();

private:
    void CreateLayout();

    Ui::CheckCurrentPassword* ui = nullptr;
    int m_maxLength = kDefaultMaxLength;
    QString m_password;
};
