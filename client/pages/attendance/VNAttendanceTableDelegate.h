#pragma once

#include <QIcon>
#include <QStyledItemDelegate>

#include <memory>

#include "AttendanceCellButton.h"

class QPushButton;
class SSPushButton;

// Painter of the attendance page's persons x days table: the detail button of column 3 and
// one state picture per day column (normal, late, left early, both side by side, absent). A
// left release on the detail button asks for the person's detail dialog. Buttons are drawn
// from never-shown style-source buttons made once here. Owned by the page's view.
class VNAttendanceTableDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kDetailColumn = 3;
    static constexpr int kFirstDayColumn = 4;
    // A late-and-left-early day shows both pictures, this far left and right of the centre.
    static constexpr int kBothShiftPx = 10;
    // Width of one state frame of the detail button's sprite.
    static constexpr int kDetailSliceWidth = 48;
    // The state pictures' own size.
    static constexpr int kStateIconPx = 16;

    explicit VNAttendanceTableDelegate(QObject* parent = nullptr);
    ~VNAttendanceTableDelegate() override;

    // The first column after the day columns (number of days + 4); 0 until the first search,
    // so that no day column shows a picture before it.
    void setEndIndex(int column);
    int endIndex() const { return m_nEndIndex; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // The detail button's share of an event; false for a press, which the view also takes.
    bool DetailEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index);

signals:
    // The row of the person whose detail button was clicked.
    void openDetail(int row);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    void paintDay(QPainter* painter, const QRect& cell, int state) const;

    AttendanceCellButton m_detail;
    int m_nEndIndex = 0;
    QIcon m_normalIcon;
    QIcon m_lateIcon;
    QIcon m_leaveEarlyIcon;
    QIcon m_absentIcon;
    std::unique_ptr<SSPushButton> m_pDetailLook;
    std::unique_ptr<SSPushButton> m_pLateLook;
    std::unique_ptr<SSPushButton> m_pLeaveEarlyLook;
    std::unique_ptr<QPushButton> m_pPlainLook;
};
