// Save with a logged-in account stores the general page's automatic-login choice in that
// user's row, and the page shows the row's flag when it is built.
#include "ConfigTestSupport.h"

#include "Model_ServiceLocator.h"
#include "TablesTestSupport.h"
#include "VNUser.h"
#include "VNUserTable.h"
#include "Widget_Config.h"
#include "Widget_Config_General.h"
#include "ui_Widget_Config.h"
#include "ui_Widget_Config_General.h"

namespace {

class ConfigUserTest : public ConfigTest
{
protected:
    void TearDown() override
    {
        Model_ServiceLocator::setCurUser(nullptr);
        tabletest::Exec(QStringLiteral("DELETE FROM TUser"));
        ConfigTest::TearDown();
    }

    // Adds a user row and makes a copy of it the current user.
    VNUser* logIn(const QString& name, bool autoLogin)
    {
        VNUser user(nullptr);
        user.m_strName = name;
        user.m_bAutoLogin = autoLogin;
        EXPECT_TRUE(VNUserTable().addUser(&user));
        const QList<QVariantList> rows =
            tabletest::Select(QStringLiteral("SELECT ID FROM TUser WHERE Name = ?"), {name});
        EXPECT_EQ(rows.size(), 1);
        // addUser() is not relied on to fill in the ID, so it is read back by name. This needs a
        // name that occurs once in the table; with no row the ID becomes 0.
        user.m_nID = rows.isEmpty() ? 0 : rows[0][0].toLongLong();
        auto* current = new VNUser(user);
        Model_ServiceLocator::setCurUser(current);
        return current;
    }

    static bool storedAutoLogin(const QString& name)
    {
        const QList<QVariantList> rows =
            tabletest::Select(QStringLiteral("SELECT AutoLogin FROM TUser WHERE Name = ?"), {name});
        // A missing row reads as false, just like a stored 0.
        return !rows.isEmpty() && rows[0][0].toInt() != 0;
    }
};

TEST_F(ConfigUserTest, SaveStoresTheCurrentUsersAutomaticLogin)
{
    // The last pair saves without a change, which must not flip the flag.
    const struct {
        bool stored;
        bool chosen;
    } cases[] = {{false, true}, {true, false}, {true, true}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << "->" << c.chosen);
        // Rows stay in the table until TearDown, so each round needs its own name, operator1 to
        // operator3, for logIn() to find exactly one.
        const QString name = QStringLiteral("operator%1").arg(++n);
        VNUser* current = logIn(name, c.stored);
        // A second row with the flag at 0 shows whether the save is limited to the current user.
        // An update of the whole table would set it in the two rounds that choose true.
        ASSERT_TRUE(tabletest::Exec(QStringLiteral("INSERT INTO TUser(Name, AutoLogin) VALUES(?, 0)"),
                                    {QStringLiteral("bystander%1").arg(n)}));
        Widget_Config window;
        EXPECT_EQ(window.generalPage()->autologin(), c.stored);
        window.generalPage()->form()->logincheckBox->setChecked(c.chosen);
        window.form()->configsaveButton->click();
        EXPECT_EQ(storedAutoLogin(name), c.chosen);
        EXPECT_EQ(current->m_bAutoLogin, c.chosen);
        EXPECT_FALSE(storedAutoLogin(QStringLiteral("bystander%1").arg(n)));
    }
}

} // namespace
