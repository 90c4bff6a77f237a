#pragma once

#include <QString>

class QLabel;
class QLineEdit;

// Judges a new password typed twice, as the setup and reset pages take it: a password
// shorter than minLength empties both fields and says so in a toast; a confirmation that
// differs, or a password too long in UTF-8 to have a stored form, is told on tip.
class NewPasswordCheck
{
public:
    // True with the password's stored form in *stored when it is accepted.
    static bool accept(QLineEdit* password, QLineEdit* confirm, QLabel* tip, int minLength, QString* stored);
};
