#include "Widget_SuperUser_register.h"

#include "FormParts.h"
#include "Model_MsgHelper.h"
#include "Widget_Popup.h"
#include "PasswordCipher.h"
#include "VNUserPwdTable.h"
#include "VNXPComboBox.h"
#include "Widget_CipherStrength.h"
#include "Widget_Register_Wizard.h"
#include "XmlLanguage.h"
#include "vnLineEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QSvgWidget>
#include <QVBoxLayout>

namespace {

constexpr int kConfirmId = 912;
constexpr int kMismatchId = 934;
constexpr int kNextId = 946;
constexpr int kFinishId = 947;
constexpr int kQuestionId = 949;
constexpr int kAnswerId = 950;
constexpr int kPasswordId = 952;
constexpr int kStrengthId = 953;
constexpr int kQuestionsPerBox = VNUserPwdTable::kFirstGroupEnd;
constexpr int kSetPasswordInfoId = 965;
constexpr int kLoginAfterId = 966;
constexpr int kSetQuestionsInfoId = 967;
constexpr int kBadAnswersId = 968;
constexpr int kWriteFailedId = 229;
constexpr int kTooShortToastId = 1323;
constexpr int kWizardHeight = 100;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 24;

// One page: the step indicator, a content column between two spacers, a stretch and a
// button row with the button on the right.
QVBoxLayout* pageColumn(QWidget* page, Widget_Register_Wizard* wizard, QPushButton* button, int spacing)
{
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setSpacing(0);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(wizard);
    auto* centre = new QHBoxLayout;
    centre->addStretch();
    auto* column = new QVBoxLayout;
    column->setSpacing(spacing);
    centre->addLayout(column);
    centre->addStretch();
    pageLayout->addLayout(centre);
    pageLayout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 24, 24);
    buttons->addStretch();
    buttons->addWidget(button);
    pageLayout->addLayout(buttons);
    return column;
}

QHBoxLayout* headerRow(QWidget* svg, QLabel* png, QLabel* info, int top, int bottom)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, top, 0, bottom);
    row->addWidget(svg);
    row->addWidget(png);
    row->addWidget(info);
    row->addStretch();
    return row;
}

}  // namespace

struct Ui_Widget_SuperUser_register
{
    QStackedWidget* stackedWidget = nullptr;
    QWidget* page = nullptr;
    QWidget* page_2 = nullptr;

    Widget_Register_Wizard* m_pWidgetWizard = nullptr;
    QSvgWidget* m_pLabPic = nullptr;
    QLabel* m_pLabPng1 = nullptr;
    QLabel* m_pLabInfo = nullptr;
    QLabel* m_pLabPwd = nullptr;
    vnLineEdit* m_pEdtPwd = nullptr;
    QLabel* m_pLabPwdStr = nullptr;
    Widget_CipherStrength* widget = nullptr;
    QLabel* m_pLabPwdConfirm = nullptr;
    vnLineEdit* m_pEdtPwdConfirm = nullptr;
    QCheckBox* m_pChkLoginLater = nullptr;
    QLabel* m_pLabSta1 = nullptr;
    QPushButton* m_pBtnNext = nullptr;

    Widget_Register_Wizard* m_pWidgetWizard2 = nullptr;
    QSvgWidget* m_pLabPic2 = nullptr;
    QLabel* m_pLabPng2 = nullptr;
    QLabel* m_pLabInfo2 = nullptr;
    QLabel* m_pLabQ1 = nullptr;
    VNXPComboBox* m_pComQ1 = nullptr;
    QLabel* m_pLabAsw1 = nullptr;
    QLineEdit* m_pEdtAnswer1 = nullptr;
    QLabel* label = nullptr;
    QLabel* m_pLabQ2 = nullptr;
    VNXPComboBox* m_pComQ2 = nullptr;
    QLabel* m_pLabAsw2 = nullptr;
    QLineEdit* m_pEdtAnswer2 = nullptr;
    QLabel* m_pLabSta2 = nullptr;
    QPushButton* m_pBtnFinish = nullptr;

