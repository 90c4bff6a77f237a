/*
 * Builds a yes-or-cancel question with an optional check box and reports the answer as a result
 * code. The buttons and the Return and Enter keys emit doneRequest(), and escapeResult() supplies
 * the code for Escape. The box does not close itself; that is left to whoever receives the signal.
 * confirmed() wraps the whole exchange in a modal Dialog_Base and reduces it to a bool.
 */
#include "Widget_ConfirmBox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "Dialog_Base.h"
#include "PlainText.h"
#include "XmlLanguage.h"

namespace {
constexpr int kYesTextId = 315;
constexpr int kCancelTextId = 151;
constexpr int kButtonMinWidth = 75;
constexpr int kButtonSpacing = 20;
}  // namespace

Widget_ConfirmBox::Widget_ConfirmBox(const QString& text, QWidget* parent, bool showCheckBox,
                                     const QString& checkText)
    : Widget_DialogBase(nullptr, parent)
{
    setupUi();
    // Replaces the name setupUi() has just given, so lookups and style sheet selectors must use
    // this one.
    setObjectName(QStringLiteral("Mydialogwidget"));
    m_pMsg->setText(text);
    connect(m_pBtnYes, &QPushButton::clicked, this, &Widget_ConfirmBox::yesRequest);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &Widget_ConfirmBox::cancelRequest);
    // Both buttons share one object name, so a search by that name cannot tell them apart.
    m_pBtnYes->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnCancel->setObjectName(QStringLiteral("tablebtn"));
    horizontalLayout->setSpacing(kButtonSpacing);
    if (showCheckBox) {
        checkBox->show();
        checkBox->setText(checkText);
    } else {
        // A hidden check box takes no room in the layout, which leaves its height to the message.
        checkBox->hide();
    }
    // Runs after setupUi() because it replaces the fixed button texts set there with those of the
    // language table.
    InitText();
}

Widget_ConfirmBox::~Widget_ConfirmBox() = default;

void Widget_ConfirmBox::setupUi()
{
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("Widget_ConfirmBox"));
    }
    resize(kWidth, kHeight);
    setMinimumSize(kWidth, kHeight);
    // Equal minimum and maximum sizes fix the box, so a long message has to wrap inside it.
    setMaximumSize(kWidth, kHeight);

    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(20, 20, 20, 15);

    m_pMsg = new QLabel(this);
    PlainText::labels({m_pMsg});
    m_pMsg->setObjectName(QStringLiteral("m_pMsg"));
    QFont font;
    font.setFamily(QStringLiteral("Arial Unicode MS"));
    font.setPointSize(11);
    m_pMsg->setFont(font);
    m_pMsg->setAlignment(Qt::AlignCenter);
    m_pMsg->setWordWrap(true);
    // The stretch of 1 gives the message the height left over by the check box and the buttons.
    verticalLayout->addWidget(m_pMsg, 1);

    checkBox = new QCheckBox(this);
    checkBox->setObjectName(QStringLiteral("checkBox"));
    checkBox->setText(QStringLiteral("CheckBox"));
    verticalLayout->addWidget(checkBox);

    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    // The expanding gap pushes both buttons to the right edge.
    horizontalLayout->addItem(new QSpacerItem(60, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnYes = new QPushButton(this);
    m_pBtnYes->setMinimumWidth(kButtonMinWidth);
    m_pBtnYes->setText(QStringLiteral("Yes"));
    horizontalLayout->addWidget(m_pBtnYes);
    m_pBtnCancel = new QPushButton(this);
    m_pBtnCancel->setMinimumWidth(kButtonMinWidth);
    m_pBtnCancel->setText(QStringLiteral("Cancel"));
    horizontalLayout->addWidget(m_pBtnCancel);
    verticalLayout->addLayout(horizontalLayout);

    setWindowTitle(QCoreApplication::translate("Widget_ConfirmBox", "Form"));
}

void Widget_ConfirmBox::InitText()
{
    m_pBtnYes->setText(LoadStringFromID(kYesTextId));
    m_pBtnCancel->setText(LoadStringFromID(kCancelTextId));
}

// Makes Escape count the same as the Cancel button.
int Widget_ConfirmBox::escapeResult() const
{
    return kResultCancelled;
}

// The second argument is null in every answer sent here, so the state of the check box does not
// travel with it.
void Widget_ConfirmBox::yesRequest()
{
    emit doneRequest(kResultConfirmed, nullptr);
}

void Widget_ConfirmBox::cancelRequest()
{
    emit doneRequest(kResultCancelled, nullptr);
}

void Widget_ConfirmBox::keyPressEvent(QKeyEvent* event)
{
    // Key_Return is the main key and Key_Enter the one on the keypad; both count as Yes.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit doneRequest(kResultConfirmed, nullptr);
    }
    // Every key goes on to the frame, which handles Escape.
    event->ignore();
}

// Blocks in exec() until the question is answered. Only kResultConfirmed gives true, so Cancel and
// any other result count as no.
bool Widget_ConfirmBox::confirmed(const QString& text, const QString& title, QWidget* window)
{
    Dialog_Base dialog(new Widget_ConfirmBox(text), title, window);
    // Must be set before exec() shows the dialog; it blocks input to the application's other
    // windows meanwhile.
    dialog.setWindowModality(Qt::ApplicationModal);
    return dialog.exec() == kResultConfirmed;
}
