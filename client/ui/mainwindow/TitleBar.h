#pragma once

#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariant>

#include <functional>

#include "WaitingDialog.h"

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QMimeData;
class QMouseEvent;
class QTimer;
class QVBoxLayout;
class SSToolButton;
class FirmwareNoticeButton;
class VNTab;
class VnPushButton;

class Widget_Cpu;

// The strip along the top of the main window and of every window dragged out of it: the
// title picture and texts, the page tabs at a fixed pitch, a drop-down that lists the tabs
// that do not fit, the window buttons above the clock and CPU panel, the user and view menus.
// It keeps the tabs and the current tab, reorders the tabs while one is dragged sideways,
// reports a tab dragged out of the window and accepts tabs dropped from other windows. The
// window owns the pages; the bar only says which tab was chosen, closed, dragged out or
// dropped in.
class TitleBar : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kHeight = 56;
    static constexpr int kTabWidth = 56;
    static constexpr int kWideTabWidth = 120;
    static constexpr int kTabSpacing = 3;
    static constexpr int kDropDownWidth = 24;
    static constexpr int kWaitGuardMs = 30000;
    static constexpr const char* kDefaultMimeType = "tab-drag-data";

    // Builds the content of a dialog the bar opens (the about box, the switch-user form); the
    // classes live above this layer, so start-up installs them. Without one, nothing opens.
    using ContentFactory = std::function<QWidget*()>;
    static void setAboutFactory(ContentFactory factory);
    // The switch-user form and how it puts the focus on its default field once shown.
    struct SwitchUserForm
    {
        QWidget* widget = nullptr;
        std::function<void()> setDefaultFocus;
    };
    using SwitchUserFactory = std::function<SwitchUserForm()>;
    static void setSwitchUserFactory(SwitchUserFactory factory);
    // Number of local accounts, asked before the switch-user form opens; by default the
    // users table.
    using UserCount = std::function<int()>;
    static void setUserCount(UserCount count);
    // How long the waiting dialog may stay up; tests shorten it. 0 restores the default.
    static void setWaitGuardMs(int ms);

    explicit TitleBar(QWidget* parent);
    ~TitleBar() override;

    void setTitle(const QString& title, const QString& subTitle);
    void SetTitlePixmap(const QString& path);
    void loadBkPixmap(QString left, QString middle, QString right);

    // Tab strip.
    void insertTab(int index, QString icon, QString hoverIcon, QString text, QVariant& data,
                   bool addEnable, QString windowIndexName);
    void addTab(QString icon, QString hoverIcon, QString text, QVariant& data);
    void removeTab(int index, bool animate);
    void removeTab(QVariant& data, bool unused);
    bool moveTab(int from, int to);
    void setCurrentIndex(int index);
    void setCurrentByData(QVariant data);
    void setData(int index, QVariant& data);
    QVariant getData(int index) const;
    QIcon getIcon(int index) const;
    QIcon getIcon_hover(int index) const;
    QString getIconStr(int index) const;
    QString getIcon_hoverStr(int index) const;
    QString getText(int index) const;
    QString getText(QVariant& data) const;
    int count() const { return m_tabs.size(); }
    int currentIndex() const { return m_nCurrentIndex; }
    int visibleTabCount() const { return m_nVisibleTabNum; }
    int dropIndex() const { return m_nDropIndex; }
    VNTab* tabAt(int index) const;
    QRect tabRect(int index) const;
    int tabIndexAtPoint(QPoint point) const;
    void fixFirstTab(bool fixed);
    bool isFirstTabFixed() const { return m_bFirstTabFixed; }
    void setCloseEnable(bool enable);
    void setMoveEnable(bool enable);
    void setMimeType(QString type);
    QString mimeType() const { return m_strMimeType; }
    void updateVisibleTabNum();
    bool checkCurIndexIsInMenu();
    void resizeTabsPositon(bool animate);
    // Width between the title column and the button column that the tabs may take.
    int tabRoom() const;
    int tabWidth() const { return m_nTabWidth; }

    // Window buttons and menus.
    void showMaxBtn();
    void showMinBtn();
    bool isMaximized() const { return m_bMaximized; }
    void showCloseBtn(bool show);
    void setCloseBtnEnabled(bool show);
    void showHelpBtn(bool show);
    void hideUserToolMenu();
    QMenu* userMenu() const { return m_pUserMenu; }
    // One entry per tab that does not fit, in strip order.
    QMenu* overflowMenu();
    QMenu* viewMenuObject() const { return m_pViewMenu; }
    QList<QAction*> sizeActions() const;
    VnPushButton* dropDownButton() const { return m_pDropDownBtn; }
    Widget_Cpu* cpuPanel() const { return m_pCpu; }
    WaitingDialog* waitingDialog() const { return m_pWaitingDlg.data(); }

