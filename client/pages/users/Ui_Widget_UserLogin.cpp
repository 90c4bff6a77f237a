/*
 * Builds the login form in code: a left panel with logos and two mode buttons, and to its right a
 * close button above a stack of three pages. setupUi creates every widget and stores the ones that
 * are needed later in the class's pointers, so it must run before any of them is used. The order
 * in which pages are added fixes their indexes: account login 0, device login 1, password change
 * 2. It connects no signals, so the buttons do nothing until other code attaches them.
 */
#include "Ui_Widget_UserLogin.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QSvgWidget>
#include <QVBoxLayout>

#include "PlainText.h"
#include "SSToolButton.h"
#include "VNComboBox.h"
#include "vnLineEdit.h"
#include "widget_ChangePwd.h"

namespace {

// Returns the pointer with its own type, so that creating, naming and storing a widget fit in one
// statement. Style sheets and findChild match on these object names, so changing one can silently
// break a lookup or a style.
template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

}  // namespace

void Ui_Widget_UserLogin::setupUi(QWidget* form)
{
    // A name the caller has already given the form is kept; only an unnamed form gets the default.
    if (form->objectName().isEmpty()) {
        form->setObjectName(QStringLiteral("Widget_UserLogin"));
    }
    form->resize(720, 480);
    form->setMinimumSize(720, 480);
    // The height is fixed, since minimum and maximum are both 480, while the width may grow from
    // 720 upwards.
    form->setMaximumSize(QWIDGETSIZE_MAX, 480);
    form->setWindowTitle(QStringLiteral("Form"));

    auto* grid = new QGridLayout(form);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    // Left panel.
    LoginFrame = named(new QFrame(form), "LoginFrame");
    LoginFrame->setMinimumWidth(240);
    LoginFrame->setFrameShape(QFrame::StyledPanel);
    LoginFrame->setFrameShadow(QFrame::Raised);
    LoginFrame->setLineWidth(1);
    auto* left = new QVBoxLayout(LoginFrame);
    left->setSpacing(0);
    left->setContentsMargins(0, 0, 0, 12);
    m_pLabWhiteLogo = named(new QSvgWidget(LoginFrame), "m_pLabWhiteLogo");
    m_pLabWhiteLogo->setMinimumSize(240, 128);
    // A hidden widget takes no room in a layout, so the label logo below starts at the top of the
    // panel. Showing both would need 256 pixels of height instead of 128.
    m_pLabWhiteLogo->hide();
    left->addWidget(m_pLabWhiteLogo);
    m_pLabLogo = named(new QLabel(LoginFrame), "m_pLabLogo");
    m_pLabLogo->setMinimumSize(240, 128);
    left->addWidget(m_pLabLogo);
    auto* modes = new QVBoxLayout;
    modes->setSpacing(24);
    // The side margins and the button width add up to the panel's minimum width: 34 + 172 + 34 =
    // 240.
    modes->setContentsMargins(34, 0, 34, 0);
    m_LBtnAcountLogin = named(new QPushButton(LoginFrame), "m_LBtnAcountLogin");
    m_LBtnAcountLogin->setMinimumSize(172, 40);
    m_LBtnAcountLogin->setCheckable(false);
    modes->addWidget(m_LBtnAcountLogin);
    m_LBtnDeviceLogin = named(new QPushButton(LoginFrame), "m_LBtnDeviceLogin");
    m_LBtnDeviceLogin->setMinimumSize(172, 40);
    m_LBtnDeviceLogin->setCheckable(false);
    modes->addWidget(m_LBtnDeviceLogin);
    left->addLayout(modes);
    // The stretch takes the spare height, keeping the logo and mode buttons at the top and the
    // label at the bottom.
    left->addStretch();
    label = named(new QLabel(LoginFrame), "label");
    label->setStyleSheet(QStringLiteral("font:bold 12px;\ncolor:white;"));
    label->setAlignment(Qt::AlignCenter);
    left->addWidget(label);
    // Spanning two rows lets the panel run the full height beside both the close button's row and
    // the stack.
    grid->addWidget(LoginFrame, 0, 0, 2, 1);

    // Right column: close button above the page stack.
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    m_pBtnClose = named(new SSToolButton(form), "m_pBtnClose");
    m_pBtnClose->setMinimumSize(40, 40);
    m_pBtnClose->setIconSize(QSize(40, 40));
    closeRow->addWidget(m_pBtnClose);
    grid->addLayout(closeRow, 0, 1);
    loginStackedWidget = named(new QStackedWidget(form), "loginStackedWidget");
    grid->addWidget(loginStackedWidget, 1, 1);

    // Page 0: account login.
    page_3 = named(new QWidget, "page_3");
    auto* account = new QVBoxLayout(page_3);
    account->setSpacing(25);
    // At the minimum form width the right column has 720 - 240 = 480 pixels; margins of 100 on
    // each side leave exactly the 280 that the fields ask for.
    account->setContentsMargins(100, 0, 100, 45);
    auto* accountTitle = new QHBoxLayout;
    accountTitle->setContentsMargins(0, 24, 0, 15);
    m_LabAccountLogin = named(new QLabel(QStringLiteral("Account Login"), page_3), "m_LabAccountLogin");
    m_LabAccountLogin->setFont(QFont(QStringLiteral("Arial"), 12, QFont::Normal));
    m_LabAccountLogin->setAlignment(Qt::AlignCenter);
    accountTitle->addWidget(m_LabAccountLogin);
    account->addLayout(accountTitle);
    m_EdtAccountName = named(new VNComboBox(page_3), "m_EdtAccountName");
    m_EdtAccountName->setEditable(true);
    m_EdtAccountName->setDuplicatesEnabled(true);
    m_EdtAccountName->setMinimumSize(280, 46);
    account->addWidget(m_EdtAccountName);
    m_EdtAccountPwd = named(new vnLineEdit(page_3), "m_EdtAccountPwd");
    m_EdtAccountPwd->setMinimumSize(280, 46);
    account->addWidget(m_EdtAccountPwd);
    m_pLabTips = named(new QLabel(page_3), "m_pLabTips");
    // With wrapping, a long tip grows downwards instead of forcing the page wider.
    m_pLabTips->setWordWrap(true);
    account->addWidget(m_pLabTips);
    auto* checks = new QHBoxLayout;
    checks->setContentsMargins(0, 0, 0, 15);
    m_pChkRememberPwd = named(new QCheckBox(QStringLiteral("Remember Password"), page_3), "m_pChkRememberPwd");
    checks->addWidget(m_pChkRememberPwd);
    m_pChkAutoLogin = named(new QCheckBox(QStringLiteral("Auto Login"), page_3), "m_pChkAutoLogin");
    checks->addWidget(m_pChkAutoLogin);
    account->addLayout(checks);
    m_pBtnAccountLogin = named(new QPushButton(QStringLiteral("Login"), page_3), "m_pBtnAccountLogin");
    m_pBtnAccountLogin->setMinimumSize(280, 36);
    account->addWidget(m_pBtnAccountLogin);
    m_LabForgotPwd = named(new QLabel(QStringLiteral("Forgot Password?"), page_3), "m_LabForgotPwd");
    m_LabForgotPwd->setAlignment(Qt::AlignCenter);
    account->addWidget(m_LabForgotPwd);
    // The page was made without a parent; the stack becomes its parent here and deletes it along
    // with itself.
    loginStackedWidget->addWidget(page_3);

    // Page 1: device login.
    page_4 = named(new QWidget, "page_4");
    auto* device = new QVBoxLayout(page_4);
    device->setContentsMargins(100, 0, 100, 40);
    auto* deviceTitle = new QHBoxLayout;
    deviceTitle->setContentsMargins(0, 9, 0, 35);
    m_LabDeviceLogin = named(new QLabel(QStringLiteral("Device Login"), page_4), "m_LabDeviceLogin");
    m_LabDeviceLogin->setAlignment(Qt::AlignCenter);
    deviceTitle->addWidget(m_LabDeviceLogin);
    device->addLayout(deviceTitle);
    auto* fields = new QVBoxLayout;
    fields->setSpacing(20);
    m_EdtDeviceIP = named(new VNComboBox(page_4), "m_EdtDeviceIP");
    m_EdtDeviceIP->setEditable(true);
    m_EdtDeviceIP->setDuplicatesEnabled(true);
    m_EdtDeviceIP->setMinimumSize(280, 42);
    fields->addWidget(m_EdtDeviceIP);
    m_EdtDevicePort = named(new QLineEdit(page_4), "m_EdtDevicePort");
    m_EdtDeviceName = named(new QLineEdit(page_4), "m_EdtDeviceName");
    m_EdtDevicePwd = named(new QLineEdit(page_4), "m_EdtDevicePwd");
    // The list order is the order on screen: port, name and password follow below the address box.
    for (QLineEdit* edit : {m_EdtDevicePort, m_EdtDeviceName, m_EdtDevicePwd}) {
        edit->setMinimumSize(280, 42);
        fields->addWidget(edit);
    }
    device->addLayout(fields);
    // This stretch and the one after the block share the spare height equally, so the check box,
    // tip and button float between the fields and the bottom margin.
    device->addStretch();
    auto* block = new QVBoxLayout;
    block->setSpacing(8);
    m_pChkRemeber = named(new QCheckBox(page_4), "m_pChkRemeber");
    block->addWidget(m_pChkRemeber);
    m_pLabDevTips = named(new QLabel(page_4), "m_pLabDevTips");
    // Device answers are quoted in it.
    PlainText::labels({m_pLabDevTips});
    m_pLabDevTips->setWordWrap(true);
    block->addWidget(m_pLabDevTips);
    m_pBtnDeviceLogin = named(new QPushButton(QStringLiteral("Login"), page_4), "m_pBtnDeviceLogin");
    m_pBtnDeviceLogin->setMinimumSize(280, 36);
    block->addWidget(m_pBtnDeviceLogin);
    device->addLayout(block);
    device->addStretch();
    loginStackedWidget->addWidget(page_4);

    // Page 2: change of an insecure device password.
    page = named(new widget_ChangePwd, "page");
    // Only the whole page is added, with no layout made for it here. It has to stay the third
    // addWidget call to keep index 2.
    loginStackedWidget->addWidget(page);
}
