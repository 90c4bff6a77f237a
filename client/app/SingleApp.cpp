/*
 * Decides during construction whether this copy is the first for its executable path and user id,
 * and ties the guard's knock signal to the slot that brings the window forward.
 */
#include "SingleApp.h"

#include "SingleInstanceGuard.h"

#include <QDesktopWidget>
#include <QWidget>

#include <unistd.h>

namespace {

// A separate flag, because 0 is itself a valid user id (root).
bool g_userIdSet = false;
unsigned int g_userId = 0;

} // namespace

void CSingleApp::setUserId(unsigned int userId)
{
    g_userIdSet = true;
    g_userId = userId;
}

CSingleApp::CSingleApp(int& argc, char** argv) : QApplication(argc, argv)
{
    const unsigned int uid = g_userIdSet ? g_userId : static_cast<unsigned int>(::getuid());
    m_strServerName = SingleInstanceGuard::serverNameFor(applicationFilePath(), uid);
    m_pGuard = new SingleInstanceGuard(m_strServerName, this);
    m_bRunning = !m_pGuard->acquire(kProbeTimeoutMs);
    if (m_bRunning) {
        delete m_pGuard;
        m_pGuard = nullptr;
    } else {
        connect(m_pGuard, SIGNAL(anotherStartKnocked()), this, SLOT(newLocalSocketConnection()));
    }
    m_pMainWindow = nullptr;
}

CSingleApp::~CSingleApp()
{
    // Deleted while the QApplication base still exists; this also detaches it from its parent, so
    // QObject's child cleanup cannot free it twice.
    delete m_pGuard;
    m_pGuard = nullptr;
}

void CSingleApp::newLocalSocketConnection()
{
    // A knock can arrive before setMainWindow; it is then dropped.
    if (m_pMainWindow == nullptr) {
        return;
    }
    const QRect desktop = QApplication::desktop()->geometry();
    const QRect window = m_pMainWindow->geometry();
    // A 1280 wide window on a 1920 wide desktop gets x = 320.
    m_pMainWindow->move((desktop.width() - window.width()) / 2,
                        (desktop.height() - window.height()) / 2);
    m_pMainWindow->activateWindow();
    m_pMainWindow->showNormal();
}
