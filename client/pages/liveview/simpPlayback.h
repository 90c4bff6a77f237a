#pragma once

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>

class QFrame;
class QMovie;
class QTimer;
class vnChannelData;
class devBase;
struct Ui_simpPlayback;

// One recording found by the instant playback's search, clipped to the window once the
// playback opens.
struct SimpRecordInfo {
    QDateTime beginTime;
    QDateTime endTime;
    int type = 0;
    int size = 0;
    int inWindow = 0;   // 1 when the recording overlaps the window
    qint64 seconds = 0; // length of the clipped recording
};

// Instant playback inside one live cell: searches the device's recordings of the cell's
// channel in a short window that ends now, shows a loading animation meanwhile, then plays
// them with the device's remote playback on its own video surface, with a progress slider,
// pause, sound and a back button. When the recordings run out, or there are none, it asks
// the cell to return to live video (restorePreviewSig).
class simpPlayback : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSearchWaitMs = 3000;
    static constexpr int kGiveUpMs = 30000;
    static constexpr int kPollMs = 1000;

    // Milliseconds of a monotonic clock; the search waits are measured with it.
    using Clock = std::function<qint64()>;

    explicit simpPlayback(QWidget* parent);
    ~simpPlayback() override;

    void startSearch(QFrame* frame, vnChannelData* ch, QDateTime begin, QDateTime end);
    void startPlayback();
    void stopPlayback();
    void stopSearch();
    bool isPlaying(QFrame* frame) const;

    void setPlayMode(QString mode);
    void reposPlayback(QString time);
    void getPlaybackTime();
    void updatePlaySlider(QString time);

    // The search waits (defaults kSearchWaitMs and kGiveUpMs) and the clock that measures
    // them (null: a monotonic clock) of the widgets made from now on; tests shorten the
    // waits and drive the clock.
    static void setSearchWaits(int searchWaitMs, int giveUpMs);
    static void setClock(Clock clock);

    Ui_simpPlayback* ui = nullptr;
    vnChannelData* m_pChannel = nullptr;
    void* m_searchID = nullptr;
    void* m_playID = nullptr;
    QDateTime m_beginTime;
    QDateTime m_endTime;
    int m_sliderRange = 0;
    qint64 m_nTotalTime = 0;
    QTimer* m_timer = nullptr;
    bool m_bPlaying = false;
    int m_nPlayState = 0;  // 0 playing, 2 paused, 3 stopped
    QMovie* m_pMovie = nullptr;
    QList<SimpRecordInfo> m_recordList;
    qint64 m_searchStart = 0;  // clock reading at the search's start
    QFrame* m_pFrame = nullptr;
    bool m_bSound = false;

signals:
    void restorePreviewSig();

public slots:
    void videoSliderReleased();
    void OnTimer();
    void playback();
    void Onclicked(int pos);
    void OpenSoundOn();

protected:
    void customEvent(QEvent* event) override;

private:
    void createWidget();
    void createConnection();
    void sliderMoved(int value);
    void searchAnswer(const QByteArray& text);
    // Leaves the loading page for the video page and opens the playback.
    void searchDone();
    void setPlayPicture(bool playing);
    qint64 sinceSearchStart() const;
    devBase* facade() const;

    int m_searchWaitMs;
    int m_giveUpMs;
    Clock m_clock;

    static int s_searchWaitMs;
    static int s_giveUpMs;
    static Clock s_clock;
};
