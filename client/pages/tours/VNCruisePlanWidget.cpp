/*
 * Shows the views of the selected plan as tiles behind a fixed add tile, and lets the user add,
 * edit and delete them. OnSelPlanChanged rebuilds the tiles from the plan's m_views; m_tiles then
 * maps each tile to its view. User actions arrive through eventFilter or a tile's ModifyOrDelReq,
 * pass mayChange, and run a modal dialog before VNViewTable is called. Additions and edits reach
 * the plan in memory after the table has accepted them. The view pointers are shared between
 * m_tiles and m_views, so both must be updated together.
 */
#include "VNCruisePlanWidget.h"

#include <QMouseEvent>

#include <memory>

#include "AddCruiseTaskDialog.h"
#include "Dialog_Base.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "VNCruisePlan.h"
#include "VNCruisePlanList.h"
#include "VNCruiseTaskWidget.h"
#include "VNFlowlayout.h"
#include "VNView.h"
#include "VNViewTable.h"
#include "VNWindBase.h"
#include "Widget_ConfirmBox.h"
#include "XmlLanguage.h"

namespace {
constexpr int kFlowMargin = 22;
constexpr int kFlowSpacing = 18;
constexpr int kEditorTileWidth = 165;
constexpr int kEditorTileHeight = 127;
}  // namespace

VNCruisePlanWidget::VNCruisePlanWidget(QWidget* parent) : QFrame(parent)
{
    m_pLayout = new VNFlowlayout(kFlowMargin, kFlowSpacing, kFlowSpacing);
    m_pAddTile = new VNCruiseTaskWidget(ResFun::GetPngResUrlByName(QStringLiteral("cruise/AddPlan")), false, nullptr);
    m_pAddTile->setWidgetSize(QSize(kEditorTileWidth, kEditorTileHeight), false);
    m_pAddTile->installEventFilter(this);
    // The add tile goes in first and so stays in front of the view tiles. It has no parent yet;
    // setLayout below gives it this widget. It is kept out of m_tiles and therefore survives a
    // change of plan.
    m_pLayout->addWidget(m_pAddTile);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setLayout(m_pLayout);
    // A tile asks for its own removal from one of its buttons: it goes once control is back
    // in the event loop.
    connect(
        this, &VNCruisePlanWidget::removeTaskWidget, this,
        [](QWidget* widget) {
            widget->setParent(nullptr);
            delete widget;
        },
        Qt::QueuedConnection);
}

VNCruisePlanWidget::~VNCruisePlanWidget() = default;

// Walks the layout instead of m_tiles so that the tiles come out in display order; the membership
// test leaves out the add tile.
QList<VNCruiseTaskWidget*> VNCruisePlanWidget::viewTiles() const
{
    QList<VNCruiseTaskWidget*> out;
    for (int i = 0; i < m_pLayout->count(); ++i) {
        auto* tile = qobject_cast<VNCruiseTaskWidget*>(m_pLayout->itemAt(i)->widget());
        if (tile != nullptr && m_tiles.contains(tile)) {
            out << tile;
        }
    }
    return out;
}

VNCruiseTaskWidget* VNCruisePlanWidget::makeTile(VNView* view)
{
    auto* tile = new VNCruiseTaskWidget(Model_ServiceLocator::getViewPicPathEx(view->m_nLayoutIndex), true, this);
    connect(tile, &VNCruiseTaskWidget::ModifyOrDelReq, this, &VNCruisePlanWidget::ModifyOrDelRsp);
    tile->setNameText(view->m_strName);
    tile->installEventFilter(this);
    m_pLayout->addWidget(tile);
    // Registered after the layout has it: only tiles in m_tiles react to edit and delete requests
    // and are removed on a change of plan.
    m_tiles.insert(tile, view);
    return tile;
}

void VNCruisePlanWidget::OnSelPlanChanged(VNCruisePlan* plan)
{
    // Tiles are deleted at once here, since the change comes from the plan list and not from a
    // tile. Their views stay, being the plan's. The previous plan is not read, so it may already
    // be gone.
    for (VNCruiseTaskWidget* tile : m_tiles.keys()) {
        m_pLayout->removeWidget(tile);
        tile->setParent(nullptr);
        delete tile;
    }
    m_tiles.clear();
    m_pPlan = plan;
    if (plan == nullptr) {
        m_pAddTile->hide();
        return;
    }
    m_pAddTile->show();
    for (VNView* view : qAsConst(plan->m_views)) {
        makeTile(view);
    }
}

void VNCruisePlanWidget::setAddBtnVisble(bool bHide)
{
    // True shows the tile, contrary to the parameter's name.
    m_pAddTile->setVisible(bHide);
}

bool VNCruisePlanWidget::mayChange()
{
    // With no plan this allows the change, so addView tests for a plan itself.
    if (VNCruisePlanList::isTouring(m_pPlan)) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextTouring);
        return false;
    }
    return true;
}