signals:
    void minRequest();
    void closeRequest();
    void showMinRequest();
    void showMaxRequest();
    void moveWindowRequest(QPoint point);
    void currentChanged(int index);
    void tabCloseRequested(int index);
    void tabLeave(int index);
    void dragIn(int index, const QMimeData* data);
    void pressWindowRequest();
    void lockApp();
    void show1024768();
    void show1280800();
    void show19201080();

public slots:
    void popupMenu();
    void menuClicked();
    void moveTabRespose(VNTab* tab, QMouseEvent* event);
    void presseTabRespose(VNTab* tab, QMouseEvent* event);
    void removeTabRespose(VNTab* tab);
    void switchUserMenu();
    void openlock();
    void openHelp();
    void openAbout();
    void switchUser();
    void RestoreAlarm();
    void updateDevice();
    void recvUpdateInfo(QJsonObject info);
    void recvFtpUpdateInfo(QJsonObject info);
    void startWaitForDialg(QWidget* pParent = nullptr);
    void stopWaitForDialg();
    void logout();
    void viewMenu();
    void OpenPlayer();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateWidget();
    void CreateConnection();
    void CreateLayout();
    void SetStyle();
    // Shows maximise or restore, whichever the window's state offers.
    void showSizeButtons();
    int firstMovableIndex() const { return m_bFirstTabFixed ? 1 : 0; }
    bool acceptsDrag(const QMimeData* data) const;
    void computeDropIndex(int x);
    void execMenuAt(QMenu* menu, QWidget* button);
    int titleColumnRight() const;
    void fillOverflowMenu();

    bool m_bMaximized = false;
    bool m_bBkLoaded = false;
    QMenu* m_pUserMenu = nullptr;
    QMenu* m_pOverflowMenu = nullptr;
    bool m_bOverflowStale = false;
    QMenu* m_pViewMenu = nullptr;
    QAction* m_pHelpAction = nullptr;
    QAction* m_pLockAction = nullptr;
    QAction* m_pAboutAction = nullptr;
    QAction* m_pSwitchUserAction = nullptr;
    QAction* m_p1024768Action = nullptr;
    QAction* m_p1280800Action = nullptr;
    QAction* m_p19201080Action = nullptr;
    QAction* m_pPlayerAction = nullptr;
    SSToolButton* m_pMinBtn = nullptr;
    SSToolButton* m_pMaxBtn = nullptr;
    SSToolButton* m_pRestoreBtn = nullptr;
    SSToolButton* m_pCloseBtn = nullptr;
    QAction* m_pLogoutAction = nullptr;
    SSToolButton* m_pUserBtn = nullptr;
    FirmwareNoticeButton* m_pUpgradeBtn = nullptr;
    SSToolButton* m_pViewBtn = nullptr;
    VnPushButton* m_pDropDownBtn = nullptr;
    QLabel* m_pTitleLabel = nullptr;
    QLabel* m_pSubTitleLabel = nullptr;
    QPixmap m_pixLeft;
    QPixmap m_pixMiddle;
    QPixmap m_pixRight;
    QPixmap m_pixTitle;
    int m_nTabWidth = kTabWidth;
    int m_nTabSpacing = kTabSpacing;
    int m_nVisibleTabNum = 0;
    int m_nCurrentIndex = -1;
    int m_nDropIndex = 0;
    bool m_bWindowPressed = false;
    bool m_bFirstTabFixed = true;
    bool m_bTabsMovable = true;
    bool m_bTabsClosable = true;
    QString m_strMimeType;
    QWidget* m_pDropMarker = nullptr;
    Widget_Cpu* m_pCpu = nullptr;
    QHBoxLayout* m_pMainLayout = nullptr;
    QVBoxLayout* m_pTitleLayout = nullptr;
    QVBoxLayout* m_pButtonLayout = nullptr;
    QPoint m_ptPress;
    QPoint m_ptMove;
    QPoint m_ptLastTabDrag;
    QList<VNTab*> m_tabs;
    // Deletes itself when closed, so it is only ever reached through a guarded pointer.
    QPointer<WaitingDialog> m_pWaitingDlg;
    QTimer* m_pWaitTimer = nullptr;
};
