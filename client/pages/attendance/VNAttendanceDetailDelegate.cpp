/*
 * Paints the record table's check and play cells and turns mouse events on them into a changed
 * mark or a playVideo signal. The column picks the branch both when painting and when handling
 * events. Check marks live in the model under kCheckRole, while the play button's interaction
 * state is kept in m_play.
 */
#include "VNAttendanceDetailDelegate.h"

#include <QMouseEvent>
#include <QToolTip>

#include "FaceDbCell.h"
#include "SSPushButton.h"

// Icons and button look are loaded once here because paint() runs for each visible cell.
VNAttendanceDetailDelegate::VNAttendanceDetailDelegate(QObject* parent)
    : QStyledItemDelegate(parent),
      m_checked(FaceDbCell::themedIcon("playback/Checkbox_selected")),
      m_unchecked(FaceDbCell::themedIcon("playback/Checkbox_unselected")),
      m_pPlayLook(FaceDbCell::buttonLook("faceID/attendanceplay", kPlaySliceWidth))
{
}

// Defined here, where SSPushButton is a complete type; the unique_ptr member could not delete the
// class the header only forward-declares.
VNAttendanceDetailDelegate::~VNAttendanceDetailDelegate() = default;

QRect VNAttendanceDetailDelegate::getCheckBoxRect(const QStyleOptionViewItem& option) const
{
    return FaceDbCell::checkBoxRect(option.rect, option.widget);
}

void VNAttendanceDetailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    FaceDbCell::paintPlainCell(this, painter, option, index);
    if (index.column() == kCheckColumn) {
        const bool checked = index.data(kCheckRole).toBool();
        FaceDbCell::paintCheckAndNumber(painter, getCheckBoxRect(option), checked, index.row(), m_checked,
                                        m_unchecked);
    } else if (index.column() == kPlayColumn) {
        m_play.paint(painter, option.rect, m_pPlayLook.get());
    }
}

bool VNAttendanceDetailDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                             const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event == nullptr || model == nullptr || !index.isValid()) {
        return false;
    }
    if (index.column() == kPlayColumn) {
        return PlayEvent(event, option, index);
    }
    if (index.column() == kCheckColumn) {
        // Uses the same rectangle as paint(), so the clickable area matches the drawn box.
        return FaceDbCell::toggleOnCheckBoxPress(event, model, index, getCheckBoxRect(option), kCheckRole);
    }
    return false;
}

bool VNAttendanceDetailDelegate::PlayEvent(QEvent* event, const QStyleOptionViewItem& option,
                                           const QModelIndex& index)
{
    const AttendanceCellButton::Outcome outcome = m_play.handle(event, option.rect);
    if (outcome.hovered) {
        // The cast needs handle() to report hovered for mouse events only.
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        QToolTip::showText(mouse->globalPos(), QStringLiteral("Play"), nullptr, QRect(), kToolTipMs);
    }
    // Playback starts on release, not on press.
    if (outcome.released) {
        emit playVideo(index.row());
    }
    return outcome.handled;
}
