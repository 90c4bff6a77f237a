/*
 * Runs the login dialog and its three stacked pages: account login at index 0, device login at 1
 * and the change of a device's password at 2. Account login asks the account model for a verdict
 * at once. Device login starts the shared login device, then waits for a status signal, the
 * timeout or a cancel. If the device reports devLoginCancel, the dialog reads its accounts, shows
 * page 2 and sends the new password; the answers arrive in customEvent. m_pCurUser and
 * m_bPwdEdited govern a remembered password, and m_pPwdDev marks the connection that a password
 * change belongs to.
 */
#include "Widget_UserLogin.h"

#include <QAction>
#include <QCheckBox>
#include <QDebug>
#include <QIntValidator>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QSvgWidget>
#include <QTimer>

#include "ButtonAccessibleNames.h"
#include "DevUserPwdChange.h"
#include "Dialog_Base.h"
#include "DeviceIteminfo.h"
#include "LazyIconEngine.h"
#include "Model_ServiceLocator.h"
#include "PasswordCipher.h"
#include "QDevDataEvent.h"
#include "Model_MsgHelper.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "VNAppSettings.h"
#include "VNComboBox.h"
#include "VNDevForCMSLogin.h"
#include "VNDevForCMSLogins.h"
#include "VNEventTypes.h"
#include "VNUser.h"
#include "VNUserForCMSLoginTable.h"
#include "VNUserTable.h"
#include "Widget_Popup.h"
#include "Widget_ResetPwd.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "vnAccountTableModel.h"
#include "vnDevWrap.h"
#include "vnLineEdit.h"
#include "widget_ChangePwd.h"

namespace {

// Interface strings.
constexpr int kAccountLoginText = 969;
constexpr int kDeviceLoginText = 970;
constexpr int kRememberText = 971;
constexpr int kAutoLoginText = 972;
constexpr int kLoginText = 973;
constexpr int kCopyrightText = 974;
constexpr int kForgotPwdText = 975;
constexpr int kUserPlaceholder = 303;
constexpr int kPasswordPlaceholder = 177;
constexpr int kAddressPlaceholder = 65;
constexpr int kPortPlaceholder = 40;
constexpr int kRememberedPwdInvalidText = 976;
constexpr int kUnknownUserText = 977;
constexpr int kLoginRefusedText = 978;
constexpr int kResetUnknownUserText = 979;
constexpr int kResetNotSuperText = 980;
constexpr int kResetTitleText = 981;
constexpr int kResetDoneText = 982;
constexpr int kCancelText = 28;
constexpr int kWaitingText = 47;
constexpr int kCancelledText = 985;
constexpr int kTimedOutText = 129;
constexpr int kLockoutText = 1302;
constexpr int kCloseText = 42;
constexpr int kShowPasswordText = 1817;
constexpr int kHidePasswordText = 1818;

constexpr int kMaxPort = 65535;
constexpr int kDotsCycle = 5;
constexpr const char* kForgotPwdLinkColour = "#FA4616";
// Gives the link a target so that it can be clicked; openUrl ignores the address it receives.
constexpr const char* kForgotPwdLinkTarget = "https://localhost/";

// String id of each device status 0-14 (0: none); statuses outside have none.
constexpr int kStatusTextIds[] = {0, 983, 984, 294, 302, 305, 300, 117, 134, 299, 93, 126, 0, 172, 173};
// Computed from the table, 15 entries at present, so adding a status at its end also widens the
// range that statusText accepts.
constexpr int kStatusCount = int(sizeof(kStatusTextIds) / sizeof(kStatusTextIds[0]));

// The range is tested before the table is read. Status 3 gives string 294, while 12, which has id
// 0, and 15, which is past the end, both give an empty text that blanks the tip.
QString statusText(int status)
{
    if (status < 0 || status >= kStatusCount || kStatusTextIds[status] == 0) {
        return QString();
    }
    return LoadStringFromID(kStatusTextIds[status]);
}

// These statuses come up on the way to a result, so the timers go on. recvDevConnectStatus treats
// others, apart from connecting and success, as the end of the attempt.
bool attemptContinues(int status)
{
    return status == DeviceIteminfo::kStatusClose || status == DeviceIteminfo::kStatusP2pMode ||
           status == DeviceIteminfo::kStatusRelayMode;
}

QString pictureOf(const char* name)
{
    return ResFun::GetPngResUrlByName(QLatin1String(name));
}

// The text of an answer event: its bytes up to the first NUL, else its text.
QString answerText(const QDevDataEvent* e)
{
    if (e->data() != nullptr && e->len() > 0) {
        // qstrnlen stops at the first NUL or after len() bytes, so a buffer without a terminator
        // is not read past its end. Four bytes a, b, NUL, c give "ab".
        return QString::fromUtf8(e->data(), int(qstrnlen(e->data(), uint(e->len()))));
    }
    return e->text();
}

}  // namespace

// The order of the three calls at the end matters. InitText creates the show-password actions that
// CreatConnection connects, and Init comes last because its index changes must reach the connected
// slots to fill the fields.
Widget_UserLogin::Widget_UserLogin(QWidget* parent, bool switchUser)
    : Widget_DialogBase(parent), m_bSwitchUser(switchUser)
{
    ui.setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    m_userNames = VNUserForCMSLoginTable().getUsers();
    if (VNUser* current = Model_ServiceLocator::getCurUser()) {
        // The dialog works on a copy it owns, which can be replaced as names are typed without
        // touching the object of the logged-in user.
        setCurUser(new VNUser(*current));
    }
    m_pDevLogins = Model_ServiceLocator::getDevForCMSLogins();
    m_nKnownDevice = 0;
    m_pDotsTimer = new QTimer(this);
    m_pLoginTimeoutTimer = new QTimer(this);
    // One expiry ends an attempt, whereas the dots and lock timers repeat until they are stopped.
    m_pLoginTimeoutTimer->setSingleShot(true);
    m_pLockTimer = new QTimer(this);

    InitText();
    CreatConnection();
    Init();
}

