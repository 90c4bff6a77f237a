/*
 * Plays one channel's recording in a single window, either dewarped beside a fisheye mode panel
 * (mode 0) or as the stretch around an event time (other modes). The constructor builds the form,
 * adapts it to the mode and wires the control bar, timeline and mode panel to one video widget,
 * which does the playing. In mode 0 the caller hands over the channel, timeline entry and time
 * range. For an event, searchRecFile asks the device for records, customEvent puts the answers on
 * the timeline, and searchEnded starts playback or reports that nothing was found. Video and
 * timeline must agree on the window index, because files are counted and cleared under it.
 */
#include "Widget_Playback_Fisheye.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QVBoxLayout>

#include "DeviceIteminfo.h"
#include "FisheyeViewButtons.h"
#include "Model_MsgHelper.h"
#include "Widget_Popup.h"
#include "Model_ServiceLocator.h"
#include "PlaySpeedPictures.h"
#include "PlaybackRecordLists.h"
#include "QDevDataBatchEvent.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "VNCurUserRight.h"
#include "VNFisheyeModeWidget.h"
#include "WaitingDialog.h"
#include "Widget_Playback_Controlbar.h"
#include "Widget_Playback_TimeCtrl.h"
#include "Widget_Playback_Video.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "vnChannelData.h"

namespace {

// Format of the full date and time, used both in the device's search request and in the range
// given to the video.
const char* const kTimeFormat = "yyyy-MM-dd hh:mm:ss";
const char* const kDayTimeFormat = "hh:mm:ss";
// All 32 bits are set, so the type filter leaves no bit out. The search and the playback range use
// the same value.
constexpr quint32 kAllRecordTypes = 0xFFFFFFFFu;
// These numbers are string ids for LoadStringFromID, not the texts themselves.
constexpr int kTextNothingFound = 154;
constexpr int kTextLeaveEventPlayback = 88;
constexpr int kTextLeaveFisheye = 222;
constexpr int kTextMute = 256;
constexpr int kTextRecord = 207;
constexpr int kTextPause = 178;
constexpr int kTextPlay = 193;

QString themed(const QString& picture)
{
    return ResFun::GetPngResUrlByName(picture, true, QStringLiteral("svg"));
}

}  // namespace

Widget_Playback_Fisheye::Widget_Playback_Fisheye(QWidget* parent, long long mode)
    : Widget_DialogBase(parent), m_nMode(mode)
{
    // The form has to exist first: initWindow and createConnections both look up the buttons by
    // name and use the results without a null check.
    buildForm();
    m_searchTimer.setInterval(kSearchTimeoutMs);
    initWindow();
    createConnections();
}

Widget_Playback_Fisheye::~Widget_Playback_Fisheye()
{
    // The zoom cursor set by eventFilter may still be showing, and no Leave event will reach this
    // window once it is gone.
    Widget_Playback_Controlbar::overrideCursor(QCursor(Qt::ArrowCursor));
    // The video is a child widget, so it is still alive here; Qt deletes children only after this
    // body, in the base destructor.
    m_pVideo->stop();
}

// Finds a button by the object name that addButton gave it. An unknown name yields null and
// callers dereference the result directly, so a renamed button must be renamed at each lookup too.
SSToolButton* Widget_Playback_Fisheye::button(const char* name) const
{
    return m_pControlBar->findChild<SSToolButton*>(QLatin1String(name));
}

// Creates a button as a child of the control bar, which owns it and is where button() searches.
// The name therefore serves as the lookup key, and a tooltip id of 0 leaves the button without a
// tooltip.
SSToolButton* Widget_Playback_Fisheye::addButton(QLayout* layout, const char* name, const char* picture, int tooltip)
{
    auto* button = new SSToolButton(m_pControlBar, false);
    button->setObjectName(QLatin1String(name));
    // qstrcmp returns 0 on a match, so the play button gets a 32 pixel wide icon and the others
    // 30.
    button->setIconSize(QSize(qstrcmp(name, "playBtn") == 0 ? 32 : 30, 30));
    // The speed indicator uses style 0 here and again in updateSpeed; the two must stay equal or
    // its look changes at the first speed change. The other buttons use 6, which is also setLook's
    // default.
    setLook(button, QLatin1String(picture), qstrcmp(name, "m_pBtnPlayControl") == 0 ? 0 : 6);
    if (tooltip > 0) {
        button->setToolTip(LoadStringFromID(tooltip));
    }
    layout->addWidget(button);
    return button;
}

