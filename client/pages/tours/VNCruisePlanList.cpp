/*
 * Fills a list widget with one row widget per plan and carries out adding, renaming and deleting.
 * m_plans ties each row widget to its plan and is how a signal, a click or the current row is
 * traced back to a plan; its order is that of the pointers, not of the display. Additions and
 * renames go through a modal name dialog and then the shared plan collection. delSelItem does not
 * check for touring plans itself, so isCruisePreview has to be asked first.
 */
#include "VNCruisePlanList.h"

#include <QEvent>
#include <QMouseEvent>

#include "Dialog_Base.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "VNCruisePlan.h"
#include "VNCruisePlanListItem.h"
#include "VNCruisePlans.h"
#include "VNModifyNameDialog.h"
#include "VNPreview.h"
#include "VNWindBase.h"
#include "XmlLanguage.h"

namespace {
constexpr int kListRowHeight = 30;
}  // namespace

VNCruisePlanList::VNCruisePlanList(QWidget* parent) : QListWidget(parent)
{
    VNCruisePlans* plans = Model_ServiceLocator::getCruisePlans();
    if (plans == nullptr) {
        return;
    }
    for (VNCruisePlan* plan : qAsConst(plans->m_plans)) {
        m_plans.insert(addCruisePlanItemSub(plan->Name, plan->bDefault), plan);
    }
}

VNCruisePlanList::~VNCruisePlanList() = default;

// Constructing the item with the list as parent appends it, and it must exist before the row,
// which writes the name into it. The caller has to enter the returned row in m_plans; until then
// eventFilter treats it as a stranger.
VNCruisePlanListItem* VNCruisePlanList::addCruisePlanItemSub(const QString& name, bool bDefault)
{
    auto* item = new QListWidgetItem(this);
    item->setSizeHint(QSize(0, kListRowHeight));
    auto* row = new VNCruisePlanListItem(name, item, this, bDefault);
    connect(row, &VNCruisePlanListItem::modifyItemReq, this, &VNCruisePlanList::ModifyItemRsp);
    connect(row, &VNCruisePlanListItem::stateChangeReq, this, &VNCruisePlanList::StateChangeReq);
    row->installEventFilter(this);
    setItemWidget(item, row);
    return row;
}

QString VNCruisePlanList::askName(int titleId, const QList<QString>& taken, const QString& name)
{
    auto* content = new VNModifyNameDialog(nullptr);
    content->setNameList(taken, name);
    Dialog_Base dialog(content, LoadStringFromID(titleId), window(), true, 0);
    dialog.activateWindow();
    dialog.raise();
    if (VNWindBase::runDialog(dialog) != kResultFinished) {
        return QString();
    }
    // The name is read while the dialog is still in scope. An accepted but empty name looks the
    // same as a cancel to both callers.
    return content->getName();
}

void VNCruisePlanList::addCruisePlanItem()
{
    VNCruisePlans* plans = Model_ServiceLocator::getCruisePlans();
    if (plans == nullptr) {
        return;
    }
    QList<QString> taken;
    for (VNCruisePlan* plan : qAsConst(m_plans)) {
        taken << plan->Name;
    }
    const QString name = askName(kTextAddTitle, taken, QString());
    if (name.isEmpty()) {
        return;
    }
    auto* plan = new VNCruisePlan;
    plan->Name = name;
    // The plan is stored before it gets a row. If storing fails it is still owned here and is
    // deleted, so the list shows no plan that the collection refused.
    if (!plans->addPlan(plan)) {
        delete plan;
        return;
    }
    m_plans.insert(addCruisePlanItemSub(plan->Name, false), plan);
}

