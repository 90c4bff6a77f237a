/*
 * Builds the form for one device and turns its fields into the values of a DeviceIteminfo. The
 * constructor picks add or modify mode, then builds the widgets, sets the texts, fills the fields
 * and connects the combo boxes last, so that filling does not run their slots. Confirming runs
 * checkInput, which works on local values and writes to the device after the last check, and then
 * hands the device on through doneRequest. The login type comes from setDeviceLoginType: a prefix
 * table first, the application settings as fallback. In modify mode the dialog also hides the
 * stored password and counts down the lock time of a locked device.
 */
#include "Widget_Device_Add.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QToolTip>

#include "DeviceIteminfo.h"
#include "LazyIconEngine.h"
#include "Model_MsgHelper.h"
#include "Widget_Popup.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "VNAppSettings.h"
#include "VNEquipmentModel.h"
#include "VNXPComboBox.h"
#include "XmlLanguage.h"

#include <iterator>

namespace {

// One row of the rule that setDeviceLoginType applies to a text without a dot.
struct PrefixRule {
    const char* prefix;
    Qt::CaseSensitivity cs;
    bool shortIdsOnly;  // only for texts shorter than kShortIdLimit
    int loginType;
    // Sets the caller's port variable to 0 on a match; rows without it leave the port alone.
    bool clearsPort;
};

// Checked in order; the first match wins.
const PrefixRule kRules[] = {
    {"sn", Qt::CaseSensitive, false, Widget_Device_Add::kLoginDirectory, true},
    {"CHA", Qt::CaseInsensitive, true, Widget_Device_Add::kLoginPartnerP2P, false},
    {"ZKP", Qt::CaseSensitive, false, Widget_Device_Add::kLoginPartnerP2P, false},
    {"ZKQ", Qt::CaseSensitive, false, Widget_Device_Add::kLoginPartnerP2P, false},
    {"VNV", Qt::CaseInsensitive, true, Widget_Device_Add::kLoginMakerP2P, false},
    {"BSC", Qt::CaseInsensitive, false, Widget_Device_Add::kLoginMakerP2P, false},
    {"DS", Qt::CaseSensitive, false, Widget_Device_Add::kLoginDirectory, false},
};

} // namespace

namespace {

// With this status fillFields starts the countdown instead of showing a fixed text.
constexpr int kLockedStatus = 12;
constexpr int kFieldHeight = 35;
constexpr int kProtocolOnvif = 3;
constexpr int kShowPasswordText = 1817;
constexpr int kHidePasswordText = 1818;

// Text ids of the login status row, by the device's login status.
int statusTextId(int status)
{
    // Status 12 has no entry because the countdown covers it. A status that is not listed, such as
    // 0, gives text 66.
    static const QMap<int, int> kTexts = {{1, 68},  {2, 67},  {3, 63},  {4, 301},  {5, 305},
                                          {6, 316}, {7, 64},  {8, 290}, {9, 304},  {10, 95},
                                          {11, 126}, {13, 172}, {14, 174}};
    return kTexts.value(status, 66);
}

QString svg(const char* name)
{
    return ResFun::GetPngResUrlByName(QLatin1String(name), true, QStringLiteral("svg"));
}

// A user name or password the device table can store: at most 32 UTF-8 bytes, no zero.
bool storableLogin(const QString& text)
{
    // The limit counts encoded bytes, not characters: 16 letters of two bytes each just fit into
    // 32, a 17th is refused.
    const QByteArray bytes = text.toUtf8();
    return bytes.size() <= Widget_Device_Add::kMaxLoginBytes && !bytes.contains('\0');
}

}  // namespace

const char* const Widget_Device_Add::kDefaultDdnsHost = "ddns.vnclient.net";

