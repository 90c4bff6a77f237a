#pragma once

#include <QtGlobal>

#include "Widget_DialogBase.h"

class QFrame;
class QLayout;
class QString;
class SSToolButton;
class VNFisheyeModeWidget;
class Widget_LocalPlayback_TimeCtrl;
class Widget_LocalPlayback_Video;

// The view in which one local recording of a fisheye camera plays dewarped: a play window of
// its own playing the same day's files of the grid window it was handed, the fisheye mode
// panel beside it, a row of play buttons with the speed picture and a one-row timeline. The
// page shows it in place of the grid and goes back when it emits restoreRequest. The display
// combination the operator picked is applied again when the stream turns to fisheye frames.
// GUI thread only.
class Widget_LocalPlayback_Fisheye : public Widget_DialogBase
{
    Q_OBJECT

public:
    // The dewarping library's display combinations: 0 to 40 dewarp, 41 the plain picture.
    static constexpr int kLastCombination = 41;

    explicit Widget_LocalPlayback_Fisheye(QWidget* parent = nullptr);
    ~Widget_LocalPlayback_Fisheye() override;

    // Stops source and plays its channel's day files here, in source's timeline row; source
    // resumes at the time it showed when the page calls its restorePlay. Null: nothing.
    void SetCurPlayVideoInfo(Widget_LocalPlayback_Video* source);
    // Play button look: pause look while playing, play look otherwise.
    void setPlayOrPauseState(uchar playing);
    // Speed picture of a speed step 1 to 9, 10 for single frames; others show normal speed.
    void updateSpeed(uint step);

    Widget_LocalPlayback_Video* video() const { return m_pVideo; }
    Widget_LocalPlayback_TimeCtrl* timeline() const { return m_pTimeCtrl; }
    VNFisheyeModeWidget* modePanel() const { return m_pModePanel; }
    // A button of the control row by its object name; null for none.
    SSToolButton* button(const char* name) const;

signals:
    void restoreRequest();

public slots:
    void playOrPause();

private:
    void buildForm();
    void initWindow();
    void createConnections();
    SSToolButton* addButton(QLayout* layout, const char* name, const char* picture, int tooltip);
    void setLook(SSToolButton* button, const QString& picture);
    void chooseCombination(int mode);
    void soundToggle();
    void recordToggle();
    void leaveFisheye();
    // Speed picture and the play look after a change of speed or a stop.
    void showStep(uint step);

    QFrame* m_pControlBar = nullptr;
    VNFisheyeModeWidget* m_pModePanel = nullptr;
    Widget_LocalPlayback_Video* m_pVideo = nullptr;
    Widget_LocalPlayback_TimeCtrl* m_pTimeCtrl = nullptr;
    // The display combination last picked; 0 for none.
    int m_nFisheyeComb = 0;
};
