#pragma once

#include <QFont>
#include <QIcon>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QAbstractButton>
#include <QWidget>

class QLabel;
class QMouseEvent;
class QPropertyAnimation;
class VnPushButton;

// One tab of a title bar's page strip: the page's picture, a selected or hover background, a
// close button and, for live-view pages, an add button with the page's window number. It can
// be dragged sideways; the title bar reorders the strip (or starts a drag of the page out of
// its window) from the signals the tab sends, and on release the tab glides back to its place
// in 200 ms. The page is only carried as an opaque value. It is a button named by its text:
// it takes the focus, and Enter, Space or an accessibility press select it (activated); the
// pointer works through the press and move signals alone.
class VNTab : public QAbstractButton
{
    Q_OBJECT

public:
    // Looks.
    enum Status { kNormal = 0, kHover = 1, kSelected = 2, kDisabled = 3 };

    static constexpr int kGlideMs = 200;
    static constexpr int kToolTipMs = 3000;
    static constexpr int kCloseButtonSize = 16;
    static constexpr int kAddButtonSize = 20;
    static constexpr int kCloseTextId = 42;      // "Close"
    static constexpr int kAddLiveTextId = 1565;  // "Open another live view"
    // Text ids: the home page's tab never closes, the alarm list's tab never leaves its window.
    static constexpr int kHomeTextId = 1151;
    static constexpr int kAlarmListTextId = 4;

    VNTab(QString icon, QString hoverIcon, QString text, QWidget* parent, bool closable,
          bool movable);
    ~VNTab() override;

    void CreateWidget();
    void changeStatus(int status);
    // The tab's own switch (not QWidget::setEnabled): a disabled tab ignores the pointer.
    void setEnabled(bool enable);
    void setPressed(bool pressed);
    void setAddEnable(bool enable, QString windowIndexName);
    void setClose(bool closable);
    void setMove(bool movable);

    QIcon getIcon() const { return m_icon; }
    QIcon getIcon_hover() const { return m_hoverIcon; }
    QString getText() const { return m_text; }
    QString iconName() const { return m_strIcon; }
    QString hoverIconName() const { return m_strHoverIcon; }
    QString windowIndexName() const { return m_strWndIndexName; }

    bool moveEnable() const { return m_bMovable; }
    bool closeEnable() const { return m_bClosable; }
    bool mousePressed() const { return m_bMousePressed; }
    bool dragEnable() const { return m_bDragEnable; }
    bool addEnable() const { return m_bAddEnable; }
    bool isPressed() const { return m_bPressed; }
    bool isTabEnabled() const { return m_bEnabled; }
    int status() const { return m_nStatus; }

    void setData(QVariant& data);
    QVariant data() const { return m_data; }

    // The place in the strip, in title-bar coordinates; where the glide ends.
    QRect homeRect() const { return m_rcHome; }
    void setHomeRect(const QRect& rect) { m_rcHome = rect; }

    void animationMove();

signals:
    void presseTab(VNTab* tab, QMouseEvent* event);
    void moveTab(VNTab* tab, QMouseEvent* event);
    void removeTab(VNTab* tab);
    void activated(VNTab* tab);

public slots:
    void closeBtnClicked();
    void addPreviewWnd();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showIcon(const QIcon& icon);

    QRect m_rcHome;
    QString m_strIcon;
    QString m_strHoverIcon;
    QString m_strWndIndexName;
    int m_nStatus = kSelected;
    bool m_bPressed = false;
    bool m_bClosable = false;
    bool m_bMovable = false;
    bool m_bMousePressed = false;
    bool m_bEnabled = true;
    bool m_bDragEnable = true;
    bool m_bAddEnable = false;
    QLabel* m_pIndexLabel = nullptr;
    QLabel* m_pIconLabel = nullptr;
    QIcon m_icon;
    QIcon m_hoverIcon;
    QString m_text;
    QFont m_indexFont;
    QPoint m_ptPress;
    QPropertyAnimation* m_pAnimation = nullptr;
    QVariant m_data;
    VnPushButton* m_pCloseBtn = nullptr;
    VnPushButton* m_pAddBtn = nullptr;
};
