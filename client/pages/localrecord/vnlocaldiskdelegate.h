#pragma once

#include <QPoint>
#include <QSize>
#include <QStyledItemDelegate>

class SSPushButton;

// Delegate of a save-path table: the check box of column 0, an edit button painted in column 3
// whose release asks for a new folder (ModifyPath), and a double click on the path in column 2
// that asks the same (ChangePath).
class vnlocaldiskdelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kPathColumn = 2;
    static constexpr int kButtonColumn = 3;

    explicit vnlocaldiskdelegate(QObject* parent = nullptr);
    ~vnlocaldiskdelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The edit button's rectangle in a cell.
    QRect buttonRect(const QRect& cell) const;

signals:
    void ChangePath(int Row);
    void ModifyPath(int Row);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    SSPushButton* m_pEditBtn;
    QSize m_btnSize{20, 20};
    int m_nBtnState = -1;  // -1 none, 0 hovered, 1 pressed
    QPoint m_lastPos;
};
