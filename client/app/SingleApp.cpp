#include "SingleApp.h"

#include <QDesktopWidget>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>
#include <QtDebug>

#include <unistd.h>

namespace {

bool g_userIdSet = false;
unsigned int g_userId = 0;

} // namespace

QString CSingleApp::serverNameFor(const QString& appFilePath, unsigned int userId)
{
    const QString name = appFilePath.mid(appFilePath.lastIndexOf(QLatin1Char('/')) + 1);
    return name + QLatin1Char('-') + QString::number(userId);
}

void CSingleApp::setUserId(unsigned int userId)
{
    g_userIdSet = true;
    g_userId = userId;
}

CSingleApp::CSingleApp(int& argc, char** argv) : QApplication(argc, argv)
{
    const unsigned int uid = g_userIdSet ? g_userId : static_cast<unsigned int>(::getuid());
    m_strServerName = serverNameFor(applicationFilePath(), uid);

    {
        QLocalSocket probe;
        probe.connectToServer(m_strServerName, QIODevice::ReadWrite);
        if (probe.waitForConnected(kProbeTimeoutMs)) {
            m_bRunning = true;
        }
    }

    if (!m_bRunning) {
        m_pLocalServer = new QLocalServer(this);
        // Only this user may connect to the channel.
        m_pLocalServer->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_pLocalServer, SIGNAL(newConnection()), this, SLOT(newLocalSocketConnection()));
        if (!m_pLocalServer->listen(m_strServerName)) {
            if (m_pLocalServer->serverError() == QAbstractSocket::AddressInUseError) {
                // An entry left behind by a copy that ended abnormally: nothing answered
                // the probe, so the entry is stale.
                QLocalServer::removeServer(m_strServerName);
                if (!m_pLocalServer->listen(m_strServerName)) {
                    qWarning() << "single instance: cannot listen on" << m_strServerName
                               << m_pLocalServer->errorString();
                }
            } else {
                qWarning() << "single instance: cannot listen on" << m_strServerName
                           << m_pLocalServer->errorString();
            }
        }
    }
    m_pMainWindow = nullptr;
}

CSingleApp::~CSingleApp()
{
    delete m_pLocalServer;
    m_pLocalServer = nullptr;
}

void CSingleApp::newLocalSocketConnection()
{
    if (m_pLocalServer == nullptr) {
        return;
    }
    while (QLocalSocket* socket = m_pLocalServer->nextPendingConnection()) {
        delete socket;
    }
    if (m_pMainWindow == nullptr) {
        return;
    }
    const QRect desktop = QApplication::desktop()->geometry();
    const QRect window = m_pMainWindow->geometry();
    m_pMainWindow->move((desktop.width() - window.width()) / 2,
                        (desktop.height() - window.height()) / 2);
    m_pMainWindow->activateWindow();
    m_pMainWindow->showNormal();
}
