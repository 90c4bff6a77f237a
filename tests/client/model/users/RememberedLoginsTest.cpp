// Remembered device logins and account names, stored through the database worker: values
// bound verbatim, a device password kept only with its box ticked, the exact address match,
// and the last-login mark.
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "DataBaseWrap.h"
#include "VNDevForCMSLogin.h"
#include "VNDevForCMSLoginTable.h"
#include "VNDevForCMSLogins.h"
#include "VNUserForCMSLoginTable.h"
#include "TestParts.h"

namespace {

// Opens the database shared by the tests of this program. The folder is a member because
// QTemporaryDir removes its directory when destroyed, and the database must keep its place while
// the tests run.
class Environment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        // The database folder has to be prepared before the wrapper is asked for, and an open
        // error is asserted here rather than left to surface in a later statement.
        coretest::prepareDatabase(m_home.path());
        ASSERT_NE(DataBaseWrap::getDbWrap(), nullptr);
        ASSERT_TRUE(DataBaseWrap::getDbWrap()->openError().isEmpty());
    }

private:
    QTemporaryDir m_home;
};

VN_TEST_ENVIRONMENT(new Environment);

// For statements without bound values or a result to read. The return value is the worker's own
// success flag, which the tests use to stop when a preparing statement fails.
bool ExecLoginSql(const QString& sql)
{
    return DataBaseWrap::getDbWrap()->sendSqlexec(sql, {}, sqlCallback());
}

// The stored rows as "IP|Port|User|Password|RemeberPwd|LastLogin", in ID order.
QStringList StoredDevs()
{
    // The callback fills this local list by reference and the list is returned straight
    // afterwards, so the helper depends on sendSqlexec() having run the callback before it
    // returns. A failed query gives an empty list, the same as an empty table.
    QStringList rows;
    DataBaseWrap::getDbWrap()->sendSqlexec(
        QStringLiteral("SELECT IP, Port, User, Password, RemeberPwd, LastLogin FROM TDevForCMSLogin ORDER BY ID"), {},
        [&rows](QSqlQuery* q, bool ok) {
            while (ok && q->next()) {
                QStringList values;
                // The bound matches the six columns of the SELECT; a column added there needs a
                // higher bound here. NULL and empty text both come out as nothing between two
                // bars.
                for (int i = 0; i < 6; ++i) {
                    values << q->value(i).toString();
                }
                rows << values.join('|');
            }
        });
    return rows;
}

// Builds an entry on the heap that is not yet stored, so its ID is still unset. After a successful
// addDev() the list holds this pointer; after a failed one the caller still has to delete it.
VNDevForCMSLogin* MakeDev(const QString& ip, int port, const QString& user, const QString& password, bool remember)
{
    auto* dev = new VNDevForCMSLogin;
    dev->m_strIP = ip;
    dev->m_nPort = port;
    dev->m_strUser = user;
    dev->m_strPassword = password;
    dev->m_bRemeberPwd = remember;
    return dev;
}

// The database outlives the single test, so both login tables are emptied before each one.
// Otherwise the row counts and positions checked below would depend on which tests ran earlier.
class RememberedLogins : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ExecLoginSql(QStringLiteral("DELETE FROM TDevForCMSLogin")));
        ASSERT_TRUE(ExecLoginSql(QStringLiteral("DELETE FROM TUserForCMSLogin")));
    }
};

}  // namespace

TEST_F(RememberedLogins, DevicesAreStoredVerbatimAndKeepTheirPasswordOnlyWhenTicked)
{
    VNDevForCMSLogins list;
    EXPECT_TRUE(list.devs().isEmpty());
    // The values are chosen to show any rewriting: the outer spaces would be lost by trimming, the
    // quotes would break SQL put together as text, and "%1" would be replaced by a later
    // QString::arg().
    ASSERT_TRUE(list.addDev(MakeDev(QStringLiteral(" 10.0.0.1 "), 6036, QStringLiteral("o'neil"),
                                    QStringLiteral("p'w%1"), true)));
    ASSERT_TRUE(list.addDev(MakeDev(QStringLiteral("cam.local"), 80, QStringLiteral("admin"),
                                    QStringLiteral("secret"), false)));
    EXPECT_EQ(StoredDevs(), (QStringList{QStringLiteral(" 10.0.0.1 |6036|o'neil|p'w%1|1|0"),
                                         QStringLiteral("cam.local|80|admin||0|0")}));
    // Nothing in memory keeps the unremembered password either.
    EXPECT_EQ(list.devs().at(1)->m_strPassword, QString());

    // Reading back gives the same entries, in ID order.
    VNDevForCMSLogins again;
    // A second list object reads the table afresh, so these checks cover what was stored and not
    // what the first list still holds in memory.
    ASSERT_EQ(again.devs().size(), 2);
    EXPECT_EQ(again.devs().at(0)->m_strIP, QStringLiteral(" 10.0.0.1 "));
    EXPECT_EQ(again.devs().at(0)->m_strPassword, QStringLiteral("p'w%1"));
    EXPECT_LT(again.devs().at(0)->m_nID, again.devs().at(1)->m_nID);

    // Unticking an entry drops its password from the row as well.
    VNDevForCMSLogin* first = again.devs().at(0);
    // Only the flag is changed; the object still carries "p'w%1" when it is handed to modDev().
    // The stored row nevertheless goes from "p'w%1|1" to "|0", so saving decides by the flag and
    // not by the text.
    first->m_bRemeberPwd = false;
    ASSERT_TRUE(again.modDev(first));
    EXPECT_EQ(StoredDevs().at(0), QStringLiteral(" 10.0.0.1 |6036|o'neil||0|0"));
}

