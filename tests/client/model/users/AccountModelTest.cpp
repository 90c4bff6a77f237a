// The users model: the list at start, the user who logged in last made current, the table's
// roles and check states, and the user IDs published to the channel-right table.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <memory>

#include "Model_ServiceLocator.h"
#include "PasswordCipher.h"
#include "UsersTestSupport.h"
#include "VNChannelRightTable.h"
#include "VNUser.h"
#include "vnAccountTableModel.h"

using namespace userstest;

namespace {

// Seeds three accounts before the user services exist, so the model builds its first list from
// rows already in the table. The model belongs to the service locator; the fixture only borrows
// the pointer.
class AccountModel : public UsersTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion only leaves the function it stands in, so without this wrapper a
        // failed base set-up would go on to insert into tables that were never prepared.
        ASSERT_NO_FATAL_FAILURE(UsersTest::SetUp());
        // The ordinary users come before the super user in the table, the list still starts
        // with the super user.
        m_one = InsertAccount("one", "p1", 1, "2026-01-01 08:00:00");
        // This login time is the latest of the three (1 February against 1 and 15 January), which
        // is why the start makes "two" current.
        m_two = InsertAccount("two", "p2", 1, "2026-02-01 08:00:00");
        m_admin = InsertAccount("admin", "Admin123", 0, "2026-01-15 08:00:00");
        Model_ServiceLocator::createUserServices();
        model = Model_ServiceLocator::getUsers();
        ASSERT_NE(model, nullptr);
        // Attached before initUserServices(), so whatever the model signals while it is being
        // initialised is checked as well. In Fatal mode a breach of the item model contract aborts
        // the run.
        tester = std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        Model_ServiceLocator::initUserServices();
    }
    void TearDown() override
    {
        // The tester watches the model, so it has to go before the base class destroys the user
        // services.
        tester.reset();
        UsersTest::TearDown();
    }

    // Reads one column from top to bottom as text, in the model's own row order. A bool comes out
    // as "true" or "false" and a check state as its number, so Qt::Checked reads "2".
    QStringList column(int col, int role = Qt::DisplayRole) const
    {
        QStringList out;
        for (int row = 0; row < model->rowCount(); ++row) {
            out << model->index(row, col).data(role).toString();
        }
        return out;
    }

    qint64 m_one = 0, m_two = 0, m_admin = 0;
    vnAccountTableModel* model = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(AccountModel, StartListsTheSuperUserFirstAndMakesTheLastLoginCurrent)
{
    EXPECT_EQ(column(vnAccountTableModel::kColName), (QStringList{"admin", "one", "two"}));
    EXPECT_EQ(column(vnAccountTableModel::kColNumber), (QStringList{"1", "2", "3"}));
    // The published IDs follow the list, not the table: m_admin was inserted last and still comes
    // first.
    EXPECT_EQ(VNChannelRightTable::usersListIds(), (QList<qint64>{m_admin, m_one, m_two}));
    ASSERT_NE(Model_ServiceLocator::getCurUser(), nullptr);
    EXPECT_EQ(Model_ServiceLocator::getCurUser()->m_strName, QStringLiteral("two"));
    // Neither the super user nor the current user may be deleted.
    EXPECT_EQ(column(vnAccountTableModel::kColCheck, vnAccountTableModel::kDeletableRole),
              (QStringList{"false", "true", "false"}));
    // The comparison is exact, so an additional flag would fail too. The box can be ticked by the
    // user even on the super user's row, whose deletable role is false; the refusal comes later,
    // in deleteUsersInfo().
    EXPECT_EQ(model->flags(model->index(0, vnAccountTableModel::kColCheck)),
              Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    EXPECT_EQ(model->flags(model->index(0, vnAccountTableModel::kColName)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    EXPECT_NE(Model_ServiceLocator::getDevForDevLogin(), nullptr);
}

// Each setData() on the check column sends one header state. With three rows, ticking row 1 and
// then row 2 gives partial twice, row 0 completes the set to checked, and unticking row 0 goes
// back to partial.
TEST_F(AccountModel, HeaderStateFollowsTheRowsAndTheSuperUserIsNeverDeleted)
{
    QSignalSpy header(model, &vnAccountTableModel::dataChangeToheader);
    const auto check = [&](int row, bool on) {
        return model->setData(model->index(row, vnAccountTableModel::kColCheck), on ? Qt::Checked : Qt::Unchecked,
                              Qt::CheckStateRole);
    };
    ASSERT_TRUE(check(1, true));
    ASSERT_TRUE(check(2, true));
    ASSERT_TRUE(check(0, true));
    ASSERT_TRUE(check(0, false));
    QList<int> states;
    for (const QList<QVariant>& args : header) {
        states << args.at(0).toInt();
    }
    EXPECT_EQ(states, (QList<int>{Qt::PartiallyChecked, Qt::PartiallyChecked, Qt::Checked, Qt::PartiallyChecked}));

    // Ticks every row, including the super user and the current user. The deletion is then refused
    // as a whole: "one", which could be deleted alone, stays as well, and no stored column
    // changes.
    model->checkStateChange(Qt::Checked);
    const QStringList before = AllRowImages();
    EXPECT_FALSE(model->deleteUsersInfo());
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(AllRowImages(), before);

    // Clears the ticks left on "admin" and "two"; with those still set the next deletion would be
    // refused like the one before.
    model->checkStateChange(Qt::Unchecked);
    ASSERT_TRUE(check(1, true));
    EXPECT_TRUE(model->deleteUsersInfo());
    EXPECT_EQ(column(vnAccountTableModel::kColName), (QStringList{"admin", "two"}));
    EXPECT_EQ(VNChannelRightTable::usersListIds(), (QList<qint64>{m_admin, m_two}));
}

// addUser() writes the new ID into the object it is given and lists that same pointer, as row 3
// after the three seeded rows. The test therefore does not delete the user after a successful add.
TEST_F(AccountModel, AddedUserGetsItsRowAndIsPublished)
{
    auto* user = new VNUser;
    user->m_strName = QStringLiteral("three");
    user->m_strPassword = PasswordCipher::MEncrypt("p3");
    ASSERT_TRUE(model->addUser(user));
    ASSERT_GT(user->m_nID, 0);
    EXPECT_EQ(model->GetUserByRow(3), user);
    EXPECT_TRUE(model->checkuser("three"));
    // Names are compared with their case, so "Three" does not count as taken.
    EXPECT_FALSE(model->checkuser("Three"));
    EXPECT_EQ(VNChannelRightTable::usersListIds(), (QList<qint64>{m_admin, m_one, m_two, user->m_nID}));
}

// Sorting happens in the proxy only. By name descending its rows are two, one, admin, so proxy row
// 0 stands for model row 2, and an index from the proxy has to be mapped back before it can find
// its user.
TEST_F(AccountModel, SortProxyRowsReachTheirOwnUsers)
{
    QAbstractItemModel* proxy = model->getTableModel();
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(vnAccountTableModel::getProxySourceModel(proxy), model);
    EXPECT_EQ(vnAccountTableModel::getProxySourceModel(nullptr), nullptr);
    proxy->sort(vnAccountTableModel::kColName, Qt::DescendingOrder);
    QStringList names;
    for (int row = 0; row < proxy->rowCount(); ++row) {
        const QModelIndex index = proxy->index(row, vnAccountTableModel::kColName);
        names << index.data().toString();
        VNUser* user = model->objectPointFromIndex(index);
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(user->m_strName, names.last());
    }
    EXPECT_EQ(names, (QStringList{"two", "one", "admin"}));

    // A tick on the proxy's first row ticks "two", not the model's first row.
    ASSERT_TRUE(model->setData(proxy->index(0, vnAccountTableModel::kColCheck), Qt::Checked, Qt::CheckStateRole));
    // Read from the model in its own order (admin, one, two), so the tick appears in the last
    // place.
    EXPECT_EQ(column(vnAccountTableModel::kColCheck, Qt::CheckStateRole), (QStringList{"0", "0", "2"}));
}

}  // namespace
