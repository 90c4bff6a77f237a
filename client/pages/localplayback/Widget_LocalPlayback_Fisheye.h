#pragma once

#include "Widget_DialogBase.h"

class Widget_LocalPlayback_Video;

// The view in which the local playback page shows one play window's recording dewarped. The
// page hands it the window and returns to its grid when the view asks. GUI thread only.
class Widget_LocalPlayback_Fisheye : public Widget_DialogBase
{
    Q_OBJECT

public:
    explicit Widget_LocalPlayback_Fisheye(QWidget* parent = nullptr);

    void SetCurPlayVideoInfo(Widget_LocalPlayback_Video* window) { m_pSource = window; }
    Widget_LocalPlayback_Video* source() const { return m_pSource; }

signals:
    void restoreRequest();

public slots:
    void playOrPause() {}

private:
    Widget_LocalPlayback_Video* m_pSource = nullptr;
};
