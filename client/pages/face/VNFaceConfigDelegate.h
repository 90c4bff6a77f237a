#pragma once

#include <QIcon>
#include <QPoint>
#include <QRect>
#include <QStyledItemDelegate>

#include <memory>

class SSPushButton;

// Painter of the face table of the face database page: the check box and row number of
// column 0 and the edit and delete buttons of column 4. A left press on the check box
// toggles the row's check; a left release over a button asks the page to edit (EditInfo) or
// delete (DelInfo) that row's face. Owned by the face table.
class VNFaceConfigDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kCheckColumn = 0;
    static constexpr int kButtonColumn = 4;
    // The buttons of the button column, left to right.
    static constexpr int kEditButton = 0;
    static constexpr int kDeleteButton = 1;
    // Pointer over the buttons: none, hovering, pressed.
    enum MouseState { kMouseNone = -1, kMouseHover = 0, kMousePressed = 1 };

    explicit VNFaceConfigDelegate(QObject* parent = nullptr);
    ~VNFaceConfigDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    QRect getCheckBoxRect(const QStyleOptionViewItem& option) const;
    // A mouse event in the button column; false for a press, true otherwise.
    bool OperateEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index);

signals:
    void EditInfo(int row);
    void DelInfo(int row);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    // Never shown: their style sheets give the drawn buttons their look.
    std::unique_ptr<SSPushButton> m_pEditLook;
    std::unique_ptr<SSPushButton> m_pDeleteLook;
    QIcon m_checked;
    QIcon m_unchecked;
    QPoint m_mousePoint;
    int m_nMouseState = kMouseNone;
    bool m_bHandled = false;
};