Widget_UserLogin::~Widget_UserLogin()
{
    // Answers of the password change still on their way must not reach a freed dialog.
    // Only an existing parameter worker can have recorded this dialog.
    if (auto* wrap = dynamic_cast<vnDevWrap*>(ParamRequestQueue::installed())) {
        // The dialog passed itself as the receiver to queryParam and setParam. If no queue is
        // installed, or it is of another type, the cast gives null and nothing is removed.
        wrap->RemoveWebRemoteMap(this);
    }
}

void Widget_UserLogin::InitText()
{
    ui.m_LBtnAcountLogin->setText(LoadStringFromID(kAccountLoginText));
    ui.m_LabAccountLogin->setText(LoadStringFromID(kAccountLoginText));
    ui.m_LBtnDeviceLogin->setText(LoadStringFromID(kDeviceLoginText));
    ui.m_LabDeviceLogin->setText(LoadStringFromID(kDeviceLoginText));
    ui.m_pChkRememberPwd->setText(LoadStringFromID(kRememberText));
    ui.m_pChkRemeber->setText(LoadStringFromID(kRememberText));
    ui.m_pChkAutoLogin->setText(LoadStringFromID(kAutoLoginText));
    ui.m_pBtnAccountLogin->setText(LoadStringFromID(kLoginText));
    ui.m_pBtnDeviceLogin->setText(LoadStringFromID(kLoginText));
    ui.label->setText(LoadStringFromID(kCopyrightText));

    ui.m_pChkRememberPwd->setObjectName(QStringLiteral("HeadercheckBox"));
    ui.m_pChkAutoLogin->setObjectName(QStringLiteral("HeadercheckBox"));
    ui.m_pLabTips->setObjectName(QStringLiteral("LabelRedTip"));
    ui.m_pLabDevTips->setObjectName(QStringLiteral("LabelRedTip"));
    ui.m_pBtnAccountLogin->setObjectName(QStringLiteral("LoginBtn"));
    ui.m_pBtnDeviceLogin->setObjectName(QStringLiteral("LoginBtn"));
    ui.m_LBtnAcountLogin->setObjectName(QStringLiteral("LBtnLogin"));
    ui.m_LBtnDeviceLogin->setObjectName(QStringLiteral("LBtnLogin"));
    ui.m_LabAccountLogin->setObjectName(QStringLiteral("LabLogin"));
    ui.m_LabDeviceLogin->setObjectName(QStringLiteral("LabLogin"));

    // The fields' icons are buttons for assistive technology: each is named by its field or
    // by what a press does.
    const QIcon invisible(pictureOf("login/Invisible"));
    m_pActShowAccountPwd = new QAction(invisible, LoadStringFromID(kShowPasswordText), this);
    ui.m_EdtAccountPwd->addAction(m_pActShowAccountPwd, QLineEdit::TrailingPosition);
    // The eye of the account password stays hidden until OnAccountPwdEdit sees the operator type,
    // so a remembered password cannot be shown. The device password has its eye from the start.
    m_pActShowAccountPwd->setVisible(false);
    m_pActShowDevicePwd = new QAction(invisible, LoadStringFromID(kShowPasswordText), this);
    ui.m_EdtDevicePwd->addAction(m_pActShowDevicePwd, QLineEdit::TrailingPosition);
    m_pActShowDevicePwd->setVisible(true);

    const struct
    {
        QLineEdit* field;
        const char* picture;
        int textId;
    } leading[] = {{ui.m_EdtAccountPwd, "login/Password", kPasswordPlaceholder},
                   {ui.m_EdtAccountName->lineEdit(), "login/User", kUserPlaceholder},
                   {ui.m_EdtDeviceIP->lineEdit(), "login/Device", kAddressPlaceholder},
                   {ui.m_EdtDevicePort, "login/Port", kPortPlaceholder},
                   {ui.m_EdtDeviceName, "login/User", kUserPlaceholder},
                   {ui.m_EdtDevicePwd, "login/Password", kPasswordPlaceholder}};
    for (const auto& icon : leading) {
        QAction* action = icon.field->addAction(LazyIconEngine::fromFile(pictureOf(icon.picture)), QLineEdit::LeadingPosition);
        action->setText(LoadStringFromID(icon.textId));
    }

    ui.m_EdtAccountPwd->setEchoMode(QLineEdit::Password);
    ui.m_EdtDevicePwd->setEchoMode(QLineEdit::Password);

    ui.m_EdtAccountName->lineEdit()->setPlaceholderText(LoadStringFromID(kUserPlaceholder));
    ui.m_EdtAccountPwd->setPlaceholderText(LoadStringFromID(kPasswordPlaceholder));
    ui.m_EdtDeviceIP->lineEdit()->setPlaceholderText(LoadStringFromID(kAddressPlaceholder));
    ui.m_EdtDevicePort->setPlaceholderText(LoadStringFromID(kPortPlaceholder));
    ui.m_EdtDeviceName->setPlaceholderText(LoadStringFromID(kUserPlaceholder));
    ui.m_EdtDevicePwd->setPlaceholderText(LoadStringFromID(kPasswordPlaceholder));

    // toHtmlEscaped keeps characters such as & and < in the translated text from being read as
    // markup. The form of arg() with several strings fills the three places in one pass, so a % in
    // that text is not replaced again.
    ui.m_LabForgotPwd->setText(QStringLiteral("<style>a{text-decoration:none;}</style>"
                                              "<a style=\"color:%1;\" href=\"%2\">%3</a>")
                                   .arg(QLatin1String(kForgotPwdLinkColour), QLatin1String(kForgotPwdLinkTarget),
                                        LoadStringFromID(kForgotPwdText).toHtmlEscaped()));

    ui.m_pBtnClose->setBorderImage(pictureOf("login/Close"), 3, 40, 6, 0);
    ButtonAccessibleNames::setToolTip(ui.m_pBtnClose, kCloseText);
    ui.m_pLabWhiteLogo->hide();
    ui.m_pLabLogo->setPixmap(QPixmap(pictureOf("login/Logo")));
    ui.m_pLabLogo->show();
    // Allows 0 to 65535 while typing, but the field can still be left empty; DeviceloginResponse
    // then uses port 0.
    ui.m_EdtDevicePort->setValidator(new QIntValidator(0, kMaxPort, ui.m_EdtDevicePort));

    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    // A missing settings object counts as not complete. A complete version starts on the account
    // page, with the mode buttons hidden when switching users; otherwise the dialog starts on the
    // device page without them.
    const bool complete = settings != nullptr && settings->m_bCompleteVersion;
    if (m_bSwitchUser || !complete) {
        ui.m_LBtnAcountLogin->hide();
        ui.m_LBtnDeviceLogin->hide();
    }
    ui.loginStackedWidget->setCurrentIndex(complete ? 0 : 1);
}

