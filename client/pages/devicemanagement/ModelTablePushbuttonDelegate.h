#pragma once

#include <QIcon>
#include <QPoint>
#include <QStyledItemDelegate>

#include <memory>

class SSPushButton;

// Row painter of the group page's channel table: the online and recording icons of columns
// 4 and 5, and the edit button of column 6, whose left-button release emits ModifyChnRow
// with the row. The check column shows and toggles the row's check box.
class ModelTablePushbuttonDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kColOnline = 4;
    static constexpr int kColRecord = 5;
    static constexpr int kColButtons = 6;
    static constexpr int kButtonSize = 20;

    explicit ModelTablePushbuttonDelegate(int checkColumn, QObject* parent = nullptr);
    ~ModelTablePushbuttonDelegate() override;
    void setDeletePushButton(int index) { m_nDeleteButton = index; }
    // The edit button's rectangle in a cell.
    static QRect buttonRect(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void ModifyChnRow(int row);
    void delChnRow(int row);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    bool OperateEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index);

    int m_nCheckColumn;
    int m_nDeleteButton = 0;
    QIcon m_offline;
    QIcon m_online;
    QIcon m_recordEmpty;
    QIcon m_record;
    // Never shown: the style draws the edit button with its sprite rules, one frame a state.
    std::unique_ptr<SSPushButton> m_pEditBtn;
    int m_nPressed = -1;
    QPoint m_lastPos;
};