Widget_Device_Add::Widget_Device_Add(QObject* device, QWidget* parent)
    : Widget_DialogBase(device, parent)
{
    // Null and an object of another class both give null here, and with it add mode.
    m_pDevice = qobject_cast<DeviceIteminfo*>(device);
    m_bModify = m_pDevice != nullptr ? 1 : 0;
    if (m_pDevice == nullptr) {
        // Made without a parent, so the destructor has to delete it unless addDevice has handed it
        // over.
        m_pDevice = new DeviceIteminfo(true, nullptr);
    }
    setupUi();
    m_pAddDevice->setObjectName(QStringLiteral("tablebtn"));
    m_pCancel->setObjectName(QStringLiteral("tablebtn"));
    // Must exist before fillFields, which starts it for a locked device. The action below must
    // exist before setTexts, which hides it in modify mode.
    m_pLockTimer = new QTimer(this);
    m_pLockTimer->setInterval(kLockTickMs);
    m_pShowPwdAction = new QAction(LazyIconEngine::fromFile(svg("login/Invisible")), LoadStringFromID(kShowPasswordText), this);
    m_plinepassword->addAction(m_pShowPwdAction, QLineEdit::TrailingPosition);
    m_plinepassword->setEchoMode(QLineEdit::Password);

    // textEdited fires for the user's edits only, so the setText calls in fillFields and
    // OnDevicePwdEdit do not enter the slot again.
    connect(m_plinepassword, &QLineEdit::textEdited, this, &Widget_Device_Add::OnDevicePwdEdit);
    // Qt reports the new cursor position after textEdited. During OnDevicePwdEdit the member
    // therefore still holds the position before the key, which is the index of the character just
    // typed.
    connect(m_plinepassword, &QLineEdit::cursorPositionChanged, this,
            [this](int, int now) { m_nPwdCursorPos = now; });
    connect(m_pShowPwdAction, &QAction::triggered, this, &Widget_Device_Add::ShowpassWord);

    setTexts();
    fillFields();
    connect(m_pAddDevice, &QPushButton::clicked, this, &Widget_Device_Add::addDevice);
    connect(m_pCancel, &QPushButton::clicked, this, &Widget_Device_Add::Canceladd);
    // Connected after setTexts and fillFields: a change of index there would otherwise run
    // ModifyLoginType, which rewrites the address field.
    connect(m_pLoginType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Widget_Device_Add::ModifyLoginType);
    connect(m_pAgreementType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Widget_Device_Add::ModifyAgreementType);
    connect(m_pLockTimer, &QTimer::timeout, this, &Widget_Device_Add::onLockTick);
}

Widget_Device_Add::~Widget_Device_Add()
{
    // In modify mode the device is the caller's, and after addDevice a new one belongs to the
    // receiver of the result; neither may be deleted here.
    m_pLockTimer->stop();
    // A device made here that was never handed over dies with the dialog.
    if (!m_bModify && !m_bHandedOver) {
        delete m_pDevice;
    }
}

