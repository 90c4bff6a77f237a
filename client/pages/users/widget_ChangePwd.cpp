/*
 * Builds a form with two password fields, a tip line, OK and Cancel, and answers the operator
 * through the changePwd signal. The constructor lets Ui_widget_ChangePwd create and lay out the
 * widgets, then renames some, sets their texts by id and connects the buttons. OK emits the
 * password only when both fields agree and are not empty; otherwise the tip appears and the form
 * waits for another try. The handlers do not close the form, so what follows is up to whoever
 * receives the signal.
 */
#include "widget_ChangePwd.h"

#include "XmlLanguage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Text ids, down to kCancelId, for LoadStringFromID; the sizes after them are minimum sizes, so a
// layout may make the widgets larger.
constexpr int kTitleId = 992;
constexpr int kExplanationId = 993;
constexpr int kNewPasswordId = 911;
constexpr int kConfirmId = 912;
constexpr int kDifferId = 943;
constexpr int kOkId = 754;
constexpr int kCancelId = 28;
constexpr int kFieldWidth = 200;
constexpr int kFieldHeight = 42;
constexpr int kButtonWidth = 96;

}  // namespace

// Holds plain pointers to widgets that the form owns as their Qt parent, so deleting this struct
// deletes no widget. The pointers are null until setupUi has run.
struct Ui_widget_ChangePwd
{
    QLabel* m_pLabModPwd = nullptr;
    QLabel* m_pLabWizard = nullptr;
    QLabel* m_pLabNewPwd = nullptr;
    QLineEdit* m_pEdtNewPwd = nullptr;
    QLabel* m_pLabConPwd = nullptr;
    QLineEdit* m_pEdtConPwd = nullptr;
    QLabel* m_pLabTip = nullptr;
    QPushButton* m_pBtnOK = nullptr;
    QPushButton* m_pBtnCancel = nullptr;

    void setupUi(QWidget* form)
    {
        form->setObjectName(QStringLiteral("widget_ChangePwd"));
        form->resize(470, 428);
        auto* outer = new QHBoxLayout(form);
        outer->setSpacing(0);
        outer->setContentsMargins(0, 0, 0, 0);
        // One stretch on each side of the column shares the spare width, which keeps the column in
        // the middle of a wide form.
        outer->addStretch();
        auto* column = new QVBoxLayout;
        column->setSpacing(40);
        column->setContentsMargins(0, 40, 0, 45);
        outer->addLayout(column);
        outer->addStretch();

        auto* titleRow = new QHBoxLayout;
        m_pLabModPwd = label(form, "m_pLabModPwd", QString());
        m_pLabModPwd->setAlignment(Qt::AlignCenter);
        titleRow->addWidget(m_pLabModPwd);
        column->addLayout(titleRow);

        auto* block = new QVBoxLayout;
        block->setSpacing(25);
        // The constructor replaces this English text and those of the other labels and buttons
        // right after setupUi.
        m_pLabWizard = label(form, "m_pLabWizard", QStringLiteral("Default password is unsecure,please change the password"));
        m_pLabWizard->setWordWrap(true);
        block->addWidget(m_pLabWizard);
        auto* grid = new QGridLayout;
        grid->setVerticalSpacing(20);
        m_pLabNewPwd = label(form, "m_pLabNewPwd", QStringLiteral("New Password"));
        m_pEdtNewPwd = edit(form, "m_pEdtNewPwd");
        m_pLabConPwd = label(form, "m_pLabConPwd", QStringLiteral("Confirm Password"));
        m_pEdtConPwd = edit(form, "m_pEdtConPwd");
        m_pEdtConPwd->setSizePolicy(QSizePolicy::Expanding, m_pEdtConPwd->sizePolicy().verticalPolicy());
        grid->addWidget(m_pLabNewPwd, 0, 0);
        grid->addWidget(m_pEdtNewPwd, 0, 1);
        grid->addWidget(m_pLabConPwd, 1, 0);
        grid->addWidget(m_pEdtConPwd, 1, 1);
        block->addLayout(grid);
        // Starts empty and is filled when OK refuses the input.
        m_pLabTip = label(form, "m_pLabTip", QString());
        block->addWidget(m_pLabTip);
        column->addLayout(block);

        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(12);
        buttons->addStretch();
        m_pBtnOK = button(form, "m_pBtnOK", QStringLiteral("OK"));
        m_pBtnCancel = button(form, "m_pBtnCancel", QStringLiteral("Cancel"));
        buttons->addWidget(m_pBtnOK);
        buttons->addWidget(m_pBtnCancel);
        column->addLayout(buttons);
        // Takes the spare height below the buttons, so that the rows are not pulled apart in a
        // tall form.
        column->addStretch();
    }

