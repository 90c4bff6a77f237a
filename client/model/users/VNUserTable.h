#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QSqlQuery;
class VNUser;

// Accessor of the table TUser: builds each statement with its values bound as parameters,
// runs it on the database worker and turns the answers into VNUser objects. One object per
// operation, on the stack; it frees its lists but never the users it handed out, which
// belong to the caller. Called on the GUI thread (or any thread but the database thread);
// waiting operations block until the worker has run the statement and the result callback.
class VNUserTable : public QObject
{
    Q_OBJECT
public:
    // The kind of statement whose answer OnUserTableOPResult handles.
    enum DBOperation {
        kInsert = 0,
        kUpdate = 1,
        kDelete = 2,
        kUserList = 3,
        kOneUser = 4,
        kNameList = 5,
    };

    explicit VNUserTable(QObject* parent = nullptr);
    ~VNUserTable() override;

    // Inserts the user (not RememberPwd: the schema's default applies) and sets its ID to the
    // new row's id; false, and ID 0, when the insert failed.
    bool addUser(VNUser* user);
    // Rewrites every column of the row with the user's ID (so it also renames).
    bool modifyUser(const VNUser& user);
    bool modifyUserAutoLogin(const VNUser& user);
    // Queued; the outcome is never known, so it answers true.
    bool deleteUser(const QString& name);

    // Ordinary users (Type 1) in the database's order; empty on failure. Caller owns them.
    QList<VNUser*> getSubUsers();
    // Every name, newest login first; names that never logged in come last.
    QStringList getRecentUserNames();
    // The user with this name and this stored password, or null. Null without any statement
    // when password is not a stored form of this client (empty, a plain text, over 32 bytes
    // enciphered to nothing), and null when the row's own Password is not one.
    VNUser* getUser(const QString& name, const QString& password);
    VNUser* getSuperUser();
    VNUser* getUser(const QString& name);
    // Rows of any type.
    int allUserCount();
    // True when the user is given, its Password is a stored form and its LastLoginPwd equals
    // it: the remembered password is still the account's.
    static bool checkPwd(const VNUser* user);


    // Runs on the database thread while the caller waits; writes the result fields below.
    void OnUserTableOPResult(QSqlQuery* query, bool ok, DBOperation operation);

    qint64 m_nLastInsertId = 0;
    bool m_bResult = false;
    QList<VNUser*> m_users;
    QStringList m_names;
    VNUser* m_pUser = nullptr;

private:
    bool run(const QString& sql, const QVariantList& values, DBOperation operation);
};
