/*
 * Runs a record search and then a remote playback on the device that owns the cell's channel.
 * startSearch opens the search, its answers arrive through customEvent and fill m_recordList, and
 * one QTimer serves both phases: first it decides when to leave the loading page, later it polls
 * the play position for the slider. m_searchID and m_playID tell which session is open, and events
 * for a session whose ID is null are dropped. The slider counts in percent of recorded time, so
 * getPlaybackTime has to clip and sum the recordings before a position can be worked out;
 * startPlayback calls it first.
 */
#include "simpPlayback.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFrame>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMovie>
#include <QStackedWidget>
#include <QTimer>

#include <cstring>
#include <memory>

#include "DevMsgDistributor.h"
#include "DevParams.h"
#include "DeviceIteminfo.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "QDevDataBatchEvent.h"
#include "QDevDataEvent.h"
#include "ResFun.h"
#include "SSPushButton.h"
#include "SSToolButton.h"
#include "Ui_simpPlayback.h"
#include "VNEventTypes.h"
#include "Widget_Popup.h"
#include "Widget_Video.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "vendor_dispatch.h"
#include "vnChannelData.h"
#include "vnSlider.h"

namespace {

constexpr int kTextPause = 178;
constexpr int kTextPlay = 193;
constexpr int kTextSound = 1306;
constexpr int kTextBack = 222;
constexpr int kTextNoRecords = 155;
constexpr int kTextNoPlaybackRight = 183;
constexpr int kSpriteDirection = 3;
constexpr int kSpriteSlice = 32;
constexpr int kBackSpriteSlice = 48;
constexpr int kSpriteStates = 6;
constexpr int kPageLoading = 0;
constexpr int kPageVideo = 1;
// Every record type; the device's value is an unsigned 32-bit mask.
constexpr qint64 kAllRecordTypes = 0xFFFFFFFFLL;

// Writes the request times and reads both the search answers and the play position. Text in
// another form gives an invalid QDateTime, and fractions of a second are lost.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

QString picture(const char* name)
{
    return ResFun::GetPngResUrlByName(QString::fromLatin1(name), true, QStringLiteral("svg"));
}

template <typename Button>
void setPicture(Button* button, const char* name, int slice = kSpriteSlice)
{
    button->setBorderImage(picture(name), kSpriteDirection, slice, kSpriteStates, 0);
}

// The request both the search and the playback start from: one channel, every record type,
// the main stream, the window.
QJsonObject windowRequest(const vnChannelData* ch, const QDateTime& begin, const QDateTime& end)
{
    QJsonObject request;
    request.insert(QStringLiteral("channel"), qint64(ch->m_nChannelNo));
    // The qint64 keeps the mask positive: as a signed 32-bit int, all ones would go out as -1
    // instead of 4294967295.
    request.insert(QStringLiteral("record type"), kAllRecordTypes);
    request.insert(QStringLiteral("stream type"), QStringLiteral("main stream"));
    request.insert(QStringLiteral("begin time"), begin.toString(kTimeFormat));
    request.insert(QStringLiteral("end time"), end.toString(kTimeFormat));
    return request;
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The timer is held by a shared pointer, so copies of the returned function all count from the
// same start.
simpPlayback::Clock monotonicClock()
{
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    return [started] { return started->elapsed(); };
}

}  // namespace

int simpPlayback::s_searchWaitMs = simpPlayback::kSearchWaitMs;
int simpPlayback::s_giveUpMs = simpPlayback::kGiveUpMs;
simpPlayback::Clock simpPlayback::s_clock;

// The waits and the clock are copied from the statics, so a later setSearchWaits or setClock
// leaves this widget alone. The order of the body matters: setupUi makes the controls that
// createWidget dresses, and createWidget makes m_timer, which createConnection connects.
simpPlayback::simpPlayback(QWidget* parent)
    : QWidget(parent),
      ui(new Ui_simpPlayback),
      m_searchWaitMs(s_searchWaitMs),
      m_giveUpMs(s_giveUpMs),
      m_clock(s_clock ? s_clock : monotonicClock())
{
    ui->setupUi(this);
    createWidget();
    createConnection();
    qDebug() << "000playback addr:" << this;
}

// Both device sessions are closed before ui is deleted, because the device was given this widget
// as receiver and ui->widget as its video surface.
simpPlayback::~simpPlayback()
{
    stopSearch();
    if (m_playID != nullptr) {
        if (devBase* dev = facade()) {
            dev->stopRemotePlay(m_playID);
        }
        m_playID = nullptr;
    }
    m_recordList.clear();
    qDebug() << "111playback addr:" << this;
    delete ui;
}

void simpPlayback::createWidget()
{
    m_timer = new QTimer(this);
    // Positions are percentages: videoSliderReleased divides by 100 and updatePlaySlider
    // multiplies by it, so this range and both formulas have to change together.
    ui->videoSlider->setRange(0, 100);
    ui->btn_play->setToolTip(LoadStringFromID(kTextPause));
    ui->btn_play_voice->setToolTip(LoadStringFromID(kTextSound));
    ui->btn_play_return->setToolTip(LoadStringFromID(kTextBack));
    ui->btn_play->setObjectName(QStringLiteral("previewCtrBtn"));
    ui->btn_play_voice->setObjectName(QStringLiteral("previewCtrBtn"));
    ui->btn_play_return->setObjectName(QStringLiteral("previewCtrBtn"));
    setPicture(ui->btn_play, "playback/Controlbar_pause");
    setPicture(ui->btn_play_voice, "playback/Controlbar_mute");
    setPicture(ui->btn_play_return, "emap/back", kBackSpriteSlice);
    ui->btn_play->setFixedSize(24, 24);
    ui->btn_play_return->setFixedSize(24, 24);
    m_pMovie = new QMovie(ResFun::GetGifResUrlByName(QStringLiteral("common/CustomDialog/loading"), true), QByteArray(),
                          this);
    ui->lab_loading->setMovie(m_pMovie);
    ui->widget->setWindowFlags(ui->widget->windowFlags() | Qt::FramelessWindowHint);
}

void simpPlayback::createConnection()
{
    connect(ui->btn_play, &QAbstractButton::clicked, this, &simpPlayback::playback);
    connect(ui->btn_play_voice, &QAbstractButton::clicked, this, &simpPlayback::OpenSoundOn);
    connect(ui->btn_play_return, &QAbstractButton::clicked, this, &simpPlayback::restorePreviewSig);
    connect(m_timer, &QTimer::timeout, this, &simpPlayback::OnTimer);
    // A click and a drag both store the position in m_sliderRange; videoSliderReleased then turns
    // the stored value into a time. Moves made by setValue in the code do not emit sliderMoved or
    // sliderReleased, so the poll cannot trigger a seek through them.
    connect(ui->videoSlider, &vnSlider::sliderClickSig, this, &simpPlayback::Onclicked);
    connect(ui->videoSlider, &QSlider::sliderReleased, this, &simpPlayback::videoSliderReleased);
    connect(ui->videoSlider, &QSlider::sliderMoved, this, &simpPlayback::sliderMoved);
}

void simpPlayback::setSearchWaits(int searchWaitMs, int giveUpMs)
{
    s_searchWaitMs = searchWaitMs;
    s_giveUpMs = giveUpMs;
}

void simpPlayback::setClock(Clock clock)
{
    s_clock = std::move(clock);
}

// A difference of two readings, so the zero point of the clock does not matter.
qint64 simpPlayback::sinceSearchStart() const
{
    return m_clock() - m_searchStart;
}

// Looked up on each use instead of being kept, and null when there is no channel, no device or no
// device object. Callers test the result before each device call.
devBase* simpPlayback::facade() const
{
    if (m_pChannel == nullptr) return nullptr;
    DeviceIteminfo* device = m_pChannel->getDevice();
    return device != nullptr ? device->m_dev : nullptr;
}

// True from the start of the search, not only once pictures run, because startSearch sets
// m_bPlaying. A null frame asks about whatever cell is being served.
bool simpPlayback::isPlaying(QFrame* frame) const
{
    return m_bPlaying && (frame == nullptr || frame == m_pFrame);
}

void simpPlayback::startSearch(QFrame* frame, vnChannelData* ch, QDateTime begin, QDateTime end)
{
    m_pChannel = ch;
    m_beginTime = begin;
    m_endTime = end;
    m_pFrame = frame;
    m_nTotalTime = 0;
    m_sliderRange = 0;
    m_bPlaying = true;
    devBase* dev = facade();
    if (dev == nullptr) return;

    const QByteArray request = compact(windowRequest(ch, begin, end));
    // params points into request's bytes, so request must stay alive until searchRecordByDay has
    // returned.
    _Record_Params_ params{this, this, request.constData()};
    m_searchID = dev->searchRecordByDay(params);
    qDebug() << "playback search:" << request;
    if (m_searchID == nullptr) return;

    ui->btn_play->hide();
    ui->videoSlider->hide();
    ui->btn_play_voice->hide();
    ui->widget->setRender(false);
    m_searchStart = m_clock();
    ui->videoSlider->setValue(0);
    ui->stackedWidget->setCurrentIndex(kPageLoading);
    m_pMovie->start();
    // During the search the timer ticks once per search wait; searchDone later switches it to
    // kPollMs. With the defaults OnTimer looks after 3, 6, 9 seconds and so on.
    m_timer->setInterval(m_searchWaitMs);
    m_timer->start();
}

// Clearing the ID is what makes customEvent ignore answers still in the queue, and it makes a
// second call do nothing.
void simpPlayback::stopSearch()
{
    if (m_searchID == nullptr) return;
    if (devBase* dev = facade()) {
        dev->stopRecordSearch(m_searchID);
        qDebug() << "palay back search handle:" << m_searchID;
    }
    m_searchID = nullptr;
}

// Entry point for the device's answers, both to the search and to the playback. A reply to the
// search can carry several answers, handled in order.
void simpPlayback::customEvent(QEvent* event)
{
    if (event->type() == VNEvent::RecordByDay) {
        qDebug() << "PlaybackSearch_day_Event";
        const auto* answers = static_cast<const QDevDataBatchEvent*>(event);
        for (std::size_t i = 0; i < answers->size(); ++i) {
            // Answers of a search that was stopped (the operator went back to live video, or
            // the end was seen, perhaps earlier in this reply) are late: they open nothing.
            if (m_searchID == nullptr) return;
            // An answer without bytes becomes an empty array, which searchAnswer takes as the end
            // of the search. The length is passed along, so the data needs no closing zero.
            searchAnswer(answers->len(i) > 0 ? QByteArray(answers->data(i), answers->len(i)) : QByteArray());
        }
    } else if (event->type() == VNEvent::RemotePlay) {
        qDebug() << "PlaybackInfoEvent";
        if (m_playID == nullptr) return;
        const auto* data = static_cast<QDevDataEvent*>(event);
        if (data->data() == nullptr || data->len() <= 0) return;
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(data->data(), data->len()), &error);
        if (error.error != QJsonParseError::NoError) return;
        const QJsonValue status = doc.object().value(QStringLiteral("status"));
        // Either status means nothing more will be shown. The session is closed before the signal,
        // so the cell returns to live video with the playback already stopped.
        if (status == QStringLiteral("record no data") || status == QStringLiteral("file play end")) {
            stopPlayback();
            emit restorePreviewSig();
        }
    }
}

