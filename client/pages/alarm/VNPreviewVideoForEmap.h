#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>

class PreviewVideo;
class QLabel;
class QVBoxLayout;
class VNVideoControlBar;
class alarm_modelitem;
class vnChannelData;

// A frame around one small live video (sub stream) with an optional title and a hover bar.
// Two forms: the alarm screen's cell (follows its grid cell, titled, no margins) and the
// e-map's fixed 352 x 288 video. A cell is free when no channel is recorded in it; stopping
// the video alone (setChannel(nullptr)) keeps the channel recorded. GUI thread only.
class VNPreviewVideoForEmap : public QFrame
{
    Q_OBJECT
public:
    VNPreviewVideoForEmap(vnChannelData* channel, QWidget* parent, bool fixedSize, bool titleMode);
    ~VNPreviewVideoForEmap() override;

    void setChannel(vnChannelData* channel);
    void stopPreview();
    void setAlarmToolTip(alarm_modelitem* item);
    // Stops a video that still plays and writes the stopped-preview log entry once.
    void OnClose();

    // The kind's name in the tool tip of an alarm of that kind; empty for kinds without one.
    static QString alarmKindName(int type);

    vnChannelData* channel() const;
    PreviewVideo* video() const;
    QLabel* title() const { return m_pTitle; }
    VNVideoControlBar* bar() const { return m_pBar; }

public slots:
    void closeChannel(vnChannelData* channel);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Makes the video (bound to the channel, playing) when the cell has none.
    PreviewVideo* ensureVideo();
    void stopVideo();
    void placeBar();

    QPointer<PreviewVideo> m_pVideo;
    QPointer<vnChannelData> m_pChannel;
    QLabel* m_pTitle = nullptr;
    VNVideoControlBar* m_pBar = nullptr;
    QVBoxLayout* m_pLayout = nullptr;
    bool m_bClosed = false;
    bool m_bTitleMode = false;
    bool m_bFixedSize = false;
};
