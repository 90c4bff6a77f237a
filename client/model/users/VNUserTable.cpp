/*
 * Runs the statements on TUser and turns the rows they return into VNUser objects. A waiting
 * operation goes through run, which passes the SQL, the bound values and a callback to the
 * database wrapper; the callback lands in OnUserTableOPResult, which stores the answer in the
 * result fields, and the operation reads them once run has returned. Those fields are shared by
 * two threads without a lock, which works because the calling thread is blocked while the callback
 * writes them. Deleting is the exception: it is posted and reports nothing back.
 */
#include "VNUserTable.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include "DataBaseWrap.h"
#include "PasswordCipher.h"
#include "VNUser.h"

namespace {

// The columns every select reads, in the order readUser expects.
const char kColumns[] =
    "ID, Name, Password, Type,LoginTimes, LastLoginTime, DeviceOP, GroupOP, LogOP, EmapOP, LocalRecScheOP, "
    "AlarmConfig, GetReportOP,AutoLogin, RememberPwd, PwdLength, LastLoginPwd, VehicleOP, FaceOP";

// The column list fills %1 and the condition fills %2, so "where Type=0;" becomes "select ID,
// Name, ... from TUser where Type=0;". Values given by a caller do not pass through here; they are
// bound to the ? marks.
QString selectWhere(const char* where)
{
    return QStringLiteral("select %1 from TUser %2").arg(QLatin1String(kColumns), QLatin1String(where));
}

// Flags are bound as the integers 1 and 0; readUser takes a nonzero number as true.
int flag(bool value)
{
    return value ? 1 : 0;
}

// The row is read on the database thread; the user object goes to the thread that asked,
// where it is used, parented and deleted.
VNUser* readUser(const QSqlQuery& q, QThread* owner)
{
    // Created without a parent, because Qt does not move an object that has one to another thread.
    // The move has to happen here, on the thread that created the object: Qt lets an object be
    // pushed to another thread, not pulled from it.
    auto* user = new VNUser;
    user->moveToThread(owner);
    // The numbers are positions in kColumns, from 0 for ID to 18 for FaceOP. A column inserted in
    // the middle of that list shifts every later number here. A NULL column reads as 0, false or
    // an empty string.
    user->m_nID = q.value(0).toLongLong();
    user->m_strName = q.value(1).toString();
    user->m_strPassword = q.value(2).toString();
    user->m_nType = static_cast<quint8>(q.value(3).toInt());
    user->m_nLoginTimes = q.value(4).toLongLong();
    user->m_strLastLoginTime = q.value(5).toString();
    user->m_bDeviceOP = q.value(6).toInt() != 0;
    user->m_bGroupOP = q.value(7).toInt() != 0;
    user->m_bLogOP = q.value(8).toInt() != 0;
    user->m_bEmapOP = q.value(9).toInt() != 0;
    user->m_bLocalRecScheOP = q.value(10).toInt() != 0;
    user->m_bAlarmConfig = q.value(11).toInt() != 0;
    user->m_bGetReportOP = q.value(12).toInt() != 0;
    user->m_bAutoLogin = q.value(13).toInt() != 0;
    user->m_bRememberPwd = q.value(14).toInt() != 0;
    user->m_nPwdLength = q.value(15).toInt();
    user->m_strLastLoginPwd = q.value(16).toString();
    user->m_bVehicleOP = q.value(17).toInt() != 0;
    user->m_bFaceOP = q.value(18).toInt() != 0;
    return user;
}


}  // namespace

VNUserTable::VNUserTable(QObject* parent) : QObject(parent) {}

VNUserTable::~VNUserTable()
{
    // Only what was read and never handed out is still here.
    qDeleteAll(m_users);
    // Null once a user was handed out, since the getters clear the pointer when they return it.
    delete m_pUser;
}

bool VNUserTable::run(const QString& sql, const QVariantList& values, DBOperation operation)
{
    // Without a wrapper the callback does not run and the result fields keep their values. Callers
    // therefore set m_bResult to false first and can ignore the return value.
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap == nullptr) {
        return false;
    }
    return wrap->sendSqlexec(sql, values,
                             [this, operation](QSqlQuery* q, bool ok) { OnUserTableOPResult(q, ok, operation); });
}

