#pragma once

#include <QIcon>
#include <QStyledItemDelegate>

#include <memory>

#include "AttendanceCellButton.h"

class SSPushButton;

// Painter of the attendance detail dialog's record table: a check box with the row number in
// column 0 and a play button in column 4. A left press on the check box toggles the row's
// mark through the model; a left release on the play button asks to play that record. The
// button is drawn from a never-shown style-source button made once here. Owned by the
// dialog's view.
class VNAttendanceDetailDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kCheckColumn = 0;
    static constexpr int kPlayColumn = 4;
    // A record row's check mark: reads as a bool, written as 2 (check) or 0 (uncheck).
    static constexpr int kCheckRole = Qt::UserRole + 1024;
    // Width of one state frame of the play button's sprite.
    static constexpr int kPlaySliceWidth = 48;
    static constexpr int kToolTipMs = 5000;

    explicit VNAttendanceDetailDelegate(QObject* parent = nullptr);
    ~VNAttendanceDetailDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // The check box of column 0: the style's check-box indicator, centred on the cell's first
    // quarter across and its middle down.
    QRect getCheckBoxRect(const QStyleOptionViewItem& option) const;
    // The play button's share of an event; false for a press, which the view also takes.
    bool PlayEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index);

signals:
    // The row whose play button was clicked.
    void playVideo(int row);

private:
    AttendanceCellButton m_play;
    QIcon m_checked;
    QIcon m_unchecked;
    std::unique_ptr<SSPushButton> m_pPlayLook;
};
