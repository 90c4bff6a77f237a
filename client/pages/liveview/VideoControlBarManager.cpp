#include "VideoControlBarManager.h"

VideoControlBarManager::VideoControlBarManager(QWidget* grid) : QWidget(grid)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void VideoControlBarManager::hideControlBar() {}

void VideoControlBarManager::updateButtonStatus() {}
