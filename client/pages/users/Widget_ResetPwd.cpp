/*
 * Builds a two-page dialog that replaces the super user's password once two stored security
 * answers have been matched. The constructor loads those answers into m_answers and shows page 1;
 * Next compares the typed answers with that list and turns the stack to page 2. Finish has the new
 * password checked and enciphered, loads the super user's row, changes two fields in it and writes
 * it back. The dialog does not close itself: it emits doneRequest with a result, and its host acts
 * on that. The English texts given in setupUi are replaced from the string table by the
 * constructor.
 */
#include "Widget_ResetPwd.h"

#include "FormParts.h"
#include "Model_ServiceLocator.h"
#include "NewPasswordCheck.h"
#include "PasswordCipher.h"
#include "VNUser.h"
#include "VNUserTable.h"
#include "Widget_CipherStrength.h"
#include "XmlLanguage.h"
#include "vnAccountTableModel.h"
#include "vnLineEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QSvgWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// The constants ending in Id are keys for LoadStringFromID; those from kButtonWidth on are sizes
// for the layout helpers.
constexpr int kCancelId = 755;
constexpr int kConfirmId = 912;
constexpr int kNextId = 946;
constexpr int kFinishId = 947;
constexpr int kAnswerQuestionsId = 948;
constexpr int kQuestionId = 949;
constexpr int kAnswerId = 950;
constexpr int kResetInfoId = 951;
constexpr int kPasswordId = 952;
constexpr int kStrengthId = 953;
constexpr int kWrongAnswersId = 964;
constexpr int kResetWriteFailedId = 229;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 24;
constexpr int kHeaderTop = 52;
constexpr int kHeaderBottom = 28;

// Keeps an id from a stored row between 0 and kQuestionCount - 1 before it is added to
// kFirstQuestionTextId; an id of -1 or kQuestionCount would pick a string outside the question
// texts.
bool validQuestion(int id)
{
    return id >= 0 && id < VNUserPwdTable::kQuestionCount;
}

// The widgets of a page's header row.
struct Header
{
    // svg and png are two widgets for the header picture: the constructor hides the svg one and
    // fills the png label.
    QWidget* svg;
    QLabel* png;
    QLabel* info;
};

// A page: the header row over a content column between two spacers, a stretch and a button
// row on the right. Returns the column below the header row.
QVBoxLayout* pageColumn(QWidget* page, const Header& header, const QList<QPushButton*>& buttons)
{
    // Passing the page to the constructor installs this as the page's layout. The nested layouts
    // get their owner through addLayout, so nothing here has to be deleted.
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setSpacing(0);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto* centre = new QHBoxLayout;
    centre->addStretch();
    auto* outer = new QVBoxLayout;
    outer->setSpacing(0);
    outer->addLayout(FormParts::headerRow(header.svg, header.png, header.info, kHeaderTop, kHeaderBottom));
    auto* column = new QVBoxLayout;
    column->setSpacing(16);
    outer->addLayout(column);
    centre->addLayout(outer);
    centre->addStretch();
    pageLayout->addLayout(centre);
    // Takes up the spare height, so the button row stays at the bottom edge however tall the page
    // gets.
    pageLayout->addStretch();
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 24, 24);
    row->setSpacing(12);
    row->addStretch();
    // The buttons stand in the order of the list, which puts Cancel to the left of Next.
    for (QPushButton* b : buttons) {
        row->addWidget(b);
    }
    pageLayout->addLayout(row);
    return column;
}

}  // namespace

// Holds plain pointers and has no destructor, so deleting this struct frees no widget.
struct Ui_Widget_ResetPwd
{
    QStackedWidget* stackedWidget = nullptr;
    QWidget* page = nullptr;
    QWidget* page_2 = nullptr;

    QSvgWidget* m_pLabPic1 = nullptr;
    QLabel* m_pLabPng1 = nullptr;
    QLabel* m_pLabSecurity = nullptr;
    QLabel* m_pLabQuestion1 = nullptr;
    QLineEdit* m_pEdtQ1 = nullptr;
    QLabel* m_pLabAnswer1 = nullptr;
    QLineEdit* m_pEdtAnswer1 = nullptr;
    QLabel* label_12 = nullptr;
    QLabel* m_pLabQuestion2 = nullptr;
    QLineEdit* m_pEdtQ2 = nullptr;
    QLabel* m_pLabAnswer2 = nullptr;
    QLineEdit* m_pEdtAnswer2 = nullptr;
    // Tip line of page 1: shows the wrong-answers text and is emptied once both answers match.
    QLabel* m_Labsta1 = nullptr;
    QPushButton* m_pBtnCancel = nullptr;
    QPushButton* m_pBtnNext = nullptr;