// Takes one answer in one of three forms: empty or not a JSON object for the end of the search, an
// object with a text status for a message, otherwise one recording to add to m_recordList.
void simpPlayback::searchAnswer(const QByteArray& text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    const QJsonObject answer = doc.isObject() ? doc.object() : QJsonObject();
    if (answer.isEmpty()) {
        stopSearch();
        // With the default wait of 3000 ms, an end seen after 2000 ms leaves the decision to the
        // tick at 3000. If the first recordings and the end come after 4000 ms, playback opens
        // here without waiting for the tick at 6000.
        const qint64 elapsed = sinceSearchStart();
        qDebug() << "000search end:" << elapsed / 1000;
        // The loading page stays up for at least one search wait; the timer decides before.
        if (elapsed >= m_searchWaitMs && m_playID == nullptr) {
            searchDone();
        }
        return;
    }
    const QJsonValue status = answer.value(QStringLiteral("status"));
    // A status is no recording and does not end the search by itself; the timer and the empty
    // answer still decide that.
    if (status.isString()) {
        if (status.toString() == QLatin1String("no authority")) {
            *Msg() << ToastKind::Failure << LoadStringFromID(kTextNoPlaybackRight);
        }
        return;
    }
    // The separator includes its blanks, so the hyphens inside the two dates do not split them.
    // Exactly two parts are accepted.
    const QStringList times =
        answer.value(QStringLiteral("time")).toString().split(QStringLiteral(" - "), Qt::KeepEmptyParts);
    if (times.size() != 2) return;
    SimpRecordInfo record;
    record.beginTime = QDateTime::fromString(times.at(0), kTimeFormat);
    record.endTime = QDateTime::fromString(times.at(1), kTimeFormat);
    // An unreadable time would spoil the overlap tests and the sum of seconds, so the recording is
    // dropped and the search goes on.
    if (!record.beginTime.isValid() || !record.endTime.isValid()) {
        qDebug() << "playback search: unreadable time" << times;
        return;
    }
    record.type = answer.value(QStringLiteral("type")).toInt();
    record.size = answer.value(QStringLiteral("size")).toInt();
    m_recordList.append(record);
}

