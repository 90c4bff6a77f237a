/*
 * Draws the visit table's cells and turns mouse events over the play column into a tool tip and
 * the playVideo signal. paint and editorEvent hand m_play the same cell rectangle, so drawing and
 * hit testing start from one geometry. Events in other columns are refused at once and stay with
 * the view.
 */
#include "VNRepeatVisitorsTableDelegate.h"

#include <QMouseEvent>
#include <QToolTip>

#include "FaceDbCell.h"
#include "SSPushButton.h"

VNRepeatVisitorsTableDelegate::VNRepeatVisitorsTableDelegate(QObject* parent)
    : QStyledItemDelegate(parent), m_pPlayLook(FaceDbCell::buttonLook("faceID/attendanceplay", kPlaySliceWidth))
{
}

VNRepeatVisitorsTableDelegate::~VNRepeatVisitorsTableDelegate() = default;

void VNRepeatVisitorsTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    FaceDbCell::paintPlainCell(this, painter, option, index);
    if (index.column() == kPlayColumn) m_play.paint(painter, option.rect, m_pPlayLook.get());
}

bool VNRepeatVisitorsTableDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                                const QModelIndex& index)
{
    if (event == nullptr || !index.isValid() || index.column() != kPlayColumn) return false;
    return PlayEvent(event, option, index);
}

bool VNRepeatVisitorsTableDelegate::PlayEvent(QEvent* event, const QStyleOptionViewItem& option,
                                              const QModelIndex& index)
{
    const AttendanceCellButton::Outcome outcome = m_play.handle(event, option.rect);
    if (outcome.hovered) {
        // The cast relies on m_play reporting a hover for mouse events alone; another event type
        // here would be read as the wrong class.
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        QToolTip::showText(mouse->globalPos(), QStringLiteral("Play"), nullptr, QRect(), kToolTipMs);
    }
    if (outcome.released) emit playVideo(index.row());
    return outcome.handled;
}
