/*
 * Picks one of three fixed colours from the settings and makes the page fill itself with it; when
 * there is no settings object, the light colour stays.
 */
#include "PageBackground.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"

void PageBackground::apply(QWidget* page)
{
    QColor background(245, 247, 248);
    if (const VNAppSettings* settings = Model_ServiceLocator::getSettings()) {
        if (settings->m_bLiveDarkTheme) {
            background = QColor(119, 119, 119);
        } else if (settings->m_bLiveGreyTheme) {
            background = QColor(185, 185, 185);
        }
    }
    // A child widget does not fill its own background by default, so the parent would show
    // through.
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::All, QPalette::Window, background);
    page->setPalette(pal);
}
