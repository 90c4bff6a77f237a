#pragma once

#include <QWidget>

class QLabel;
class QSlider;
class QToolButton;

// Sound control of the video control bars: a speaker button that switches sound on and off,
// a 0-100 volume slider and the number beside it. The owning page turns its two signals into
// player calls; SoundControlReq always comes before setVolumeReq.
class VnVolumeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VnVolumeWidget(QWidget *parent = nullptr);
    ~VnVolumeWidget() override;

    void Reset();
    void setBtnStatus(bool on);

    bool isSoundOn() const { return m_bSoundOn; }
    int volume() const { return m_nVolume; }

signals:
    void setVolumeReq(int volume);
    void SoundControlReq(bool on);

public slots:
    void openOrCloseSound();
    void valueChangedResp(int v);

private:
    void setupUi();
    void showSoundIcon(bool on);

    QToolButton *m_btnSound = nullptr;
    QSlider *m_sldVolume = nullptr;
    QLabel *m_LabValue = nullptr;
    bool m_bSoundOn = false;
    int m_nVolume = 25;
};