// Reached from the timer or from the end of the search. The timer must be stopped and set to the
// poll interval before startPlayback, which restarts it without setting an interval.
void simpPlayback::searchDone()
{
    m_timer->stop();
    m_timer->setInterval(kPollMs);
    m_pMovie->stop();
    ui->stackedWidget->setCurrentIndex(kPageVideo);
    startPlayback();
}

// With an open playback a tick reads the position and moves the slider; without one it judges the
// search. A tick that finds recordings opens playback even when the search is still running.
void simpPlayback::OnTimer()
{
    if (m_playID != nullptr) {
        char buffer[64];
        // Zeroing the buffer and closing its last byte keep fromLatin1 inside the 64 bytes,
        // whatever length was written.
        std::memset(buffer, 0, sizeof(buffer));
        // A failed read leaves the slider where it is; the next tick tries again.
        if (qt_get_current_time(0, m_playID, buffer, int(sizeof(buffer))) < 0) return;
        buffer[sizeof(buffer) - 1] = '\0';
        const QString text = QString::fromLatin1(buffer);
        qDebug() << "cur_time:" << text;
        updatePlaySlider(text);
        return;
    }
    const qint64 elapsed = sinceSearchStart();
    qDebug() << "111search end:" << elapsed / 1000;
    if (!m_recordList.isEmpty()) {
        searchDone();
        return;
    }
    // Checked on ticks only, so with the defaults the search is given up at the first tick at or
    // after 30000 ms. Until then an empty list just means waiting for another tick.
    if (elapsed < m_giveUpMs) return;
    m_timer->stop();
    m_pMovie->stop();
    ui->stackedWidget->setCurrentIndex(kPageVideo);
    // Closing the search first makes answers that arrive after giving up count for nothing.
    stopSearch();
    emit restorePreviewSig();
    *Msg() << ToastKind::Notice << LoadStringFromID(kTextNoRecords);
}

