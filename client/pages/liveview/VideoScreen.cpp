/*
 * Paints the background of a video cell: a still while paused, nothing in video mode, otherwise a
 * fill colour with an optional logo on top. Pausing swaps the visible child views for a grabbed
 * picture, and resuming undoes exactly that.
 */
#include "VideoScreen.h"

#include <QPainter>
#include <QPixmap>

#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "VNAppSettings.h"

VideoScreen::VideoScreen(QWidget* parent) : QWidget(parent)
{
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    if (settings != nullptr && (settings->isDravoEdition() || settings->m_bVideoLogoSet1 ||
                                settings->m_bVideoLogoSet2 || settings->m_bVideoLogoSet3)) {
        QPixmap logo(ResFun::GetPngResUrlByName(QStringLiteral("CustomerLog/DravoLogo"), true, QString()));
        // A picture that fails to load leaves m_bHasLogo false, and the surface shows only its
        // fill colour.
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

void VideoScreen::setPaintingPaused(bool paused)
{
    if (paused == m_bPaintingPaused) return;
    m_bPaintingPaused = paused;
    if (paused) {
        // Grabbed before the views are hidden, so they can be part of the still. grab() calls
        // paintEvent while m_still is null, which is why that method tests for it and paints
        // normally.
        m_still = grab();
        for (QWidget* view : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Only views visible now are noted, so one that was already hidden stays hidden on
            // resuming.
            if (view->isVisible()) {
                m_hiddenViews.append(view);
                view->hide();
            }
        }
    } else {
        for (const QPointer<QWidget>& view : qAsConst(m_hiddenViews)) {
            // A view deleted during the pause has become null in the list.
            if (view) view->show();
        }
        m_hiddenViews.clear();
        m_still = QPixmap();
    }
    update();
}

void VideoScreen::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    if (m_bPaintingPaused && !m_still.isNull()) {
        QPainter painter(this);
        // The still is stretched to the present size, so it fills the surface even after a resize
        // during the pause.
        painter.drawPixmap(rect(), m_still);
        return;
    }
    // The player's own view draws the picture over the surface while a session runs.
    if (m_bVideoMode) return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(18, 27, 35));
    if (!m_bLogoHidden && m_bHasLogo && m_pLogo != nullptr) {
        painter.drawPixmap(rect(), *m_pLogo);
    }
}
