/*
 * Computes where things sit in a table cell, paints them there and turns a press on the check box
 * into a model change. The rectangle functions depend on little more than the cell itself, so
 * painting and hit testing can each ask for them and get the same place. The painting functions
 * fill a QStyleOptionButton by hand and pass it to a style; a never-shown widget goes along where
 * its style sheet is to apply.
 */
#include "FaceDbCell.h"

#include <QApplication>
#include <QAbstractItemModel>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <QWidget>

#include "LazyIconEngine.h"
#include "ResFun.h"
#include "SSPushButton.h"

namespace FaceDbCell {

QRect checkBoxRect(const QRect& cell, const QWidget* widget)
{
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    const QStyleOptionButton plain;
    const QSize size = style->subElementRect(QStyle::SE_CheckBoxIndicator, &plain, nullptr).size();
    // Halves are integer divisions: in a 100 x 30 cell at (0, 0) a 14 x 14 indicator lands at x =
    // 25 - 7 = 18, y = 15 - 7 = 8.
    return QRect(cell.x() + cell.width() / 4 - size.width() / 2, cell.y() + cell.height() / 2 - size.height() / 2,
                 size.width(), size.height());
}

QRect numberRect(const QRect& checkBox)
{
    // QRect::right() is the last column inside the box, x + width - 1: a box at 18 that is 14 wide
    // ends at 31, so the number starts at 37.
    return QRect(checkBox.right() + kNumberGap, checkBox.top(), kNumberWidth, checkBox.height());
}

QRect buttonRect(const QRect& cell, int i)
{
    // The pair is 55 wide: in a cell 100 wide at x = 0 left is 45 / 2 = 22, which puts the buttons
    // at 22 and 52.
    const int left = cell.x() + (cell.width() - 2 * kButtonWidth - kButtonSpacing) / 2;
    return QRect(left + i * (kButtonWidth + kButtonSpacing), cell.y() + (cell.height() - kButtonHeight) / 2,
                 kButtonWidth, kButtonHeight);
}

QRect iconRect(const QRect& cell)
{
    return QRect(cell.x() + (cell.width() - kButtonWidth) / 2, cell.y() + (cell.height() - kButtonHeight) / 2,
                 kButtonWidth, kButtonHeight);
}

std::unique_ptr<SSPushButton> buttonLook(const char* picture, int sliceWidth)
{
    auto button = std::make_unique<SSPushButton>();
    button->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(picture), true), 3, sliceWidth, 6, 0);
    return button;
}

std::unique_ptr<QPushButton> statusLook()
{
    auto button = std::make_unique<QPushButton>();
    button->setStyleSheet(QStringLiteral("background: transparent;"));
    return button;
}

QIcon themedIcon(const char* picture)
{
    return LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QLatin1String(picture), true));
}

bool isMouseEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ||
           type == QEvent::MouseButtonDblClick;
}

void paintPlainCell(const QStyledItemDelegate* delegate, QPainter* painter, const QStyleOptionViewItem& option,
                    const QModelIndex& index)
{
    // The base painting fills the option from the index itself.
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    // The qualified name skips a paint() override of the delegate, which would otherwise call
    // itself without end when it uses this function.
    delegate->QStyledItemDelegate::paint(painter, plain, index);
}

bool toggleOnCheckBoxPress(QEvent* event, QAbstractItemModel* model, const QModelIndex& index, const QRect& checkBox,
                           int checkRole)
{
    // The type is tested before the cast, which is valid for mouse events alone.
    if (event->type() != QEvent::MouseButtonPress) {
        return false;
    }
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !checkBox.contains(mouse->localPos().toPoint())) {
        return false;
    }
    const bool checked = model->data(index, checkRole).toBool();
    model->setData(index, checked ? Qt::Unchecked : Qt::Checked, checkRole);
    return true;
}

void paintCheckAndNumber(QPainter* painter, const QRect& checkBox, bool checked, int row,
                         const QIcon& checkedIcon, const QIcon& uncheckedIcon)
{
    QStyleOptionButton box;
    box.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    box.iconSize = QSize(kCheckIconSize, kCheckIconSize);
    box.icon = checked ? checkedIcon : uncheckedIcon;
    box.rect = checkBox;
    // The label element without a widget draws the icon alone, no button frame.
    QApplication::style()->drawControl(QStyle::CE_PushButtonLabel, &box, painter, nullptr);

    // The pen is put back so that the black does not carry over to what the painter draws next.
    painter->save();
    painter->setPen(Qt::black);
    painter->drawText(numberRect(checkBox), QString::number(row + 1), QTextOption());
    painter->restore();
}

void paintStatusIcon(QPainter* painter, const QRect& cell, bool usable, const QIcon& online,
                     const QIcon& offline, const QWidget* styleSource)
{
    QStyleOptionButton icon;
    icon.rect = iconRect(cell);
    icon.iconSize = QSize(kButtonWidth, kButtonHeight);
    // Without State_Enabled the style draws the icon as that of a disabled button.
    icon.state = usable ? QStyle::State_Enabled : QStyle::State_Off;
    icon.icon = usable ? online : offline;
    // styleSource must not be null: its style does the drawing, and passing it as the widget lets
    // its style sheet apply.
    styleSource->style()->drawControl(QStyle::CE_PushButton, &icon, painter, styleSource);
}

}  // namespace FaceDbCell
