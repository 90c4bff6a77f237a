/*
 * Translates between integer handles and live widgets for one save or one restore of the window
 * layout. Saving begins with openPages(), which fills both handle lists; windowState() and
 * fillLiveStatus() then resolve the numbers it gave out. Restoring creates sub-windows and live
 * pages, which append to the same lists, and finally selects pages by handle. The lists hold
 * QPointer entries, so a widget deleted in between resolves to null while later handles keep their
 * positions.
 */
#include "MainWindowStatusHost.h"

#include "MainWindow.h"
#include "PageFactory.h"
#include "TitleBar.h"
#include "VNPageHooks.h"

#include <QStackedWidget>

MainWindowStatusHost::MainWindowStatusHost(MainWindow& window) : m_main(window)
{
    m_windows.append(QPointer<VNWindBase>(&window));
}

// Registers a window on first sight, which is why the list is mutable in a const method. The
// constructor put the main window at 0, so the first new sub-window gets 1.
int MainWindowStatusHost::handleOf(VNWindBase* window) const
{
    for (int i = 0; i < m_windows.size(); ++i) {
        if (m_windows[i] == window) return i;
    }
    m_windows.append(QPointer<VNWindBase>(window));
    return m_windows.size() - 1;
}

VNWindBase* MainWindowStatusHost::windowOf(int handle) const
{
    return handle >= 0 && handle < m_windows.size() ? m_windows[handle].data() : nullptr;
}

QWidget* MainWindowStatusHost::pageOf(int handle) const
{
    return handle >= 0 && handle < m_pages.size() ? m_pages[handle].data() : nullptr;
}

QList<WindowStatusHost::OpenPage> MainWindowStatusHost::openPages() const
{
    QList<OpenPage> pages;
    // Page handles from an earlier call end here. The list is rebuilt in step with the result, so
    // entry i of the result belongs to page handle i; a skipped page enters neither.
    m_pages.clear();
    for (QWidget* page : VNWindBase::m_pPages) {
        if (page == nullptr) continue;
        auto* window = qobject_cast<VNWindBase*>(page->window());
        if (window == nullptr) continue;
        OpenPage open;
        open.key = page->objectName();
        open.window = handleOf(window);
        open.current = window->pageStack() != nullptr && window->pageStack()->currentWidget() == page;
        pages.append(open);
        m_pages.append(QPointer<QWidget>(page));
    }
    return pages;
}

WindowStatusHost::OpenWindow MainWindowStatusHost::windowState(int handle) const
{
    OpenWindow state;
    VNWindBase* window = windowOf(handle);
    if (window == nullptr) return state;
    state.maximised = window->isMaxWindow();
    // While maximised, geometry() is the screen-filling rectangle, which would leave nothing
    // smaller to return to. normalGeometry() is preferred then, unless it is null.
    state.normalGeometry = state.maximised && !window->normalGeometry().isNull() ? window->normalGeometry()
                                                                                : window->geometry();
    state.active = window->isActiveWindow();
    state.mainWindow = window == &m_main;
    state.tabCount = window->titleBar() != nullptr ? window->titleBar()->count() : 0;
    return state;
}

void MainWindowStatusHost::fillLiveStatus(int page, MainViewStatus& status)
{
    // A dead handle gives a null page, and a page without VNPageHooks fails the cast; either way
    // status stays as the caller passed it.
    if (auto* hooks = dynamic_cast<VNPageHooks*>(pageOf(page))) hooks->getLastStatus(status);
}

int MainWindowStatusHost::createSubWindow(const QRect& geometry, bool maximised)
{
    auto* window = new VNWindBase(nullptr, true);
    window->setSubWindowFlag();
    window->setGeometry(geometry);
    // Set after the geometry and on a hidden window, so it takes effect when the window is shown;
    // the other state bits are kept.
    if (maximised) window->setWindowState(window->windowState() | Qt::WindowMaximized);
    window->hide();
    m_main.appendSubWindow(window);
    return handleOf(window);
}

int MainWindowStatusHost::openLivePage(int handle)
{
    VNWindBase* window = windowOf(handle);
    if (window == nullptr) return -1;
    const QString key = PageFactory::keyOf(PageFactory::kLivePage);
    // Built inside the page stack that takes it: moving a finished page re-polishes it whole.
    QWidget* holder = window->pageStack() != nullptr ? static_cast<QWidget*>(window->pageStack()) : window;
    QWidget* page = PageFactory::create(key, holder);
    MainWindow::openPage(page, key, PageFactory::iconOf(key), PageFactory::selectedIconOf(key),
                         PageFactory::textOf(key));
    // Success is read from the stack itself: unless the page landed in the window asked for, no
    // handle is given out.
    if (page == nullptr || window->pageStack() == nullptr || window->pageStack()->indexOf(page) < 0) return -1;
    MainWindow::s_bOpenPreview = true;
    m_pages.append(QPointer<QWidget>(page));
    return m_pages.size() - 1;
}

void MainWindowStatusHost::restoreLiveStatus(int page, MainViewStatus& status)
{
    if (auto* hooks = dynamic_cast<VNPageHooks*>(pageOf(page))) hooks->restoreLastStatus(status);
}

void MainWindowStatusHost::setCurrentPage(int handle, int page)
{
    VNWindBase* window = windowOf(handle);
    if (window == nullptr || window->titleBar() == nullptr) return;
    QWidget* widget = pageOf(page);
    if (widget != nullptr && window->pageStack() != nullptr && window->pageStack()->indexOf(widget) >= 0) {
        // The tab is found by the page's address, so it must be wrapped as void* like the tab's
        // own data.
        window->titleBar()->setCurrentByData(QVariant::fromValue(static_cast<void*>(widget)));
        window->pageStack()->setCurrentWidget(widget);
    } else {
        window->titleBar()->setCurrentIndex(0);
    }
}