    void setupUi(QWidget* form)
    {
        using P = FormParts;
        form->resize(Widget_SuperUser_register::kWidth, Widget_SuperUser_register::kHeight);
        form->setMinimumSize(Widget_SuperUser_register::kWidth, Widget_SuperUser_register::kHeight);
        auto* formLayout = new QVBoxLayout(form);
        formLayout->setSpacing(0);
        formLayout->setContentsMargins(0, 0, 0, 0);
        stackedWidget = new QStackedWidget(form);
        stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
        formLayout->addWidget(stackedWidget);

        page = new QWidget;
        page->setObjectName(QStringLiteral("page"));
        m_pWidgetWizard = new Widget_Register_Wizard(page);
        m_pWidgetWizard->setObjectName(QStringLiteral("m_pWidgetWizard"));
        m_pWidgetWizard->setMinimumSize(Widget_SuperUser_register::kWidth, kWizardHeight);
        m_pBtnNext = P::button(page, "m_pBtnNext", QStringLiteral("Next"), kButtonWidth, kButtonHeight);
        QVBoxLayout* column1 = pageColumn(page, m_pWidgetWizard, m_pBtnNext, 0);
        m_pLabPic = new QSvgWidget(page);
        m_pLabPic->setObjectName(QStringLiteral("m_pLabPic"));
        m_pLabPng1 = P::label(page, "m_pLabPng1");
        m_pLabInfo = P::label(page, "m_pLabInfo", QStringLiteral("Please set admin password at first installation"));
        column1->addLayout(headerRow(m_pLabPic, m_pLabPng1, m_pLabInfo, 28, 28));
        auto* pwdRow = new QHBoxLayout;
        pwdRow->setContentsMargins(0, 0, 0, 16);
        m_pLabPwd = P::label(page, "m_pLabPwd", QStringLiteral("Password"), P::kLabelWidth);
        m_pEdtPwd = P::field<vnLineEdit>(page, "m_pEdtPwd");
        pwdRow->addWidget(m_pLabPwd);
        pwdRow->addWidget(m_pEdtPwd);
        column1->addLayout(pwdRow);
        auto* grid1 = new QGridLayout;
        grid1->setVerticalSpacing(32);
        m_pLabPwdStr = P::label(page, "m_pLabPwdStr", QStringLiteral("Password Strength"), P::kLabelWidth);
        widget = new Widget_CipherStrength(page);
        widget->setObjectName(QStringLiteral("widget"));
        widget->setMinimumSize(P::kFieldWidth, P::kFieldHeight);
        m_pLabPwdConfirm = P::label(page, "m_pLabPwdConfirm", QStringLiteral("Confirm Password"), P::kLabelWidth);
        m_pEdtPwdConfirm = P::field<vnLineEdit>(page, "m_pEdtPwdConfirm");
        m_pChkLoginLater = new QCheckBox(QStringLiteral("Auto Login After Registtration"), page);
        m_pChkLoginLater->setObjectName(QStringLiteral("m_pChkLoginLater"));
        grid1->addWidget(m_pLabPwdStr, 0, 0);
        grid1->addWidget(widget, 0, 1);
        grid1->addWidget(m_pLabPwdConfirm, 1, 0);
        grid1->addWidget(m_pEdtPwdConfirm, 1, 1);
        grid1->addWidget(m_pChkLoginLater, 2, 1);
        column1->addLayout(grid1);
        auto* tipRow = new QHBoxLayout;
        tipRow->setContentsMargins(0, 16, 0, 0);
        m_pLabSta1 = P::label(page, "m_pLabSta1");
        tipRow->addWidget(m_pLabSta1);
        tipRow->addStretch();
        column1->addLayout(tipRow);
        stackedWidget->addWidget(page);

        page_2 = new QWidget;
        page_2->setObjectName(QStringLiteral("page_2"));
        m_pWidgetWizard2 = new Widget_Register_Wizard(page_2);
        m_pWidgetWizard2->setObjectName(QStringLiteral("m_pWidgetWizard2"));
        m_pWidgetWizard2->setMinimumSize(Widget_SuperUser_register::kWidth, kWizardHeight);
        m_pBtnFinish = P::button(page_2, "m_pBtnFinish", QStringLiteral("Finish"), kButtonWidth, kButtonHeight);
        QVBoxLayout* column2 = pageColumn(page_2, m_pWidgetWizard2, m_pBtnFinish, 20);
        m_pLabPic2 = new QSvgWidget(page_2);
        m_pLabPic2->setObjectName(QStringLiteral("m_pLabPic2"));
        m_pLabPng2 = P::label(page_2, "m_pLabPng2");
        m_pLabInfo2 = P::label(page_2, "m_pLabInfo2", QStringLiteral("Please set security questions."));
        column2->addLayout(headerRow(m_pLabPic2, m_pLabPng2, m_pLabInfo2, 28, 8));
        auto* grid2 = new QGridLayout;
        grid2->setVerticalSpacing(20);
        m_pLabQ1 = P::label(page_2, "m_pLabQ1", QStringLiteral("Question 1"), P::kLabelWidth);
        m_pComQ1 = P::field<VNXPComboBox>(page_2, "m_pComQ1");
        m_pLabAsw1 = P::label(page_2, "m_pLabAsw1", QStringLiteral("Answer"), P::kLabelWidth);
        m_pEdtAnswer1 = P::field<QLineEdit>(page_2, "m_pEdtAnswer1");
        label = P::label(page_2, "label");
        m_pLabQ2 = P::label(page_2, "m_pLabQ2", QStringLiteral("Question 2"), P::kLabelWidth);
        m_pComQ2 = P::field<VNXPComboBox>(page_2, "m_pComQ2");
        m_pLabAsw2 = P::label(page_2, "m_pLabAsw2", QStringLiteral("Answer"), P::kLabelWidth);
        m_pEdtAnswer2 = P::field<QLineEdit>(page_2, "m_pEdtAnswer2");
        grid2->addWidget(m_pLabQ1, 0, 0);
        grid2->addWidget(m_pComQ1, 0, 1);
        grid2->addWidget(m_pLabAsw1, 1, 0);
        grid2->addWidget(m_pEdtAnswer1, 1, 1);
        grid2->addWidget(label, 2, 0);
        grid2->addWidget(m_pLabQ2, 3, 0);
        grid2->addWidget(m_pComQ2, 3, 1);
        grid2->addWidget(m_pLabAsw2, 4, 0);
        grid2->addWidget(m_pEdtAnswer2, 4, 1);
        column2->addLayout(grid2);
        m_pLabSta2 = P::label(page_2, "m_pLabSta2");
        column2->addWidget(m_pLabSta2);
        stackedWidget->addWidget(page_2);
    }
};