void Widget_UserLogin::CreatConnection()
{
    connect(ui.m_pBtnAccountLogin, &QPushButton::clicked, this, &Widget_UserLogin::loginResponse);
    connect(ui.m_pBtnDeviceLogin, &QPushButton::clicked, this, &Widget_UserLogin::loginResponse);
    connect(ui.m_pBtnClose, &QToolButton::clicked, this, &Widget_UserLogin::cancelResponse);
    connect(ui.m_LBtnAcountLogin, &QPushButton::clicked, this, &Widget_UserLogin::OnLoginTypeChange);
    connect(ui.m_LBtnDeviceLogin, &QPushButton::clicked, this, &Widget_UserLogin::OnLoginTypeChange);
    connect(ui.m_LabForgotPwd, &QLabel::linkActivated, this, &Widget_UserLogin::openUrl);
    connect(m_pActShowAccountPwd, &QAction::triggered, this, &Widget_UserLogin::ShowpassWord);
    connect(m_pActShowDevicePwd, &QAction::triggered, this, &Widget_UserLogin::ShowpassWord);
    // textEdited reports typing but not text set by code, so FillPassword can write the name and
    // the password without running the edit slots again.
    connect(ui.m_EdtAccountName->lineEdit(), &QLineEdit::textEdited, this, &Widget_UserLogin::OnAccountNameChange);
    connect(ui.m_EdtAccountName, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Widget_UserLogin::OnUserComboxIndexChange);
    connect(ui.m_EdtAccountName, &VNComboBox::removeItemReq, this, &Widget_UserLogin::removeItemRspForUser);
    connect(ui.m_EdtAccountPwd, &QLineEdit::textEdited, this, &Widget_UserLogin::OnAccountPwdEdit);
    // OnAccountPwdEdit relies on this still being the position before the edit, which is where the
    // typed character went in.
    connect(ui.m_EdtAccountPwd, &QLineEdit::cursorPositionChanged, this,
            [this](int, int now) { m_nPwdCursorPos = now; });
    connect(ui.m_EdtDeviceIP, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Widget_UserLogin::OnDevComboxIndexChange);
    connect(ui.m_EdtDeviceIP, &VNComboBox::removeItemReq, this, &Widget_UserLogin::removeItemRspForDev);
    connect(m_pDotsTimer, &QTimer::timeout, this, &Widget_UserLogin::OnTimeOut);
    connect(m_pLoginTimeoutTimer, &QTimer::timeout, this, [this] { OnLoginTimeOut(false); });
    connect(m_pLockTimer, &QTimer::timeout, this, &Widget_UserLogin::onLockTick);
    // Connected once for the life of the dialog, unlike sendConnectStatus, which
    // DeviceloginResponse connects when an attempt starts.
    if (DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin()) {
        connect(dev, &DeviceIteminfo::devLoginCancel, this, &Widget_UserLogin::OnDevLoginCancel);
    }
    connect(ui.page, &widget_ChangePwd::changePwd, this, &Widget_UserLogin::recieveChangepwd);
}