// isNewDev() returns true when the address and port are already in the list, and then also makes
// that entry the one matched() returns. The comparison takes the address as typed: case, a leading
// space and the port each make a difference.
TEST_F(RememberedLogins, OnlyTheExactAddressAndPortMatch)
{
    VNDevForCMSLogins list;
    ASSERT_TRUE(list.addDev(MakeDev(QStringLiteral("Cam.local"), 80, QStringLiteral("u"), QString(), false)));
    ASSERT_TRUE(list.addDev(MakeDev(QStringLiteral("10.0.0.1"), 80, QStringLiteral("u"), QString(), false)));
    VNDevForCMSLogin* cam = list.devs().at(0);
    const struct
    {
        const char* ip;
        int port;
        bool known;
    } cases[] = {
        {"Cam.local", 80, true}, {"cam.local", 80, false}, {" Cam.local", 80, false},
        {"Cam.local", 81, false}, {"10.0.0.1", 80, true},  {"", 0, false},
    };
    EXPECT_TRUE(list.isNewDev(QStringLiteral("Cam.local"), 80));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ip);
        VNDevForCMSLogin* before = list.matched();
        EXPECT_EQ(list.isNewDev(QString::fromLatin1(c.ip), c.port), c.known);
        // A miss keeps the entry matched before.
        if (!c.known) {
            EXPECT_EQ(list.matched(), before);
        }
    }
    ASSERT_TRUE(list.isNewDev(QStringLiteral("Cam.local"), 80));
    EXPECT_EQ(list.matched(), cam);

    // Removing the matched entry leaves nothing dangling.
    const qint64 camId = cam->m_nID;
    // The ID was copied out beforehand, so the checks after the removal do not have to read
    // through cam.
    list.delDev(camId);
    EXPECT_EQ(list.matched(), nullptr);
    EXPECT_EQ(list.getCurDev(camId), nullptr);
    EXPECT_EQ(StoredDevs().size(), 1);
}

TEST_F(RememberedLogins, ClearingTheLastLoginTouchesOnlyTheStoredRows)
{
    VNDevForCMSLogins list;
    VNDevForCMSLogin* a = MakeDev(QStringLiteral("a"), 1, QString(), QString(), false);
    // The mark is stored as 1 by addDev(); clearLastLogin() then sets the column to 0, while the
    // object in memory keeps true. Code that needs the cleared mark must read the list again.
    a->m_bLastLogin = true;
    ASSERT_TRUE(list.addDev(a));
    ASSERT_TRUE(list.clearLastLogin());
    EXPECT_TRUE(a->m_bLastLogin);
    EXPECT_EQ(StoredDevs(), QStringList{QStringLiteral("a|1|||0|0")});

    // A failing table: nothing is stored and the entry stays out of the list.
    ASSERT_TRUE(ExecLoginSql(QStringLiteral("ALTER TABLE TDevForCMSLogin RENAME TO TDevForCMSLoginAside")));
    // With the table renamed, the statements behind addDev(), modDev() and clearLastLogin() all
    // fail. The new entry must keep ID 0 and stay out of the list, which is why it can be deleted
    // here without leaving a stale pointer in devs().
    auto* lost = MakeDev(QStringLiteral("b"), 2, QString(), QString(), false);
    EXPECT_FALSE(list.addDev(lost));
    EXPECT_EQ(lost->m_nID, 0);
    EXPECT_EQ(list.devs().size(), 1);
    EXPECT_FALSE(list.clearLastLogin());
    EXPECT_FALSE(list.modDev(a));
    delete lost;
    // The name has to be put back because SetUp() only deletes rows; later tests use the same
    // database and would find no table.
    ASSERT_TRUE(ExecLoginSql(QStringLiteral("ALTER TABLE TDevForCMSLoginAside RENAME TO TDevForCMSLogin")));
}

// Names are kept in the order they were added and duplicates are not merged: "%1" is added twice
// and read twice. One delUser("%1") then removes both rows, leaving two of the four names.
TEST_F(RememberedLogins, AccountNamesAreStoredVerbatim)
{
    VNUserForCMSLoginTable table;
    EXPECT_TRUE(table.getUsers().isEmpty());
    const QStringList names{QStringLiteral("x' OR Type=0 --"), QStringLiteral("%1"), QStringLiteral("admin"),
                            QStringLiteral("%1")};
    for (const QString& name : names) {
        ASSERT_TRUE(table.addUser(name));
    }
    EXPECT_EQ(table.getUsers(), names);
    table.delUser(QStringLiteral("%1"));
    EXPECT_EQ(table.getUsers(), (QStringList{QStringLiteral("x' OR Type=0 --"), QStringLiteral("admin")}));
}
