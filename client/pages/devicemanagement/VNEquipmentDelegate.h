#pragma once

#include <QIcon>
#include <QJsonObject>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QStyledItemDelegate>

class QMouseEvent;
class SSPushButton;

// Paints the device table and turns mouse events on its cells into requests: the status
// icon with its tool tip, the P2P-ID button and the operation buttons (modify, remote
// settings, delete, upgrade). No widgets sit in the cells: button looks are drawn with the
// application style, hidden template buttons passed only so their style sheets apply, and
// the delegate hit-tests the events itself.
class VNEquipmentDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum Button { kModify = 0, kRemote = 1, kDelete = 2, kUpgrade = 3 };
    static constexpr int kButtonWidth = 25;
    static constexpr int kButtonHeight = 25;
    static constexpr int kButtonSpacing = 5;

    explicit VNEquipmentDelegate(QObject* parent = nullptr);
    ~VNEquipmentDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // The name of an operation button as its tool tip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // A 25 x 25 square centred in the cell.
    static QRect centredRect(const QRect& cell);
    // Button i of the operation column, which holds 4 buttons with an upgrade offered, else 3.
    static QRect buttonRect(const QRect& cell, int i, int upgradeState);
    // Whether button i of the row can be drawn enabled and clicked.
    static bool buttonAvailable(int i, const QModelIndex& index);
    // The name of operation button i (its tool tip and its action's text).
    static QString buttonName(int i);
    // The status tool tip for a login status object.
    static QString statusText(const QJsonObject& status);

signals:
    void ModifyInfo(int row);
    void RemoteInfo(int row);
    void deleteInfo(int row);
    void upgradeDev(int row);
    void getP2PID(int row);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    void paintButton(QPainter* painter, const QRect& rect, bool enabled, QWidget* widget,
                     const QIcon& icon = QIcon()) const;
    bool checkBoxEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                       const QModelIndex& index);
    bool statusEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index);
    // The mouse event of a button cell, with the stored position and states reset; null for
    // any other event.
    QMouseEvent* startButtonEvent(QEvent* event);
    bool p2pEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index);
    bool buttonsEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index);
    static bool modifyHidden();
    // The pointing hand over a button; the delegate restores only the cursor it set.
    void pointingCursor();
    void restoreCursor();

    QPushButton* m_pP2PBtn;
    QPushButton* m_pStatusBtn;
    SSPushButton* m_pModifyBtn;
    SSPushButton* m_pRemoteBtn;
    SSPushButton* m_pDeleteBtn;
    SSPushButton* m_pUpgradeBtn;
    QIcon m_offlineIcon;
    QIcon m_onlineIcon;
    QPoint m_mousePos;
    int m_nPressState = -1;  // -1 none, 0 hovering, 1 pressed
    bool m_bConsumed = false;
    bool m_bCursorSet = false;
};
