#pragma once

#include "WindowStatusHost.h"

#include <QList>
#include <QPointer>

class MainWindow;
class QWidget;
class VNWindBase;

// The running windows as the window-status keeper sees them: handle 0 is the main window,
// further handles are the sub-windows in the order first met; page handles are positions in
// the list of all open pages (saving) or in the order the pages were opened (restoring).
// Lives for one save or one restore.
class MainWindowStatusHost : public WindowStatusHost
{
public:
    explicit MainWindowStatusHost(MainWindow& window);

    QList<OpenPage> openPages() const override;
    OpenWindow windowState(int window) const override;
    void fillLiveStatus(int page, MainViewStatus& status) override;

    int createSubWindow(const QRect& geometry, bool maximised) override;
    int openLivePage(int window) override;
    void restoreLiveStatus(int page, MainViewStatus& status) override;
    void setCurrentPage(int window, int page) override;

private:
    int handleOf(VNWindBase* window) const;
    VNWindBase* windowOf(int handle) const;
    QWidget* pageOf(int handle) const;

    MainWindow& m_main;
    mutable QList<QPointer<VNWindBase>> m_windows;
    mutable QList<QPointer<QWidget>> m_pages;
};
