// The start-up's login decision: first start of a complete edition, automatic login, and the
// login dialog, with the setup and the dialog answered by the test.
#include <functional>
#include <string>

#include "Dialog_Base.h"
#include "LoginDecision.h"
#include "LoginTestSupport.h"
#include "Model_ServiceLocator.h"
#include "PasswordCipher.h"
#include "VNAppSettings.h"
#include "VNUser.h"
#include "Widget_UserLogin.h"
#include "vnAccountTableModel.h"

using namespace logintest;

namespace {

// Eight characters long, which the setup callback's m_nPwdLength and the expected "admin\|0\|8"
// row rely on.
const char kPwd[] = "Adm1n-pw";

// The current user logs in with the automatic-login box ticked.
void AutoLoginUser()
{
    // A fatal assertion leaves only this helper, so the caller wraps it in ASSERT_NO_FATAL_FAILURE
    // to stop the test as well.
    ASSERT_TRUE(AddUser(QStringLiteral("admin"), QString::fromLatin1(kPwd), 0));
    ASSERT_TRUE(Model_ServiceLocator::getUsers()->userlogin(
        QStringLiteral("admin"), PasswordCipher::MEncrypt(QString::fromLatin1(kPwd)), true, true, false));
}

// One start: the state prepared by `before`, the answers given by the two callbacks, and whether
// the start goes on. In both result fields -2 also sets the expected call count to 0.
struct Case
{
    const char* name;
    bool complete;
    std::function<void()> before;
    int setupResult;   // what the first-start setup answers (-2: must not be shown)
    bool setupAuto;    // its box for going straight in
    int dialogResult;  // what the login dialog answers (-2: must not be shown)
    bool goesOn;
};

}  // namespace

class LoginDecision : public LoginTest
{
};

TEST_F(LoginDecision, EachStartEndsWhereItShould)
{
    const Case cases[] = {
        {"first start refused", true, [] {}, -1, false, -2, false},
        {"first start, straight in", true, [] {}, 1, true, -2, true},
        {"first start, then the dialog", true, [] {}, 1, false, 1, true},
        {"first start, dialog closed", true, [] {}, 1, false, -1, false},
        {"automatic login", true, [] { AutoLoginUser(); }, -2, false, -2, true},
        {"automatic login with a changed password, dialog accepted", true,
         [] {
             AutoLoginUser();
             // Changed only after the login has made this user current, so the remembered login no
             // longer matches and the dialog has to decide.
             Model_ServiceLocator::getCurUser()->m_strPassword = PasswordCipher::MEncrypt(QStringLiteral("other"));
         },
         -2, false, 1, true},
        {"automatic login with a changed password, dialog closed", true,
         [] {
             AutoLoginUser();
             Model_ServiceLocator::getCurUser()->m_strPassword = PasswordCipher::MEncrypt(QStringLiteral("other"));
         },
         -2, false, -1, false},
        {"automatic login without a current user: the dialog", true,
         [] {
             AutoLoginUser();
             Model_ServiceLocator::setCurUser(nullptr);
         },
         -2, false, 1, true},
        {"other edition: always the dialog", false, [] { AutoLoginUser(); }, -2, false, 1, true},
        {"other edition without users", false, [] {}, -2, false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is torn down and set up again for each case, so that users and logins of one
        // case do not reach the next. Teardown comes first because the framework has already run
        // SetUp once before the body.
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(c.before());
        int setups = 0;
        int dialogs = 0;
        int stops = 0;
        LoginDecisionSteps steps;
        // Plays the first-start setup: it checks the account offered, fills in the password, and
        // hands back the box and the result through `autoLogin` and the return value.
        steps.firstStart = [&](VNUser& admin, bool& autoLogin) {
            ++setups;
            EXPECT_EQ(admin.m_strName, QStringLiteral("admin"));
            EXPECT_EQ(admin.m_nType, VNUser::kTypeSuper);
            admin.m_strPassword = PasswordCipher::MEncrypt(QString::fromLatin1(kPwd));
            admin.m_nPwdLength = 8;
            autoLogin = c.setupAuto;
            return c.setupResult;
        };
        steps.run = [&](Dialog_Base& frame) {
            ++dialogs;
            // The frame must hold the login widget, so another dialog shown in its place would
            // fail here.
            EXPECT_NE(qobject_cast<Widget_UserLogin*>(frame.getMainWidget()), nullptr);
            return c.dialogResult;
        };
        steps.stopDatabase = [&] { ++stops; };
        EXPECT_EQ(runLoginDecision(c.complete, steps), c.goesOn);
        // Counting catches both a step left out and one run twice. For "first start, then the
        // dialog" the counts are one setup, one dialog and no stop.
        EXPECT_EQ(setups, c.setupResult == -2 ? 0 : 1);
        EXPECT_EQ(dialogs, c.dialogResult == -2 ? 0 : 1);
        // The database is stopped exactly once when the start is given up, and left running when
        // it goes on.
        EXPECT_EQ(stops, c.goesOn ? 0 : 1);
        // An accepted setup must have stored the administrator and made it current, even in the
        // case where the dialog is then closed.
        if (c.setupResult == 1) {
            EXPECT_EQ(Rows(QStringLiteral("SELECT Name, Type, PwdLength FROM TUser")), QStringList{"admin|0|8"});
            EXPECT_EQ(Rows(QStringLiteral("SELECT Name FROM TUserForCMSLogin")), QStringList{"admin"});
            ASSERT_NE(Model_ServiceLocator::getCurUser(), nullptr);
            EXPECT_EQ(Model_ServiceLocator::getCurUser()->m_strName, QStringLiteral("admin"));
            // Going straight in counts as one login. With the dialog the count stays 0, because
            // the callback only returns a result and logs nobody in.
            EXPECT_EQ(Rows(QStringLiteral("SELECT LoginTimes FROM TUser")),
                      QStringList{c.setupAuto ? QStringLiteral("1") : QStringLiteral("0")});
        }
    }
}
