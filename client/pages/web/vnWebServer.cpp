#include "vnWebServer.h"

#include <QTcpServer>
#include <QTcpSocket>

vnWebServer::vnWebServer(QObject* parent)
    : QObject(parent)
{
}

vnWebServer::~vnWebServer() = default;

void vnWebServer::onPictur(const unsigned char* data, int size)
{
    (void)data;
    (void)size;
}

void vnWebServer::onPictur(QPixmap& picture)
{
    (void)picture;
}

void vnWebServer::newConnectSlot() {}

void vnWebServer::getMessage() {}

void vnWebServer::socketClose() {}