    QSvgWidget* m_pLabPic2 = nullptr;
    QLabel* m_pLabPng2 = nullptr;
    QLabel* m_pLabResetPwd = nullptr;
    QLabel* m_pLabPwd = nullptr;
    vnLineEdit* m_pEdtPwd = nullptr;
    QLabel* m_pLabPwdStrength = nullptr;
    Widget_CipherStrength* m_pStrengthwidget = nullptr;
    QLabel* label_13 = nullptr;
    QLabel* m_pLabConfirm = nullptr;
    vnLineEdit* m_pEdtPwdConfirm = nullptr;
    // Tip line of page 2: handed to NewPasswordCheck::accept, and also used when the super user's
    // row cannot be loaded or written.
    QLabel* m_Labsta2 = nullptr;
    QPushButton* m_pBtnFinish = nullptr;

    // Adds page first and page_2 second, which fixes the stack indexes 0 and 1 that the
    // constructor and onBtnNextClicked rely on.
    void setupUi(QWidget* form)
    {
        using P = FormParts;
        form->setObjectName(QStringLiteral("Widget_ResetPwd"));
        form->resize(Widget_ResetPwd::kWidth, Widget_ResetPwd::kHeight);
        form->setMinimumSize(Widget_ResetPwd::kWidth, Widget_ResetPwd::kHeight);
        stackedWidget = P::pageStack(form);

        // Made without a parent; addWidget at the end of the block puts the page under the stack,
        // which then owns it.
        page = new QWidget;
        page->setObjectName(QStringLiteral("page"));
        m_pLabPic1 = new QSvgWidget(page);
        m_pLabPic1->setObjectName(QStringLiteral("m_pLabPic1"));
        m_pLabPng1 = P::label(page, "m_pLabPng1");
        m_pLabSecurity = P::label(page, "m_pLabSecurity", QStringLiteral("Please answer security questions."));
        m_pBtnCancel = P::button(page, "m_pBtnCancel", QStringLiteral("Cancel"), kButtonWidth, kButtonHeight);
        m_pBtnNext = P::button(page, "m_pBtnNext", QStringLiteral("Next"), kButtonWidth, kButtonHeight);
        // The header widgets and buttons must exist by now, because pageColumn places them at
        // once. The question rows go into the returned column afterwards.
        QVBoxLayout* column1 = pageColumn(page, {m_pLabPic1, m_pLabPng1, m_pLabSecurity}, {m_pBtnCancel, m_pBtnNext});
        m_pLabQuestion1 = P::label(page, "m_pLabQuestion1", QStringLiteral("Question 1"));
        m_pEdtQ1 = P::field<QLineEdit>(page, "m_pEdtQ1");
        m_pLabAnswer1 = P::label(page, "m_pLabAnswer1", QStringLiteral("Answer"));
        m_pEdtAnswer1 = P::field<QLineEdit>(page, "m_pEdtAnswer1");
        // Has neither a text nor, in the rows below, a field: its row sets the second question
        // apart from the first.
        label_12 = P::label(page, "label_12");
        m_pLabQuestion2 = P::label(page, "m_pLabQuestion2", QStringLiteral("Question 2"));
        m_pEdtQ2 = P::field<QLineEdit>(page, "m_pEdtQ2");
        m_pLabAnswer2 = P::label(page, "m_pLabAnswer2", QStringLiteral("Answer"));
        m_pEdtAnswer2 = P::field<QLineEdit>(page, "m_pEdtAnswer2");
        column1->addLayout(P::rows(20, {
            {m_pLabQuestion1, m_pEdtQ1},
            {m_pLabAnswer1, m_pEdtAnswer1},
            {label_12, nullptr},
            {m_pLabQuestion2, m_pEdtQ2},
            {m_pLabAnswer2, m_pEdtAnswer2}}));
        m_Labsta1 = P::label(page, "m_Labsta1");
        column1->addWidget(m_Labsta1);
        stackedWidget->addWidget(page);

        page_2 = new QWidget;
        page_2->setObjectName(QStringLiteral("page_2"));
        m_pLabPic2 = new QSvgWidget(page_2);
        m_pLabPic2->setObjectName(QStringLiteral("m_pLabPic2"));
        m_pLabPng2 = P::label(page_2, "m_pLabPng2");
        m_pLabResetPwd = P::label(page_2, "m_pLabResetPwd", QStringLiteral("Please reset admin password."));
        // Unlike on page 1, no height is passed, so the height is left to FormParts::button.
        m_pBtnFinish = P::button(page_2, "m_pBtnFinish", QStringLiteral("Finish"), kButtonWidth);
        QVBoxLayout* column2 = pageColumn(page_2, {m_pLabPic2, m_pLabPng2, m_pLabResetPwd}, {m_pBtnFinish});
        m_pLabPwd = P::label(page_2, "m_pLabPwd", QStringLiteral("Password"));
        m_pEdtPwd = P::field<vnLineEdit>(page_2, "m_pEdtPwd");
        m_pLabPwdStrength = P::label(page_2, "m_pLabPwdStrength", QStringLiteral("Password Strength"));
        m_pStrengthwidget = new Widget_CipherStrength(page_2);
        m_pStrengthwidget->setObjectName(QStringLiteral("m_pStrengthwidget"));
        // Given the minimum size of a field, so that the strength row lines up with the password
        // rows around it.
        m_pStrengthwidget->setMinimumSize(P::kFieldWidth, P::kFieldHeight);
        label_13 = P::label(page_2, "label_13");
        m_pLabConfirm = P::label(page_2, "m_pLabConfirm", QStringLiteral("Confirm Password"));
        m_pEdtPwdConfirm = P::field<vnLineEdit>(page_2, "m_pEdtPwdConfirm");
        column2->addLayout(P::rows(16, {
            {m_pLabPwd, m_pEdtPwd},
            {m_pLabPwdStrength, m_pStrengthwidget},
            {label_13, nullptr},
            {m_pLabConfirm, m_pEdtPwdConfirm}}));
        m_Labsta2 = P::label(page_2, "m_Labsta2");
        column2->addWidget(m_Labsta2);
        stackedWidget->addWidget(page_2);
    }
};

