#pragma once

#include <QIcon>
#include <QStyledItemDelegate>

#include "FaceDbButtonPair.h"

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
    static constexpr int kEditButton = FaceDbButtonPair::kLeft;
    static constexpr int kDeleteButton = FaceDbButtonPair::kRight;
    // Width of one state slice of the buttons' sprites; the slice is stretched over the
    // 25-pixel button, so a wider cut would show a strip of the next state's picture.
    static constexpr int kOperationSliceWidth = 20;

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
    FaceDbButtonPair m_buttons;
    QIcon m_checked;
    QIcon m_unchecked;
};
