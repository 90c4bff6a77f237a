#pragma once

#include <functional>

#include <QDialog>
#include <QRect>
#include <QString>

#include "Widget_DialogBase.h"

class Dialog_TitleBar;
class QVBoxLayout;
struct Ui_Dialog_Base;

// The frame of every dialog: a frameless tool window that hosts one content widget under a
// Dialog_TitleBar, sizes itself exactly to title bar plus content and ends with the result
// the content reports. It owns the content (re-parented to it) and the title bar.
class Dialog_Base : public QDialog
{
    Q_OBJECT
public:
    // The two video sizes of the title bar's size menu.
    static constexpr int kSize1CIFWidth = 352;
    static constexpr int kSize1CIFHeight = 288;
    static constexpr int kSize4CIFWidth = 704;
    static constexpr int kSize4CIFHeight = 576;

    // Where the frame goes when maximised: the available area of the screen holding the
    // given widget. Replaceable so that tests can choose the screen.
    using AvailableGeometryFn = std::function<QRect(const QWidget*)>;
    static void setAvailableGeometryProvider(AvailableGeometryFn provider);

    Dialog_Base(QWidget* content, const QString& title, QWidget* parent = nullptr,
                bool counted = true, int styleIndex = 0);
    ~Dialog_Base() override;

    QWidget* getMainWidget() const;
    Dialog_TitleBar* getDialogTitle() const;
    void setDialogTitle(const QString& title);
    void hideBtnInfo();
    void setMaxOrMinEnable(bool enable);
    void setWindowStaysOnTopHint(bool onTop);
    // Centres the frame on `area` (global coordinates, usually the main window's), first
    // shrinking the content so that the frame fits inside it.
    void placeInside(const QRect& area);
    // Where a dialog opened from `window` may lie: the part of the frame of the window the
    // operator works in (the first window above any dialogs that opened one another) that
    // lies on its screen (the screen's available area when none does). Invalid without a
    // window.
    static QRect areaOver(const QWidget* window);
    // Places a dialog of the given size opened from `window`: centred on the opening window,
    // moved inside areaOver(window), its top left kept inside when it is larger.
    static QPoint placeOver(const QWidget* window, const QSize& size);
    // The window a dialog opened without a widget at hand goes over: the active modal dialog,
    // else the active window; null when the application has neither.
    static QWidget* openerWindow();

    // A frame with a parent that nobody placed opens centred over the parent's window,
    // shortened to fit the window the operator works in and moved inside it and its screen.
    void setVisible(bool visible) override;

    // Escape ends the dialog with the content's escape result, and does nothing while
    // closing is disabled (the title bar's close button is off).
    void reject() override;

    // Result object of the last doneRequest with result 1; not owned.
    QObject* m_pResult = nullptr;
    // Live frames constructed with counting on; read by the alarm handling.
    static int m_wincount;

signals:
    void sendCloseReq();
    void sendSizechangeSig(int w, int h);

public slots:
    void closeDialog();
    void maxOrRestoredRespone(bool max);

private slots:
    void closeDialog(int r);
    void MoveWindow(QPoint point);
    void doneResponse(ResultType r, QObject* out);
    void OnChangeDialogSize(int mode);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateLayout();
    void SetStyle();
    void fitToContent();

    QWidget* m_pContent = nullptr;
    Dialog_TitleBar* m_pTitleBar = nullptr;
    Ui_Dialog_Base* m_pUi = nullptr;
    bool m_bCounted = false;
    QRect m_rcRestore;
};