Widget_ResetPwd::Widget_ResetPwd(QWidget* parent) : Widget_DialogBase(parent), m_pUi(new Ui_Widget_ResetPwd)
{
    Ui_Widget_ResetPwd& ui = *m_pUi;
    ui.setupUi(this);
    // Replaces the names given in setupUi by one that a style sheet can select for the three
    // buttons together; findChild no longer finds them by their former names.
    for (QPushButton* b : {ui.m_pBtnCancel, ui.m_pBtnNext, ui.m_pBtnFinish}) {
        b->setObjectName(QStringLiteral("tablebtn"));
    }
    ui.m_pLabSecurity->setText(LoadStringFromID(kAnswerQuestionsId));
    ui.m_pLabQuestion1->setText(LoadStringFromID(kQuestionId) + QStringLiteral(" 1"));
    ui.m_pLabQuestion2->setText(LoadStringFromID(kQuestionId) + QStringLiteral(" 2"));
    ui.m_pLabAnswer1->setText(LoadStringFromID(kAnswerId));
    ui.m_pLabAnswer2->setText(LoadStringFromID(kAnswerId));
    ui.m_pBtnCancel->setText(LoadStringFromID(kCancelId));
    ui.m_pBtnNext->setText(LoadStringFromID(kNextId));
    ui.m_pLabResetPwd->setText(LoadStringFromID(kResetInfoId));
    ui.m_pLabPwd->setText(LoadStringFromID(kPasswordId));
    ui.m_pLabPwdStrength->setText(LoadStringFromID(kStrengthId));
    ui.m_pLabConfirm->setText(LoadStringFromID(kConfirmId));
    ui.m_pBtnFinish->setText(LoadStringFromID(kFinishId));

    // Read once and kept: Next compares with this copy however often it is clicked, so a later
    // change to the table is not noticed while the dialog is open.
    m_answers = VNUserPwdTable().getSecurityAnswer();

    FormParts::showInfoPicture(ui.m_pLabPng1);
    FormParts::showInfoPicture(ui.m_pLabPng2);
    ui.m_pLabPic1->hide();
    ui.m_pLabPic2->hide();
    ui.m_pEdtPwd->setEchoMode(QLineEdit::Password);
    ui.m_pEdtPwdConfirm->setEchoMode(QLineEdit::Password);
    ui.m_Labsta1->setObjectName(QStringLiteral("LabelRedTip"));
    ui.m_Labsta2->setObjectName(QStringLiteral("LabelRedTip"));

    // Only rows that exist and name a question of the catalogue are shown.
    QLineEdit* questionFields[2] = {ui.m_pEdtQ1, ui.m_pEdtQ2};
    // With a single stored row whose QuestionID is 0, field 1 shows the string
    // kFirstQuestionTextId and field 2 stays blank. Testing i against size() first keeps at(i) in
    // range.
    for (int i = 0; i < 2; ++i) {
        if (i < m_answers.size() && validQuestion(m_answers.at(i).QuestionID)) {
            questionFields[i]->setText(LoadStringFromID(VNUserPwdTable::kFirstQuestionTextId + m_answers.at(i).QuestionID));
        }
        // Disabled whether filled or blank: the question comes from the table and cannot be
        // changed here.
        questionFields[i]->setEnabled(false);
    }
    ui.stackedWidget->setCurrentIndex(0);

    connect(ui.m_pEdtPwd, &vnLineEdit::pwdChanged, ui.m_pStrengthwidget, &Widget_CipherStrength::onPasswordEditTextChange);
    connect(ui.m_pBtnNext, &QPushButton::clicked, this, &Widget_ResetPwd::onBtnNextClicked);
    connect(ui.m_pBtnCancel, &QPushButton::clicked, this, &Widget_ResetPwd::onBtnCancelClicked);
    connect(ui.m_pBtnFinish, &QPushButton::clicked, this, &Widget_ResetPwd::onBtnFinishClicked);

    // Lets ASCII letters and digits through, the same pattern that Widget_SuperUser_register puts
    // on its answer fields. If the two patterns drift apart, an answer accepted there may be
    // impossible to type here. The dialog owns the validator, as a line edit does not take it
    // over.
    auto* validator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[A-Za-z0-9]+$")), this);
    ui.m_pEdtAnswer1->setValidator(validator);
    ui.m_pEdtAnswer2->setValidator(validator);
}

