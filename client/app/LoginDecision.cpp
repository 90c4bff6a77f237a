/*
 * Decides whether the start-up may go on to the main window. A complete edition without a super
 * user first creates one; after that a remembered password is tried, and the login dialog is the
 * last resort. Each hook set in LoginDecisionSteps replaces the real dialog run or database stop,
 * and an empty one selects the built-in behaviour. Every path that returns false stops the
 * database worker first.
 */
#include "LoginDecision.h"

#include <QDebug>

#include <memory>

#include "DataBaseWrap.h"
#include "Dialog_Base.h"
#include "Dialog_TitleBar.h"
#include "Model_MsgHelper.h"
#include "Widget_Popup.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "VNUser.h"
#include "VNUserForCMSLoginTable.h"
#include "Widget_SuperUser_register.h"
#include "Widget_UserLogin.h"
#include "XmlLanguage.h"
#include "vnAccountTableModel.h"

namespace {

constexpr int kRememberedPwdChangedText = 1143;
const char kAdminName[] = "admin";

// A missing users model counts as having no super user. The unique_ptr takes over the object
// getSuperUser returns and deletes it after the check.
bool hasSuperUser(vnAccountTableModel* users)
{
    std::unique_ptr<VNUser> super(users != nullptr ? users->getSuperUser() : nullptr);
    return super != nullptr;
}

int runFrame(const LoginDecisionSteps& steps, Dialog_Base& frame)
{
    return steps.run ? steps.run(frame) : frame.exec();
}

void stopDatabase(const LoginDecisionSteps& steps)
{
    if (steps.stopDatabase) {
        steps.stopDatabase();
    } else if (DataBaseWrap* wrap = DataBaseWrap::getDbWrap()) {
        // Without a hook and without a database wrapper there is nothing to stop, and the call
        // does nothing.
        wrap->stopSqlnoWait();
    }
}

// The first-start setup in its frame; on 1 the user takes the chosen password.
int runSetup(const LoginDecisionSteps& steps, VNUser& admin, bool& autoLogin)
{
    auto* setup = new Widget_SuperUser_register;
    Dialog_Base frame(setup, QStringLiteral("Initialization"), nullptr, true, 0);
    frame.hideBtnInfo();
    frame.raise();
    frame.activateWindow();
    frame.setWindowStaysOnTopHint(true);
    const int result = runFrame(steps, frame);
    // On any other result admin and autoLogin keep the values they came with, and the caller gives
    // up on the account.
    if (result == kResultFinished) {
        admin.m_strPassword = setup->getPassword();
        admin.m_nPwdLength = setup->getPwdLehgth();
        autoLogin = setup->getLoginStatus();
    }
    return result;
}

// The first start of a complete edition: the super user is made with the setup's password.
// False when the operator gave up or the account could not be stored.
bool firstStart(vnAccountTableModel* users, const LoginDecisionSteps& steps, bool* loggedIn)
{
    // Owned here until the model has accepted it, so giving up or a failed addUser deletes the
    // account object.
    auto admin = std::make_unique<VNUser>();
    admin->m_strName = QLatin1String(kAdminName);
    admin->m_nType = VNUser::kTypeSuper;
    bool autoLogin = false;
    const int result = steps.firstStart ? steps.firstStart(*admin, autoLogin) : runSetup(steps, *admin, autoLogin);
    if (result != kResultFinished) {
        return false;
    }
    // Copied before addUser receives the account, so the login below uses the password exactly as
    // the setup delivered it.
    const QString password = admin->m_strPassword;
    if (users == nullptr || !users->addUser(admin.get())) {
        qWarning() << "first start: the super user could not be stored";
        return false;
    }
    // The users model keeps the stored user; the locator gets a copy of its own.
    VNUser* stored = admin.release();
    Model_ServiceLocator::setCurUser(new VNUser(*stored));
    // Without autoLogin the flag stays false; the return value tells only that the account was
    // stored, not that anyone is logged in.
    if (autoLogin) {
        *loggedIn = users->userlogin(QLatin1String(kAdminName), password, false, false, false);
    }
    VNUserForCMSLoginTable().addUser(QLatin1String(kAdminName));
    return true;
}

}  // namespace

bool runLoginDecision(bool completeVersion, const LoginDecisionSteps& steps)
{
    vnAccountTableModel* users = Model_ServiceLocator::getUsers();
    bool registeredIn = false;
    if (completeVersion && !hasSuperUser(users)) {
        if (!firstStart(users, steps, &registeredIn)) {
            stopDatabase(steps);
            return false;
        }
    }
    // A first start that already logged in ends here. One that stored the account without logging
    // in goes on to the checks below.
    if (completeVersion && (!hasSuperUser(users) || registeredIn)) {
        return true;
    }

    // An automatic login never shows the dialog, so it does not build it either.
    VNUser* current = Model_ServiceLocator::getCurUser();
    // Stays true when the password check below fails, which later selects the path that shows a
    // message with the login dialog.
    const bool automatic = completeVersion && current != nullptr && current->m_bAutoLogin;
    if (automatic && users != nullptr && users->checkPwd(current)) {
        return true;
    }

    auto* login = new Widget_UserLogin(nullptr, false);
    Dialog_Base frame(login, QString(), nullptr, true, 0);
    frame.getDialogTitle()->hide();
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    const bool lastByDevice = settings != nullptr && settings->loginLastLoginType.value();
    // Skipped only when the last login was by device and the edition is not complete. An automatic
    // login implies a complete edition, so it always enters this block, and lastLoginByDevice is
    // called only for complete editions.
    if (!(lastByDevice && !completeVersion)) {
        if (lastByDevice) {
            login->lastLoginByDevice(true);
        }
        if (automatic) {
            // Reached only when checkPwd refused the remembered password or there is no users
            // model, so the operator is told before the dialog runs.
            Msg()->setMsg(LoadStringFromID(kRememberedPwdChangedText), 0, false);
            if (runFrame(steps, frame) == kResultFinished) {
                qDebug() << "done";
                return true;
            }
            qDebug() << "not done";
            stopDatabase(steps);
            return false;
        }
    }

    frame.setWindowModality(Qt::ApplicationModal);
    frame.show();
    frame.raise();
    frame.activateWindow();
    login->setDefaultFouce();
    frame.setWindowStaysOnTopHint(true);
    if (runFrame(steps, frame) == kResultFinished) {
        qDebug() << "login done";
        return true;
    }
    // Any result other than kResultFinished ends the program, so the worker is stopped before the
    // caller hears of it.
    stopDatabase(steps);
    return false;
}