void Widget_Playback_Fisheye::setLook(SSToolButton* button, const QString& picture, int style)
{
    button->setBorderImage(themed(picture), 3, 48, style, 0);
}

void Widget_Playback_Fisheye::buildForm()
{
    setObjectName(QStringLiteral("Widget_Playback_Fisheye"));
    resize(861, 606);
    setMinimumSize(680, 0);
    setWindowTitle(QStringLiteral("Form"));
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_3"));
    auto* top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout"));
    // Only the left margin is dropped; the other three are read back from the layout and kept as
    // they were.
    top->setContentsMargins(0, top->contentsMargins().top(), top->contentsMargins().right(),
                            top->contentsMargins().bottom());
    m_pLeft = new QWidget(this);
    m_pLeft->setObjectName(QStringLiteral("widget"));
    auto* left = new QVBoxLayout(m_pLeft);
    left->setObjectName(QStringLiteral("verticalLayout_4"));
    left->setContentsMargins(0, 0, 0, 0);
    m_pModePanel = new VNFisheyeModeWidget(m_pLeft);
    m_pModePanel->setObjectName(QStringLiteral("fisheyeWidget"));
    left->addWidget(m_pModePanel);
    m_pPtz = new QWidget(m_pLeft);
    m_pPtz->setObjectName(QStringLiteral("PTZWidget"));
    left->addWidget(m_pPtz);
    m_pVideo = new Widget_Playback_Video(this, nullptr);
    m_pVideo->setObjectName(QStringLiteral("videoWidget"));
    m_pVideo->setFrameShape(QFrame::StyledPanel);
    m_pVideo->setFrameShadow(QFrame::Raised);
    // Stretch factors 1 and 4 give the left panel about a fifth of the width and the video the
    // rest. When SetDisableLayout hides the panel, the layout hands its share to the video.
    top->addWidget(m_pLeft, 1);
    top->addWidget(m_pVideo, 4);
    // The lower block is added without a stretch factor, so extra height goes to this row while
    // the bar keeps its 60 pixels and the timeline stays between 55 and 65.
    outer->addLayout(top, 3);

    auto* bottom = new QVBoxLayout;
    bottom->setObjectName(QStringLiteral("verticalLayout_2"));
    m_pControlBar = new QFrame(this);
    m_pControlBar->setObjectName(QStringLiteral("m_pControlBar"));
    m_pControlBar->setFixedHeight(60);
    m_pControlBar->setAutoFillBackground(true);
    m_pControlBar->setFrameShape(QFrame::StyledPanel);
    m_pControlBar->setFrameShadow(QFrame::Raised);
    auto* bar = new QHBoxLayout(m_pControlBar);
    bar->setObjectName(QStringLiteral("horizontalLayout_2"));
    bar->setSpacing(12);
    bar->setContentsMargins(0, 0, 0, 0);
    auto spacer = [bar] { bar->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum)); };
    spacer();
    addButton(bar, "downloadBtn", "playback/Download", 73);
    addButton(bar, "clipVideoBtn", "playback/Cut", 41);
    spacer();
    addButton(bar, "slowBtn", "playback/slower", 249);
    addButton(bar, "playBtn", "playback/Play", kTextPlay);
    addButton(bar, "pauseBtn", "playback/Pause", kTextPause);
    addButton(bar, "stopBtn", "playback/Stop", 269);
    addButton(bar, "fastBtn", "playback/Forward", 82);
    addButton(bar, "single_stepBtn", "playback/Single", 247);
    // This button has no click handler in createConnections: it acts as an indicator whose picture
    // updateSpeed replaces.
    addButton(bar, "m_pBtnPlayControl", "playback/faster_nor", 0);
    spacer();
    addButton(bar, "fisheyeBtn", "fisheye/Fisheye", m_nMode != 0 ? kTextLeaveEventPlayback : kTextLeaveFisheye);
    addButton(bar, "soundBtn", "playback/Mute", kTextMute);
    addButton(bar, "captureBtn", "playback/Snap", 30);
    addButton(bar, "recordBtn", "playback/Record", kTextRecord);
    addButton(bar, "zoomBtn", "playback/Zoom", 318);
    m_pSpeed = new QLabel(m_pControlBar);
    m_pSpeed->setObjectName(QStringLiteral("Speed"));
    bar->addWidget(m_pSpeed);
    spacer();
    bottom->addWidget(m_pControlBar);
    m_pTimeCtrl = new Widget_Playback_TimeCtrl(this);
    m_pTimeCtrl->setObjectName(QStringLiteral("timeCtrl"));
    m_pTimeCtrl->setMinimumHeight(55);
    m_pTimeCtrl->setMaximumHeight(65);
    bottom->addWidget(m_pTimeCtrl);
    outer->addLayout(bottom);
}

