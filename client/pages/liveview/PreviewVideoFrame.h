#pragma once

#include <QFrame>
#include <QPoint>

class PreviewVideo;
class simpPlayback;
class vnChannelData;
class vnItemData;

// One cell of the live grid: a thin frame around the cell's video. It binds a channel to the
// cell, starts and stops the preview and writes the matching operation log entries, keeps a
// channel in at most one cell of its grid, checks the user's rights before capture and
// record, leaves room for the floating control bar, and is both drag source and drop target
// when the operator drags one cell onto another ("preview-video-drag", the dragged video's
// pointer bytes, compared and never dereferenced).
class PreviewVideoFrame : public QFrame
{
    Q_OBJECT
public:
    static constexpr const char* kDragFormat = "preview-video-drag";

    explicit PreviewVideoFrame(QWidget* parent);
    ~PreviewVideoFrame() override;

    // Binds a channel (null unbinds) and, with start, starts it when its status allows.
    void setChannel(vnChannelData* ch, bool start);
    // Binds a channel as setChannel(ch, true) does, operation log included, but leaves the
    // start of its session to startPendingPreview(): a grid opening many cells starts them
    // one per turn of the event loop. True when a start waits.
    bool setChannelStartLater(vnChannelData* ch);
    bool startPending() const { return m_bStartPending; }
    // Starts the session that waits, when the channel's status still allows; nothing when no
    // start waits (the cell was stopped, unbound or started meanwhile).
    void startPendingPreview();
    // The start that waits is dropped; the channel stays bound.
    void cancelPendingStart() { m_bStartPending = false; }
    // Stops the cell's preview; with unbind the cell becomes empty.
    void stopPreview(bool unbind);
    // The cell's channel is being destroyed (its video stops by itself): the cell becomes
    // empty at once and reports the stop from the event loop, once the tree is whole again.
    void channelDestroyed(vnItemData* node);
    void startCapture();
    void startOrStopRecord();
    void openOrCloseSound(bool on);
    void setVolume(int volume);
    void switchDispalyScale(int index);
    // Replaces the live video by instant playback of the last ten minutes.
    void startPlayback();
    // Whether instant playback is shown in this cell (thisCell) or in any cell.
    bool isPlayback(bool thisCell);
    void controlBarEnter(bool entered, int barHeight);
    // The cell's place in its grid, counted from 1 (0: not placed); with the channel it plays
    // it names the cell for assistive technology ("Window 3: Gate").
    void setWindowNumber(int number);
    int windowNumber() const { return m_nWindowNumber; }

    bool m_bLeftPress = false;
    PreviewVideo* m_pVideo = nullptr;
    vnChannelData* m_pChannel = nullptr;
    QPoint m_pressPos;
    bool m_bControlBarEnter = false;
    int m_nControlBarHeight = 30;
    QWidget* m_pOwner = nullptr;

    // The single instant playback widget of the process: starting instant playback in a cell
    // deletes it wherever it was, and so does the destruction of any cell.
    static simpPlayback* m_simpePlayback;

public slots:
    // Ends instant playback and returns the cell to live video.
    void restorePreviewSlot();

signals:
    void videoStatusChanged();
    void ChNStalkStatusChangedreq();
    void switchVideoFrame(PreviewVideoFrame* from, PreviewVideoFrame* to);
    void previewStoped(PreviewVideoFrame* frame);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Stops the video and logs the stop when a channel plays here; unbind clears the channel.
    void stopThisCell(bool unbind);
    // Stops what played here and binds ch to the cell (a cell of the same grid that shows ch
    // gives it up), without starting it.
    void bindChannel(vnChannelData* ch);
    QRect innerRect() const;
    // Names the cell after its place and its channel; called whenever either changes.
    void updateAccessibleName();

    int m_nWindowNumber = 0;
    // The bound channel's session waits for its start (see setChannelStartLater).
    bool m_bStartPending = false;
};