Widget_SuperUser_register::Widget_SuperUser_register(QWidget* parent)
    : Widget_DialogBase(parent), m_pUi(new Ui_Widget_SuperUser_register)
{
    Ui_Widget_SuperUser_register& ui = *m_pUi;
    ui.setupUi(this);
    setObjectName(QStringLiteral("Mydialogwidget"));
    ui.m_pBtnNext->setObjectName(QStringLiteral("tablebtn"));
    ui.m_pBtnFinish->setObjectName(QStringLiteral("tablebtn"));

    ui.m_pLabInfo->setText(LoadStringFromID(kSetPasswordInfoId));
    ui.m_pLabPwd->setText(LoadStringFromID(kPasswordId));
    ui.m_pLabPwdStr->setText(LoadStringFromID(kStrengthId));
    ui.m_pLabPwdConfirm->setText(LoadStringFromID(kConfirmId));
    ui.m_pChkLoginLater->setText(LoadStringFromID(kLoginAfterId));
    ui.m_pBtnNext->setText(LoadStringFromID(kNextId));
    ui.m_pLabInfo2->setText(LoadStringFromID(kSetQuestionsInfoId));
    ui.m_pLabQ1->setText(LoadStringFromID(kQuestionId) + QStringLiteral(" 1"));
    ui.m_pLabQ2->setText(LoadStringFromID(kQuestionId) + QStringLiteral(" 2"));
    ui.m_pLabAsw1->setText(LoadStringFromID(kAnswerId));
    ui.m_pLabAsw2->setText(LoadStringFromID(kAnswerId));
    ui.m_pBtnFinish->setText(LoadStringFromID(kFinishId));
    m_strPwd.clear();
    ui.stackedWidget->setCurrentIndex(0);

    FormParts::showInfoPicture(ui.m_pLabPng1);
    FormParts::showInfoPicture(ui.m_pLabPng2);
    ui.m_pLabPic->hide();
    ui.m_pLabPic2->hide();

    ui.m_pWidgetWizard->setStep(0);
    ui.m_pWidgetWizard2->setStep(1);
    ui.m_pEdtPwd->setEchoMode(QLineEdit::Password);
    ui.m_pEdtPwdConfirm->setEchoMode(QLineEdit::Password);
    ui.m_pLabSta1->clear();
    ui.m_pLabSta2->clear();
    ui.m_pLabSta1->setObjectName(QStringLiteral("LabelRedTip"));
    ui.m_pLabSta2->setObjectName(QStringLiteral("LabelRedTip"));

    for (int i = 0; i < kQuestionsPerBox; ++i) {
        ui.m_pComQ1->addItem(LoadStringFromID(VNUserPwdTable::kFirstQuestionTextId + i), i);
        ui.m_pComQ2->addItem(LoadStringFromID(VNUserPwdTable::kFirstQuestionTextId + kQuestionsPerBox + i), kQuestionsPerBox + i);
    }
    ui.m_pComQ1->setCurrentIndex(0);
    ui.m_pComQ2->setCurrentIndex(0);

    connect(ui.m_pEdtPwd, &vnLineEdit::pwdChanged, ui.widget, &Widget_CipherStrength::onPasswordEditTextChange);
    connect(ui.m_pBtnNext, &QPushButton::clicked, this, &Widget_SuperUser_register::onBtnNextClicked);
    connect(ui.m_pBtnFinish, &QPushButton::clicked, this, &Widget_SuperUser_register::onBtnFinishClicked);

    auto* validator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[A-Za-z0-9]+$")), this);
    ui.m_pEdtAnswer1->setValidator(validator);
    ui.m_pEdtAnswer2->setValidator(validator);
}