void Widget_Playback_Fisheye::initWindow()
{
    // Mode 0 drops zoom, record, capture, download and clip and turns dewarping on at once. The
    // other modes keep zoom, record and capture, but lose the video's title bar.
    if (m_nMode != 0) {
        m_pVideo->hideTitleBar();
        m_pTimeCtrl->SetFaceModeState(true);
    } else {
        for (const char* name : {"zoomBtn", "recordBtn", "captureBtn", "downloadBtn", "clipVideoBtn"}) {
            button(name)->hide();
        }
        m_pVideo->openFisheyeMode();
    }
    // Lets eventFilter see the pointer enter and leave the video, which is how the cursor is
    // switched.
    m_pVideo->installEventFilter(this);
    m_pVideo->setTimeControl(m_pTimeCtrl);
    m_pTimeCtrl->setSearchChlNum(1);
    // Hidden in both modes. Pausing goes through the play button, whose picture and tooltip
    // setPlayOrPauseState swaps.
    for (const char* name : {"pauseBtn", "downloadBtn", "clipVideoBtn"}) {
        button(name)->hide();
    }
    if (m_nMode == 0) {
        button("m_pBtnPlayControl")->hide();
    }
    m_nFisheyeComb = 0;
}

// Wires the controls to the video. Handlers that stop, slow, speed up or step the video also set
// the play button back to its Play look, so the next click is offered as a return to playing.
void Widget_Playback_Fisheye::createConnections()
{
    Widget_Playback_Video* video = m_pVideo;
    connect(button("playBtn"), &QToolButton::clicked, this, &Widget_Playback_Fisheye::playOrPause);
    connect(button("stopBtn"), &QToolButton::clicked, this, [this, video] {
        video->stop();
        setPlayOrPauseState(0);
    });
    connect(button("pauseBtn"), &QToolButton::clicked, this, [video] { video->pause(QStringLiteral("pause")); });
    connect(button("slowBtn"), &QToolButton::clicked, this, [this, video] {
        video->slower();
        // The speed is read after slower() has run, so the indicator shows the new step and not
        // the previous one; the fast button follows the same order.
        updateSpeed(uint(video->m_nSlowSpeed));
        setPlayOrPauseState(0);
    });
    connect(button("fastBtn"), &QToolButton::clicked, this, [this, video] {
        video->faster();
        updateSpeed(uint(video->m_nFastSpeed));
        setPlayOrPauseState(0);
    });
    connect(button("single_stepBtn"), &QToolButton::clicked, this, [this, video] {
        video->single();
        updateSpeed(Widget_Playback_Video::kSingleFrameSpeed);
        setPlayOrPauseState(0);
    });
    connect(button("zoomBtn"), &QToolButton::clicked, video, &Widget_Playback_Video::videoZoom);
    connect(button("captureBtn"), &QToolButton::clicked, video, &Widget_Playback_Video::capture);
    connect(button("soundBtn"), &QToolButton::clicked, this, &Widget_Playback_Fisheye::soundToggle);
    connect(button("recordBtn"), &QToolButton::clicked, this, &Widget_Playback_Fisheye::recordToggle);
    connect(button("fisheyeBtn"), &QToolButton::clicked, this, &Widget_Playback_Fisheye::fisheyeButton);
    connect(video, &Widget_Playback_Video::updateFisheyeWidgetSpeed, this,
            [this](uchar step) { updateSpeed(step); });
    // The signal's second argument is dropped, since this timeline serves a single video.
    connect(m_pTimeCtrl, &Widget_Playback_TimeCtrl::SendChangePos, video,
            [video](QTime time, int) { video->changeVideoPlayTime(time); });
    connect(m_pModePanel, &VNFisheyeModeWidget::setFisheyeModeReq, this, [this, video](FISHEYE_COMB_TYPE_E mode) {
        // The chosen layout is remembered before it is applied, because the
        // fisheyeModeFrameChanged handler below has to apply it again later.
        m_nFisheyeComb = mode;
        video->setFisheyeModeRsp(mode);
    });
    connect(video, &Widget_Playback_Video::otherClientPbNow, this, [this] { setPlayOrPauseState(0); });
    connect(video, &Widget_Playback_Video::fisheyeModeFrameChanged, this, [this, video] {
        // Zero means that no layout has been picked from the panel yet, so there is nothing to
        // reapply.
        if (m_nFisheyeComb != 0) {
            video->setFisheyeModeRsp(m_nFisheyeComb);
        }
    });
    connect(m_pTimeCtrl, &Widget_Playback_TimeCtrl::RecfileOutOfBounds, this, [this, video](int window) {
        // The timeline reports a window index; a report for another index must not stop this
        // video.
        if (window == video->getWndIndex()) {
            video->stop();
            setPlayOrPauseState(0);
        }
    });
    connect(&m_searchTimer, &QTimer::timeout, this, &Widget_Playback_Fisheye::searchTimeOut);
}

