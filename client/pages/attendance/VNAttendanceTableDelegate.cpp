/*
 * Draws the table cell by cell and turns a release on the detail button into a signal. paint()
 * lays down the plain cell first, then chooses by column: the detail button, a day picture picked
 * from the rating role, or nothing more. Painting and event handling both go through the one
 * m_detail with option.rect, so the drawn button and the clickable one share a place in whichever
 * row is concerned. The day columns end at the index given to setEndIndex(), which must be set
 * again when the number of days changes.
 */
#include "VNAttendanceTableDelegate.h"

#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

#include "FaceDbCell.h"
#include "ResFun.h"
#include "SSPushButton.h"
#include "VNAttendanceObj.h"
#include "VNAttendanceTableModel.h"

namespace {

// A never-shown button showing the whole picture in every state.
std::unique_ptr<SSPushButton> pictureLook(const char* picture)
{
    auto button = std::make_unique<SSPushButton>();
    button->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(picture), true), 0, 0, 0, 0);
    return button;
}

}  // namespace

// The pictures are loaded once here, not on each paint. The looks are real widgets, so a
// QApplication must exist before this delegate is made.
VNAttendanceTableDelegate::VNAttendanceTableDelegate(QObject* parent)
    : QStyledItemDelegate(parent),
      m_normalIcon(FaceDbCell::themedIcon("faceID/attendance_normal")),
      m_lateIcon(FaceDbCell::themedIcon("faceID/attendance_late")),
      m_leaveEarlyIcon(FaceDbCell::themedIcon("faceID/attendance_leaveearly")),
      m_absentIcon(FaceDbCell::themedIcon("faceID/attendance_absence")),
      m_pDetailLook(FaceDbCell::buttonLook("faceID/attendance_detail", kDetailSliceWidth)),
      m_pLateLook(pictureLook("faceID/attendance_late")),
      m_pLeaveEarlyLook(pictureLook("faceID/attendance_leaveearly")),
      m_pPlainLook(std::make_unique<QPushButton>())
{
    m_pPlainLook->setStyleSheet(QStringLiteral("border:1px;"));
}

// Defined here because the header only forward-declares the button classes, and unique_ptr needs
// the complete types to delete them.
VNAttendanceTableDelegate::~VNAttendanceTableDelegate() = default;

void VNAttendanceTableDelegate::setEndIndex(int column)
{
    // With 7 days the index is 11, so columns 4 to 10 are day columns. No repaint is asked for
    // here.
    m_nEndIndex = column;
}

void VNAttendanceTableDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
}

void VNAttendanceTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    if (!index.isValid()) {
        return;
    }
    FaceDbCell::paintPlainCell(this, painter, option, index);
    const int column = index.column();
    if (column == kDetailColumn) {
        m_detail.paint(painter, option.rect, m_pDetailLook.get());
    } else if (column >= kFirstDayColumn && column < m_nEndIndex) {
        paintDay(painter, option.rect, index.data(VNAttendanceTableModel::kRatingRole).toInt());
    }
}

void VNAttendanceTableDelegate::paintDay(QPainter* painter, const QRect& cell, int state) const
{
    QStyleOptionButton day;
    day.rect = AttendanceCellButton::rect(cell);
    day.iconSize = QSize(kStateIconPx, kStateIconPx);
    switch (state) {
    case VNAttendanceObj::kNormal:
        day.icon = m_normalIcon;
        break;
    case VNAttendanceObj::kLate:
        day.icon = m_lateIcon;
        break;
    case VNAttendanceObj::kLeaveEarly:
        day.icon = m_leaveEarlyIcon;
        break;
    case VNAttendanceObj::kAbsent:
        day.icon = m_absentIcon;
        break;
    default:
        break;
    }
    if (!day.icon.isNull()) {
        // Without the enabled flag the style would draw the icon in its greyed, disabled mode.
        day.state |= QStyle::State_Enabled;
    }
    if (state == VNAttendanceObj::kLateAndLeaveEarly) {
        // Both pictures come from their buttons' style sheets, side by side.
        const QRect centre = day.rect;
        // With the rectangle's left edge at x = 100, the left-early picture starts at 90 and the
        // late one at 110.
        day.rect = centre.translated(-kBothShiftPx, 0);
        m_pLeaveEarlyLook->style()->drawControl(QStyle::CE_PushButton, &day, painter, m_pLeaveEarlyLook.get());
        day.rect = centre.translated(kBothShiftPx, 0);
        m_pLateLook->style()->drawControl(QStyle::CE_PushButton, &day, painter, m_pLateLook.get());
    }
    m_pPlainLook->style()->drawControl(QStyle::CE_PushButton, &day, painter, m_pPlainLook.get());
}

bool VNAttendanceTableDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                            const QStyleOptionViewItem& option, const QModelIndex& index)
{
    Q_UNUSED(model);
    if (event == nullptr || index.column() != kDetailColumn) {
        return false;
    }
    return DetailEvent(event, option, index);
}

bool VNAttendanceTableDelegate::DetailEvent(QEvent* event, const QStyleOptionViewItem& option,
                                            const QModelIndex& index)
{
    const AttendanceCellButton::Outcome outcome = m_detail.handle(event, option.rect);
    if (outcome.released) {
        // The signal runs its receivers at once; after it only the local outcome is read, not the
        // index.
        emit openDetail(index.row());
    }
    return outcome.handled;
}
