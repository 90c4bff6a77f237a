#include "vnUpgrade.h"

#include <QJsonDocument>
#include <QJsonValue>

#include "devBase.h"

vnUpgrade::vnUpgrade(QObject* parent) : QObject(parent) {}

void* vnUpgrade::autoCheckFtpUpgrade(DeviceIteminfo* device)
{
    Q_UNUSED(device);
    m_silentCheck = true;
    return nullptr;
}

int vnUpgrade::analysisData(const QJsonObject& info)
{
    // Checked reads: a value of the wrong type counts as missing.
    const QJsonValue type = info.value(QStringLiteral("msgType"));
    if (!type.isString() || type.toString() != QLatin1String("getFtpUpgradeInfo")) {
        return kNotFtpNotice;
    }
    return info.value(QStringLiteral("data")).toObject().value(QStringLiteral("NewFtpUpgradeFile")).toInt(0);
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
