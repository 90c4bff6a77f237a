/*
 * Takes a password typed twice through length, equality and encryption, stopping at the first
 * failure; encryption comes last, so it only sees a confirmed text.
 */
#include "NewPasswordCheck.h"

#include "Model_MsgHelper.h"
#include "PasswordCipher.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"

#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kMismatchId = 934;
constexpr int kWriteFailedId = 229;
constexpr int kTooShortToastId = 1323;

}  // namespace

bool NewPasswordCheck::accept(QLineEdit* password, QLineEdit* confirm, QLabel* tip, int minLength, QString* stored)
{
    const QString typed = password->text();
    // The size counts UTF-16 units, so a character outside the basic plane counts as two towards
    // minLength.
    if (typed.size() < minLength) {
        password->clear();
        confirm->clear();
        Msg()->setMsg(LoadStringFromID(kTooShortToastId), 0, false);
        return false;
    }
    // Both fields keep their text here, so the user can correct just one.
    if (typed != confirm->text()) {
        tip->setText(LoadStringFromID(kMismatchId));
        return false;
    }
    if (!PasswordCipher::encrypt(typed, stored)) {
        // Too long in UTF-8 to have a stored form: nobody could ever log in with it.
        password->clear();
        confirm->clear();
        tip->setText(LoadStringFromID(kWriteFailedId));
        return false;
    }
    return true;
}