void VNUserTable::OnUserTableOPResult(QSqlQuery* query, bool ok, DBOperation operation)
{
    switch (operation) {
    case kInsert:
        m_bResult = ok;
        // The id is read only from a successful insert; 0 stands for no new row.
        m_nLastInsertId = (ok && query != nullptr) ? query->lastInsertId().toLongLong() : 0;
        break;
    case kUpdate:
        m_bResult = ok;
        break;
    case kDelete:
        break;
    case kUserList:
        m_bResult = ok;
        if (ok && query != nullptr) {
            // The previous list is freed only when a new answer has arrived, so a failed select
            // leaves it as it was. thread() is the thread this accessor lives in, and the new
            // users are moved there.
            qDeleteAll(m_users);
            m_users.clear();
            while (query->next()) {
                m_users.append(readUser(*query, thread()));
            }
        }
        break;
    case kOneUser:
        // Only the first row is taken. With no row, m_bResult keeps the false set by the caller,
        // so "not found" and "failed" look the same to it.
        if (ok && query != nullptr && query->next()) {
            m_bResult = true;
            delete m_pUser;
            m_pUser = readUser(*query, thread());
        }
        break;
    case kNameList:
        m_bResult = ok;
        // Names are added without clearing m_names, which relies on one accessor object per
        // operation.
        while (ok && query != nullptr && query->next()) {
            m_names.append(query->value(0).toString());
        }
        break;
    }
}

bool VNUserTable::addUser(VNUser* user)
{
    if (user == nullptr) {
        return false;
    }
    // The 17 columns, the 17 marks and the 17 values below must stay in the same order, as the
    // binding goes by position alone.
    const QString sql = QStringLiteral(
        "INSERT INTO TUser(Name, Password, Type, LoginTimes, LastLoginTime, DeviceOP, GroupOP, LogOP, EmapOP, "
        "LocalRecScheOP, AlarmConfig, GetReportOP,AutoLogin, PwdLength, LastLoginPwd, VehicleOP, FaceOP) "
        "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QVariantList values = {user->m_strName,
                                 user->m_strPassword,
                                 int(user->m_nType),
                                 user->m_nLoginTimes,
                                 user->m_strLastLoginTime,
                                 flag(user->m_bDeviceOP),
                                 flag(user->m_bGroupOP),
                                 flag(user->m_bLogOP),
                                 flag(user->m_bEmapOP),
                                 flag(user->m_bLocalRecScheOP),
                                 flag(user->m_bAlarmConfig),
                                 flag(user->m_bGetReportOP),
                                 flag(user->m_bAutoLogin),
                                 user->m_nPwdLength,
                                 user->m_strLastLoginPwd,
                                 flag(user->m_bVehicleOP),
                                 flag(user->m_bFaceOP)};
    m_bResult = false;
    run(sql, values, kInsert);
    user->m_nID = m_bResult ? m_nLastInsertId : 0;
    return m_bResult;
}

bool VNUserTable::modifyUser(const VNUser& user)
{
    // Type is not among the columns set, so an account cannot turn from ordinary into super user
    // here. The ID is the last value because its mark stands last, in the WHERE clause.
    const QString sql = QStringLiteral(
        "UPDATE TUser SET Password = ?,LoginTimes = ?, LastLoginTime = ?,DeviceOP = ?, GroupOP = ?, LogOP = ?,"
        "EmapOP = ?, LocalRecScheOP = ?, AlarmConfig = ?, GetReportOP = ?,AutoLogin = ?, RememberPwd = ?, "
        "PwdLength = ?, LastLoginPwd = ?, Name = ? ,VehicleOP = ?,FaceOP = ? WHERE ID = ?");
    const QVariantList values = {user.m_strPassword,
                                 user.m_nLoginTimes,
                                 user.m_strLastLoginTime,
                                 flag(user.m_bDeviceOP),
                                 flag(user.m_bGroupOP),
                                 flag(user.m_bLogOP),
                                 flag(user.m_bEmapOP),
                                 flag(user.m_bLocalRecScheOP),
                                 flag(user.m_bAlarmConfig),
                                 flag(user.m_bGetReportOP),
                                 flag(user.m_bAutoLogin),
                                 flag(user.m_bRememberPwd),
                                 user.m_nPwdLength,
                                 user.m_strLastLoginPwd,
                                 user.m_strName,
                                 flag(user.m_bVehicleOP),
                                 flag(user.m_bFaceOP),
                                 user.m_nID};
    m_bResult = false;
    run(sql, values, kUpdate);
    // Tells whether the statement ran; the callback does not look at how many rows it changed.
    return m_bResult;
}

