#pragma once

#include <QFrame>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>

class Dialog_Alarm;
class QCloseEvent;
class QDialog;
class QDrag;
class QMimeData;
class QStackedWidget;
class QVBoxLayout;
class TitleBar;
class VnScrollArea;
class WindowSizing;

// A top-level window that holds the client's pages as tabs: the title bar with one tab per
// page above a stack that shows the page of the current tab. The main window is one; every
// other is a sub-window, born when a tab is dragged out of a title bar and dropped outside
// every title bar (or restored from the last run). Pages move between windows by dragging
// their tabs. GUI thread only.
class VNWindBase : public QFrame
{
    Q_OBJECT

public:
    // The page being dragged out of this window and its tab's looks. It lives inside the
    // window; a drag's mime data names it by address.
    struct VNTabDragData
    {
        QWidget* page = nullptr;
        QString icon;
        QString hoverIcon;
        QString text;
    };

    // A window index name ("1" to "4") and whether a live page's tab holds it.
    struct WndIndexName
    {
        QString name;
        bool inUse = false;
    };

    // The lock screen shown in place of the title bar while the client is locked. Its class
    // lives above this layer, so start-up installs a factory. The widget is expected to have
    // the signals UnlockApp() and moveWindowRequest(QPoint); the two calls empty its password
    // and leave only its picture (a sub-window cannot be unlocked on its own).
    struct LockWindow
    {
        QWidget* widget = nullptr;
        std::function<void()> clearPwd;
        std::function<void()> showPicOnly;
    };
    using LockWindowFactory = std::function<LockWindow(QWidget* parent)>;
    static void setLockWindowFactory(LockWindowFactory factory);

    // Runs a tab drag; by default QDrag::exec(Qt::MoveAction).
    using DragRunner = std::function<Qt::DropAction(QDrag& drag)>;
    static void setDragRunner(DragRunner runner);
    // Runs a modal dialog (close confirmation, dialogs of the title bar); by default exec().
    using DialogRunner = std::function<int(QDialog& dialog)>;
    static void setDialogRunner(DialogRunner runner);
    static int runDialog(QDialog& dialog);
    // The pointer's global position, the available area of the screen that holds a window,
    // and that of the screen under a global point. By default the desktop's.
    using CursorPosFn = std::function<QPoint()>;
    using WindowAreaFn = std::function<QRect(const QWidget* window)>;
    using PointAreaFn = std::function<QRect(const QPoint& point)>;
    static void setCursorPosFn(CursorPosFn fn);
    static void setWindowAreaFn(WindowAreaFn fn);
    static void setPointAreaFn(PointAreaFn fn);
    // Docks the alarm panel back when its page is closed: gives its bar the buttons back,
    // clears the bar's maximised state, shows or hides the body as the bar says, and answers
    // whether the panel is collapsed. The dock's classes live with the main window.
    using AlarmDockFn = std::function<bool(QWidget* dock)>;
    static void setAlarmDockFn(AlarmDockFn fn);

    static constexpr const char* kDragMimeType = "tab-drag-data";
    static constexpr int kMaxLivePages = 4;
    static constexpr int kLivePageLimitTextId = 295;
    static constexpr int kCloseQuestionTextId = 206;
    static constexpr int kCloseTitleTextId = 108;
    static constexpr int kMinWidth = 1062;
    static constexpr int kMinHeight = 720;
    static constexpr int kSubWindowWidth = 800;
    static constexpr int kSubWindowHeight = 600;
    static constexpr int kDragPictureHeight = 400;

    VNWindBase(QWidget* parent, bool isSubWindow);
    ~VNWindBase() override;

    void SetWindowTitle(const QString& title, const QString& subTitle);
    void SetTitlePixmap(const QString& path);
    void setSubWindowFlag();

