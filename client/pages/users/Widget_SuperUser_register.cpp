/*
 * Runs a two-page dialog that takes a new administrator password and two security questions. Next
 * has the password checked and keeps its stored form and length in members. Finish enciphers both
 * answers, pairs them with the chosen question ids, replaces the stored pair and then emits
 * doneRequest. The password is not saved here: the caller fetches it through the getters once
 * kResultFinished has been reported. startPage and pageColumn build what the two pages have in
 * common.
 */
#include "Widget_SuperUser_register.h"

#include "FormParts.h"
#include "NewPasswordCheck.h"
#include "PasswordCipher.h"
#include "VNUserPwdTable.h"
#include "VNXPComboBox.h"
#include "Widget_CipherStrength.h"
#include "Widget_Register_Wizard.h"
#include "XmlLanguage.h"
#include "vnLineEdit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QSvgWidget>
#include <QVBoxLayout>

namespace {

constexpr int kConfirmId = 912;
constexpr int kNextId = 946;
constexpr int kFinishId = 947;
constexpr int kQuestionId = 949;
constexpr int kAnswerId = 950;
constexpr int kPasswordId = 952;
constexpr int kStrengthId = 953;
// Serves both as the number of questions in a box and as the first id of the second box, so the
// catalogue needs as many questions after kFirstGroupEnd as before it.
constexpr int kQuestionsPerBox = VNUserPwdTable::kFirstGroupEnd;
constexpr int kSetPasswordInfoId = 965;
constexpr int kLoginAfterId = 966;
constexpr int kSetQuestionsInfoId = 967;
constexpr int kBadAnswersId = 968;
constexpr int kWriteFailedId = 229;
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
    // Added straight to the page's layout and not to the centred row, so the step indicator can
    // use the full width while the content below it stays centred.
    pageLayout->addWidget(wizard);
    auto* centre = new QHBoxLayout;
    centre->addStretch();
    auto* column = new QVBoxLayout;
    // The pages differ here: page 1 passes 0 and gets its gaps from the margins of its rows, page
    // 2 passes 20.
    column->setSpacing(spacing);
    centre->addLayout(column);
    centre->addStretch();
    pageLayout->addLayout(centre);
    // Takes up the spare height and so keeps the button row at the bottom edge.
    pageLayout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 24, 24);
    buttons->addStretch();
    buttons->addWidget(button);
    pageLayout->addLayout(buttons);
    return column;
}

// The object names of the widgets a page starts with.
struct PageNames
{
    // setupUi fills this struct by position, as it does PageWidgets. Two swapped names would still
    // compile and leave the widgets with each other's object name.
    const char* page;
    const char* wizard;
    const char* button;
    const char* pic;
    const char* png;
    const char* info;
};

// The widgets a page starts with, filled in by startPage.
struct PageWidgets
{
    // References to pointers, so that the assignments in startPage land in the members of the Ui
    // struct. With plain pointers only copies would be set and the members would stay null.
    QWidget*& page;
    Widget_Register_Wizard*& wizard;
    QPushButton*& button;
    QSvgWidget*& pic;
    QLabel*& png;
    QLabel*& info;
};

// Makes what a page starts with: the page, its step indicator and button, and the header
// row on top of the content column. Returns the column.
QVBoxLayout* startPage(const PageWidgets& w, const PageNames& names, const QString& buttonText,
                       const QString& infoText, int spacing, int headerBottom)
{
    // The page has no parent yet; setupUi hands it to the stack with addWidget after filling it.
    w.page = new QWidget;
    w.page->setObjectName(QString::fromLatin1(names.page));
    w.wizard = new Widget_Register_Wizard(w.page);
    w.wizard->setObjectName(QString::fromLatin1(names.wizard));
    w.wizard->setMinimumSize(Widget_SuperUser_register::kWidth, kWizardHeight);
    w.button = FormParts::button(w.page, names.button, buttonText, kButtonWidth, kButtonHeight);
    // The indicator and the button are made before this call because pageColumn places them. The
    // header widgets can follow, since they go into the column it returns.
    QVBoxLayout* column = pageColumn(w.page, w.wizard, w.button, spacing);
    w.pic = new QSvgWidget(w.page);
    w.pic->setObjectName(QString::fromLatin1(names.pic));
    w.png = FormParts::label(w.page, names.png);
    w.info = FormParts::label(w.page, names.info, infoText);
    column->addLayout(FormParts::headerRow(w.pic, w.png, w.info, 28, headerBottom));
    return column;
}

}  // namespace

