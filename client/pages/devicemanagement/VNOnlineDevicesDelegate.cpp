/*
 * Draws the buttons and check boxes of the found-device table and hit-tests the mouse against the
 * same rectangles. Each kind of button has its own style state mask. A mouse event in a button
 * cell stores the position, clears the masks of that cell and lets pressButton fill in the one
 * under the pointer. The next paint adds a mask only to the button whose rectangle contains that
 * position. Whether a row is already added decides both the number of buttons and the place of the
 * edit button, so paint and OperationEvent have to count the places alike.
 */
#include "VNOnlineDevicesDelegate.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include "ResFun.h"
#include "SSPushButton.h"
#include "VNEquipmentDelegate.h"
#include "VNOnlineDevicesModel.h"

namespace {

void styleTemplate(SSPushButton* button, const char* image)
{
    button->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(image), true), 3, 20, 6, 0);
}

// Guards the casts to QMouseEvent in the button handlers. A double click is included, so it too
// updates the position and clears the states.
bool isMouse(const QEvent* event)
{
    const QEvent::Type type = event->type();
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

}  // namespace

// The template buttons have no parent; the destructor has to free them.
VNOnlineDevicesDelegate::VNOnlineDevicesDelegate(QObject* parent)
    : QStyledItemDelegate(parent), m_pP2PBtn(new QPushButton()), m_pAddBtn(new SSPushButton()),
      m_pEditBtn(new SSPushButton())
{
    m_pP2PBtn->setObjectName(QStringLiteral("TableP2Pbtn"));
    styleTemplate(m_pAddBtn, "playback/Zoom+Timeline");
    styleTemplate(m_pEditBtn, "Equipmentmanagement/Edit");
}

VNOnlineDevicesDelegate::~VNOnlineDevicesDelegate()
{
    delete m_pP2PBtn;
    delete m_pAddBtn;
    delete m_pEditBtn;
}

QRect VNOnlineDevicesDelegate::p2pRect(const QRect& cell)
{
    // The size comes from the other delegate's constants, so changing the ones in this class does
    // not resize the P2P button.
    return VNEquipmentDelegate::centredRect(cell);
}

QRect VNOnlineDevicesDelegate::operationRect(const QRect& cell, int i, bool added)
{
    // In a cell 100 wide at x 0, two buttons take 55 pixels and start at 22 and 52. An added row
    // has a single button of 25, which starts at 37.
    const int group = added ? kButtonWidth : 2 * kButtonWidth + kButtonSpacing;
    const int left = cell.left() + (cell.width() - group) / 2;
    return QRect(left + i * (kButtonWidth + kButtonSpacing), cell.top() + (cell.height() - kButtonHeight) / 2,
                 kButtonWidth, kButtonHeight);
}

void VNOnlineDevicesDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // An added row is given no check box here. CheckEditorEvent tests the same feature flag, so
    // drawing and clicking follow one rule.
    if (index.column() == VNOnlineDevicesModel::kCheck && !index.data(VNOnlineDevicesModel::kAddedRole).toBool()) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    }
}

void VNOnlineDevicesDelegate::drawButton(QPainter* painter, const QRect& rect, QStyle::State state,
                                         QWidget* widget) const
{
    QStyleOptionButton button;
    button.rect = rect;
    button.state = state;
    widget->style()->drawControl(QStyle::CE_PushButton, &button, painter, widget);
}

void VNOnlineDevicesDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    // The focus flag is removed on a copy, and the base class paints the cell before the buttons
    // cover it.
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);

    if (index.column() == VNOnlineDevicesModel::kP2P && index.data(VNOnlineDevicesModel::kHasP2PRole).toBool()) {
        const QRect rect = p2pRect(option.rect);
        // The state belongs to the whole table, so it counts only for the button under the stored
        // position.
        const QStyle::State hover = rect.contains(m_mousePos) ? m_p2pState : QStyle::State_None;
        drawButton(painter, rect, QStyle::State_Enabled | hover, m_pP2PBtn);
    } else if (index.column() == VNOnlineDevicesModel::kOperation) {
        const bool added = index.data(VNOnlineDevicesModel::kAddedRole).toBool();
        // Counts the places: on a row not yet added the add button takes 0 and edit 1, on an added
        // row edit takes 0.
        int i = 0;
        if (!added) {
            const QRect add = operationRect(option.rect, i++, added);
            drawButton(painter, add, QStyle::State_Enabled | (add.contains(m_mousePos) ? m_addState : QStyle::State_None),
                       m_pAddBtn);
        }
        const QRect edit = operationRect(option.rect, i, added);
        const bool editable = index.data(VNOnlineDevicesModel::kProtocolRole).toLongLong() == 0;
        // What disables the button is the absent enabled flag.
        QStyle::State state = editable ? QStyle::State_Enabled : QStyle::State_Off;
        if (edit.contains(m_mousePos)) state |= m_editState;
        drawButton(painter, edit, state, m_pEditBtn);
    }
}