bool VNCruisePlanWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested first because the cast is valid for mouse events only.
    const bool left = (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
                      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    if (!left) {
        return false;
    }
    // The second press of a double click arrives as its own event type, so a quick double click on
    // the add tile opens one editor, not two.
    if (watched == m_pAddTile && event->type() == QEvent::MouseButtonPress) {
        addView();
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        auto* tile = qobject_cast<VNCruiseTaskWidget*>(watched);
        if (tile != nullptr && m_tiles.contains(tile) && mayChange()) {
            editView(tile);
        }
    }
    return false;
}

void VNCruisePlanWidget::ModifyOrDelRsp(bool bMod)
{
    auto* tile = qobject_cast<VNCruiseTaskWidget*>(sender());
    if (tile == nullptr || !m_tiles.contains(tile) || !mayChange()) {
        return;
    }
    if (bMod) {
        editView(tile);
    } else {
        deleteView(tile);
    }
}

// The editor writes into the view it is given, also before the outcome is known, so callers pass
// an object they can throw away.
bool VNCruisePlanWidget::runEditor(VNView* view, const QStringList& taken, int titleId)
{
    auto* editor = new AddCruiseTaskDialog(view, nullptr);
    editor->setTaskNames(taken);
    Dialog_Base dialog(editor, LoadStringFromID(titleId), window(), true, 0);
    dialog.activateWindow();
    dialog.raise();
    return VNWindBase::runDialog(dialog) == kResultFinished;
}

void VNCruisePlanWidget::addView()
{
    if (m_pPlan == nullptr) {
        return;
    }
    // The layout's count includes the add tile, so a limit of n items leaves room for n - 1 views.
    if (m_pLayout->count() >= kMaxItems) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextTooManyViews);
        return;
    }
    if (!mayChange()) {
        return;
    }
    auto view = std::make_unique<VNView>();
    view->m_nTime = kNewViewTime;
    view->m_nLayoutIndex = kNewViewLayout;
    QStringList taken;
    for (VNView* shown : qAsConst(m_tiles)) {
        taken << shown->m_strName;
    }
    if (!runEditor(view.get(), taken, kTextAddTitle)) {
        return;
    }
    // Set before storing, as the table gets its plan from the view.
    view->m_nPlanID = m_pPlan->ID;
    VNViewTable table;
    if (!table.addView(*view)) {
        return;
    }
    if (!table.addViewChs(*view)) {
        // The view was stored but its channels were not; taking it out again avoids leaving a view
        // without channels behind.
        table.delView(view->m_nID);
        return;
    }
    // The plan owns its views, as it does those it loads.
    view->setParent(m_pPlan);
    m_pPlan->m_views.append(view.get());
    // From here the parent plan owns the view, so the unique_ptr must let go without deleting it.
    // On the early returns above it frees the view.
    makeTile(view.release());
}

void VNCruisePlanWidget::editView(VNCruiseTaskWidget* tile)
{
    VNView* view = m_tiles.value(tile);
    QStringList taken;
    for (auto it = m_tiles.cbegin(); it != m_tiles.cend(); ++it) {
        if (it.key() != tile) {
            taken << it.value()->m_strName;
        }
    }
    // The editor works on a copy: a change that cannot be stored leaves the plan's view as
    // the database still has it.
    VNView edited(*view);
    if (!runEditor(&edited, taken, kTextEditTitle)) {
        return;
    }
    VNViewTable table;
    if (!table.modView(edited) || !table.modViewChs(edited)) {
        return;
    }
    // The fields are copied into the existing object because m_tiles and the plan's m_views point
    // to it; replacing it would leave one of them dangling.
    view->m_strName = edited.m_strName;
    view->m_nTime = edited.m_nTime;
    view->m_nLayoutIndex = edited.m_nLayoutIndex;
    view->m_chMap = edited.m_chMap;
    tile->setLabDrawPic(Model_ServiceLocator::getViewPicPathEx(view->m_nLayoutIndex));
    tile->setNameText(view->m_strName);
}

void VNCruisePlanWidget::deleteView(VNCruiseTaskWidget* tile)
{
    Dialog_Base dialog(new Widget_ConfirmBox(LoadStringFromID(kTextDeleteQuestion)),
                       LoadStringFromID(kTextDeleteTitle), window());
    dialog.activateWindow();
    if (VNWindBase::runDialog(dialog) != kResultConfirmed) {
        return;
    }
    // Taken out before the tile is queued for deletion; if it stayed, a change of plan in between
    // would delete the tile a second time.
    VNView* view = m_tiles.take(tile);
    if (view == nullptr) {
        return;
    }
    const qint64 id = view->m_nID;
    if (m_pPlan != nullptr) {
        // The plan must drop the pointer before the view is deleted, or the next rebuild of the
        // tiles would read freed memory.
        m_pPlan->m_views.erase(std::remove_if(m_pPlan->m_views.begin(), m_pPlan->m_views.end(),
                                              [id](VNView* v) { return v->m_nID == id; }),
                               m_pPlan->m_views.end());
    }
    VNViewTable().delView(id);
    m_pLayout->removeWidget(tile);
    // The tile lives until the event loop runs the queued removal, so it is hidden now to vanish
    // at once.
    tile->hide();
    emit removeTaskWidget(tile);
    delete view;
}