bool VNUserTable::modifyUserAutoLogin(const VNUser& user)
{
    m_bResult = false;
    run(QStringLiteral("UPDATE TUser SET  AutoLogin = ? WHERE ID = ?"), {flag(user.m_bAutoLogin), user.m_nID},
        kUpdate);
    return m_bResult;
}

bool VNUserTable::deleteUser(const QString& name)
{
    // The callback passed is an empty one, so nothing refers back to this accessor and it may be
    // gone before the queued statement runs.
    if (DataBaseWrap* wrap = DataBaseWrap::getDbWrap()) {
        wrap->postSqlexec(QStringLiteral("DELETE FROM TUser WHERE Name = ?"), {name}, sqlCallback());
    }
    return true;
}

QList<VNUser*> VNUserTable::getSubUsers()
{
    m_bResult = false;
    run(selectWhere("where Type = 1 "), {}, kUserList);
    if (!m_bResult) {
        return {};
    }
    QList<VNUser*> users;
    // The swap leaves m_users empty, so the destructor does not free the users the caller now
    // owns.
    users.swap(m_users);
    return users;
}

QStringList VNUserTable::getRecentUserNames()
{
    // There is no condition on Type, so the super user's name is in the list too.
    run(QStringLiteral("select Name from TUser order by LastLoginTime desc;"), {}, kNameList);
    return m_names;
}

VNUser* VNUserTable::getUser(const QString& name, const QString& password)
{
    if (!PasswordCipher::isStoredForm(password)) {
        return nullptr;
    }
    m_bResult = false;
    run(selectWhere("where Name=? and Password=?;"), {name, password}, kOneUser);
    if (!m_bResult || m_pUser == nullptr) {
        return nullptr;
    }
    // The statement compares exactly (binary), so the row's Password is the stored form
    // checked above: a damaged or empty stored password never matches.
    VNUser* user = m_pUser;
    // Clearing the pointer passes ownership to the caller; otherwise the destructor would free the
    // returned user.
    m_pUser = nullptr;
    return user;
}

VNUser* VNUserTable::getSuperUser()
{
    m_bResult = false;
    run(selectWhere("where Type=0;"), {}, kOneUser);
    // m_bResult is tested first, so a user left in m_pUser by an earlier read is not returned as
    // the answer to this one.
    VNUser* user = m_bResult ? m_pUser : nullptr;
    if (user != nullptr) {
        m_pUser = nullptr;
    }
    return user;
}

// A lookup by name alone: no password is compared, so a result says only that the account exists.
VNUser* VNUserTable::getUser(const QString& name)
{
    m_bResult = false;
    run(selectWhere("where Name=?;"), {name}, kOneUser);
    VNUser* user = m_bResult ? m_pUser : nullptr;
    if (user != nullptr) {
        m_pUser = nullptr;
    }
    return user;
}

int VNUserTable::allUserCount()
{
    // Counts by fetching every name; on a fresh accessor a failed select gives 0.
    return getRecentUserNames().size();
}

bool VNUserTable::checkPwd(const VNUser* user)
{
    // Two empty passwords are equal to each other, so equality alone would accept them; the
    // stored-form test makes that case false.
    return user != nullptr && PasswordCipher::isStoredForm(user->m_strPassword) && user->m_strLastLoginPwd == user->m_strPassword;
}