bool VNOnlineDevicesDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                          const QStyleOptionViewItem& option, const QModelIndex& index)
{
    QApplication::restoreOverrideCursor();
    if (!(index.flags() & Qt::ItemIsEnabled)) return false;
    switch (index.column()) {
    case VNOnlineDevicesModel::kP2P: return P2PEditorEvent(event, option, index);
    case VNOnlineDevicesModel::kOperation: return OperationEvent(event, option, index);
    case VNOnlineDevicesModel::kCheck: return CheckEditorEvent(event, model, option, index);
    default: return false;
    }
}

bool VNOnlineDevicesDelegate::CheckEditorEvent(QEvent* event, QAbstractItemModel* model,
                                               const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    // The copy is filled in first because it supplies both the check feature tested next and the
    // layout from which the style computes the box.
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    if (!(item.features & QStyleOptionViewItem::HasCheckIndicator)) return false;
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    if (!style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, widget).contains(mouse->pos())) {
        return false;
    }
    // A partial state becomes checked as well. The event counts as handled even if the model
    // refuses the change.
    const int state = index.data(Qt::CheckStateRole).toInt();
    model->setData(index, state == Qt::Checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    return true;
}

// Callers clear the mask beforehand and call this only with the pointer inside the button. A
// release adds no flag, so the sunken look goes away by itself. A press of any mouse button sinks
// the button, but only a left release counts as a click.
bool VNOnlineDevicesDelegate::pressButton(QEvent* event, QStyle::State& mask)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        mask |= QStyle::State_Sunken;
        return false;
    case QEvent::MouseButtonRelease:
        return mouse->button() == Qt::LeftButton;
    case QEvent::MouseMove:
        mask |= QStyle::State_MouseOver;
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
        return false;
    default:
        return false;
    }
}

bool VNOnlineDevicesDelegate::P2PEditorEvent(QEvent* event, const QStyleOptionViewItem& option,
                                             const QModelIndex& index)
{
    if (!index.data(VNOnlineDevicesModel::kHasP2PRole).toBool() || !isMouse(event)) return false;
    m_mousePos = static_cast<QMouseEvent*>(event)->pos();
    // Cleared on every mouse event in the cell, so the highlight ends once the pointer moves off
    // the button but stays in the cell.
    m_p2pState = QStyle::State_None;
    if (p2pRect(option.rect).contains(m_mousePos) && pressButton(event, m_p2pState)) {
        emit GetP2PIDInfoRequest(index.row());
    }
    // The whole cell takes the mouse event, also beside the button.
    return true;
}

bool VNOnlineDevicesDelegate::OperationEvent(QEvent* event, const QStyleOptionViewItem& option,
                                             const QModelIndex& index)
{
    if (!isMouse(event)) return false;
    m_mousePos = static_cast<QMouseEvent*>(event)->pos();
    m_addState = QStyle::State_None;
    m_editState = QStyle::State_None;
    const int row = index.row();
    const bool added = index.data(VNOnlineDevicesModel::kAddedRole).toBool();
    int i = 0;
    // The place is advanced on every row not yet added, even if the pointer misses the add button,
    // so edit is then looked for at 1, just as paint draws it.
    if (!added && operationRect(option.rect, i++, added).contains(m_mousePos) && pressButton(event, m_addState)) {
        // The request runs a dialog that may change the rows: nothing of this row is read after.
        emit AddDeviceRequest(row);
        return true;
    }
    // Tested after the add button, which therefore works for any protocol. Here the edit mask is
    // still clear, so a disabled edit button gets no hover or pressed look.
    if (index.data(VNOnlineDevicesModel::kProtocolRole).toLongLong() != 0) return false;
    if (operationRect(option.rect, i, added).contains(m_mousePos) && pressButton(event, m_editState)) {
        emit EidtedDevInfoRequest(row);
    }
    return true;
}