// Clips each recording to the window in place and sums the seconds. With a window from 10:00:00 to
// 10:05:00, a recording from 09:58:00 to 10:02:00 becomes 10:00:00 to 10:02:00 and adds 120. The
// sum starts from zero and clipping twice changes nothing, so startPlayback can run this again
// after a stop.
void simpPlayback::getPlaybackTime()
{
    m_nTotalTime = 0;
    for (SimpRecordInfo& record : m_recordList) {
        // Both comparisons are strict: a recording that ends exactly where the window begins is
        // left out, keeps inWindow at 0 and is skipped by the slider code.
        if (!(m_beginTime < record.endTime && record.beginTime < m_endTime)) continue;
        if (record.beginTime <= m_beginTime) record.beginTime = m_beginTime;
        if (record.endTime >= m_endTime) record.endTime = m_endTime;
        record.inWindow = 1;
        record.seconds = record.beginTime.secsTo(record.endTime);
        m_nTotalTime += record.seconds;
    }
}

// Opens the remote playback for the whole window in one request; the recordings serve only the
// slider. The controls stay hidden until the device has returned a session.
void simpPlayback::startPlayback()
{
    if (m_pChannel == nullptr || m_recordList.isEmpty()) return;
    getPlaybackTime();
    devBase* dev = facade();
    if (dev == nullptr) return;

    QJsonObject request = windowRequest(m_pChannel, m_beginTime, m_endTime);
    request.insert(QStringLiteral("sync play"), false);
    const QByteArray json = compact(request);
    // json has to outlive the startRemotePlay call, since params is built on its bytes.
    const _Stream_Params_ params = makeStreamParams(this, this, json.constData(), static_cast<QWidget*>(ui->widget));
    m_playID = dev->startRemotePlay(params);
    if (m_playID == nullptr) return;

    ui->btn_play->show();
    ui->videoSlider->show();
    ui->btn_play_voice->show();
    m_nPlayState = 0;
    setPlayPicture(true);
    // From here on m_playID is set, so ticks poll the position instead of judging the search.
    m_timer->start();
    ui->widget->setRender(true);
    qDebug() << "start playback m_playID:" << m_playID << "m_timer:" << m_timer;
}

