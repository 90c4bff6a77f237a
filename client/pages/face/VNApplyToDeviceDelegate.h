#pragma once

#include <QIcon>
#include <QStyledItemDelegate>

#include <memory>

class QPushButton;

// Painter of the device check list of the face database dialogs: the check box and row
// number of column 0 and the online or offline icon of column 2. A left press on the check
// box toggles the row's check; nothing else reacts. Owned by the dialog's view.
class VNApplyToDeviceDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit VNApplyToDeviceDelegate(QObject* parent = nullptr);
    ~VNApplyToDeviceDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    QRect getCheckBoxRect(const QStyleOptionViewItem& option) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QIcon m_online;
    QIcon m_offline;
    QIcon m_checked;
    QIcon m_unchecked;
    // Never shown: the style source of the drawn status icon.
    std::unique_ptr<QPushButton> m_pStatusLook;
};
