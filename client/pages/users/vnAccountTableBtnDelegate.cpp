/*
 * Draws a check box in one column of a user table and a pair of push buttons in another, and turns
 * mouse events on them into model changes or signals. No real widgets sit in the cells: two
 * unparented buttons serve only as style sources for painting. Event handling records the last
 * mouse point and a pressed or hover state, and the next paint compares that point with each
 * button's rectangle to choose its look. Both sides get the rectangles from the same function, so
 * what is drawn and what reacts stay aligned. Rows are resolved through at most one proxy model.
 */
#include "vnAccountTableBtnDelegate.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "ResFun.h"
#include "SSPushButton.h"
#include "VNUser.h"
#include "vnAccountTableModel.h"

namespace {

std::unique_ptr<SSPushButton> look(const char* name)
{
    auto button = std::make_unique<SSPushButton>();
    const QString picture = ResFun::GetPngResUrlByName(QLatin1String(name), true, QStringLiteral("svg"));
    button->setBorderImage(picture, 3, vnAccountTableBtnDelegate::kButtonWidth, 6, 0);
    return button;
}

// The users model behind the view's proxy and the index in it.
vnAccountTableModel* usersOf(const QModelIndex& index, QModelIndex* source)
{
    // Only one proxy layer is unwrapped. With a second proxy in between, the final cast gives null
    // and callers treat the row as having no user.
    const auto* proxy = qobject_cast<const QAbstractProxyModel*>(index.model());
    if (proxy == nullptr) {
        *source = index;
        // An index exposes its model as const, but toggling a check box has to call setData on it.
        return qobject_cast<vnAccountTableModel*>(const_cast<QAbstractItemModel*>(index.model()));
    }
    *source = proxy->mapToSource(index);
    return qobject_cast<vnAccountTableModel*>(proxy->sourceModel());
}

// A non-null result implies that *users is set too, which toggleCheck relies on before it writes.
VNUser* userOf(const QModelIndex& index, QModelIndex* source, vnAccountTableModel** users)
{
    *users = usersOf(index, source);
    return *users != nullptr ? (*users)->objectPointFromIndex(*source) : nullptr;
}

bool deletable(const QModelIndex& index)
{
    // A model that returns nothing for this role yields false, so the delete button is then drawn
    // off and ignores clicks.
    return index.data(vnAccountTableModel::kDeletableRole).toBool();
}

}  // namespace

vnAccountTableBtnDelegate::vnAccountTableBtnDelegate(int checkColumn, QObject* parent)
    : QStyledItemDelegate(parent),
      m_nCheckColumn(checkColumn),
      m_pDeleteLook(look("Equipmentmanagement/delete")),
      m_pEditLook(look("Equipmentmanagement/Edit"))
{
}

vnAccountTableBtnDelegate::~vnAccountTableBtnDelegate() = default;

// Centres the whole group of buttons in the cell, then steps right by one width plus one gap for
// each i. If two buttons were 60 wide with a gap of 20, a 200 wide cell would give x0 = (200 -
// 140) / 2 = 30, and the second would start at 110. In a cell narrower than the group x0 is
// negative, so the buttons spill over its edges.
QRect vnAccountTableBtnDelegate::buttonRect(const QRect& cell, int i)
{
    const int x0 = (cell.width() - (kButtonCount * kButtonWidth + (kButtonCount - 1) * kButtonSpacing)) / 2;
    const int y0 = (cell.height() - kButtonHeight) / 2;
    return QRect(cell.left() + x0 + i * (kButtonWidth + kButtonSpacing), cell.top() + y0, kButtonWidth,
                 kButtonHeight);
}

void vnAccountTableBtnDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    if (!index.isValid()) {
        return;
    }
    QStyleOptionViewItem plain(option);
    // Without the focus state the base class draws no focus frame around the current cell.
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    if (index.column() != kButtonColumn) {
        return;
    }
    const bool canDelete = deletable(index);
    for (int i = 0; i < kButtonCount; ++i) {
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect, i);
        SSPushButton* look = i == kEditButton ? m_pEditLook.get() : m_pDeleteLook.get();
        if (i == kDeleteButton && !canDelete) {
            button.state = QStyle::State_Off;
        } else {
            button.state = QStyle::State_Enabled;
            // The point and the state belong to the delegate, not to a cell, so this test is what
            // confines the pressed or hover look to a single button.
            if (button.rect.contains(m_lastPoint)) {
                if (m_nMouseState == kMousePressed) {
                    button.state |= QStyle::State_Sunken;
                } else if (m_nMouseState == kMouseHover) {
                    button.state |= QStyle::State_MouseOver;
                }
            }
        }
        look->style()->drawControl(QStyle::CE_PushButton, &button, painter, look);
    }
}

void vnAccountTableBtnDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    if (!index.isValid()) {
        return;
    }
    if (index.column() == m_nCheckColumn) {
        QModelIndex source;
        vnAccountTableModel* users = nullptr;
        const VNUser* user = userOf(index, &source, &users);
        if (user == nullptr) {
            return;
        }
        // Set before the base call, which replaces the check state only if the model itself
        // supplies a value for Qt::CheckStateRole.
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(user->m_nCheckState);
    }
    QStyledItemDelegate::initStyleOption(option, index);
}

bool vnAccountTableBtnDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                            const QModelIndex& index)
{
    const Qt::ItemFlags flags = index.flags();
    if (!flags.testFlag(Qt::ItemIsEnabled) || !option.state.testFlag(QStyle::State_Enabled)) {
        return false;
    }
    if (index.column() == m_nCheckColumn && flags.testFlag(Qt::ItemIsUserCheckable)) {
        return toggleCheck(event, option, index);
    }
    if (index.column() == kButtonColumn) {
        return OperateEvent(event, option, index);
    }
    return false;
}

bool vnAccountTableBtnDelegate::toggleCheck(QEvent* event, const QStyleOptionViewItem& option,
                                            const QModelIndex& index)
{
    // The box flips on the press. The other mouse events return false here and are left to the
    // view.
    if (event->type() != QEvent::MouseButtonPress) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) {
        return false;
    }
    QStyleOptionViewItem box(option);
    // The style places the indicator according to the option's features, so the option must be
    // filled before the rectangle is asked for.
    initStyleOption(&box, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, widget);
    QModelIndex source;
    vnAccountTableModel* users = nullptr;
    const VNUser* user = userOf(index, &source, &users);
    if (user == nullptr || !indicator.contains(mouse->pos())) {
        return false;
    }
    // A partially checked user becomes checked, as only Qt::Checked leads to unchecked.
    const int state = user->m_nCheckState == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    // The write goes straight to the users model, so it needs the mapped source index and not the
    // view's.
    users->setData(source, state, Qt::CheckStateRole);
    return true;
}

bool vnAccountTableBtnDelegate::OperateEvent(QEvent* event, const QStyleOptionViewItem& option,
                                             const QModelIndex& index)
{
    if (!index.isValid()) {
        return false;
    }
    const QEvent::Type type = event->type();
    const bool isMouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                         type == QEvent::MouseMove || type == QEvent::MouseButtonDblClick;
    // Cleared before the event type is tested, so a key event also ends a pressed or hover look,
    // and a release leaves the button plain until the next move.
    m_nMouseState = kMouseNone;
    if (!isMouse) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    m_lastPoint = mouse->localPos().toPoint();
    const bool canDelete = deletable(index);
    for (int i = 0; i < kButtonCount; ++i) {
        m_bHandled = true;
        if (!buttonRect(option.rect, i).contains(m_lastPoint)) {
            continue;
        }
        const bool dead = i == kDeleteButton && !canDelete;
        if (type == QEvent::MouseButtonPress) {
            if (!dead && mouse->button() == Qt::LeftButton) {
                m_nMouseState = kMousePressed;
            }
        } else if (type == QEvent::MouseButtonRelease) {
            if (!dead && mouse->button() == Qt::LeftButton) {
                if (i == kDeleteButton) {
                    // The row is that of the index the view passed in. Behind a sorting or
                    // filtering proxy it can differ from the users model's row, so a receiver has
                    // to map it first.
                    emit delChnRow(index.row());
                } else {
                    emit modifyRow(index.row());
                }
            }
        } else if (type == QEvent::MouseMove) {
            m_nMouseState = kMouseHover;
        }
    }
    return m_bHandled;
}
