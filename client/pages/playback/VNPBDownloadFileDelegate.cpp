/*
 * Paints three columns of the download table by hand and turns mouse presses on two of them into
 * actions. The base delegate draws each cell first, then paint adds what the model answers under
 * its own roles; an invalid answer for progress or path leaves the cell as the base drew it.
 * Control runs the other way in editorEvent, which writes the new check value through setData,
 * whose model reset leads to a repaint. Both sides take the box position from getCheckBoxRect.
 */
#include "VNPBDownloadFileDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionProgressBar>

#include "FileRevealer.h"
#include "LazyIconEngine.h"
#include "ResFun.h"
#include "VNPBDownloadFileModel.h"

namespace {

constexpr int kIconPx = 14;
constexpr int kCellInsetPx = 8;
constexpr int kNumberGapPx = 6;
constexpr int kNumberWidthPx = 50;

} // namespace

void VNPBDownloadFileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    // The style option is copied because the caller's is const; clearing the focus flag keeps the
    // base from drawing a focus frame around the current cell.
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    QStyle* style = QApplication::style();
    switch (index.column()) {
    case VNPBDownloadFileModel::kColumnCheck: {
        const bool checked = index.data(VNPBDownloadFileModel::kCheckRole).toBool();
        QStyleOptionButton box;
        box.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
        box.iconSize = QSize(kIconPx, kIconPx);
        // Only the label part of a push button is drawn, so the style places the icon in the
        // rectangle without a button frame around it.
        box.icon = LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(checked ? QStringLiteral("playback/Checkbox_selected")
                                                            : QStringLiteral("playback/Checkbox_unselected"),
                                                    true));
        box.rect = getCheckBoxRect(option);
        style->drawControl(QStyle::CE_PushButtonLabel, &box, painter);
        painter->save();
        painter->setPen(Qt::black);
        // The number is the row's position counted from one, so row 0 shows 1. It starts 6 px past
        // the box's right edge and shares its height, which keeps the two aligned.
        painter->drawText(QRect(box.rect.right() + kNumberGapPx, box.rect.top(), kNumberWidthPx, box.rect.height()),
                          QString::number(index.row() + 1));
        painter->restore();
        break;
    }
    case VNPBDownloadFileModel::kColumnState: {
        const QVariant percent = index.data(VNPBDownloadFileModel::kProgressRole);
        // The model answers with a percentage only for a downloading row above zero, and gives no
        // display text for a downloading row, so bar and state text never overlap.
        if (!percent.isValid()) {
            break;
        }
        QStyleOptionProgressBar bar;
        if (option.widget != nullptr) {
            bar.initFrom(option.widget);
        }
        bar.rect = option.rect.adjusted(kCellInsetPx, kCellInsetPx, -kCellInsetPx, -kCellInsetPx);
        bar.minimum = 0;
        bar.maximum = 100;
        bar.progress = percent.toInt();
        bar.text = QStringLiteral("%1%").arg(bar.progress);
        bar.textAlignment = Qt::AlignCenter;
        bar.textVisible = true;
        // Lives only for this call: it gives the style a real progress bar as the widget argument,
        // while all values come from bar.
        QProgressBar styleWidget;
        painter->save();
        painter->setPen(Qt::black);
        style->drawControl(QStyle::CE_ProgressBar, &bar, painter, &styleWidget);
        painter->restore();
        break;
    }
    case VNPBDownloadFileModel::kColumnPath: {
        const QVariant path = index.data(VNPBDownloadFileModel::kPathRole);
        if (!path.isValid()) {
            break;
        }
        const QRect cell = option.rect;
        // The width left after the inset on both sides, the same as the text rectangle below: a
        // 200 px cell leaves 184 px. Eliding in the middle keeps the start of the path and the
        // file name's end visible.
        const QString shown =
            QFontMetrics(QFont()).elidedText(path.toString(), Qt::ElideMiddle, cell.width() - 2 * kCellInsetPx);
        painter->save();
        painter->setPen(QPen(Qt::blue, 1));
        painter->drawText(cell.adjusted(kCellInsetPx, kCellInsetPx, -kCellInsetPx, -kCellInsetPx), shown);
        const int y = cell.bottom() - kCellInsetPx;
        painter->drawLine(cell.left() + kCellInsetPx, y, cell.right() - kCellInsetPx, y);
        painter->restore();
        break;
    }
    default:
        break;
    }
}

bool VNPBDownloadFileDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                           const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event == nullptr || model == nullptr || index.row() < 0 || index.column() < 0 || index.model() == nullptr) {
        return false;
    }
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (press && index.column() == VNPBDownloadFileModel::kColumnPath) {
        // A row without a finished download yields an invalid value here, not a string, so the
        // press reveals nothing and just goes on to the base.
        const QVariant path = index.model()->data(index, VNPBDownloadFileModel::kPathRole);
        if (path.type() == QVariant::String) {
            FileRevealer::reveal(path.toString());
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    if (press && index.column() == VNPBDownloadFileModel::kColumnCheck) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && getCheckBoxRect(option).contains(mouse->pos())) {
            const bool checked = index.model()->data(index, VNPBDownloadFileModel::kCheckRole).toBool();
            // The model takes 2 as checked and anything else as unchecked. Its setData ends in a
            // model reset, which invalidates index, so return without using it again.
            model->setData(index, checked ? 0 : 2, VNPBDownloadFileModel::kCheckRole);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// Integer arithmetic throughout: a 13 px indicator in an 80 px wide cell at x = 0 starts at 20 - 6
// = 14. Changing it moves the picture and the clickable area together.
QRect VNPBDownloadFileDelegate::getCheckBoxRect(const QStyleOptionViewItem& option)
{
    const QStyleOptionButton button;
    const QRect indicator = QApplication::style()->subElementRect(QStyle::SE_CheckBoxIndicator, &button);
    const int w = indicator.width();
    const int h = indicator.height();
    const QRect cell = option.rect;
    return QRect(cell.left() + cell.width() / 4 - w / 2, cell.top() + cell.height() / 2 - h / 2, w, h);
}