void VNCruisePlanList::ModifyItemRsp(VNCruisePlanListItem* row)
{
    if (row == nullptr) {
        // The edit button sends a null row and is resolved through sender(). A double click passes
        // its row, because no row signal is being delivered then.
        row = qobject_cast<VNCruisePlanListItem*>(sender());
    }
    VNCruisePlan* plan = m_plans.value(row, nullptr);
    VNCruisePlans* plans = Model_ServiceLocator::getCruisePlans();
    if (plan == nullptr || plans == nullptr) {
        return;
    }
    if (isTouring(plan)) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextTouring);
        return;
    }
    QList<QString> taken;
    for (auto it = m_plans.cbegin(); it != m_plans.cend(); ++it) {
        // The row's own name is left out, so that keeping it does not count as a clash.
        if (it.key() != row) {
            taken << it.value()->Name;
        }
    }
    const QString name = askName(kTextRenameTitle, taken, plan->Name);
    if (name.isEmpty() || name == plan->Name) {
        return;
    }
    // The new name goes onto the plan first because modPlan receives the plan itself, not a
    // separate name.
    plan->Name = name;
    row->setPlanName(name);
    if (!plans->modPlan(plan)) {
        // The collection has put the stored name back on the plan; the row follows it.
        row->setPlanName(plan->Name);
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextNameNotSaved);
    }
}

void VNCruisePlanList::selAllPlan(bool checked)
{
    for (VNCruisePlanListItem* row : m_plans.keys()) {
        row->setCheckBoxState(checked);
    }
}

bool VNCruisePlanList::isTouring(const VNCruisePlan* plan)
{
    // A plan ID without an entry counts as not touring, and so does a null plan.
    return plan != nullptr && VNPreview::m_allCruiseStrategy.value(plan->ID, false);
}

bool VNCruisePlanList::isCruisePreview()
{
    for (auto it = m_plans.cbegin(); it != m_plans.cend(); ++it) {
        if (it.key()->getCheckBoxState() && isTouring(it.value())) {
            *Msg() << ToastKind::Failure << LoadStringFromID(kTextTouring);
            return false;
        }
    }
    return true;
}

void VNCruisePlanList::delSelItem()
{
    VNCruisePlans* plans = Model_ServiceLocator::getCruisePlans();
    // A copy of the keys, since the loop takes entries out of m_plans.
    const QList<VNCruisePlanListItem*> rows = m_plans.keys();
    for (VNCruisePlanListItem* row : rows) {
        if (!row->getCheckBoxState()) {
            continue;
        }
        // The ID is read and the map entry dropped first: removing the item can change the current
        // row, and a lookup made during that must not find this plan.
        const qint64 id = m_plans.take(row)->ID;
        // The view releases the row widget together with its list item.
        delete takeItem(indexFromItem(row->listItem()).row());
        if (plans != nullptr) {
            plans->delPlan(id);
        }
    }
}

VNCruisePlan* VNCruisePlanList::getPlanForItem() const
{
    // With no current row, currentRow() is -1, rowAt gives null and the lookup falls back to null.
    return m_plans.value(rowAt(currentRow()), nullptr);
}

VNCruisePlanListItem* VNCruisePlanList::rowAt(int row) const
{
    QListWidgetItem* item = this->item(row);
    return item != nullptr ? qobject_cast<VNCruisePlanListItem*>(itemWidget(item)) : nullptr;
}

// Watches the row widgets, which cover their list items. It returns false for them, so the row
// still handles the event itself.
bool VNCruisePlanList::eventFilter(QObject* watched, QEvent* event)
{
    auto* row = qobject_cast<VNCruisePlanListItem*>(watched);
    if (row == nullptr || !m_plans.contains(row)) {
        return QListWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton) {
            // Making the item under the pointer current fires currentRowChanged if it was not
            // current already; switchCruisePlan follows on every left press.
            QListWidgetItem* under = itemAt(viewport()->mapFromGlobal(press->globalPos()));
            if (under != nullptr) {
                setCurrentItem(under);
            }
            emit switchCruisePlan(m_plans.value(row));
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            ModifyItemRsp(row);
        }
        break;
    case QEvent::Enter:
        row->ShowOrHideOpBtn(true);
        break;
    case QEvent::Leave:
        row->ShowOrHideOpBtn(false);
        break;
    default:
        break;
    }
    return false;
}
