/*
 * Holds an account and carries out its login in two steps, which login joins: check finds the row
 * for a name and password, and stampLogin records the login and writes the row back. The password
 * fields hold stored forms, which are tested for validity before they are compared or deciphered.
 */
#include "VNUser.h"

#include <QDateTime>

#include <memory>

#include "PasswordCipher.h"
#include "VNUserTable.h"

VNUser::VNUser(QObject* parent) : QObject(parent) {}

// The QObject base cannot be copied, and the check state keeps its default.
VNUser::VNUser(const VNUser& other) : QObject(nullptr)
{
    copyStoredFields(other);
}

VNUser& VNUser::operator=(const VNUser& other)
{
    if (this != &other) {
        copyStoredFields(other);
    }
    return *this;
}

VNUser::~VNUser() = default;

// A new stored field must be added here as well; check returns its result through this copy, so
// the field would be lost at login and stampLogin would then write its default back.
void VNUser::copyStoredFields(const VNUser& other)
{
    m_nID = other.m_nID;
    m_nType = other.m_nType;
    m_nLoginTimes = other.m_nLoginTimes;
    m_strName = other.m_strName;
    m_strPassword = other.m_strPassword;
    m_strLastLoginTime = other.m_strLastLoginTime;
    m_bAutoLogin = other.m_bAutoLogin;
    m_bRememberPwd = other.m_bRememberPwd;
    m_nPwdLength = other.m_nPwdLength;
    m_strLastLoginPwd = other.m_strLastLoginPwd;
    m_bVehicleOP = other.m_bVehicleOP;
    m_bFaceOP = other.m_bFaceOP;
    m_bGroupOP = other.m_bGroupOP;
    m_bLogOP = other.m_bLogOP;
    m_bEmapOP = other.m_bEmapOP;
    m_bDeviceOP = other.m_bDeviceOP;
    m_bLocalRecScheOP = other.m_bLocalRecScheOP;
    m_bAlarmConfig = other.m_bAlarmConfig;
    m_bGetReportOP = other.m_bGetReportOP;
}

VNUser* VNUser::check(const QString& name, const QString& password)
{
    VNUserTable table;
    // Frees the object that the table returned once its copy has been made.
    std::unique_ptr<VNUser> read(table.getUser(name, password));
    if (!read) {
        return nullptr;
    }
    return new VNUser(*read);
}

bool VNUser::stampLogin(bool autoLogin, bool rememberPwd)
{
    m_strLastLoginTime = QDateTime::currentDateTime().toString(QString::fromLatin1(kTimeFormat));
    m_nLoginTimes += 1;
    m_bAutoLogin = autoLogin;
    m_bRememberPwd = rememberPwd;
    // The copy is taken whatever rememberPwd says; the flag is only stored beside it.
    m_strLastLoginPwd = m_strPassword;
    VNUserTable table;
    return table.modifyUser(*this);
}

VNUser* VNUser::login(const QString& name, const QString& password, bool autoLogin, bool rememberPwd)
{
    VNUser* user = check(name, password);
    if (user != nullptr) {
        // The login stands even when the stamp could not be written, as the row did match.
        user->stampLogin(autoLogin, rememberPwd);
    }
    return user;
}

bool VNUser::isPassword(const QString& typed) const
{
    // Text that is not a stored form never counts as a match, whatever was typed.
    return PasswordCipher::isStoredForm(m_strPassword) && PasswordCipher::matches(m_strPassword, typed);
}

QString VNUser::rememberedPassword() const
{
    if (!PasswordCipher::isStoredForm(m_strLastLoginPwd)) {
        return QString();
    }
    return PasswordCipher::MDecrypt(m_strLastLoginPwd);
}