// Binds the video to the playback window's channel and index. The index has to be the one the
// timeline entry was recorded under, because fisheyeButton later clears the timeline by the index
// it reads back from the video.
void Widget_Playback_Fisheye::SetPBChannel(vnChannelData* channel, int windowIndex)
{
    m_pVideo->setChannel(channel);
    m_pVideo->openFisheyeMode();
    m_pVideo->setWndIndex(windowIndex);
    m_pVideo->m_bFisheyeWnd = true;
}

void Widget_Playback_Fisheye::SetRecordFile(_WndInfo* entry)
{
    m_pTimeCtrl->AddWndRecTimeFish(entry);
}

void Widget_Playback_Fisheye::setStartRecoedInfo(QString begin, QString end, QString streamType, unsigned int recordType)
{
    // The range has to be set before play(), which takes no arguments of its own.
    m_pVideo->setStartRecoedInfo(begin, end, streamType, recordType);
    m_pVideo->play();
    setPlayOrPauseState(1);
}

void Widget_Playback_Fisheye::SetDisableLayout()
{
    m_pLeft->hide();
}

void Widget_Playback_Fisheye::openFisheye()
{
    m_pVideo->openFisheyeMode();
}

// The button shows what a click will do, not the current state: 1 (playing) gives the Pause
// picture and text, 0 gives Play.
void Widget_Playback_Fisheye::setPlayOrPauseState(unsigned char playing)
{
    SSToolButton* play = button("playBtn");
    play->setToolTip(LoadStringFromID(playing != 0 ? kTextPause : kTextPlay));
    setLook(play, playing != 0 ? QStringLiteral("playback/Pause") : QStringLiteral("playback/Play"));
}

void Widget_Playback_Fisheye::updateSpeed(unsigned int step)
{
    // The step is turned into a picture name by PlaySpeedPictures. In mode 0 the indicator is
    // hidden, so the call changes nothing visible.
    setLook(button("m_pBtnPlayControl"), PlaySpeedPictures::nameOf(step), 0);
}

QColor Widget_Playback_Fisheye::getRecordFileFillColor(int recordType)
{
    // The page's colours without its alarm colour swap.
    switch (recordType) {
    case 2:
        // QColor reads the number as 0xRRGGBB and ignores any alpha, so this is opaque red;
        // 0x0081C7 below is red 0, green 129, blue 199.
        return QColor(0xFF0000);
    case 8:
        return QColor(0x0081C7);
    default:
        return PlaybackRecordSearch::getRecordFileFillColor(quint32(recordType));
    }
}

void Widget_Playback_Fisheye::playOrPause()
{
    // The decision between playing and pausing lies in the shared helper. The three callbacks let
    // it start the video, switch the button's look and reset the speed indicator to normal without
    // knowing this class.
    FisheyeViewButtons::playOrPause(
        *m_pVideo, [this] { m_pVideo->play(); }, [this](bool playing) { setPlayOrPauseState(playing ? 1 : 0); },
        [this] { updateSpeed(Widget_Playback_Video::kNormalSpeed); });
}

void Widget_Playback_Fisheye::soundToggle()
{
    // The helper chooses the picture; the callback draws it through setLook, so the button keeps
    // the default style 6.
    FisheyeViewButtons::toggleSound(*m_pVideo, button("soundBtn"),
                                    [this](SSToolButton* sound, const QString& picture) { setLook(sound, picture); });
}

void Widget_Playback_Fisheye::recordToggle()
{
    // record() comes first because the picture is chosen from m_bRecording afterwards, and so
    // follows the state the call left behind. The tooltip is the same in both states.
    m_pVideo->record();
    SSToolButton* record = button("recordBtn");
    record->setToolTip(LoadStringFromID(kTextRecord));
    setLook(record, FisheyeViewButtons::recordPicture(m_pVideo->m_bRecording));
}