Widget_ResetPwd::~Widget_ResetPwd()
{
    delete m_pUi;
}

void Widget_ResetPwd::onBtnNextClicked()
{
    Ui_Widget_ResetPwd& ui = *m_pUi;
    // Fewer than two rows, or a row naming no question, never matches: answers without a
    // stored form, or an empty stored answer, match nothing either.
    const bool matched = m_answers.size() >= 2 && VNUserPwdTable::isValidRow(m_answers.at(0)) &&
                         VNUserPwdTable::isValidRow(m_answers.at(1)) &&
                         PasswordCipher::matches(m_answers.at(0).Answer, ui.m_pEdtAnswer1->text()) &&
                         PasswordCipher::matches(m_answers.at(1).Answer, ui.m_pEdtAnswer2->text());
    // The same message serves a wrong first answer, a wrong second one and missing rows, so it
    // does not tell them apart. Page 1 stays open for another try.
    if (!matched) {
        ui.m_Labsta1->setText(LoadStringFromID(kWrongAnswersId));
        return;
    }
    ui.m_Labsta1->clear();
    ui.stackedWidget->setCurrentIndex(1);
}

// Leaves the database untouched; Widget_UserLogin::OnPwdReset acts on kResultFinished alone.
void Widget_ResetPwd::onBtnCancelClicked()
{
    emit doneRequest(kResultCancelled, nullptr);
}

// Checks, loads and writes, and a failure at any of these steps leaves the dialog open.
// kResultFinished must follow the successful write, because Widget_UserLogin takes it to mean that
// the stored password has changed.
void Widget_ResetPwd::onBtnFinishClicked()
{
    Ui_Widget_ResetPwd& ui = *m_pUi;
    QString stored;
    if (!NewPasswordCheck::accept(ui.m_pEdtPwd, ui.m_pEdtPwdConfirm, ui.m_Labsta2, kMinPasswordLength, &stored)) {
        return;
    }
    vnAccountTableModel* users = Model_ServiceLocator::getUsers();
    // The row comes from the account model if there is one, else straight from the table. The
    // unique_ptr owns the object, so the returns below free it.
    std::unique_ptr<VNUser> superUser(users != nullptr ? users->getSuperUser() : VNUserTable().getSuperUser());
    if (superUser == nullptr) {
        ui.m_Labsta2->setText(LoadStringFromID(kResetWriteFailedId));
        return;
    }
    superUser->m_strPassword = stored;
    // Counts the typed text and not the stored form: "abcd1234" gives 8, whatever length its
    // enciphered form has.
    superUser->m_nPwdLength = ui.m_pEdtPwd->text().size();
    if (!VNUserTable().modifyUser(*superUser)) {
        ui.m_Labsta2->setText(LoadStringFromID(kResetWriteFailedId));
        return;
    }
    emit doneRequest(kResultFinished, nullptr);
}