// Puts labels into column 0 and fields into column 1 of rows 0 to 7; the buttons span both columns
// of row 8. Texts and values come later, from setTexts and fillFields.
void Widget_Device_Add::setupUi()
{
    setObjectName(QStringLiteral("Widget_Device_Add"));
    resize(400, 440);
    setMinimumSize(400, 440);
    auto* layoutWidget = new QWidget(this);
    layoutWidget->setObjectName(QStringLiteral("layoutWidget"));
    // The rows need 412 pixels; the form keeps its size, so the buttons stay inside it.
    layoutWidget->setGeometry(30, 20, 328, 414);
    auto* grid = new QGridLayout(layoutWidget);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(12);
    grid->setContentsMargins(0, 0, 0, 6);

    auto label = [&](QLabel*& out, const char* name, int row) {
        out = new QLabel(layoutWidget);
        out->setObjectName(QLatin1String(name));
        grid->addWidget(out, row, 0);
    };
    auto edit = [&](QLineEdit*& out, const char* name, int row) {
        out = new QLineEdit(layoutWidget);
        out->setObjectName(QLatin1String(name));
        out->setMinimumHeight(kFieldHeight);
        grid->addWidget(out, row, 1);
    };
    // Takes a finished combo box, unlike the two helpers above: m_pLoginType is a VNXPComboBox
    // pointer and cannot bind to a reference to a QComboBox pointer.
    auto list = [&](QComboBox* out, const char* name, int row) {
        out->setObjectName(QLatin1String(name));
        out->setMinimumHeight(kFieldHeight);
        grid->addWidget(out, row, 1);
    };
    label(labDevice, "labDevice", 0);
    edit(m_pDeviceName, "m_pDeviceName", 0);
    label(labLogin, "labLogin", 1);
    m_pLoginType = new VNXPComboBox(layoutWidget);
    list(m_pLoginType, "m_pLoginType", 1);
    label(labIp, "labIp", 2);
    edit(m_pIpAddress, "m_pIpAddress", 2);
    label(labAgreenment, "labAgreenment", 3);
    m_pAgreementType = new QComboBox(layoutWidget);
    list(m_pAgreementType, "m_pAgreementType", 3);
    label(labPort, "labPort", 4);
    edit(m_pPort, "m_pPort", 4);
    label(labUser, "labUser", 5);
    edit(m_pUserName, "m_pUserName", 5);
    label(labPwd, "labPwd", 6);
    edit(m_plinepassword, "m_plinepassword", 6);
    label(labLoginStatus, "labLoginStatus", 7);
    m_pDevLoginStatus = new QLabel(layoutWidget);
    m_pDevLoginStatus->setObjectName(QStringLiteral("m_pDevLoginStatus"));
    m_pDevLoginStatus->setMinimumHeight(40);
    m_pDevLoginStatus->setWordWrap(true);
    grid->addWidget(m_pDevLoginStatus, 7, 1);

    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 0, 1, 0);
    m_pAddDevice = new QPushButton(layoutWidget);
    m_pAddDevice->setMinimumSize(75, 25);
    buttons->addWidget(m_pAddDevice);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pCancel = new QPushButton(layoutWidget);
    m_pCancel->setMinimumSize(75, 25);
    buttons->addWidget(m_pCancel);
    grid->addLayout(buttons, 8, 0, 1, 2);

    QWidget* const tabOrder[] = {m_pDeviceName, m_pLoginType,     m_pIpAddress, m_pAgreementType, m_pPort,
                                 m_pUserName,   m_plinepassword, m_pAddDevice, m_pCancel};
    // Starts at 1 because each call links a widget to the one before it.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }
}

void Widget_Device_Add::setTexts()
{
    // Replaces the name given in setupUi, so a lookup by object name finds the dialog under this
    // one.
    setObjectName(QStringLiteral("Mydialogwidget"));
    labDevice->setText(LoadStringFromID(581));
    labLogin->setText(LoadStringFromID(583));
    labIp->setText(LoadStringFromID(769));
    labAgreenment->setText(LoadStringFromID(588));
    labPort->setText(LoadStringFromID(599));
    labUser->setText(LoadStringFromID(809));
    labPwd->setText(LoadStringFromID(589));
    labLoginStatus->setText(LoadStringFromID(770));
    m_pCancel->setText(LoadStringFromID(28));
    // Clearing m_bPwdEdited arms OnDevicePwdEdit for the first edit. In add mode the flag keeps
    // its initial true, so typed text is kept from the first key on.
    if (m_bModify) {
        m_pAddDevice->setText(LoadStringFromID(140));
        m_pShowPwdAction->setVisible(false);
        m_bPwdEdited = false;
    } else {
        m_pAddDevice->setText(LoadStringFromID(767));
    }
    // The order matters: index 0 is the address and index 1 the P2P ID, and fillFields,
    // ModifyLoginType and checkInput all compare with 1.
    m_pLoginType->addItem(LoadStringFromID(788));
    m_pLoginType->addItem(LoadStringFromID(580));
    // The item data is the FactoryType value: fillFields searches by it and checkInput stores it.
    m_pAgreementType->addItem(LoadStringFromID(584), 0);
    m_pAgreementType->addItem(LoadStringFromID(587), kProtocolOnvif);
    m_pLoginType->setCurrentIndex(0);
    m_pAgreementType->setCurrentIndex(0);
    // The validator lets 0 through, so checkInput tests for 1 to 65535 itself.
    m_pPort->setValidator(new QIntValidator(0, 65535, m_pPort));
}

