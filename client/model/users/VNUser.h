#pragma once

#include <QObject>
#include <QString>

class VNUserTable;

// One local operator account of the table TUser, held in memory: row ID, type (0 super user,
// 1 ordinary user), name, the stored form of the password, login data and the base-right
// flags. Its owner is whoever created it or was handed it (the users model for its list, the
// service locator for the current user); a copy starts without parent and unchecked.
class VNUser : public QObject
{
    Q_OBJECT
public:
    explicit VNUser(QObject* parent = nullptr);
    // Copies every stored field (ID to GetReportOP); not the check state, not the parent.
    VNUser(const VNUser& other);
    VNUser& operator=(const VNUser& other);
    ~VNUser() override;

    // Checks name and the stored form of a password against TUser; on a match stamps the row
    // (LoginTimes + 1, LastLoginTime now, AutoLogin, RememberPwd, LastLoginPwd = Password)
    // and returns the stamped user, owned by the caller. Null, with nothing written, for an
    // unknown name, another password or a password without stored form.
    static VNUser* login(const QString& name, const QString& password, bool autoLogin, bool rememberPwd);

    // The same check, without writing anything: the user of the row, owned by the caller,
    // or null. userlogin checks with it first, confirms a switch, and only then stamps.
    static VNUser* check(const QString& name, const QString& password);
    // Stamps the row of a checked user as logged in now (the fields above) and writes every
    // column back. False when the write failed; the fields are stamped either way.
    bool stampLogin(bool autoLogin, bool rememberPwd);

    // The stored password that fills in a remembered password: LastLoginPwd deciphered.
    // Empty when it is empty, not a stored form of this client, or over 64 characters.
    QString rememberedPassword() const;

    static constexpr const char* kTimeFormat = "yyyy-MM-dd hh:mm:ss";
    static constexpr quint8 kTypeSuper = 0;
    static constexpr quint8 kTypeOrdinary = 1;

    qint64 m_nID = 0;
    quint8 m_nType = kTypeOrdinary;
    qint64 m_nLoginTimes = 0;
    QString m_strName;
    // The stored form of the password (PasswordCipher); the plain password is never kept.
    QString m_strPassword;
    QString m_strLastLoginTime;
    bool m_bAutoLogin = false;
    bool m_bRememberPwd = false;
    qint32 m_nPwdLength = 0;
    // A copy of m_strPassword taken at the last successful login.
    QString m_strLastLoginPwd;
    bool m_bVehicleOP = true;
    bool m_bFaceOP = true;
    bool m_bGroupOP = true;
    bool m_bLogOP = true;
    bool m_bEmapOP = true;
    bool m_bDeviceOP = true;
    bool m_bLocalRecScheOP = true;
    bool m_bAlarmConfig = true;
    bool m_bGetReportOP = true;
    // The account table's check state (Qt::CheckState); never stored.
    qint32 m_nCheckState = 0;

private:
    void copyStoredFields(const VNUser& other);
};