// Ends whichever phase is open and rewinds the slider. The recordings are kept, so the play button
// can open the same window again.
void simpPlayback::stopPlayback()
{
    m_timer->stop();
    // A search still running would open a session in the hidden widget when it ends.
    stopSearch();
    if (m_playID != nullptr) {
        if (devBase* dev = facade()) {
            dev->stopRemotePlay(m_playID);
            qDebug() << "palay back handle:" << m_playID;
            m_playID = nullptr;
        }
    }
    m_bPlaying = false;
    // State 3 makes the next click on the play button open a new session, where state 2 would only
    // send "normal" to the paused one.
    m_nPlayState = 3;
    setPlayPicture(false);
    ui->videoSlider->setValue(0);
    ui->widget->setRender(false);
}

// Picture and tooltip name what the next click will do, not the current state: while playing the
// button offers pause.
void simpPlayback::setPlayPicture(bool playing)
{
    ui->btn_play->setToolTip(LoadStringFromID(playing ? kTextPause : kTextPlay));
    setPicture(ui->btn_play, playing ? "playback/Controlbar_pause" : "playback/Controlbar_play");
}

// The play button's cycle: 0 pauses to 2, 2 resumes to 0, and 3 starts again through
// startPlayback, which sets the state to 0 once the device gives a session.
void simpPlayback::playback()
{
    switch (m_nPlayState) {
    case 3:
        startPlayback();
        setPlayPicture(true);
        break;
    case 2:
        setPlayMode(QStringLiteral("normal"));
        m_nPlayState = 0;
        setPlayPicture(true);
        break;
    case 0:
        setPlayMode(QStringLiteral("pause"));
        m_nPlayState = 2;
        setPlayPicture(false);
        break;
    default:
        break;
    }
}

