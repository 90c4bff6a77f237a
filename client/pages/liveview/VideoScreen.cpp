#include "VideoScreen.h"

#include <QPainter>
#include <QPixmap>

#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "VNAppSettings.h"

VideoScreen::VideoScreen(QWidget* parent) : QWidget(parent)
{
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    if (settings != nullptr && settings->isDravoEdition()) {
        QPixmap logo(ResFun::GetPngResUrlByName(QStringLiteral("CustomerLog/DravoLogo"), true, QString()));
        if (!logo.isNull()) {
            m_pLogo = new QPixmap(logo);
            m_bHasLogo = true;
        }
    }
}

VideoScreen::~VideoScreen()
{
    delete m_pLogo;
}

void VideoScreen::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    // The player's own view draws the picture over the surface while a session runs.
    if (m_bVideoMode) return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(18, 27, 35));
    if (!m_bLogoHidden && m_bHasLogo && m_pLogo != nullptr) {
        painter.drawPixmap(rect(), *m_pLogo);
    }
}