void Widget_UserLogin::Init()
{
    // Sets the password field and its flags for an empty name list too, where no index change
    // follows to do it.
    FillPassword();

    VNComboBox* address = ui.m_EdtDeviceIP;
    int lastRow = 0;
    // Keeps OnDevComboxIndexChange from running while the list is still being filled.
    address->blockSignals(true);
    if (m_pDevLogins != nullptr) {
        for (VNDevForCMSLogin* dev : m_pDevLogins->devs()) {
            address->insertItem(dev->m_strIP, dev->m_nID);
            const int row = address->getListWidgetCount() - 1;
            // OnDevComboxIndexChange finds the device through this id, so the row must carry it
            // before it is selected.
            address->setItemData(row, dev->m_nID, Qt::UserRole);
            if (dev->m_bLastLogin) {
                lastRow = row;
            }
        }
    }
    address->blockSignals(false);
    // Going to -1 first makes the next call a real change even for row 0. Without a change no
    // signal is sent and the device fields would stay blank.
    address->setCurrentIndex(-1);
    if (address->getListWidgetCount() > 0) {
        address->setCurrentIndex(lastRow);
    }

    VNComboBox* names = ui.m_EdtAccountName;
    int userRow = 0;
    names->blockSignals(true);
    for (int i = 0; i < m_userNames.size(); ++i) {
        names->insertItem(m_userNames.at(i), i);
        if (m_pCurUser != nullptr && m_userNames.at(i) == m_pCurUser->m_strName) {
            userRow = i;
        }
    }
    // Done while signals are still blocked, so OnUserComboxIndexChange hears just the final
    // choice.
    names->setCurrentIndex(-1);
    names->blockSignals(false);
    if (names->getListWidgetCount() > 0) {
        // Runs OnUserComboxIndexChange, which loads the user of that row. If the current user is
        // not in the list, userRow is still 0 and the first name's user takes its place.
        names->setCurrentIndex(userRow);
    }
}

// Takes ownership of user and deletes the one held before, so older pointers to it must not be
// used afterwards. m_pCurUser is a plain view of m_ownedUser, which is why both are set here
// together. Null is allowed and means that no user is known.
void Widget_UserLogin::setCurUser(VNUser* user)
{
    m_ownedUser.reset(user);
    m_pCurUser = user;
}

// Puts the password field into one of two states for m_pCurUser, so setCurUser has to come first.
// A remembered password is filled in masked, with the eye hidden and m_bPwdEdited false; otherwise
// the field is empty and m_bPwdEdited is true. A name missing from m_userNames counts as not
// remembered, even if its flag is set.
void Widget_UserLogin::FillPassword()
{
    if (m_pCurUser != nullptr && m_pCurUser->m_bRememberPwd && m_userNames.contains(m_pCurUser->m_strName)) {
        ui.m_pChkRememberPwd->setChecked(true);
        ui.m_EdtAccountName->setEditText(m_pCurUser->m_strName);
        ui.m_EdtAccountPwd->setText(m_pCurUser->rememberedPassword());
        m_pActShowAccountPwd->setIcon(LazyIconEngine::fromFile(pictureOf("login/Invisible")));
        m_pActShowAccountPwd->setVisible(false);
        ui.m_EdtAccountPwd->setEchoMode(QLineEdit::Password);
        m_bPwdEdited = false;
        return;
    }
    ui.m_pChkRememberPwd->setChecked(false);
    ui.m_EdtAccountPwd->clear();
    // Nothing was filled in, so the first key typed is the operator's own.
    m_bPwdEdited = true;
}

void Widget_UserLogin::OnAccountPwdEdit(QString str)
{
    if (m_pCurUser == nullptr) {
        return;
    }
    if (!m_bPwdEdited && m_pCurUser->m_bRememberPwd) {
        // A remembered password is never revealed or changed piece by piece: one edit
        // either empties it or leaves only the character just typed.
        m_bPwdEdited = true;
        // An edit that keeps the length (one character typed over a selected one) empties
        // it as well: otherwise the eye would show the remembered password.
        const QString remembered = m_pCurUser->rememberedPassword();
        // With "abcdef" remembered, deleting one character leaves 5 and typing over a selected one
        // leaves 6, so both empty the field. Typing x at position 2 gives "abxcdef", 7 characters,
        // and mid(2, 1) keeps "x".
        if (str.size() <= remembered.size()) {
            ui.m_EdtAccountPwd->clear();
        } else {
            if (m_nPwdCursorPos >= 0 && m_nPwdCursorPos < str.size()) {
                ui.m_EdtAccountPwd->setText(str.mid(m_nPwdCursorPos, 1));
            } else {
                ui.m_EdtAccountPwd->clear();
            }
        }
    }
    // From the first edit on, the field holds the operator's own text, so the eye may be offered.
    m_pActShowAccountPwd->setVisible(true);
}

// A row without a text leaves the user and the password field as they are.
void Widget_UserLogin::OnUserComboxIndexChange(int index)
{
    const QString name = ui.m_EdtAccountName->itemTextAtRow(index);
    if (name.isEmpty()) {
        return;
    }
    setCurUser(VNUserTable().getUser(name));
    FillPassword();
}

// Looks the name up again after an edit, because AccountloginResponse expects m_pCurUser to belong
// to the name in the field. FillPassword then empties or refills the password, so one typed for
// the earlier name is not carried over.
void Widget_UserLogin::OnAccountNameChange(QString name)
{
    ui.m_pLabTips->clear();
    setCurUser(VNUserTable().getUser(name));
    FillPassword();
}

// Takes the name off the login list, in memory and in its table; the account in VNUserTable is not
// touched.
void Widget_UserLogin::removeItemRspForUser(qlonglong id)
{
    const QString name = ui.m_EdtAccountName->itemTextAt(id);
    m_userNames.removeOne(name);
    VNUserForCMSLoginTable().delUser(name);
}

// Index 0 logs in to an account. Elsewhere a running timeout timer means that a device attempt is
// under way, and the same button then cancels it.
void Widget_UserLogin::loginResponse()
{
    if (ui.loginStackedWidget->currentIndex() == 0) {
        AccountloginResponse();
    } else if (m_pLoginTimeoutTimer->isActive()) {
        OnLoginTimeOut(true);
    } else {
        DeviceloginResponse();
    }
}

