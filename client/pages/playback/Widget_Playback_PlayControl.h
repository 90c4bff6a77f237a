#pragma once

#include <QFrame>

class QButtonGroup;
class SSToolButton;
class Ui_Widget_Playback_PlayControl;

// Popup bar of the nine playback speed steps (1 = 1/16 of normal ... 5 = normal ... 9 = 16x),
// exactly one of them checked. It only reports the clicked step; the page applies it and sets
// back the step the window really plays at.
class Widget_Playback_PlayControl : public QFrame
{
    Q_OBJECT

public:
    explicit Widget_Playback_PlayControl(QWidget* parent = nullptr);
    ~Widget_Playback_PlayControl() override;

    // Checks the button of step; any value outside 1-4 and 6-9 checks normal speed. No signal.
    void SetCurPlaySpeed(unsigned char step);

signals:
    void updatePlaySpeed(uchar step);

public slots:
    void onBtnClicked();

private:
    // The buttons of steps 1 to 9, index = step - 1.
    QList<SSToolButton*> stepButtons() const;

    Ui_Widget_Playback_PlayControl* m_pUi = nullptr;
    QButtonGroup* m_pGroup = nullptr;
};
