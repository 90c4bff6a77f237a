/*
 * Builds a small form with one name field and lets OK end it only when the name passes onOk's
 * checks. The constructor runs setupUi first, because the texts, the validator and the connections
 * all need the widgets it creates. setNameList supplies the names to compare with and the starting
 * text, and getName reads the field as it stands. A refused name only raises a toast, so the typed
 * text stays in the field for correction.
 */
#include "VNModifyNameDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

#include "Model_MsgHelper.h"
#include "XmlLanguage.h"

namespace {
constexpr int kNameDialogWidth = 300;
constexpr int kNameDialogHeight = 100;
constexpr int kNameLabelWidth = 80;
constexpr int kNameEditWidth = 160;
constexpr int kNameFieldHeight = 23;
constexpr int kNameButtonWidth = 60;
constexpr int kNameButtonHeight = 25;
}  // namespace

VNModifyNameDialog::VNModifyNameDialog(QWidget* parent) : Widget_DialogBase(parent)
{
    setupUi();
    m_pLabName->setText(LoadStringFromID(kTextLabel));
    m_pBtnOK->setText(LoadStringFromID(kTextOk));
    m_pBtnCancel->setText(LoadStringFromID(kTextCancel));
    // Plan names go into the database and the live page's tour box: letters and digits only,
    // which the validator also holds against pasted text.
    m_pEditName->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[A-Za-z0-9]+$")), m_pEditName));
    connect(m_pBtnOK, &QToolButton::clicked, this, &VNModifyNameDialog::onOk);
    // Cancel goes straight to doneRequest and skips the checks in onOk, so getName may then return
    // an empty or taken name.
    connect(m_pBtnCancel, &QToolButton::clicked, this, [this] { emit doneRequest(kResultCancelled, nullptr); });
}

VNModifyNameDialog::~VNModifyNameDialog() = default;

void VNModifyNameDialog::setupUi()
{
    setObjectName(QStringLiteral("VNModifyNameDialog"));
    // Minimum and maximum are the same, which holds the form at 300 by 100 whatever its layout
    // would prefer.
    setMinimumSize(kNameDialogWidth, kNameDialogHeight);
    setMaximumSize(kNameDialogWidth, kNameDialogHeight);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setVerticalSpacing(0);
    auto* column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(20);

    auto* nameRow = new QHBoxLayout;
    nameRow->setObjectName(QStringLiteral("horizontalLayout"));
    m_pLabName = new QLabel(QStringLiteral("Name"), this);
    m_pLabName->setObjectName(QStringLiteral("m_pLabName"));
    m_pLabName->setMinimumSize(kNameLabelWidth, kNameFieldHeight);
    m_pEditName = new QLineEdit(this);
    m_pEditName->setObjectName(QStringLiteral("m_pEditName"));
    m_pEditName->setMinimumSize(kNameEditWidth, kNameFieldHeight);
    nameRow->addWidget(m_pLabName);
    nameRow->addWidget(m_pEditName);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttonRow->setSpacing(10);
    // The expanding spacer takes up the spare width and so pushes both buttons to the right end of
    // the row.
    buttonRow->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnOK = new QToolButton(this);
    m_pBtnOK->setObjectName(QStringLiteral("m_pBtnOK"));
    m_pBtnOK->setText(QStringLiteral("OK"));
    m_pBtnCancel = new QToolButton(this);
    m_pBtnCancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    m_pBtnCancel->setText(QStringLiteral("Cancel"));
    for (QToolButton* button : {m_pBtnOK, m_pBtnCancel}) {
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        button->setMinimumSize(kNameButtonWidth, kNameButtonHeight);
        buttonRow->addWidget(button);
    }

    column->addLayout(nameRow);
    column->addLayout(buttonRow);
    centreInGrid(grid, column);
}

// The starting name is not compared here. With names A1 and B2 and the starting name A1, pressing
// OK unchanged is refused as taken, while a1 passes because the comparison is case sensitive.
void VNModifyNameDialog::setNameList(QList<QString> names, QString name)
{
    m_names = std::move(names);
    m_pEditName->setText(name);
}

QString VNModifyNameDialog::getName() const
{
    return m_pEditName->text();
}

void VNModifyNameDialog::onOk()
{
    const QString text = m_pEditName->text();
    // The validator cannot stand in for this test: it counts an empty field as unfinished input,
    // which a line edit allows.
    if (text.isEmpty()) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextEmptyName);
        return;
    }
    if (m_names.contains(text)) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextNameTaken);
        return;
    }
    // The signal carries only the result, so the accepted name has to be fetched with getName.
    emit doneRequest(kResultFinished, nullptr);
}