void simpPlayback::setPlayMode(QString mode)
{
    QJsonObject request;
    request.insert(QStringLiteral("operation type"), mode);
    const QByteArray json = compact(request);
    if (m_playID == nullptr) return;
    if (devBase* dev = facade()) {
        qDebug() << "play oprt:" << json;
        dev->setPlayMode(m_playID, json.constData());
    }
}

void simpPlayback::sliderMoved(int value)
{
    m_sliderRange = value;
    qDebug() << "slider pos:" << value;
    // The poll must not move the slider under the mouse.
    if (m_timer->isActive()) {
        m_timer->stop();
        qDebug() << "*** stop timer";
    }
}

// A click is handled as a drag that ended at pos. The timer is stopped first so that a tick cannot
// move the slider in between.
void simpPlayback::Onclicked(int pos)
{
    qDebug() << "clicked pos:" << pos << "m_sliderRange:" << m_sliderRange;
    m_timer->stop();
    m_sliderRange = pos;
    videoSliderReleased();
}

// Turns the stored percentage into a time by walking the recordings in the order they arrived, so
// gaps between them take no room on the slider. With recordings of 60 and 120 seconds, position 50
// gives offset 90: the first takes 60, and the target is 30 seconds into the second.
void simpPlayback::videoSliderReleased()
{
    if (m_recordList.isEmpty()) return;
    qint64 offset = qint64(double(m_nTotalTime) * (m_sliderRange / 100.0));
    QString target;
    for (const SimpRecordInfo& record : qAsConst(m_recordList)) {
        if (record.inWindow == 0) continue;
        // At position 100 the offset equals the total, no recording satisfies this test and target
        // stays empty, so no seek is sent.
        if (offset < record.seconds) {
            target = record.beginTime.addSecs(offset).toString(kTimeFormat);
            break;
        }
        offset -= record.seconds;
    }
    if (!target.isEmpty()) {
        reposPlayback(target);
    }
    // sliderMoved and Onclicked stopped the poll; it resumes even when no seek was sent.
    if (!m_timer->isActive()) {
        m_timer->start();
        qDebug() << "*** start timer";
    }
}

void simpPlayback::reposPlayback(QString time)
{
    if (m_playID == nullptr) return;
    if (devBase* dev = facade()) {
        dev->switchRemotePlayTime(m_playID, time.toUtf8().constData());
    }
}

// The reverse of videoSliderReleased: full lengths of the recordings already passed, plus the part
// played of the current one. With recordings of 60 and 120 seconds, a time 30 seconds into the
// second gives 90 of 180, so the slider shows 50.
void simpPlayback::updatePlaySlider(QString time)
{
    const QDateTime now = QDateTime::fromString(time, kTimeFormat);
    qint64 sum = 0;
    for (const SimpRecordInfo& record : qAsConst(m_recordList)) {
        if (record.inWindow == 0) continue;
        if (record.beginTime <= now && now <= record.endTime) {
            sum += record.beginTime.secsTo(now);
            break;
        }
        sum += record.seconds;
    }
    // The value never goes below 1, and a total of zero gives 1 instead of a division by zero.
    int value = m_nTotalTime > 0 ? int(double(sum) / double(m_nTotalTime) * 100.0) : 1;
    ui->videoSlider->setValue(qMax(value, 1));
}

// Switches the sound of the playback session through the distributor, not the device object.
// m_bSound starts false, matching the mute picture set in createWidget.
void simpPlayback::OpenSoundOn()
{
    devBase* dev = facade();
    DevMsgDistributor* distributor = Model_ServiceLocator::getMsgDistributor();
    if (dev == nullptr || distributor == nullptr) return;
    if (m_bSound) {
        distributor->openSound(dev, m_playID, 0);
        setPicture(ui->btn_play_voice, "playback/Controlbar_mute");
        m_bSound = false;
    } else {
        distributor->openSound(dev, m_playID, 1);
        setPicture(ui->btn_play_voice, "playback/Controlbar_volume");
        m_bSound = true;
    }
}