    void addTab(QWidget* page, const QString& text);
    void addTab(QWidget* page, const QString& icon, const QString& hoverIcon, const QString& text);
    void insertTab(int index, QWidget* page, const QString& icon, const QString& hoverIcon,
                   const QString& text, bool checkLimit);
    void removeDragTab(int index, bool release);
    void closePage(QWidget* page);
    void removeAllSubTab();
    void removeAllTab();
    QWidget* getCurrentWidget() const;
    void getAllWidgets(QList<QWidget*>& list) const;
    QString getWidgetText(QWidget* page) const;
    void openOrCloseSound(QWidget* page, bool hide);
    void openOrClosePreview(QWidget* page, bool hide);
    bool isBeyondPreViewNum() const;
    void showWndMaximize();

    static QString getWndIndexName();
    static void clearWndIndexName(QString name);

    // Whether mime data is a tab drag of this process that names a live drag record; the
    // record when it does, null otherwise. Nothing is read through an unknown address.
    static VNTabDragData* dragRecordOf(const QMimeData* data);

    bool isSubWindow() const { return m_bSubWindow; }
    bool isMaxWindow() const;
    QRect normalGeometry() const;
    TitleBar* titleBar() const { return m_pTitleBar; }
    // The lock screen, built on the first lock or the first call: a window that is never
    // locked does not pay for the lock form.
    QWidget* lockWindow();
    QStackedWidget* headerStack() const { return m_pHeaderStack; }
    QStackedWidget* pageStack() const { return m_pStackWidget; }
    QFrame* pageFrame() const { return m_pPageFrame; }
    const QList<VNWindBase*>& subWindows() const { return m_subWindows; }
    // Appends a sub-window this main window now owns the bookkeeping of (restore).
    void appendSubWindow(VNWindBase* window);

    static VNWindBase* s_mainwindow;
    static QList<QWidget*> m_pPages;
    static QList<WndIndexName> s_preWnds;
    static Dialog_Alarm* Alarmdialog;

signals:
    void moveWindowRequest(QPoint point);
    void widgetRemoved(QWidget* widget);
    void closeWindowRequest();
    void maxWindowRequest();
    void moveAlarmBar();
    void mApplock();
    void mAppUnlock();

public slots:
    void maxWindowRespone();
    // Main-window services that the tabs and the title bar call through s_mainwindow; the
    // base does nothing.
    virtual void openSubWindow(int kind, bool btn);
    virtual void closeWindowRespone();
    virtual void openLocalPlayer();

protected slots:
    virtual void selPage(QWidget* page, int index);
    virtual bool isCtrBarShow(int y, int x, int height);
    virtual void InitWindows();
    virtual void CreateWidget();
    virtual void CreateConnection();
    virtual void CreateLayout();
    virtual void SetStyle();
    virtual void translateLanguage(bool changed);

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void setWidget(int index);
    void removeTab(int index);
    void removeTab(int index, bool release);
    void tabClosed(QWidget* widget);
    void dragWidget(int index);
    void dragInWindow(int index, const QMimeData* dragDate);
    void DoubleClickedTitle();
    void closeWindBase();
    void CheckCuruserRights();
    void LockResponseBase();
    void UnlockResponseBase();

private:
    QWidget* pageOfTab(int index) const;
    bool takePageOut(int index, bool release, bool animate);
    void deletePage(QWidget* page);
    // Closing; false when the main window's close was not confirmed.
    bool runClose();
    void closeTabsFrom(int first);

    VNTabDragData m_dragData;
    bool m_bSubWindow = false;
    QStackedWidget* m_pHeaderStack = nullptr;
    TitleBar* m_pTitleBar = nullptr;
    // Empty until lockWindow() has built it.
    LockWindow m_lockWindow;
    // A sub-window's lock shows only its picture, from whenever it is built.
    bool m_bLockPicOnly = false;
    QStackedWidget* m_pStackWidget = nullptr;
    QList<VNWindBase*> m_subWindows;
    QVBoxLayout* m_pLayout = nullptr;
    QFrame* m_pPageFrame = nullptr;
    VnScrollArea* m_pScrollArea = nullptr;
    WindowSizing* m_pSizing = nullptr;
};
