#include "VNPicPlayBackWidget.h"

#include <QJsonArray>

#include "VNFlowlayout.h"
#include "VNPlayBackImageWidget.h"

VNPicPlayBackWidget::VNPicPlayBackWidget(QWidget* parent) : QWidget(parent)
{
    m_pLayout = new VNFlowlayout(this, -1, -1, -1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void VNPicPlayBackWidget::AddPlayBackPicWidget(const QList<QJsonObject>& pictures)
{
    for (auto it = m_pictures.cbegin(); it != m_pictures.cend(); ++it) {
        m_pLayout->removeWidget(it.key());
        delete it.key();
    }
    m_pictures.clear();
    // Laid out once for the whole page rather than once per thumbnail.
    setUpdatesEnabled(false);
    for (const QJsonObject& picture : pictures) {
        const QByteArray bytes = QByteArray::fromBase64(picture.value(QStringLiteral("Image")).toString().toLatin1());
        auto* thumbnail = new VNPlayBackImageWidget(bytes, picture.value(QStringLiteral("Channel")).toInt(),
                                                    picture.value(QStringLiteral("Time")).toArray(), this);
        if (m_pictures.isEmpty()) thumbnail->DrawColorRect();
        m_pLayout->addWidget(thumbnail);
        m_pictures.insert(thumbnail, picture);
    }
    setUpdatesEnabled(true);
    emit addPicPlayBackFinish();
}

QList<VNPlayBackImageWidget*> VNPicPlayBackWidget::thumbnails() const
{
    QList<VNPlayBackImageWidget*> out;
    for (int i = 0; i < m_pLayout->count(); ++i) {
        if (auto* thumbnail = qobject_cast<VNPlayBackImageWidget*>(m_pLayout->itemAt(i)->widget())) out.append(thumbnail);
    }
    return out;
}