// Plain pointers without a destructor, so deleting the struct frees no widget. They start as null,
// and startPage sets six of them for a page through references.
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
    // Checked means logging in once the registration is done; getLoginStatus reads the box
    // directly.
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

    // page is added to the stack before page_2, so the password page has index 0 and the questions
    // index 1, as the constructor and onBtnNextClicked expect.
    void setupUi(QWidget* form)
    {
        using P = FormParts;
        form->resize(Widget_SuperUser_register::kWidth, Widget_SuperUser_register::kHeight);
        form->setMinimumSize(Widget_SuperUser_register::kWidth, Widget_SuperUser_register::kHeight);
        stackedWidget = P::pageStack(form);

        // Has to run before the labels and fields below, since it sets the page that they take as
        // their parent.
        QVBoxLayout* column1 = startPage(
            {page, m_pWidgetWizard, m_pBtnNext, m_pLabPic, m_pLabPng1, m_pLabInfo},
            {"page", "m_pWidgetWizard", "m_pBtnNext", "m_pLabPic", "m_pLabPng1", "m_pLabInfo"}, QStringLiteral("Next"),
            QStringLiteral("Please set admin password at first installation"), 0, 28);
        auto* pwdRow = new QHBoxLayout;
        // The column spacing is 0 on this page, so the gap below the password row comes from this
        // bottom margin of 16.
        pwdRow->setContentsMargins(0, 0, 0, 16);
        m_pLabPwd = P::label(page, "m_pLabPwd", QStringLiteral("Password"), P::kLabelWidth);
        m_pEdtPwd = P::field<vnLineEdit>(page, "m_pEdtPwd");
        pwdRow->addWidget(m_pLabPwd);
        pwdRow->addWidget(m_pEdtPwd);
        column1->addLayout(pwdRow);
        m_pLabPwdStr = P::label(page, "m_pLabPwdStr", QStringLiteral("Password Strength"), P::kLabelWidth);
        widget = new Widget_CipherStrength(page);
        widget->setObjectName(QStringLiteral("widget"));
        widget->setMinimumSize(P::kFieldWidth, P::kFieldHeight);
        m_pLabPwdConfirm = P::label(page, "m_pLabPwdConfirm", QStringLiteral("Confirm Password"), P::kLabelWidth);
        m_pEdtPwdConfirm = P::field<vnLineEdit>(page, "m_pEdtPwdConfirm");
        m_pChkLoginLater = new QCheckBox(QStringLiteral("Auto Login After Registtration"), page);
        m_pChkLoginLater->setObjectName(QStringLiteral("m_pChkLoginLater"));
        column1->addLayout(P::rows(32, {
            {m_pLabPwdStr, widget},
            {m_pLabPwdConfirm, m_pEdtPwdConfirm},
            {nullptr, m_pChkLoginLater}}));
        auto* tipRow = new QHBoxLayout;
        tipRow->setContentsMargins(0, 16, 0, 0);
        m_pLabSta1 = P::label(page, "m_pLabSta1");
        tipRow->addWidget(m_pLabSta1);
        // Keeps the tip text at the left edge of the column, however short it is.
        tipRow->addStretch();
        column1->addLayout(tipRow);
        stackedWidget->addWidget(page);

        QVBoxLayout* column2 = startPage(
            {page_2, m_pWidgetWizard2, m_pBtnFinish, m_pLabPic2, m_pLabPng2, m_pLabInfo2},
            {"page_2", "m_pWidgetWizard2", "m_pBtnFinish", "m_pLabPic2", "m_pLabPng2", "m_pLabInfo2"},
            QStringLiteral("Finish"), QStringLiteral("Please set security questions."), 20, 8);
        m_pLabQ1 = P::label(page_2, "m_pLabQ1", QStringLiteral("Question 1"), P::kLabelWidth);
        m_pComQ1 = P::field<VNXPComboBox>(page_2, "m_pComQ1");
        m_pLabAsw1 = P::label(page_2, "m_pLabAsw1", QStringLiteral("Answer"), P::kLabelWidth);
        m_pEdtAnswer1 = P::field<QLineEdit>(page_2, "m_pEdtAnswer1");
        // A label without a text on a row without a field, which separates the two question and
        // answer pairs.
        label = P::label(page_2, "label");
        m_pLabQ2 = P::label(page_2, "m_pLabQ2", QStringLiteral("Question 2"), P::kLabelWidth);
        m_pComQ2 = P::field<VNXPComboBox>(page_2, "m_pComQ2");
        m_pLabAsw2 = P::label(page_2, "m_pLabAsw2", QStringLiteral("Answer"), P::kLabelWidth);
        m_pEdtAnswer2 = P::field<QLineEdit>(page_2, "m_pEdtAnswer2");
        column2->addLayout(P::rows(20, {
            {m_pLabQ1, m_pComQ1},
            {m_pLabAsw1, m_pEdtAnswer1},
            {label, nullptr},
            {m_pLabQ2, m_pComQ2},
            {m_pLabAsw2, m_pEdtAnswer2}}));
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
    // The two buttons give up their own names for a common one that a style sheet can select; the
    // tip labels further down do the same.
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

    // Both pages have an indicator of their own, set once to the step of that page, so turning the
    // page needs no update.
    ui.m_pWidgetWizard->setStep(0);
    ui.m_pWidgetWizard2->setStep(1);
    ui.m_pEdtPwd->setEchoMode(QLineEdit::Password);
    ui.m_pEdtPwdConfirm->setEchoMode(QLineEdit::Password);
    ui.m_pLabSta1->clear();
    ui.m_pLabSta2->clear();
    ui.m_pLabSta1->setObjectName(QStringLiteral("LabelRedTip"));
    ui.m_pLabSta2->setObjectName(QStringLiteral("LabelRedTip"));

    // Box 1 gets the ids 0 to n - 1 and box 2 the ids n to 2n - 1, so one question cannot be
    // chosen twice. If n is 5, i = 2 adds id 2 to the first box and id 7 to the second, with the
    // strings kFirstQuestionTextId + 2 and + 7. The id travels as item data for
    // onBtnFinishClicked.
    for (int i = 0; i < kQuestionsPerBox; ++i) {
        ui.m_pComQ1->addItem(LoadStringFromID(VNUserPwdTable::kFirstQuestionTextId + i), i);
        ui.m_pComQ2->addItem(LoadStringFromID(VNUserPwdTable::kFirstQuestionTextId + kQuestionsPerBox + i), kQuestionsPerBox + i);
    }
    ui.m_pComQ1->setCurrentIndex(0);
    ui.m_pComQ2->setCurrentIndex(0);

    connect(ui.m_pEdtPwd, &vnLineEdit::pwdChanged, ui.widget, &Widget_CipherStrength::onPasswordEditTextChange);
    connect(ui.m_pBtnNext, &QPushButton::clicked, this, &Widget_SuperUser_register::onBtnNextClicked);
    connect(ui.m_pBtnFinish, &QPushButton::clicked, this, &Widget_SuperUser_register::onBtnFinishClicked);

    // Limits what can be typed, but an empty field does not stop a click on Finish; there the
    // return value of PasswordCipher::encrypt decides. Widget_ResetPwd uses the same pattern, so
    // an answer typed here can be typed there too.
    auto* validator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[A-Za-z0-9]+$")), this);
    ui.m_pEdtAnswer1->setValidator(validator);
    ui.m_pEdtAnswer2->setValidator(validator);
}

