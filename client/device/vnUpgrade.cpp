#include "vnUpgrade.h"

#include <QJsonDocument>

#include "devBase.h"

vnUpgrade::vnUpgrade(QObject* parent) : QObject(parent) {}

void* vnUpgrade::autoCheckFtpUpgrade(DeviceIteminfo* device)
{
    Q_UNUSED(device);
    return nullptr;
}

void vnUpgrade::closeSession(devBase* dev, void** session)
{
    if (!session || !*session) {
        return;
    }
    if (dev) {
        dev->remoteTestStop(*session);
    }
    *session = nullptr;
}

QJsonObject vnUpgrade::createData(QString& answer)
{
    const QJsonObject reply = QJsonDocument::fromJson(answer.toUtf8()).object();
    QJsonObject data;
    data.insert(QStringLiteral("NewFtpUpgradeFile"), reply.value(QStringLiteral("status")).toInt(0));
    QJsonObject notice;
    notice.insert(QStringLiteral("msgType"), QStringLiteral("getFtpUpgradeInfo"));
    notice.insert(QStringLiteral("data"), data);
    return notice;
}
