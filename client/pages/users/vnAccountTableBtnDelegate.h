#pragma once

#include <QPoint>
#include <QRect>
#include <QStyledItemDelegate>

#include <memory>

class SSPushButton;
class vnAccountTableModel;

// Painter of the account table's rows: the edit and delete buttons of the button column and
// the users' check boxes of the check column. A left-button release over a button reports the
// row of the sorted view (modifyRow, delChnRow); the delete button of a row the users model
// marks not deletable is drawn off and reacts to nothing.
class vnAccountTableBtnDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kButtonColumn = 3;
    static constexpr int kButtonWidth = 20;
    static constexpr int kButtonHeight = 20;
    static constexpr int kButtonCount = 2;
    static constexpr int kButtonSpacing = 3;
    static constexpr int kEditButton = 0;
    static constexpr int kDeleteButton = 1;

    // Pointer over the buttons: none, over a button, a button pressed.
    enum MouseState { kMouseNone = -1, kMouseHover = 0, kMousePressed = 1 };

    explicit vnAccountTableBtnDelegate(int checkColumn, QObject* parent = nullptr);
    ~vnAccountTableBtnDelegate() override;

    // Button i (0 edit, 1 delete) of a cell, the pair centred in it.
    static QRect buttonRect(const QRect& cell, int i);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool OperateEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index);

signals:
    void modifyRow(int row);
    void delChnRow(int row);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    bool toggleCheck(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index);

    int m_nCheckColumn;
    int m_nMouseState = kMouseNone;
    // Never shown: their style sheets draw the buttons, one picture slice per state.
    std::unique_ptr<SSPushButton> m_pDeleteLook;
    std::unique_ptr<SSPushButton> m_pEditLook;
    QPoint m_lastPoint;
    bool m_bHandled = false;
};
