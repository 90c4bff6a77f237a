/*
 * Builds one row of the plan list and passes its user actions on as signals. The row keeps no copy
 * of the plan: the label holds the name and the check box the selection, while m_bDefault
 * overrides the box in both directions. The list item has to exist before the row and outlive its
 * use, since setPlanName writes to it.
 */
#include "VNCruisePlanListItem.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidgetItem>

#include "PlainText.h"
#include "ResFun.h"
#include "SSToolButton.h"

namespace {
constexpr int kItemWidth = 190;
constexpr int kItemHeight = 30;
constexpr int kDefaultMarkSize = 13;
constexpr int kItemEditIconSize = 20;
}  // namespace

VNCruisePlanListItem::VNCruisePlanListItem(const QString& name, QListWidgetItem* item, QWidget* parent,
                                           bool bDefault)
    : QWidget(parent), m_pItem(item), m_bDefault(bDefault)
{
    setupUi();
    // Needs the label from setupUi and the item from the initialiser list.
    setPlanName(name);
    m_pBtnModify->hide();
    m_pBtnModify->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("Equipmentmanagement/Edit")), 3,
                                 kItemEditIconSize, 6, 0);
    // Null tells the list to find this row through sender().
    connect(m_pBtnModify, &SSToolButton::clicked, this, [this] { emit modifyItemReq(nullptr); });
    connect(m_pChkSel, &QCheckBox::stateChanged, this, &VNCruisePlanListItem::stateChangeReq);
    // Hidden widgets take no room in the layout, so whichever of the two stays visible stands
    // first in the row.
    if (bDefault) {
        m_pChkSel->hide();
    } else {
        label->hide();
    }
}

VNCruisePlanListItem::~VNCruisePlanListItem() = default;

void VNCruisePlanListItem::setupUi()
{
    setObjectName(QStringLiteral("VNCruisePlanListItem"));
    resize(kItemWidth, kItemHeight);
    setWindowTitle(QStringLiteral("Form"));
    auto* horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(8);
    horizontalLayout->setContentsMargins(12, 0, 8, 0);

    m_pChkSel = new QCheckBox(this);
    m_pChkSel->setObjectName(QStringLiteral("m_pChkSel"));
    m_pChkSel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    horizontalLayout->addWidget(m_pChkSel);

    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    label->setMaximumSize(kDefaultMarkSize, kDefaultMarkSize);
    horizontalLayout->addWidget(label);

    m_pLabName = new QLabel(this);
    PlainText::labels({m_pLabName});
    m_pLabName->setObjectName(QStringLiteral("m_pLabName"));
    horizontalLayout->addWidget(m_pLabName);

    m_pBtnModify = new SSToolButton(this);
    m_pBtnModify->setObjectName(QStringLiteral("m_pBtnModify"));
    m_pBtnModify->setIconSize(QSize(kItemEditIconSize, kItemEditIconSize));
    horizontalLayout->addWidget(m_pBtnModify);
}

void VNCruisePlanListItem::ShowOrHideOpBtn(bool show)
{
    m_pBtnModify->setVisible(show);
}

void VNCruisePlanListItem::setCheckBoxState(bool checked)
{
    // The hidden box could still be switched from code; that would send a state change and put the
    // default plan into the page's count of checked rows.
    if (m_bDefault) {
        return;
    }
    m_pChkSel->setChecked(checked);
}

bool VNCruisePlanListItem::getCheckBoxState() const
{
    // The default plan reads as unchecked whatever its box holds, which keeps it out of deletion.
    return !m_bDefault && m_pChkSel->isChecked();
}

void VNCruisePlanListItem::setPlanName(const QString& name)
{
    m_pLabName->setText(name);
    // Assistive technology reads the list row, not this widget inside it.
    if (m_pItem != nullptr) m_pItem->setData(Qt::AccessibleTextRole, name);
}

QString VNCruisePlanListItem::planName() const
{
    // The label is the single store of the shown name, so this matches the last setPlanName.
    return m_pLabName->text();
}
