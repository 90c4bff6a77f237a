/*
 * Builds the password row, checks what is typed against the secret of the current login, and
 * reports mouse drags. The Unlock button and the Return and Enter keys all lead to login(), which
 * picks the stored secret by login type, lets unlocks() compare it and emits UnlockApp on a match.
 * The mouse handlers share the drag flag and the last pointer position, and turn a left-button
 * drag into relative steps; whoever receives moveWindowRequest has to do the moving.
 */
#include "Widget_Account_Lock.h"

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "PasswordCipher.h"
#include "ResFun.h"
#include "VNLog.h"
#include "VNUser.h"
#include "XmlLanguage.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QToolTip>

namespace {

constexpr int kPasswordLabelId = 177;
constexpr int kUnlockId = 935;
constexpr int kWrongPasswordId = 936;

}  // namespace

struct Ui_Widget_Account_Lock
{
    QLabel* m_pLabPic = nullptr;
    QLabel* label_2 = nullptr;
    QLineEdit* m_pEdtPassword = nullptr;
    QPushButton* m_pBtnLogin = nullptr;

    void setupUi(QWidget* form)
    {
        form->setObjectName(QStringLiteral("Widget_Account_Lock"));
        form->resize(316, 43);
        form->setWindowTitle(QStringLiteral("Form"));
        form->setAutoFillBackground(true);
        auto* row = new QHBoxLayout(form);
        row->addStretch();
        m_pLabPic = new QLabel(form);
        m_pLabPic->setObjectName(QStringLiteral("m_pLabPic"));
        row->addWidget(m_pLabPic);
        label_2 = new QLabel(QStringLiteral("Password"), form);
        label_2->setObjectName(QStringLiteral("label_2"));
        label_2->setSizePolicy(QSizePolicy::Fixed, label_2->sizePolicy().verticalPolicy());
        row->addWidget(label_2);
        m_pEdtPassword = new QLineEdit(form);
        m_pEdtPassword->setObjectName(QStringLiteral("m_pEdtPassword"));
        m_pEdtPassword->setEchoMode(QLineEdit::Password);
        m_pEdtPassword->setMinimumSize(120, 25);
        m_pEdtPassword->setMaximumHeight(25);
        row->addWidget(m_pEdtPassword);
        m_pBtnLogin = new QPushButton(QStringLiteral("Unlock"), form);
        m_pBtnLogin->setObjectName(QStringLiteral("m_pBtnLogin"));
        m_pBtnLogin->setFixedWidth(70);
        row->addWidget(m_pBtnLogin);
        row->addStretch();
    }
};

Widget_Account_Lock::Widget_Account_Lock(QWidget* parent) : Widget_DialogBase(parent), m_pUi(new Ui_Widget_Account_Lock)
{
    m_pUi->setupUi(this);
    m_pUi->m_pEdtPassword->setEchoMode(QLineEdit::Password);
    // These names replace the ones setupUi gave, so findChild and #name style rules must use
    // tablebtn and lineedit for the two widgets.
    m_pUi->m_pBtnLogin->setObjectName(QStringLiteral("tablebtn"));
    m_pUi->m_pEdtPassword->setObjectName(QStringLiteral("lineedit"));
    setAutoFillBackground(true);
    m_pUi->label_2->setText(LoadStringFromID(kPasswordLabelId));
    m_pUi->m_pBtnLogin->setText(LoadStringFromID(kUnlockId));
    m_pUi->m_pLabPic->setPixmap(QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("login/Password"), true, QStringLiteral("svg"))));
    connect(m_pUi->m_pBtnLogin, &QPushButton::clicked, this, &Widget_Account_Lock::login);
}

Widget_Account_Lock::~Widget_Account_Lock()
{
    // Frees only the struct of pointers. The widgets in it are children of this form, and Qt
    // deletes them with it.
    delete m_pUi;
}

// Needs no instance and reads no shared state. Only the secret that belongs to the login type is
// looked at, which is why login() passes an empty QString for the other one. The device comparison
// is exact, case included: "Abc" does not match "abc".
bool Widget_Account_Lock::unlocks(int loginType, const QString& typed, const QString& accountStored,
                                  const QString& devicePassword)
{
    if (loginType == 0) {
        return PasswordCipher::matches(accountStored, typed);
    }
    return typed == devicePassword;
}

void Widget_Account_Lock::login()
{
    const int loginType = Model_ServiceLocator::vn_nLoginType;
    const QString typed = m_pUi->m_pEdtPassword->text();
    // Without an account or a device there is nothing to compare with: nobody unlocks.
    bool unlocked = false;
    if (loginType == 0) {
        const VNUser* user = Model_ServiceLocator::getCurUser();
        // The null test has to stay on the left of &&, because the right side reads through the
        // pointer.
        unlocked = user != nullptr && unlocks(loginType, typed, user->m_strPassword, QString());
    } else {
        const DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
        unlocked = device != nullptr && unlocks(loginType, typed, QString(), device->Password);
    }
    if (unlocked) {
        emit UnlockApp();
        VNLog::instance()->Unlock();
        return;
    }
    // The tip opens at the field's top left corner, in the global coordinates showText expects.
    // The wrong text stays in the field, since only ClearPwd() empties it.
    QToolTip::showText(m_pUi->m_pEdtPassword->mapToGlobal(QPoint(0, 0)), LoadStringFromID(kWrongPasswordId),
                       m_pUi->m_pEdtPassword);
}

void Widget_Account_Lock::ClearPwd()
{
    m_pUi->m_pEdtPassword->clear();
}

// Hidden widgets give up their place in the row, so the stretches at both ends keep the picture
// centred. Nothing in this class shows the three widgets again.
void Widget_Account_Lock::ShowPicOnly()
{
    m_pUi->label_2->hide();
    m_pUi->m_pBtnLogin->hide();
    m_pUi->m_pEdtPassword->hide();
}

void Widget_Account_Lock::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        login();
    }
    // Ignoring the event passes every key on to the parent widget, including a Return that has
    // just run login().
    event->ignore();
}

void Widget_Account_Lock::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Global coordinates are needed because this widget moves along with the window during the
        // drag, which would shift local positions.
        m_lastDragPoint = event->globalPos();
        m_bDragging = true;
    }
    event->ignore();
}

void Widget_Account_Lock::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bDragging) {
        m_curDragPoint = event->globalPos();
        emit moveWindowRequest(m_curDragPoint - m_lastDragPoint);
        // Moving the reference point on makes each signal carry only the newest step. A drag from
        // (100,100) over (110,105) to (112,105) emits (10,5) and then (2,0).
        m_lastDragPoint = m_curDragPoint;
    }
    event->ignore();
}

void Widget_Account_Lock::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go of another button in the middle of a drag does not end it.
    if (event->button() == Qt::LeftButton) {
        m_bDragging = false;
    }
    event->ignore();
}
