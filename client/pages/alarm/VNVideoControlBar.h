#pragma once

#include <QFrame>
#include <QPointer>

class PreviewVideo;
class SSToolButton;

// The hover bar of a small alarm or e-map video: snapshot, local record and digital zoom of
// the video it refers to. The buttons' enabled state follows the user's rights for the
// channel bound at construction; every click checks the rights again. The video is held
// guarded: a destroyed video makes every click do nothing.
class VNVideoControlBar : public QFrame
{
    Q_OBJECT
public:
    VNVideoControlBar(PreviewVideo* video, QWidget* parent);

    // Points the bar at another video (the cell made a new one); null leaves it without one.
    void setVideo(PreviewVideo* video);
    void updateButtonStatus();

    SSToolButton* snapshotButton() const { return m_pSnap; }
    SSToolButton* recordButton() const { return m_pRecord; }
    SSToolButton* zoomButton() const { return m_pZoom; }

public slots:
    void doStartCapture();
    void doStartOrStopRecord();
    void doOpenOrCloseSound();
    void doSwitchMagnifierMode();

private:
    SSToolButton* makeButton(int tip, const QString& image, int stateSet);
    void updateRecordImage();
    // The video when it is bound to a channel; null otherwise.
    PreviewVideo* boundVideo() const;

    QPointer<PreviewVideo> m_pVideo;
    SSToolButton* m_pSnap = nullptr;
    SSToolButton* m_pRecord = nullptr;
    SSToolButton* m_pZoom = nullptr;
};
