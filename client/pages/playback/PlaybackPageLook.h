#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"

// The background both playback pages fill themselves with: dark or light grey in the editions
// that ask for it, else the light default.
class PlaybackPageLook
{
public:
    static QColor backgroundColour()
    {
        const VNAppSettings* settings = Model_ServiceLocator::getSettings();
        if (settings != nullptr && settings->m_bLiveDarkTheme) {
            return QColor(119, 119, 119);
        }
        if (settings != nullptr && settings->m_bLiveGreyTheme) {
            return QColor(185, 185, 185);
        }
        return QColor(245, 247, 248);
    }

    static void fillBackground(QWidget* page)
    {
        page->setAutoFillBackground(true);
        QPalette palette = page->palette();
        palette.setColor(QPalette::Window, backgroundColour());
        page->setPalette(palette);
    }
};
