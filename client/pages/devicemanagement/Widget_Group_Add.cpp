/*
 * Shows one name edit with a confirm and a cancel button and checks the name against the groups of
 * the shared tree model. The caller may preset the name and the confirm text, runs the dialog and
 * reads the name back from the edit, so no result object is passed in either outcome.
 */
#include "Widget_Group_Add.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolTip>
#include <QVBoxLayout>

#include "Model_ServiceLocator.h"
#include "XmlLanguage.h"
#include "vnGroupData.h"
#include "vnTreeModel.h"

namespace {
constexpr int kGroupAddText = 767;
constexpr int kGroupCancelText = 755;
constexpr int kGroupEmptyNameText = 621;
constexpr int kGroupTakenNameText = 622;
}  // namespace

Widget_Group_Add::Widget_Group_Add(QWidget* parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Widget_Group_Add"));
    resize(300, 120);
    setMinimumSize(300, 120);
    setWindowTitle(QStringLiteral("Form"));
    auto* holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("layoutWidget"));
    // A fixed place instead of a layout on the dialog: 70 + 160 + 70 gives the width of 300, so
    // the holder is centred at that size and doesn't move when the dialog grows.
    holder->setGeometry(70, 20, 160, 77);
    auto* column = new QVBoxLayout(holder);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setContentsMargins(0, 0, 0, 0);
    m_plinedit = new QLineEdit(holder);
    m_plinedit->setObjectName(QStringLiteral("m_plinedit"));
    column->addWidget(m_plinedit);
    column->addItem(new QSpacerItem(20, 18, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    m_btnAdd = new QPushButton(QStringLiteral("Add"), holder);
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), holder);
    buttons->addWidget(m_btnAdd);
    buttons->addWidget(m_btnCancel);
    column->addLayout(buttons);
    // Replaces the literal captions given at creation; setGroupName() may replace the confirm
    // caption once more.
    m_btnAdd->setText(LoadStringFromID(kGroupAddText));
    m_btnCancel->setText(LoadStringFromID(kGroupCancelText));
    m_btnAdd->setObjectName(QStringLiteral("tablebtn"));
    m_btnCancel->setObjectName(QStringLiteral("tablebtn"));
    connect(m_btnAdd, &QPushButton::clicked, this, &Widget_Group_Add::confirm);
    // Cancelling skips the name check.
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { emit doneRequest(kResultCancelled, nullptr); });
}

void Widget_Group_Add::setGroupName(const QString& name, const QString& confirmText)
{
    m_plinedit->setText(name);
    m_btnAdd->setText(confirmText);
}

QString Widget_Group_Add::getGroupName() const
{
    return m_plinedit->text();
}

void Widget_Group_Add::setDefaultFouce()
{
    m_plinedit->setFocus();
}

void Widget_Group_Add::confirm()
{
    const QString name = m_plinedit->text();
    bool taken = false;
    // Without a tree model no name counts as taken, and only the empty name is refused.
    if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
        for (vnGroupData* group : tree->getAllGroup()) {
            if (group != nullptr && group->itemName() == name) {
                taken = true;
                break;
            }
        }
    }
    // QToolTip::showText() expects global coordinates, so the edit's corner is mapped to the
    // screen.
    const QPoint at = m_plinedit->mapToGlobal(QPoint(0, 0));
    // Tested before the taken case, so an empty name gets its own message whatever the groups are
    // called.
    if (name.isEmpty()) {
        QToolTip::showText(at, LoadStringFromID(kGroupEmptyNameText), m_plinedit);
    } else if (taken) {
        QToolTip::showText(at, LoadStringFromID(kGroupTakenNameText), m_plinedit);
    } else {
        emit doneRequest(kResultFinished, nullptr);
    }
}