void Widget_UserLogin::AccountloginResponse()
{
    if (VNAppSettings* settings = Model_ServiceLocator::getSettings()) {
        settings->loginLastLoginType.setValue(false);
    }
    // While this is 0, recvDevConnectStatus drops device reports, so a late one cannot end an
    // account login.
    Model_ServiceLocator::vn_nLoginType = 0;

    const QString name = ui.m_EdtAccountName->currentText();
    const QString password = PasswordCipher::MEncrypt(ui.m_EdtAccountPwd->text());
    const bool autoLogin = ui.m_pChkAutoLogin->isChecked();
    const bool remember = ui.m_pChkRememberPwd->isChecked();

    if (m_pCurUser == nullptr) {
        ui.m_pLabTips->setText(LoadStringFromID(kUnknownUserText));
        return;
    }
    vnAccountTableModel* users = Model_ServiceLocator::getUsers();
    // Concerns a remembered password the operator has not touched. It is refused if the password
    // was reset in this dialog or checkPwd rejects it; an edited one goes straight to userlogin.
    // The null test has to stand before checkPwd.
    if (!m_bPwdEdited && m_pCurUser->m_bRememberPwd &&
        (m_bPwdReset || users == nullptr || !users->checkPwd(m_pCurUser))) {
        ui.m_pLabTips->setText(LoadStringFromID(kRememberedPwdInvalidText));
        return;
    }
    if (users == nullptr || !users->userlogin(name, password, autoLogin, remember, m_bSwitchUser)) {
        ui.m_pLabTips->setText(LoadStringFromID(kLoginRefusedText));
        return;
    }
    // The list in memory grows only after the table has accepted the name, so the two agree. A
    // failed addUser does not stop the login.
    if (!m_userNames.contains(name) && VNUserForCMSLoginTable().addUser(name)) {
        m_userNames.append(name);
    }
    emit doneRequest(kResultFinished, nullptr);
}

// Serves both eyes and uses sender() to find the field, so a direct call has no effect. The
// action's text names what the next press does, which is why it changes together with the icon.
void Widget_UserLogin::ShowpassWord()
{
    auto* action = qobject_cast<QAction*>(sender());
    QLineEdit* field = action == m_pActShowAccountPwd ? static_cast<QLineEdit*>(ui.m_EdtAccountPwd)
                       : action == m_pActShowDevicePwd ? ui.m_EdtDevicePwd
                                                       : nullptr;
    if (field == nullptr) {
        return;
    }
    if (field->echoMode() == QLineEdit::Password) {
        field->setEchoMode(QLineEdit::Normal);
        action->setIcon(LazyIconEngine::fromFile(pictureOf("login/Visible")));
        action->setText(LoadStringFromID(kHidePasswordText));
    } else if (field->echoMode() == QLineEdit::Normal) {
        field->setEchoMode(QLineEdit::Password);
        action->setIcon(LazyIconEngine::fromFile(pictureOf("login/Invisible")));
        action->setText(LoadStringFromID(kShowPasswordText));
    }
}

// Opens the reset dialog and no address. It is limited to the super user because Widget_ResetPwd
// writes the super user's row, whatever name stands in the field.
void Widget_UserLogin::openUrl(QString /*url*/)
{
    if (m_pCurUser == nullptr) {
        ui.m_pLabTips->setText(LoadStringFromID(kResetUnknownUserText));
        return;
    }
    if (m_pCurUser->m_nType != VNUser::kTypeSuper) {
        ui.m_pLabTips->setText(LoadStringFromID(kResetNotSuperText));
        return;
    }
    auto* reset = new Widget_ResetPwd(this);
    // Connected before exec(), which does not return until the frame is done; doneRequest comes
    // during that call.
    connect(reset, &Widget_DialogBase::doneRequest, this, &Widget_UserLogin::OnPwdReset);
    Dialog_Base frame(reset, LoadStringFromID(kResetTitleText), this);
    if (frame.exec() == kResultFinished) {
        *Msg() << ToastKind::Success << LoadStringFromID(kResetDoneText);
    } else {
        qDebug() << "Password modification failed!";
    }
}

// After a reset the remembered password in m_pCurUser is out of date. The flag makes
// AccountloginResponse refuse it until the operator types one, and it stays set for the rest of
// the dialog's life.
void Widget_UserLogin::OnPwdReset(ResultType t, QObject* /*object*/)
{
    if (t == kResultFinished) {
        m_bPwdReset = true;
    }
}

void Widget_UserLogin::OnLoginTypeChange()
{
    if (sender() == ui.m_LBtnAcountLogin) {
        ui.loginStackedWidget->setCurrentIndex(0);
    } else if (sender() == ui.m_LBtnDeviceLogin) {
        ui.loginStackedWidget->setCurrentIndex(1);
    }
}

// The device is logged out first, so that a connection being set up is not left behind when the
// dialog goes.
void Widget_UserLogin::cancelResponse()
{
    logoutLoginDevice();
    emit doneRequest(kResultCancelled, nullptr);
}

void Widget_UserLogin::setDefaultFouce()
{
    ui.m_EdtAccountName->setFocus(Qt::OtherFocusReason);
}

// False keeps the page that InitText chose, so a version that is not complete stays on the device
// page.
void Widget_UserLogin::lastLoginByDevice(bool byDevice)
{
    if (byDevice) {
        ui.loginStackedWidget->setCurrentIndex(1);
    }
}