    static QLabel* label(QWidget* form, const char* name, const QString& text)
    {
        auto* l = new QLabel(text, form);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    }
    static QLineEdit* edit(QWidget* form, const char* name)
    {
        auto* e = new QLineEdit(form);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumSize(kFieldWidth, kFieldHeight);
        return e;
    }
    static QPushButton* button(QWidget* form, const char* name, const QString& text)
    {
        auto* b = new QPushButton(text, form);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(kButtonWidth);
        return b;
    }
};

widget_ChangePwd::widget_ChangePwd(QWidget* parent) : Widget_DialogBase(parent), m_pUi(new Ui_widget_ChangePwd)
{
    m_pUi->setupUi(this);
    // These names replace the ones setupUi gave, so a style sheet selector or findChild must use
    // the new ones. Both buttons share one name and can't be told apart by it.
    m_pUi->m_pLabModPwd->setObjectName(QStringLiteral("LabLogin"));
    m_pUi->m_pLabTip->setObjectName(QStringLiteral("LabelRedTip"));
    m_pUi->m_pBtnOK->setObjectName(QStringLiteral("tablebtn"));
    m_pUi->m_pBtnCancel->setObjectName(QStringLiteral("tablebtn"));
    m_pUi->m_pLabModPwd->setText(LoadStringFromID(kTitleId));
    m_pUi->m_pLabWizard->setText(LoadStringFromID(kExplanationId));
    m_pUi->m_pLabNewPwd->setText(LoadStringFromID(kNewPasswordId));
    m_pUi->m_pLabConPwd->setText(LoadStringFromID(kConfirmId));
    m_pUi->m_pBtnOK->setText(LoadStringFromID(kOkId));
    m_pUi->m_pBtnCancel->setText(LoadStringFromID(kCancelId));
    connect(m_pUi->m_pBtnOK, &QPushButton::clicked, this, &widget_ChangePwd::onBtnOKClicked);
    connect(m_pUi->m_pBtnCancel, &QPushButton::clicked, this, &widget_ChangePwd::onBtnCancelClicked);
}

widget_ChangePwd::~widget_ChangePwd()
{
    // Frees only the struct; the widgets go later, when the QWidget base destructor deletes its
    // children.
    delete m_pUi;
}

void widget_ChangePwd::onBtnOKClicked()
{
    const QString newPwd = m_pUi->m_pEdtNewPwd->text();
    const QString confirm = m_pUi->m_pEdtConPwd->text();
    // The emptiness test comes first because two empty fields are equal too. "abc" with "abc" is
    // emitted; "abc" with "abd", or two empty fields, falls through to the tip.
    if (!newPwd.isEmpty() && newPwd == confirm) {
        m_strNewPwd = newPwd;
        emit changePwd(newPwd);
        return;
    }
    m_pUi->m_pLabTip->setText(LoadStringFromID(kDifferId));
}

void widget_ChangePwd::onBtnCancelClicked()
{
    // An empty text can't be mistaken for a password, since the OK handler never emits one.
    emit changePwd(QString());
}