void Widget_Playback_Fisheye::fisheyeButton()
{
    // Outside mode 0 the button only calls openFisheyeMode on the video. In mode 0 it leaves the
    // fisheye view: playback stops, and panel, timeline and button looks go back to their starting
    // state.
    if (m_nMode != 0) {
        m_pVideo->openFisheyeMode();
        return;
    }
    m_pVideo->stop();
    m_pModePanel->restoreFishMode();
    m_pTimeCtrl->ClearWndRecFile(m_pVideo->getWndIndex());
    SSToolButton* sound = button("soundBtn");
    sound->setToolTip(LoadStringFromID(kTextMute));
    setLook(sound, QStringLiteral("playback/Mute"));
    SSToolButton* record = button("recordBtn");
    record->setToolTip(LoadStringFromID(kTextRecord));
    setLook(record, QStringLiteral("playback/Record"));
    // Emitted last, so a listener finds the video stopped and this window's files already off the
    // timeline.
    emit restoreRequest();
}

// Starts the search for records up to 300 seconds either side of the event. If there is no
// channel, device or facade, or the device refuses the request, getRecSuccess(false) is emitted
// before this returns, so listeners must be connected before the call.
void Widget_Playback_Fisheye::searchRecFile(vnChannelData* channel, int windowIndex, QDateTime centre)
{
    m_search.resetCounts();
    button("fisheyeBtn")->hide();
    m_pModePanel->hide();
    m_pPtz->hide();
    m_pVideo->m_bFisheyeWnd = true;
    m_search.clearPending();
    DeviceIteminfo* device = channel != nullptr ? channel->getDevice() : nullptr;
    devBase* facade = device != nullptr ? device->m_dev : nullptr;
    if (facade == nullptr) {
        // The page waits for the answer to decide whether to show or delete the window.
        emit getRecSuccess(false);
        return;
    }
    m_pChannel = channel;
    if (m_nMode != 0) {
        VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
        // If no user rights are available, both buttons are disabled rather than left usable.
        button("captureBtn")->setEnabled(rights != nullptr && rights->isPermissionChannelCapture(channel));
        button("recordBtn")->setEnabled(rights != nullptr && rights->isPermissionChannelRecord(channel));
    }
    // Ends the channel's earlier record search before a new one is started, so that the handle
    // stored below belongs to the current request.
    channel->stopRemoteRecordSearch(facade, 0);
    SearchParamsWrap* request = m_search.newRequest(nullptr, windowIndex, qint64(channel->m_nChannelNo));
    // searchEnded counts the files under the video's index, so it must match the index given to
    // the request.
    m_pVideo->setWndIndex(windowIndex);
    m_pVideo->setChannel(channel);
    m_centre = centre;
    const QDateTime low = centre.addSecs(-kEventSpanSecs);
    const QDateTime high = centre.addSecs(kEventSpanSecs);
    // Files are clipped as times of the event's day: a window reaching over midnight ends at
    // the day's edge instead of wrapping round to the other end of the day.
    const QTime lowTime = low.date() < centre.date() ? QTime(0, 0, 0) : low.time();
    const QTime highTime = high.date() > centre.date() ? QTime(23, 59, 59) : high.time();
    m_search.setSearchDay(centre.date(), lowTime.toString(QLatin1String(kDayTimeFormat)),
                          highTime.toString(QLatin1String(kDayTimeFormat)));
    // JSON numbers are doubles. The type mask, 4294967295, does not fit an int, but a double holds
    // it exactly.
    const QByteArray json = QJsonDocument(QJsonObject{{"channel", double(channel->m_nChannelNo)},
                                                      {"record type", double(kAllRecordTypes)},
                                                      {"stream type", "main stream"},
                                                      {"begin time", low.toString(QLatin1String(kTimeFormat))},
                                                      {"end time", high.toString(QLatin1String(kTimeFormat))}})
                                .toJson();
    // The request travels as the user value, which comes back with the answers and lets dayAnswer
    // match them. The JSON pointer is valid only until this method returns, since the byte array
    // is local.
    void* handle = facade->searchRecordByDay(_Record_Params_{this, PlaybackRecordSearch::userOf(request), json.constData()});
    if (handle == nullptr) {
        // A refused request was never added to the pending ones, so it is still owned here and has
        // to be freed.
        delete request;
        emit getRecSuccess(false);
        return;
    }
    channel->setRecordDayID(handle);
    m_search.addPending(request);
}