Widget_SuperUser_register::~Widget_SuperUser_register()
{
    delete m_pUi;
}

// Returns what NewPasswordCheck::accept put out and not the typed text, so the caller must not
// encipher it again.
QString Widget_SuperUser_register::getPassword()
{
    return m_strPwd;
}

// Counts the characters typed and need not equal the length of what getPassword returns; 0 until
// page 1 was accepted.
int Widget_SuperUser_register::getPwdLehgth()
{
    return m_nPwdLength;
}

// Reads the check box at the moment of the call, so the dialog must still exist, and a value read
// early may differ from the final one.
bool Widget_SuperUser_register::getLoginStatus()
{
    return m_pUi->m_pChkLoginLater->isChecked();
}

// Sets the length and the stored form together after the check, so they belong to the same
// password; a refused one changes neither. Nothing in this class turns back to page 1, so they
// stay as they are from then on.
void Widget_SuperUser_register::onBtnNextClicked()
{
    Ui_Widget_SuperUser_register& ui = *m_pUi;
    QString stored;
    if (!NewPasswordCheck::accept(ui.m_pEdtPwd, ui.m_pEdtPwdConfirm, ui.m_pLabSta1, kMinPasswordLength, &stored)) {
        return;
    }
    m_nPwdLength = ui.m_pEdtPwd->text().size();
    m_strPwd = stored;
    ui.m_pLabSta1->clear();
    ui.stackedWidget->setCurrentIndex(1);
}

// The order of the pair is part of the data: Widget_ResetPwd compares its first answer field with
// the first stored row and its second field with the second row.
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
    // Takes the id stored as item data and not the row number: the top row of the second box
    // carries id kQuestionsPerBox, not 0.
    first.QuestionID = ui.m_pComQ1->currentData().toInt();
    second.QuestionID = ui.m_pComQ2->currentData().toInt();
    VNUserPwdTable table;
    // A failed write leaves the dialog open with its entries, so Finish can be pressed again; the
    // password accepted on page 1 is kept as well.
    if (!table.replaceSecurityAnswers(first, second)) {
        ui.m_pLabSta2->setText(LoadStringFromID(kWriteFailedId));
        return;
    }
    emit doneRequest(kResultFinished, nullptr);
}