bool Widget_UserLogin::IsAutoLogin() const
{
    return m_pCurUser != nullptr && m_pCurUser->m_bAutoLogin;
}

QWidget* Widget_UserLogin::GetStackWidget() const
{
    return ui.loginStackedWidget;
}

// Applies to timers started afterwards, not to one already running; zero and negative factors are
// ignored.
void Widget_UserLogin::setTimerScale(double scale)
{
    if (scale > 0) {
        m_dTimerScale = scale;
    }
}

// With a factor of 0.5, 1000 ms become 500. A result below 1 is cut to 0 by int() and raised to 1,
// because a timer with interval 0 fires on every pass of the event loop.
int Widget_UserLogin::scaled(int ms) const
{
    return qMax(1, int(ms * m_dTimerScale));
}

// ---- Device login ----

void Widget_UserLogin::setDeviceFieldsEnabled(bool enabled)
{
    ui.m_EdtDeviceIP->setEnabled(enabled);
    ui.m_EdtDevicePort->setEnabled(enabled);
    ui.m_EdtDeviceName->setEnabled(enabled);
    ui.m_EdtDevicePwd->setEnabled(enabled);
}

void Widget_UserLogin::setModeButtonsEnabled(bool enabled)
{
    ui.m_LBtnAcountLogin->setEnabled(enabled);
    ui.m_LBtnDeviceLogin->setEnabled(enabled);
}

// Does nothing without a device or when its m_dev is null, so it can be called whether or not an
// attempt is under way.
void Widget_UserLogin::logoutLoginDevice()
{
    DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin();
    if (dev != nullptr && dev->m_dev != nullptr) {
        dev->logout();
    }
}

void Widget_UserLogin::OnDevComboxIndexChange(int index)
{
    if (m_pDevLogins == nullptr) {
        return;
    }
    // An id that finds no device leaves the fields as they are, so an address typed by hand is not
    // overwritten.
    VNDevForCMSLogin* dev = m_pDevLogins->getCurDev(ui.m_EdtDeviceIP->itemData(index, Qt::UserRole).toLongLong());
    if (dev == nullptr) {
        return;
    }
    ui.m_EdtDeviceIP->setEditText(dev->m_strIP);
    ui.m_EdtDevicePort->setText(QString::number(dev->m_nPort));
    ui.m_EdtDeviceName->setText(dev->m_strUser);
    ui.m_pChkRemeber->setChecked(dev->m_bRemeberPwd);
    // A device without a remembered password empties the field, so that the password of the device
    // chosen before does not stay in it.
    ui.m_EdtDevicePwd->setText(dev->m_bRemeberPwd ? dev->m_strPassword : QString());
}

void Widget_UserLogin::removeItemRspForDev(qlonglong id)
{
    ui.m_EdtDevicePort->clear();
    ui.m_EdtDeviceName->clear();
    ui.m_EdtDevicePwd->clear();
    if (m_pDevLogins != nullptr) {
        m_pDevLogins->delDev(id);
    }
}

void Widget_UserLogin::DeviceloginResponse()
{
    // A count-down left over from an earlier refusal would go on writing the tip, and
    // recvDevConnectStatus holds back its own text while that timer runs.
    m_pLockTimer->stop();
    m_nDotsCount = 0;

    const QString address = ui.m_EdtDeviceIP->currentText();
    const QString user = ui.m_EdtDeviceName->text();
    const QString password = ui.m_EdtDevicePwd->text();
    bool isNumber = false;
    int port = ui.m_EdtDevicePort->text().toInt(&isNumber);
    if (!isNumber) {
        port = 0;
    }
    // A true result from isNewDev counts as a known device here: on success recvDevConnectStatus
    // then updates the entry from matched() instead of adding one. The search uses the address and
    // port of this very attempt.
    m_nKnownDevice = m_pDevLogins != nullptr && m_pDevLogins->isNewDev(address, port) ? 1 : 0;
    // Locked so that the fields still hold the values of this attempt when recvDevConnectStatus
    // reads them to store the device.
    setDeviceFieldsEnabled(false);
    if (VNAppSettings* settings = Model_ServiceLocator::getSettings()) {
        settings->loginLastLoginType.setValue(true);
    }
    // Must be 1 before login() runs, because recvDevConnectStatus ignores reports while it is 0.
    Model_ServiceLocator::vn_nLoginType = 1;
    Model_ServiceLocator::fillDevParam(address, port, user, password);

    // The attempt runs before the login starts: a device that refuses at once reports
    // inside login(), and that report must end a running attempt.
    m_pDotsTimer->start(scaled(kDotsIntervalMs));
    m_pLoginTimeoutTimer->start(scaled(kLoginTimeoutMs));
    ui.m_pBtnDeviceLogin->setText(LoadStringFromID(kCancelText));

    DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin();
    // Reporting the failure to the usual handler stops the timers just started and gives the
    // button its login text back.
    if (dev == nullptr) {
        recvDevConnectStatus(DeviceIteminfo::kStatusUnknownError, false);
        return;
    }
    dev->CreateConnection();
    // Runs at the start of an attempt; UniqueConnection keeps a second attempt from having one
    // status delivered twice.
    connect(dev, &DeviceIteminfo::sendConnectStatus, this, &Widget_UserLogin::recvDevConnectStatus,
            Qt::UniqueConnection);
    dev->login(true);
}

