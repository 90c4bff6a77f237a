#pragma once

#include <QStyledItemDelegate>

#include <memory>

#include "AttendanceCellButton.h"

class SSPushButton;

// Painter of the visit table: no focus frame, and a play button centred in column 4. A left
// release on the button asks to play that row's visit; a press is left to the view, which
// selects the row. The button is drawn from a never-shown style-source button. Owned by the
// page's table view.
class VNRepeatVisitorsTableDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kPlayColumn = 4;
    static constexpr int kPlaySliceWidth = 48;
    static constexpr int kToolTipMs = 5000;

    explicit VNRepeatVisitorsTableDelegate(QObject* parent = nullptr);
    ~VNRepeatVisitorsTableDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // The play button's share of an event; false for a press, which the view also takes.
    bool PlayEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index);

signals:
    void playVideo(int row);

private:
    AttendanceCellButton m_play;
    std::unique_ptr<SSPushButton> m_pPlayLook;
};
