/*
 * Paints the edit button and turns mouse input on the cells into signals or a check toggle. No
 * real button sits in the table: editorEvent records the last mouse position and a button state,
 * and paint reads both to draw the button hovered or pressed in the cell that holds that position.
 * Both use buttonRect, so the drawn area and the clickable area stay the same.
 */
#include "vnlocaldiskdelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "LocalRecDelegate.h"
#include "ResFun.h"
#include "SSPushButton.h"

vnlocaldiskdelegate::vnlocaldiskdelegate(QObject* parent) : QStyledItemDelegate(parent), m_pEditBtn(new SSPushButton)
{
    m_pEditBtn->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("Equipmentmanagement/Edit"), true,
                                                          QStringLiteral("svg")),
                               3, 20, 6, 0);
}

vnlocaldiskdelegate::~vnlocaldiskdelegate()
{
    // The button is created without a parent, so this destructor has to free it.
    delete m_pEditBtn;
}

QRect vnlocaldiskdelegate::buttonRect(const QRect& cell) const
{
    // Centres the button: a cell 100 wide and 30 high at (0, 0) gives x = 80 / 2 = 40 and y = 10 /
    // 2 = 5.
    return QRect(cell.left() + (cell.width() - m_btnSize.width()) / 2,
                 cell.top() + (cell.height() - m_btnSize.height()) / 2, m_btnSize.width(), m_btnSize.height());
}

void vnlocaldiskdelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid()) {
        return;
    }
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    if (index.column() != kButtonColumn) {
        return;
    }
    QStyleOptionButton button;
    button.rect = buttonRect(option.rect);
    button.state = QStyle::State_Enabled;
    // One position and one state serve all rows, so this test limits the hovered or pressed look
    // to the cell under the last mouse event.
    if (button.rect.contains(m_lastPos)) {
        if (m_nBtnState == 1) {
            button.state |= QStyle::State_Sunken;
        } else if (m_nBtnState == 0) {
            button.state |= QStyle::State_MouseOver;
        }
    }
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, m_pEditBtn);
}

void vnlocaldiskdelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    LocalRecDelegate::addCheckIndicator(option, index);
    QStyledItemDelegate::initStyleOption(option, index);
}

bool vnlocaldiskdelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    if (event == nullptr || model == nullptr || !index.isValid() || !(model->flags(index) & Qt::ItemIsEnabled)) {
        return false;
    }
    const QEvent::Type type = event->type();
    const bool mouseEvent = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                            type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
    switch (index.column()) {
    case kButtonColumn: {
        // Each event for this column starts from no state, so moving off the button or releasing
        // it ends the hovered or pressed look.
        m_nBtnState = -1;
        if (!mouseEvent) {
            return true;
        }
        // The cast is valid because the four types let through above arrive as QMouseEvent.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        m_lastPos = mouse->localPos().toPoint();
        const bool inside = buttonRect(option.rect).contains(m_lastPos);
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && inside) {
            m_nBtnState = 1;
            return false;  // the view still selects the row
        }
        if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton && inside) {
            emit ModifyPath(index.row());
        } else if (type == QEvent::MouseMove && inside) {
            m_nBtnState = 0;
        }
        // A press outside the button or with another mouse button gives false as well, so the view
        // still handles it.
        return type != QEvent::MouseButtonPress;
    }
    case kPathColumn:
        if (type == QEvent::MouseButtonDblClick) {
            emit ChangePath(index.row());
        }
        return false;
    case 0:
        return LocalRecDelegate::toggleCheckOnPress(*this, event, model, option, index);
    default:
        return false;
    }
}