void Widget_Device_Add::fillFields()
{
    if (!m_bModify) {
        labLoginStatus->hide();
        m_pDevLoginStatus->hide();
        return;
    }
    const DeviceIteminfo& dev = *m_pDevice;
    m_pDeviceName->setText(dev.Name);
    // Every login type other than 0 shares entry 1. The exact type is not kept in the form;
    // checkInput works it out again from the ID.
    m_pLoginType->setCurrentIndex(dev.LoginType != 0 ? 1 : 0);
    m_pIpAddress->setText(dev.LoginType != 0 ? dev.P2PID : dev.Address);
    m_pPort->setText(QString::number(dev.Port));
    const int protocol = m_pAgreementType->findData(dev.FactoryType);
    // findData gives -1 for a factory type without an entry; the box then stays at index 0 from
    // setTexts.
    if (protocol >= 0) {
        m_pAgreementType->setCurrentIndex(protocol);
    }
    m_pUserName->setText(dev.User);
    m_plinepassword->setText(dev.Password);
    // Both labels are set by hand because the combo box slots are not connected yet.
    labIp->setText(LoadStringFromID(m_pLoginType->currentIndex() == 1 ? 597 : 582));
    labPort->setText(LoadStringFromID(dev.FactoryType == kProtocolOnvif ? 598 : 599));
    if (dev.m_loginStatus == kLockedStatus) {
        // onLockTick lowers m_lockSeconds in the device itself, so stopDevLockTimedown is called
        // before the dialog's own timer starts.
        m_pDevice->stopDevLockTimedown();
        m_pLockTimer->start();
    }
    // While the timer runs, onLockTick writes this row; it stays empty until the first tick after
    // kLockTickMs.
    if (!m_pLockTimer->isActive()) {
        m_pDevLoginStatus->setText(LoadStringFromID(statusTextId(dev.m_loginStatus)));
    }
}

// Shows the remaining seconds first and lowers them afterwards. From "2" the ticks show 2, 1 and
// 0, and the tick that shows 0 stops the timer. A text that is not a number reads as 0 and stops
// it as well.
void Widget_Device_Add::onLockTick()
{
    m_pDevLoginStatus->setText(LoadStringFromID(1302).arg(m_pDevice->m_loginLimit, m_pDevice->m_lockSeconds));
    const int seconds = m_pDevice->m_lockSeconds.toInt();
    if (seconds != 0) {
        m_pDevice->m_lockSeconds = QString::number(seconds - 1);
    } else {
        m_pLockTimer->stop();
    }
}

void Widget_Device_Add::setDefaultFouce()
{
    m_pDeviceName->setFocus(Qt::OtherFocusReason);
}

// In modify mode a switch replaces the field with the device's stored ID or address, so a text
// typed before is lost. In add mode the typed text stays.
void Widget_Device_Add::ModifyLoginType(int index)
{
    labIp->setText(LoadStringFromID(index == 1 ? 597 : 582));
    if (m_bModify) {
        m_pIpAddress->setText(index == 1 ? m_pDevice->P2PID : m_pDevice->Address);
    }
}

void Widget_Device_Add::ModifyAgreementType(int index)
{
    labPort->setText(LoadStringFromID(m_pAgreementType->itemData(index).toInt() == kProtocolOnvif ? 598 : 599));
}

