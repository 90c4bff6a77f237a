#pragma once

#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QStyle>
#include <QStyledItemDelegate>

class SSPushButton;

// Paints the found-device table's P2P-ID button, the add and edit buttons and the check
// box, and turns clicks on them into requests with the row. The buttons are drawn with the
// application style from template buttons the delegate owns; no widgets sit in the cells.
// The edit button of a row found over ONVIF is drawn disabled and ignores clicks.
class VNOnlineDevicesDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kButtonWidth = 25;
    static constexpr int kButtonHeight = 25;
    static constexpr int kButtonSpacing = 5;

    explicit VNOnlineDevicesDelegate(QObject* parent = nullptr);
    ~VNOnlineDevicesDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The P2P-ID button: a 25 x 25 square centred in the cell.
    static QRect p2pRect(const QRect& cell);
    // Button i (0 add, 1 edit) of the operation cell of a row not yet added; an added row
    // has only the edit button, at i 0.
    static QRect operationRect(const QRect& cell, int i, bool added);

signals:
    void GetP2PIDInfoRequest(int row);
    void AddDeviceRequest(int row);
    void EidtedDevInfoRequest(int row);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    bool CheckEditorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                          const QModelIndex& index);
    bool P2PEditorEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index);
    bool OperationEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index);
    // Applies a mouse event inside a button to its state mask; true for a left release.
    bool pressButton(QEvent* event, QStyle::State& mask);
    void drawButton(QPainter* painter, const QRect& rect, QStyle::State state, QWidget* widget) const;

    QPushButton* m_pP2PBtn;
    SSPushButton* m_pAddBtn;
    SSPushButton* m_pEditBtn;
    QPoint m_mousePos{-1, -1};
    QStyle::State m_p2pState = QStyle::State_None;
    QStyle::State m_addState = QStyle::State_None;
    QStyle::State m_editState = QStyle::State_None;
};
