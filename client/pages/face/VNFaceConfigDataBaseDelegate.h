#pragma once

#include <QIcon>
#include <QStyledItemDelegate>

#include <memory>

#include "FaceDbButtonPair.h"

class QPushButton;

// Painter of the database device list of the face database page: the online or offline icon
// of column 2 and the two operation buttons of column 3. A left release over the left button
// asks for an import into the row's device (uploadData), over the right one for a backup of
// it (downloadData). Owned by the database table.
class VNFaceConfigDataBaseDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kStatusColumn = 2;
    static constexpr int kButtonColumn = 3;
    static constexpr int kToolTipMs = 5000;
    // The buttons of the button column, left (import) to right (backup).
    static constexpr int kLeftButton = FaceDbButtonPair::kLeft;
    static constexpr int kRightButton = FaceDbButtonPair::kRight;
    // Tool tips of the left and right buttons: what each does.
    static constexpr int kLeftTipId = 1361;
    static constexpr int kRightTipId = 1362;
    // Width of one state slice of the buttons' sprites.
    static constexpr int kOperationSliceWidth = 48;

    explicit VNFaceConfigDataBaseDelegate(QObject* parent = nullptr);
    ~VNFaceConfigDataBaseDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // A mouse event in the button column; false for a press, true otherwise.
    bool OperateEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index);

signals:
    void uploadData(int row);
    void downloadData(int row);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QIcon m_offline;
    QIcon m_online;
    // Never shown: the style source of the drawn status icon.
    std::unique_ptr<QPushButton> m_pStatusLook;
    FaceDbButtonPair m_buttons;
};