// The tip carries 0 to 4 pairs of dots: tick 4 shows four pairs, tick 5 none and tick 7 two.
void Widget_UserLogin::OnTimeOut()
{
    ++m_nDotsCount;
    ui.m_pLabDevTips->setText(LoadStringFromID(kWaitingText) +
                              QStringLiteral("..").repeated(m_nDotsCount % kDotsCycle));
}

// Ends an attempt for the timeout and for the operator's cancel, which differ in the text alone.
// The tip is written last, so it replaces whatever a status reported during the logout may have
// put there.
void Widget_UserLogin::OnLoginTimeOut(bool bCancel)
{
    ui.m_pBtnDeviceLogin->setText(LoadStringFromID(kLoginText));
    m_pLoginTimeoutTimer->stop();
    m_pDotsTimer->stop();
    logoutLoginDevice();
    setDeviceFieldsEnabled(true);
    ui.m_pLabDevTips->setText(LoadStringFromID(bCancel ? kCancelledText : kTimedOutText));
}

// Sorts a status into four cases: ignored, success, the end of the attempt, and a step on the way
// that changes the tip and leaves the timers running. It can run inside dev->login(), before
// DeviceloginResponse has returned.
void Widget_UserLogin::recvDevConnectStatus(int status, bool secondLogin)
{
    if (status == DeviceIteminfo::kStatusConnecting || secondLogin || Model_ServiceLocator::vn_nLoginType == 0) {
        return;
    }
    setDeviceFieldsEnabled(true);
    DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin();

    if (status == DeviceIteminfo::kStatusSuccess) {
        m_pDotsTimer->stop();
        m_pLoginTimeoutTimer->stop();
        m_pLockTimer->stop();
        ui.m_pLabDevTips->setText(statusText(status));
        if (m_pDevLogins != nullptr) {
            VNDevForCMSLogin* entry = m_nKnownDevice == 1 ? m_pDevLogins->matched() : nullptr;
            if (entry != nullptr) {
                entry->m_strUser = ui.m_EdtDeviceName->text();
                entry->m_strPassword = ui.m_EdtDevicePwd->text();
                entry->m_bRemeberPwd = ui.m_pChkRemeber->isChecked();
                // The mark is set after the old ones were cleared, so that a single entry carries
                // it; Init selects the row of the marked entry.
                if (m_pDevLogins->clearLastLogin()) {
                    entry->m_bLastLogin = true;
                    m_pDevLogins->modDev(entry);
                }
            } else {
                entry = new VNDevForCMSLogin;
                entry->m_strIP = ui.m_EdtDeviceIP->currentText();
                entry->m_nPort = ui.m_EdtDevicePort->text().toInt();
                entry->m_strUser = ui.m_EdtDeviceName->text();
                entry->m_strPassword = ui.m_EdtDevicePwd->text();
                entry->m_bRemeberPwd = ui.m_pChkRemeber->isChecked();
                // After a successful addDev the list holds the pointer, so entry must not be
                // deleted on that path.
                if (m_pDevLogins->addDev(entry)) {
                    if (m_pDevLogins->clearLastLogin()) {
                        entry->m_bLastLogin = true;
                        m_pDevLogins->modDev(entry);
                    }
                } else {
                    // A failed store does not stop the login; the entry was never listed.
                    delete entry;
                }
            }
        }
        // Comes after the device has been stored, because the host may close the dialog on this
        // signal.
        emit doneRequest(kResultFinished, nullptr);
        return;
    }

    // The attempt has failed for good: its timers stop, the device is logged out and the button
    // offers the login again. The P2P and relay statuses skip this block.
    if (!attemptContinues(status)) {
        m_pDotsTimer->stop();
        m_pLoginTimeoutTimer->stop();
        if (dev != nullptr) {
            dev->logout();
        }
        ui.m_pBtnDeviceLogin->setText(LoadStringFromID(kLoginText));
        if (status == DeviceIteminfo::kStatusForbiddenIp) {
            // The dialog shows the count-down itself.
            if (dev != nullptr) {
                dev->stopDevLockTimedown();
            }
            m_pLockTimer->start(scaled(kLockTickMs));
        }
    }
    // After a forbidden-address status the lock timer has just been started, so the tip is left to
    // onLockTick.
    if (!m_pLockTimer->isActive()) {
        ui.m_pLabDevTips->setText(statusText(status));
    }
}

// Shows the remaining seconds and then lowers them by one in the device object. Starting from "3"
// it shows 3, 2, 1 and 0, and the tick that shows 0 stops the timer.
void Widget_UserLogin::onLockTick()
{
    DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin();
    if (dev == nullptr) {
        m_pLockTimer->stop();
        return;
    }
    QString text = LoadStringFromID(kLockoutText);
    text.replace(QLatin1String("%1"), dev->m_loginLimit);
    text.replace(QLatin1String("%2"), dev->m_lockSeconds);
    ui.m_pLabDevTips->setText(text);
    // Seconds that are not a positive number end the count-down rather than run it forever.
    bool isNumber = false;
    const int seconds = dev->m_lockSeconds.toInt(&isNumber);
    if (isNumber && seconds > 0) {
        dev->m_lockSeconds = QString::number(seconds - 1);
    } else {
        m_pLockTimer->stop();
    }
}

// ---- Insecure default password ----

