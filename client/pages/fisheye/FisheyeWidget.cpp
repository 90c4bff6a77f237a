#include "FisheyeWidget.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVBoxLayout>

#include <cstring>

#include "DevParams.h"
#include "DeviceIteminfo.h"
#include "VNDevParamWrap.h"
#include "devBase.h"
#include "vnChannelData.h"

namespace {

QString streamText(quint64 type)
{
    switch (type) {
    case 0: return QStringLiteral("main stream");
    case 2: return QStringLiteral("mobile stream");
    default: return QStringLiteral("sub stream");
    }
}

}  // namespace

FisheyeWidget::FisheyeWidget(vnChannelData* ch, QWidget* parent) : QWidget(parent)
{
    m_pSurface = new QWidget(this);
    m_pSurface->setMinimumSize(352, 288);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_pSurface);
    startPreview(ch);
}

FisheyeWidget::~FisheyeWidget()
{
    stopPreview();
}

void FisheyeWidget::startPreview(vnChannelData* ch)
{
    DeviceIteminfo* device = ch != nullptr ? ch->getDevice() : nullptr;
    if (device == nullptr || device->m_dev == nullptr) return;
    const bool autoConnect = device->m_paramWrap != nullptr &&
                             device->m_paramWrap->isSupportAutoConnect((unsigned long long)ch->m_nChannelNo);
    QJsonObject request;
    request.insert(QStringLiteral("channel"), int(ch->m_nChannelNo));
    request.insert(QStringLiteral("stream type"), streamText(ch->m_nStreamType));
    request.insert(QStringLiteral("auto connect"), autoConnect);
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    _Stream_Params_ params;
    std::memset(&params, 0, sizeof(params));
    params.receiver = this;
    params.user = this;
    params.json = json.constData();
    params.window = m_pSurface;
    m_pDevice = device;
    m_pDev = device->m_dev;
    m_pSession = m_pDev->startPreview(params);
}

void FisheyeWidget::stopPreview()
{
    if (m_pSession == nullptr) return;
    // A device that logged out meanwhile has closed its sessions with its facade.
    if (m_pDevice && m_pDevice->m_dev == m_pDev) {
        m_pDev->stopPreview(m_pSession);
    }
    m_pSession = nullptr;
}

void FisheyeWidget::setBtnStatus(btnStatus_s& status)
{
    m_btnStatus = status;
}

void FisheyeWidget::getBtnStatus(btnStatus_s& status)
{
    status = m_btnStatus;
}