void Widget_Device_Add::ShowpassWord()
{
    // The icon shows the present state, while the action's text names what the next click does.
    if (m_plinepassword->echoMode() == QLineEdit::Password) {
        m_plinepassword->setEchoMode(QLineEdit::Normal);
        m_pShowPwdAction->setIcon(LazyIconEngine::fromFile(svg("login/Visible")));
        m_pShowPwdAction->setText(LoadStringFromID(kHidePasswordText));
    } else {
        m_plinepassword->setEchoMode(QLineEdit::Password);
        m_pShowPwdAction->setIcon(LazyIconEngine::fromFile(svg("login/Invisible")));
        m_pShowPwdAction->setText(LoadStringFromID(kShowPasswordText));
    }
}

// Handles the first edit over a stored password, told apart by length. With "abc" stored, typing X
// after the a gives "aXbc", which is longer, so only "X" stays. A shorter text, as after a
// backspace, empties the field.
void Widget_Device_Add::OnDevicePwdEdit(QString text)
{
    if (!m_bPwdEdited) {
        // The stored password is shown masked and cannot be revealed: the first edit starts
        // a new one instead of changing it.
        m_bPwdEdited = true;
        const int stored = m_pDevice->Password.size();
        if (text.size() < stored) {
            m_plinepassword->clear();
        } else if (text.size() > stored) {
            // Without a usable cursor position the last character is taken as the typed one.
            const int typed = m_nPwdCursorPos >= 0 && m_nPwdCursorPos < text.size() ? m_nPwdCursorPos : text.size() - 1;
            m_plinepassword->setText(text.mid(typed, 1));
        }
    }
    // Brings back the action that setTexts hid in modify mode; in add mode it is visible already.
    m_pShowPwdAction->setVisible(true);
}

void Widget_Device_Add::refuse(QLineEdit* field, int textId)
{
    field->setFocus(Qt::OtherFocusReason);
    QToolTip::showText(field->mapToGlobal(QPoint(0, 0)), LoadStringFromID(textId));
}

qint64 Widget_Device_Add::ownId() const
{
    // A device that is not stored yet passes -1 to the duplicate checks.
    return m_bModify ? qint64(m_pDevice->ID) : -1;
}