devBase* Widget_UserLogin::liveChangeFacade() const
{
    // m_pPwdDev is a bare pointer kept since OnDevLoginCancel, and its object may be gone by now.
    // It is handed out only while the login device still holds the same pointer in m_dev; the
    // comparison does not read through it. Null tells the caller that the change is over.
    DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin();
    if (dev == nullptr || m_pPwdDev == nullptr || dev->m_dev != m_pPwdDev) {
        return nullptr;
    }
    return m_pPwdDev;
}

// Ends a password change, whether it succeeded, failed or was given up. Setting m_pPwdDev to null
// makes liveChangeFacade return null, so customEvent drops answers that arrive later.
void Widget_UserLogin::backToDevicePage()
{
    ui.loginStackedWidget->setCurrentIndex(1);
    setModeButtonsEnabled(true);
    logoutLoginDevice();
    m_devUsers = QJsonArray();
    m_pPwdDev = nullptr;
}

// Turns a login attempt into a password change: the waiting ends, the connection is remembered and
// its accounts are requested. The page does not change yet; customEvent does that when the
// accounts have been read.
void Widget_UserLogin::OnDevLoginCancel(void* b)
{
    if (b == nullptr) {
        return;
    }
    ui.m_pBtnDeviceLogin->setText(LoadStringFromID(kLoginText));
    // Stopped before the query, since an expiry would log the device out while its accounts are
    // being read.
    m_pLoginTimeoutTimer->stop();
    m_pLockTimer->stop();
    m_pDotsTimer->stop();
    setDeviceFieldsEnabled(true);
    // A static_cast from void* cannot check the type, so the signal has to pass a pointer that was
    // converted from devBase*.
    m_pPwdDev = static_cast<devBase*>(b);
    m_pPwdDev->queryParam(DevUserPwdChange::readRequest(), DevUserPwdChange::kUserAccountsKind, this);
}

// Receives the answers to the queryParam and setParam calls of the password change. Events of
// other types or kinds are left alone; a query answer opens the change page, and a set answer
// closes it if it reports success.
void Widget_UserLogin::customEvent(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != VNEvent::ParamQuery && type != VNEvent::ParamSet) {
        return;
    }
    auto* answer = dynamic_cast<QDevDataEvent*>(event);
    if (answer == nullptr || answer->value1() != DevUserPwdChange::kUserAccountsKind) {
        return;
    }
    // An answer that arrives after the change was cancelled or another attempt began
    // belongs to nothing on screen any more.
    if (liveChangeFacade() == nullptr) {
        return;
    }
    if (type == VNEvent::ParamQuery) {
        if (!DevUserPwdChange::readUsers(answer->value2(), answerText(answer), &m_devUsers)) {
            // Without an account to rewrite there is nothing to send: the operator starts over.
            qDebug() << "read user accounts failed:" << answer->value2();
            backToDevicePage();
            return;
        }
        ui.loginStackedWidget->setCurrentIndex(2);
        // The mode buttons would lead away from page 2, and the answer to the write is dropped
        // unless that page is showing.
        setModeButtonsEnabled(false);
        return;
    }
    if (ui.loginStackedWidget->currentIndex() != 2) {
        return;
    }
    // A nonzero value2() keeps the change page open with m_devUsers intact, so the operator can
    // send a password again.
    if (answer->value2() != 0) {
        qDebug() << "set user pwd error!";
        return;
    }
    backToDevicePage();
}

// An empty string counts as giving up the change. Otherwise the request is built from the accounts
// that customEvent put into m_devUsers, so it needs the query answer to have come first.
void Widget_UserLogin::recieveChangepwd(QString pwd)
{
    if (pwd.isEmpty()) {
        backToDevicePage();
        return;
    }
    DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin();
    if (dev == nullptr) {
        return;
    }
    // The device's login response decides through usesC32Password which form of the password goes
    // into the data.
    const QString data = DevUserPwdChange::writeData(m_devUsers, pwd, DevUserPwdChange::usesC32Password(dev->m_loginRsp));
    devBase* facade = liveChangeFacade();
    if (data.isEmpty() || facade == nullptr) {
        qDebug() << "user pwd change refused: no account to change or the device is gone";
        backToDevicePage();
        return;
    }
    dev->Password = pwd;
    // The result comes back to customEvent as a ParamSet event, where a value2() of 0 leads back
    // to the device page.
    facade->setParam(DevUserPwdChange::writeHeader(), data, DevUserPwdChange::kUserAccountsKind, this);
}

// ---- Keys and dragging ----

void Widget_UserLogin::keyPressEvent(QKeyEvent* event)
{
    // Return and the keypad's Enter do what the login button does, so during a device attempt they
    // cancel it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        loginResponse();
    }
    // The frame hears every key as well.
    event->ignore();
}

void Widget_UserLogin::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Global coordinates are needed because the window moves under the pointer during a drag,
        // which would shift positions relative to the widget.
        m_pressPos = event->globalPos();
        m_bMousePressed = true;
    }
    Widget_DialogBase::mousePressEvent(event);
}

void Widget_UserLogin::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bMousePressed) {
        m_movePos = event->globalPos();
        // Sends the distance since the last event, not since the press: pressing at x = 100 and
        // moving to 110 and then 115 sends 10 and 5. Without moving m_pressPos along, the second
        // step would send 15.
        emit moveMainWindowRequest(m_movePos - m_pressPos);
        m_pressPos = m_movePos;
    }
    event->ignore();
}

void Widget_UserLogin::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_bMousePressed = false;
    }
    Widget_DialogBase::mouseReleaseEvent(event);
}

// The empty override keeps the base class's resize handling from running for this dialog.
void Widget_UserLogin::resizeEvent(QResizeEvent* /*event*/) {}
