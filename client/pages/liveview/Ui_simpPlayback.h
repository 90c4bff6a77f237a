#pragma once

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QWidget;
class SSPushButton;
class SSToolButton;
class Widget_Video;
class vnSlider;

// The instant playback widget's form: a page stack with the loading animation (page 0) and
// the video surface (page 1, current), and below it a row with the play button, the sound
// button, the progress slider and the back button. The widgets belong to the form's widget.
struct Ui_simpPlayback
{
    QGridLayout* gridLayout = nullptr;
    QStackedWidget* stackedWidget = nullptr;
    QWidget* page = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QLabel* lab_loading = nullptr;
    Widget_Video* widget = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    SSToolButton* btn_play = nullptr;
    SSPushButton* btn_play_voice = nullptr;
    vnSlider* videoSlider = nullptr;
    SSToolButton* btn_play_return = nullptr;

    void setupUi(QWidget* form);
};