Widget_SuperUser_register::~Widget_SuperUser_register()
{
    delete m_pUi;
}

QString Widget_SuperUser_register::getPassword()
{
    return m_strPwd;
}

int Widget_SuperUser_register::getPwdLehgth()
{
    return m_nPwdLength;
}

bool Widget_SuperUser_register::getLoginStatus()
{
    return m_pUi->m_pChkLoginLater->isChecked();
}

void Widget_SuperUser_register::onBtnNextClicked()
{
    Ui_Widget_SuperUser_register& ui = *m_pUi;
    const QString password = ui.m_pEdtPwd->text();
    const QString confirm = ui.m_pEdtPwdConfirm->text();
    if (password.size() < kMinPasswordLength) {
        ui.m_pEdtPwd->clear();
        ui.m_pEdtPwdConfirm->clear();
        *Msg() << LoadStringFromID(kTooShortToastId);
        return;
    }
    if (password != confirm) {
        ui.m_pLabSta1->setText(LoadStringFromID(kMismatchId));
        return;
    }
    QString stored;
    if (!PasswordCipher::encrypt(password, &stored)) {
        // Too long in UTF-8 to have a stored form: nobody could ever log in with it.
        ui.m_pEdtPwd->clear();
        ui.m_pEdtPwdConfirm->clear();
        ui.m_pLabSta1->setText(LoadStringFromID(kWriteFailedId));
        return;
    }
    m_nPwdLength = password.size();
    m_strPwd = stored;
    ui.m_pLabSta1->clear();
    ui.stackedWidget->setCurrentIndex(1);
}

void Widget_SuperUser_register::onBtnFinishClicked()
{
    Ui_Widget_SuperUser_register& ui = *m_pUi;
    SecurityAnswer first;
    SecurityAnswer second;
    // Both answers are judged before anything is written, so a refused Finish keeps the
    // pair stored before.
    if (!PasswordCipher::encrypt(ui.m_pEdtAnswer1->text(), &first.Answer) ||
        !PasswordCipher::encrypt(ui.m_pEdtAnswer2->text(), &second.Answer)) {
        ui.m_pLabSta2->setText(LoadStringFromID(kBadAnswersId));
        return;
    }
    first.QuestionID = ui.m_pComQ1->currentData().toInt();
    second.QuestionID = ui.m_pComQ2->currentData().toInt();
    VNUserPwdTable table;
    if (!table.replaceSecurityAnswers(first, second)) {
        ui.m_pLabSta2->setText(LoadStringFromID(kWriteFailedId));
        return;
    }
    emit doneRequest(kResultFinished, nullptr);
}