bool Widget_Device_Add::checkInput()
{
    const qint64 id = ownId();
    const QString name = m_pDeviceName->text();
    // Compared before the name is written below. This flag is set even when a later check refuses
    // the input.
    m_bNameChanged = name != m_pDevice->Name;

    // Runs parallel to requiredText, so both arrays must keep the same order. The password is not
    // among them and may be empty.
    const QLineEdit* required[] = {m_pDeviceName, m_pIpAddress, m_pPort, m_pUserName};
    const int requiredText[] = {590, 591, 592, 593};
    for (int i = 0; i < int(std::size(required)); ++i) {
        if (required[i]->text().isEmpty()) {
            refuse(const_cast<QLineEdit*>(required[i]), requiredText[i]);
            return false;
        }
    }
    if (!storableLogin(m_pUserName->text())) {
        refuse(m_pUserName, 1400);
        return false;
    }
    if (!storableLogin(m_plinepassword->text())) {
        refuse(m_plinepassword, 1400);
        return false;
    }
    if (name.contains(QLatin1Char('\''))) {
        *Msg() << ToastKind::Failure << LoadStringFromID(594);
        return false;
    }

    QString address = m_pIpAddress->text();
    // Spaces go before the login type rule runs, because a leading one would hide the prefix: "
    // ZKP1" has to match as "ZKP1".
    address.remove(QLatin1Char(' '));
    bool ok = false;
    const uint portValue = m_pPort->text().toUInt(&ok);
    // The range is tested before the cast to quint16, which would turn 65537 into 1.
    if (!ok || portValue == 0 || portValue > 65535) {
        refuse(m_pPort, 592);
        return false;
    }
    const quint16 port = quint16(portValue);
    int loginType = 0;
    // The box alone does not decide: a text with a dot leaves loginType at 0 and is stored as an
    // address even with the P2P entry chosen.
    if (m_pLoginType->currentIndex() == 1) {
        bool isAddress = true;
        // Copies for the rule's reference parameters. Only loginType is read afterwards, so the
        // device gets the port as typed.
        int rulePort = port;
        QString ddnsHost = QLatin1String(kDefaultDdnsHost);
        setDeviceLoginType(isAddress, loginType, rulePort, ddnsHost, address);
    }
    // What the device would hold; it is written only when the duplicate checks pass.
    const QString newAddress = loginType == 0 ? address : m_pDevice->Address;
    const QString newP2pId = loginType != 0 ? address : m_pDevice->P2PID;
    const bool hasP2pId = loginType != 0;

    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    // Without a device model the duplicate checks are skipped and the values are still written.
    if (devices != nullptr) {
        if (devices->checkDevice(id, name)) {
            refuse(m_pDeviceName, 595);
            return false;
        }
        if (!newAddress.isEmpty() && devices->checkDevice(id, newAddress, port)) {
            refuse(m_pIpAddress, 596);
            return false;
        }
        if (hasP2pId && devices->checkP2PID(id, newP2pId)) {
            refuse(m_pIpAddress, 596);
            return false;
        }
    }

    // No check follows from here on, so the device gets either all values or none. Check state,
    // equipment type and online flag are reset on every confirmation.
    DeviceIteminfo& dev = *m_pDevice;
    dev.FactoryType = m_pAgreementType->currentData().toInt();
    dev.AgreementType = m_pAgreementType->currentText();
    dev.m_ddnsServer = QLatin1String(kDefaultDdnsHost);
    dev.m_nCheckState = 0;
    dev.Name = name;
    dev.LoginType = loginType;
    dev.EquipmentType = QString();
    dev.Port = port;
    dev.User = m_pUserName->text();
    dev.Password = m_plinepassword->text();
    dev.m_isOnline = false;
    dev.Address = newAddress;
    dev.P2PID = newP2pId;
    dev.m_hasP2PId = hasP2pId;
    return true;
}

void Widget_Device_Add::addDevice()
{
    if (!checkInput()) {
        return;
    }
    // Set before the signal: if its receiver destroys the dialog, the destructor must already know
    // that the device is no longer its own.
    m_bHandedOver = true;
    emit doneRequest(kResultFinished, m_pDevice);
}

void Widget_Device_Add::Canceladd()
{
    // m_bHandedOver stays false, so a device made for add mode is deleted with the dialog.
    emit doneRequest(kResultCancelled, nullptr);
}

void Widget_Device_Add::setDeviceLoginType(bool& isAddress, int& loginType, int& port, QString& /*ddnsHost*/,
                                           QString text)
{
    // Nothing is written for an address, so callers must set the reference arguments beforehand.
    if (text.contains(QLatin1Char('.'))) {
        return;
    }
    isAddress = false;
    for (const PrefixRule& rule : kRules) {
        if (!text.startsWith(QLatin1String(rule.prefix), rule.cs)) {
            continue;
        }
        // "CHA" with 19 characters in all matches this row; with 20 it is skipped, no other prefix
        // fits, and the settings below decide.
        if (rule.shortIdsOnly && text.size() >= kShortIdLimit) {
            continue;
        }
        loginType = rule.loginType;
        if (rule.clearsPort) {
            port = 0;
        }
        return;
    }
    const VNAppSettings* s = Model_ServiceLocator::getSettings();
    // The first service set wins when both are on; missing settings count as neither.
    if (s != nullptr && s->m_bP2PServiceSet1) {
        loginType = kLoginP2PServiceSet1;
    } else if (s != nullptr && s->m_bP2PServiceSet2) {
        loginType = kLoginP2PServiceSet2;
    } else {
        loginType = kLoginGenericP2P;
    }
}
