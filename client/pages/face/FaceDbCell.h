#pragma once

#include <QEvent>
#include <QRect>

#include <memory>

class QAbstractItemModel;
class QIcon;
class QModelIndex;
class QStyledItemDelegate;
class QStyleOptionViewItem;
class SSPushButton;
class QPainter;
class QPushButton;
class QWidget;

// Cell geometry and painting shared by the table delegates of the face database page and
// its dialogs: the drawn check box with the row number beside it, the centred status icon
// and the centred pair of operation buttons. Nothing here is a widget; the style draws it.
namespace FaceDbCell {

constexpr int kButtonWidth = 25;
constexpr int kButtonHeight = 25;
constexpr int kButtonSpacing = 5;
constexpr int kCheckIconSize = 14;
constexpr int kNumberGap = 6;
constexpr int kNumberWidth = 50;

// The check box of a cell: the indicator size of widget's style (the application's without
// one), centred on the cell's first quarter across and its middle down.
QRect checkBoxRect(const QRect& cell, const QWidget* widget);
// The row number's place: right of the check box, as high as it.
QRect numberRect(const QRect& checkBox);
// Button i (0 left, 1 right) of the centred pair.
QRect buttonRect(const QRect& cell, int i);
// The 25 x 25 square centred in the cell.
QRect iconRect(const QRect& cell);

// A never-shown button styled from the themed sprite picture; sliceWidth is the width of one
// of its state frames, which is stretched over the button whatever the button's size.
std::unique_ptr<SSPushButton> buttonLook(const char* picture, int sliceWidth);
// A never-shown plain button with a transparent background: the style source of a drawn
// status icon.
std::unique_ptr<QPushButton> statusLook();
// The themed picture as an icon.
QIcon themedIcon(const char* picture);
// Whether the event is a press, release, double click or move of the mouse.
bool isMouseEvent(QEvent::Type type);

// The delegate's standard painting of the cell without a focus frame.
void paintPlainCell(const QStyledItemDelegate* delegate, QPainter* painter, const QStyleOptionViewItem& option,
                    const QModelIndex& index);
// A left press inside checkBox writes the row's check inverted (0 or 2) through the model
// and is taken; every other event is left to the view.
bool toggleOnCheckBoxPress(QEvent* event, QAbstractItemModel* model, const QModelIndex& index, const QRect& checkBox,
                           int checkRole);

// Draws the check box picture (checkedIcon or uncheckedIcon) into checkBox and row + 1
// beside it in black.
void paintCheckAndNumber(QPainter* painter, const QRect& checkBox, bool checked, int row,
                         const QIcon& checkedIcon, const QIcon& uncheckedIcon);
// Draws the online or offline icon centred in the cell with styleSource's look.
void paintStatusIcon(QPainter* painter, const QRect& cell, bool usable, const QIcon& online,
                     const QIcon& offline, const QWidget* styleSource);

}  // namespace FaceDbCell