void Widget_Playback_Fisheye::customEvent(QEvent* event)
{
    // The cast below relies on this check: kAnswerEvent must be used for QDevDataBatchEvent alone
    // among the events sent to this window.
    if (int(event->type()) != kAnswerEvent) {
        return;
    }
    // A device reply's records and its end, in the order the device sent them.
    const auto* answers = static_cast<const QDevDataBatchEvent*>(event);
    for (std::size_t i = 0; i < answers->size(); ++i) {
        const char* const data = answers->data(i);
        // A null entry becomes an empty string, so dayAnswer still sees each entry of the batch.
        const QString text = data != nullptr ? QString::fromUtf8(data) : QString();
        PlaybackRecordSearch::DayFile file;
        switch (m_search.dayAnswer(text, answers->user(), file)) {
        case PlaybackRecordSearch::Answer::File: {
            _recfile_info_t record;
            record.nFileIndex = file.fileIndex;
            // The colour is set per record from its type, using this class's own variant of the
            // page's colours.
            record.color = getRecordFileFillColor(int(file.record.recordType));
            record.fileInfo = file.record;
            m_pTimeCtrl->AddWndRecTime(int(file.wndIndex), record);
            break;
        }
        case PlaybackRecordSearch::Answer::EndMarker:
            // Records come before their end marker, so the timeline already holds the files when
            // searchEnded counts them.
            searchEnded();
            break;
        // Answers that are neither a file nor an end marker are dropped without a message.
        default:
            break;
        }
    }
}

void Widget_Playback_Fisheye::searchEnded()
{
    // The waiting state ends only when no day request is left open; the lines below run for each
    // end marker.
    if (m_search.dayRequestsFinished()) {
        StopWaitForDialg();
    }
    // Playback starts at the event itself, not at the start of the searched span: for 10:00:00 the
    // search covers 09:55:00 to 10:05:00, but the range played is 10:00:00 to 10:05:00.
    m_pVideo->setStartRecoedInfo(m_centre.toString(QLatin1String(kTimeFormat)),
                                 m_centre.addSecs(kEventSpanSecs).toString(QLatin1String(kTimeFormat)),
                                 QStringLiteral("main stream"), kAllRecordTypes);
    // Counts what is on the timeline for this window, so an answer without a single file ends in a
    // notice and getRecSuccess(false), and play() is not called.
    if (m_pTimeCtrl->getAllRecFilesCount(m_pVideo->getWndIndex()) < 1) {
        *Msg() << ToastKind::Notice << LoadStringFromID(kTextNothingFound);
        emit getRecSuccess(false);
        return;
    }
    m_pVideo->play();
    setPlayOrPauseState(1);
    emit getRecSuccess(true);
}

// Ends the wait for answers, on the last end marker as well as on a timeout. It may be called
// repeatedly: with no dialog open, it only clears the pending requests and stops the timer.
void Widget_Playback_Fisheye::StopWaitForDialg()
{
    m_search.clearPending();
    m_searchTimer.stop();
    if (WaitingDialog* dialog = m_pWaitDialog) {
        // The member is cleared before Stop(), so a nested call made while the dialog closes finds
        // null and does not delete it twice. As a QPointer it is also null if the dialog was
        // already destroyed elsewhere.
        m_pWaitDialog = nullptr;
        dialog->Stop();
        delete dialog;
    }
}

bool Widget_Playback_Fisheye::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pVideo) {
        if (event->type() == QEvent::Enter) {
            // The zoom flag is read at the moment the pointer enters the video.
            if (m_pVideo->m_bZoom) {
                const QPixmap picture(themed(QStringLiteral("preview/zoom_mouse_icon")));
                // Half the width and height put the hot spot in the middle of the picture, so a 32
                // by 32 icon points with pixel 16, 16.
                Widget_Playback_Controlbar::overrideCursor(QCursor(picture, picture.width() / 2, picture.height() / 2));
            } else {
                Widget_Playback_Controlbar::overrideCursor(QCursor(Qt::ArrowCursor));
            }
        } else if (event->type() == QEvent::Leave) {
            Widget_Playback_Controlbar::overrideCursor(QCursor(Qt::ArrowCursor));
        }
    }
    // The event is passed on in each case, so changing the cursor does not keep Enter or Leave
    // from the video.
    return Widget_DialogBase::eventFilter(watched, event);
}
