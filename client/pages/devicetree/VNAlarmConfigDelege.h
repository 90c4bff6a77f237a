#pragma once

#include <QStyledItemDelegate>

// Check-box delegate of a channel tree that ticks channels for a strategy. Mode 0 works on the
// local-record schedule mark (role 365), any other mode on the alarm-configuration mark (role
// 363). A left press or double click inside the box of a checkable, enabled item sets the next
// state (unchecked or partly checked to checked, checked to unchecked) and then announces it.
// Nodes whose role answers "UnShowCheckBox" show no box.
class VNAlarmConfigDelege : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kLocalRecordRole = 365;
    static constexpr int kAlarmConfigRole = 363;

    explicit VNAlarmConfigDelege(int mode, QObject* parent = nullptr);

    int checkRole() const { return m_nMode == 0 ? kLocalRecordRole : kAlarmConfigRole; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void UpDatascheduleView();
    void UpDateConfigView();

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    const int m_nMode;
};
