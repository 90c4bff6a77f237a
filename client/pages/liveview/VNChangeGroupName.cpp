/*
 * Lays out the name dialog and decides whether the typed name may stand. OK refuses an empty text,
 * lets addName() check and record the name, stores it for getname() and only then reports the end
 * through doneRequest. A refusal shows a message and leaves the dialog open for another try. The
 * list of names and the parent ID have to be filled in before OK is pressed, because they are read
 * at that moment.
 */
#include "VNChangeGroupName.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <utility>

#include "Model_MsgHelper.h"
#include "XmlLanguage.h"

namespace {

constexpr int kDialogWidth = 300;
constexpr int kDialogHeight = 100;
constexpr int kLabelWidth = 80;
constexpr int kFieldHeight = 23;
constexpr int kEditWidth = 160;
constexpr int kButtonWidth = 60;
constexpr int kLabelPointSize = 11;

}  // namespace

VNChangeGroupName::VNChangeGroupName(QString name, QWidget* parent)
    : Widget_DialogBase(parent), m_strOpening(std::move(name))
{
    setObjectName(QStringLiteral("VNChangeGroupName"));
    setFixedSize(kDialogWidth, kDialogHeight);

    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto* column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));

    auto* nameRow = new QHBoxLayout;
    nameRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto* label = new QLabel(LoadStringFromID(kTextLabel), this);
    label->setObjectName(QStringLiteral("label"));
    label->setMinimumSize(kLabelWidth, kFieldHeight);
    QFont font = label->font();
    font.setPointSize(kLabelPointSize);
    label->setFont(font);
    m_pEdit = new QLineEdit(this);
    m_pEdit->setObjectName(QStringLiteral("lineEdit"));
    m_pEdit->setMinimumSize(kEditWidth, kFieldHeight);
    nameRow->addWidget(label);
    nameRow->addWidget(m_pEdit);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setObjectName(QStringLiteral("horizontalLayout"));
    buttonRow->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // The parent and the object name both count here: connectSlotsByName() searches the dialog's
    // children for m_btnOk to reach on_m_btnOk_clicked().
    auto* ok = new QPushButton(LoadStringFromID(kTextOk), this);
    ok->setObjectName(QStringLiteral("m_btnOk"));
    auto* cancel = new QPushButton(LoadStringFromID(kTextCancel), this);
    cancel->setObjectName(QStringLiteral("m_btnCancel"));
    for (QPushButton* button : {ok, cancel}) {
        button->setFixedSize(kButtonWidth, kFieldHeight);
        buttonRow->addWidget(button);
    }

    column->addLayout(nameRow);
    column->addLayout(buttonRow);
    centreInGrid(grid, column);

    // The slots go by the buttons' own names; the style sheet then knows both by one name.
    QMetaObject::connectSlotsByName(this);
    // Renaming before the connection would leave both buttons without a slot.
    ok->setObjectName(QStringLiteral("tablebtn"));
    cancel->setObjectName(QStringLiteral("tablebtn"));

    // Names end up in the database and in file-like paths: letters and digits only, which a
    // validator also enforces on pasted text.
    m_pEdit->setText(m_strOpening);
    m_pEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[A-Za-z0-9]+$")), m_pEdit));
}

// The comparison is case-sensitive, so "Door" and "door" are two names. If the dialog opened with
// "Door", "Door" skips the search, while "Gate" is refused when a record already has it. A refusal
// leaves the list as it was.
bool VNChangeGroupName::addName(const QString& name, qint64 parentId)
{
    if (name != m_strOpening) {
        for (const auto& record : qAsConst(m_nameList)) {
            if (record->m_strName == name) {
                return false;
            }
        }
    }
    m_nameList.append(QSharedPointer<TreeNameInfo>::create(TreeNameInfo{name, parentId}));
    return true;
}

void VNChangeGroupName::on_m_btnOk_clicked()
{
    const QString text = m_pEdit->text();
    // To the validator an empty field is merely unfinished, so it has to be caught here.
    if (text.isEmpty()) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextEmptyName);
        return;
    }
    if (!addName(text, m_nParentID)) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextNameTaken);
        return;
    }
    // Stored before the signal, so a handler of doneRequest can already read getname().
    m_strAccepted = text;
    emit doneRequest(kResultFinished, nullptr);
}

void VNChangeGroupName::on_m_btnCancel_clicked()
{
    // The list and m_strAccepted stay untouched.
    emit doneRequest(kResultCancelled, nullptr);
}
