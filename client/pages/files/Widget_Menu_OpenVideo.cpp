/*
 * Plays record files from disk in a dialog with a file list, a position slider and playback
 * controls. setFileName puts a file into the list and calls play, which resumes a running play or
 * lets startPlay open the current row. A non-null m_playID marks a running play, and the devBase
 * calls take it together with the vendor type found from the file's first bytes. While a play
 * runs, a timer moves the slider and status events arrive in customEvent; stop undoes all of it.
 * Row n of m_list and entry n of m_paths must stay the same file.
 */
#include "Widget_Menu_OpenVideo.h"

#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QSpacerItem>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include "DevParams.h"
#include "FileSearch.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PlainText.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "VNAppSettings.h"
#include "VNPlayMouseControl.h"
#include "VnItemDelegate.h"
#include "Widget_Video.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "vendor_dispatch.h"

namespace {

// Handed to startLocalPlay and compared in customEvent, so both must use the same number. It lies
// above QEvent::User (1000), clear of Qt's own event types.
constexpr int kPlayStatusEvent = 1036;
constexpr int kTextIdle = 675;
constexpr int kTextAviFailed = 678;
constexpr int kTextPlayFailed = 679;
constexpr int kTextSoundOnFailed = 680;
constexpr int kTextSoundOffFailed = 681;
constexpr int kTextCaptureFailed = 682;
constexpr int kTextSingleFrame = 247;
constexpr int kTextListToggle = 819;
constexpr int kTextCannotOpen = 1230;
constexpr int kPopupCapture = 1;
constexpr int kTimerMs = 1000;
constexpr int kTimeAnswerBytes = 512;
constexpr int kPositionBytes = 64;
// An index into the speed table of speedOf, counted from 1: entry 5 is "normal".
constexpr int kNormalSpeed = 5;
// The answer of getFileFactory for a file that cannot be opened. It must differ from the vendor
// types 0, 1 and 2 that it gives for readable files.
constexpr unsigned int kUnreadable = 5;
// The fisheye combination that shows the plain picture.
constexpr int kPlainView = 41;

// What changeBtnStatus sets the controls by. A pause at a changed speed keeps kChangedSpeed in
// m_btnState, so a paused play is told by m_paused and not by this state alone.
enum ButtonState : unsigned long long { kPlaying = 0, kStopped = 1, kPausedState = 2, kChangedSpeed = 3 };

const char* const kOpenVideoTimeFormat = "yyyy-MM-dd hh:mm:ss";

struct Speed {
    const char* operation;
    const char* label;
};

// Speed index 1 to 9; any other index plays at normal speed.
Speed speedOf(int index)
{
    static const Speed kSpeeds[] = {
        {"16 times slower", "1/16"}, {"8 times slower", "1/8"}, {"4 times slower", "1/4"},
        {"2 times slower", "1/2"},   {"normal", ""},            {"2 times faster", "x2"},
        {"4 times faster", "x4"},    {"8 times faster", "x8"},  {"16 times faster", "x16"},
    };
    if (index < 1 || index > 9) {
        return {"normal", ""};
    }
    // The index counts from 1 and the array from 0: index 3 gives kSpeeds[2], "4 times slower"
    // with the label "1/4".
    return kSpeeds[index - 1];
}

// The wall-clock fields of a time text, taken as UTC so that no zone moves them.
QDateTime parseTime(const QString& text)
{
    QDateTime time = QDateTime::fromString(text, QLatin1String(kOpenVideoTimeFormat));
    // Changes the zone but keeps the fields as read, so a span across a daylight-saving change is
    // not an hour off. Text that doesn't match the format gives an invalid time, for which secsTo
    // returns 0.
    time.setTimeSpec(Qt::UTC);
    return time;
}

// Seconds as a clock text: 3725 gives "01:02:05". A day or more wraps round, so 90000 gives
// "01:00:00".
QString clockText(qint64 seconds)
{
    return QTime(0, 0).addSecs(int(seconds % 86400)).toString(QStringLiteral("hh:mm:ss"));
}

void setPicture(SSToolButton* button, const QString& name, int sliceSize, int stateSet, int iconSize)
{
    // Replaces the object name that makeButton gave, so after InitWindows these buttons share one
    // name and have to be reached through their members.
    button->setObjectName(QStringLiteral("previewCtrBtn"));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setBorderImage(ResFun::GetPngResUrlByName(name, true, QStringLiteral("svg")), 3, sliceSize, stateSet, 0);
}

}  // namespace

Widget_Menu_OpenVideo::Widget_Menu_OpenVideo(QObject* obj, QWidget* parent) : Widget_DialogBase(obj, parent)
{
    // The order matters: the mouse control needs m_video from buildForm, InitWindows installs the
    // event filter that leads to m_mouse, and CreatConnection connects the timer that InitWindows
    // creates.
    buildForm();
    m_mouse = std::make_unique<VNPlayMouseControl>(m_video);
    // The handlers read m_vendorType and m_playID when they are called, not now, so set once they
    // serve whichever play is running then.
    m_mouse->setZoomRectHandler([this](const VNPlayMouseControl::Fractions& part) {
        const vn_rect rect{part.left, part.top, part.right, part.bottom};
        devBase::setLoaclPlayZoomRect(m_vendorType, m_playID, &rect);
    });
    m_mouse->setDrawRectHandler([this](const VNPlayMouseControl::Colour& colour, const VNPlayMouseControl::Fractions& part) {
        const vn_rect rect{part.left, part.top, part.right, part.bottom};
        const vn_color red{colour.red, colour.green, colour.blue};
        devBase::drawLoaclPlayZoomRect(int(m_vendorType), m_playID, red, &rect, 1);
    });
    m_mouse->setFisheyeHandler([this](const QByteArray& json) {
        devBase::setLocalmouseCtrFisheye(m_vendorType, m_playID, json.constData());
    });
    // Tells the mouse control whether the fisheye panel is open; hideOrShowFishDlg and stop change
    // the flag.
    m_mouse->setFisheyeCondition([this] { return m_fisheyeOn; });
    InitWindows();
    CreatConnection();
}

Widget_Menu_OpenVideo::~Widget_Menu_OpenVideo()
{
    // Ends a play still running while the video area and the mouse control exist; after closeRsp
    // there is none left and this returns at once.
    stop();
}

void Widget_Menu_OpenVideo::buildForm()
{
    setObjectName(QStringLiteral("Widget_Menu_OpenVideo"));
    setWindowTitle(QStringLiteral("Form"));
    resize(1058, 580);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(2);
    outer->setContentsMargins(1, 1, 1, 1);

    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout_4"));
    row->setSpacing(1);
    auto* panelColumn = new QVBoxLayout;
    panelColumn->setContentsMargins(0, 3, 0, 0);
    m_fisheyePanel = new VNFisheyeModeWidget(this);
    m_fisheyePanel->setObjectName(QStringLiteral("fisheyeCtrlPanel"));
    m_fisheyePanel->setMinimumSize(160, 200);
    m_fisheyePanel->setMaximumWidth(200);
    panelColumn->addWidget(m_fisheyePanel);
    panelColumn->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    row->addLayout(panelColumn);
    m_video = new Widget_Video(this);
    m_video->setObjectName(QStringLiteral("widget"));
    m_video->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_video->setMinimumSize(704, 470);
    row->addWidget(m_video);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setMinimumWidth(160);
    m_list->setMaximumWidth(200);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setAlternatingRowColors(true);
    row->addWidget(m_list);
    outer->addLayout(row);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("buttonPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);
    auto* lines = new QVBoxLayout(panel);
    lines->setSpacing(0);
    lines->setContentsMargins(0, 0, 0, 0);

    // The tips and names given here are provisional: InitWindows puts the texts of the chosen
    // language and the shared object name in their place.
    auto makeButton = [panel](const char* name, const char* tip, int size) {
        auto* button = new SSToolButton(panel);
        button->setObjectName(QLatin1String(name));
        button->setToolTip(QLatin1String(tip));
        button->setMinimumSize(size, size);
        return button;
    };

    auto* first = new QHBoxLayout;
    first->setSpacing(20);
    m_slider = new QSlider(Qt::Horizontal, panel);
    m_slider->setObjectName(QStringLiteral("videoSlider"));
    m_slider->setMinimumWidth(330);
    m_slider->setPageStep(1);
    // With tracking off, value() doesn't follow the handle during a drag, which is why sliderMoved
    // stores the position in m_draggedPosition for the release.
    m_slider->setTracking(false);
    m_slider->setRange(0, 100);
    first->addWidget(m_slider);
    auto* listButtons = new QHBoxLayout;
    listButtons->setSpacing(3);
    listButtons->setContentsMargins(0, 3, 6, 0);
    m_addBtn = makeButton("addRecFile", "Open record file", 20);
    m_deleteBtn = makeButton("deleteRecFile", "Delete", 20);
    m_clearBtn = makeButton("ClearRecFiles", "Clear all", 20);
    m_showOrHideBtn = makeButton("showOrHideBtn", "Show or hide video list", 20);
    for (SSToolButton* button : {m_addBtn, m_deleteBtn, m_clearBtn, m_showOrHideBtn}) {
        listButtons->addWidget(button);
    }
    first->addLayout(listButtons);
    lines->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(8);
    second->setContentsMargins(0, 0, 20, 0);
    second->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_playBtn = makeButton("playBtn", "Play", 32);
    m_pauseBtn = makeButton("pauseBtn", "Pause", 32);
    m_stopBtn = makeButton("stopBtn", "Stop", 32);
    m_slowBtn = makeButton("slowBtn", "Slow", 32);
    m_fastBtn = makeButton("fastBtn", "Fast forward", 32);
    m_singleStepBtn = makeButton("single_stepBtn", "Forward one frame", 32);
    m_fishBtn = makeButton("fishBtn", "", 32);
    for (SSToolButton* button : {m_playBtn, m_pauseBtn, m_stopBtn, m_slowBtn, m_fastBtn, m_singleStepBtn, m_fishBtn}) {
        second->addWidget(button);
    }
    m_speed = new QLabel(panel);
    m_speed->setObjectName(QStringLiteral("Speed"));
    second->addWidget(m_speed);
    second->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_zoomBtn = makeButton("zoomBtn", "Zoom", 32);
    m_captureBtn = makeButton("captureBtn", "Capture", 32);
    m_soundBtn = makeButton("soundBtn", "Sound", 32);
    for (SSToolButton* button : {m_zoomBtn, m_captureBtn, m_soundBtn}) {
        second->addWidget(button);
    }
    lines->addLayout(second);

    auto* third = new QHBoxLayout;
    third->setContentsMargins(5, 0, 0, 0);
    m_label = new QLabel(QStringLiteral("TextLabel"), panel);
    m_label->setObjectName(QStringLiteral("label"));
    third->addWidget(m_label);
    third->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    lines->addLayout(third);
    outer->addWidget(panel);
}

void Widget_Menu_OpenVideo::InitWindows()
{
    m_vendorType = 0;
    m_speedIndex = kNormalSpeed;
    m_soundOn = m_paused = m_singleFrame = m_fisheyeOn = false;
    m_btnState = kStopped;
    m_slider->setRange(0, 100);
    m_draggedPosition = 0;
    m_speed->setFixedWidth(30);
    // Sends the video area's events through eventFilter to the mouse control.
    m_video->installEventFilter(this);
    m_deleteBtn->hide();
    m_clearBtn->hide();
    m_list->hide();
    m_listHidden = true;
    m_fisheyePanel->hide();
    m_label->setText(LoadStringFromID(kTextIdle));
    m_timer = new QTimer(this);
    m_timer->setInterval(kTimerMs);

    struct Look {
        SSToolButton* button;
        int tip;
        const char* picture;
    };
    // Each row ties a button to the id of its tip text and to its picture, so a new control needs
    // its row here as well as its place in buildForm.
    const Look controls[] = {
        {m_playBtn, 193, "playback/Controlbar_play"},      {m_pauseBtn, 178, "playback/Controlbar_pause"},
        {m_stopBtn, 269, "playback/Controlbar_stop"},      {m_slowBtn, 249, "playback/Controlbar_Backward"},
        {m_fastBtn, 82, "playback/Controlbar_forward"},    {m_singleStepBtn, 247, "playback/Controlbar_single"},
        {m_zoomBtn, 318, "preview/CtrBar_zoom"},           {m_captureBtn, 30, "preview/CtrBar_snap"},
        {m_soundBtn, 281, "playback/Controlbar_mute"},     {m_fishBtn, 88, "preview/CtrBar_fisheye"},
    };
    for (const Look& look : controls) {
        look.button->setToolTip(LoadStringFromID(look.tip));
        setPicture(look.button, QLatin1String(look.picture), 32, look.button == m_zoomBtn ? 7 : 6, 24);
    }
    const Look listControls[] = {
        {m_addBtn, 1139, "playback/Zoom+Timeline"},
        {m_showOrHideBtn, 1140, "playback/RightTimeline"},
        {m_deleteBtn, 1141, "playback/Zoom-Timeline"},
        {m_clearBtn, 1068, "Equipmentmanagement/delete"},
    };
    for (const Look& look : listControls) {
        look.button->setToolTip(LoadStringFromID(look.tip));
        setPicture(look.button, QLatin1String(look.picture), 20, 6, 20);
    }
    // With no file played yet even Play is off. startPlay switches the controls on through
    // changeBtnStatus once a file runs.
    for (QWidget* control : std::initializer_list<QWidget*>{m_playBtn, m_pauseBtn, m_stopBtn, m_fastBtn, m_slowBtn,
                                                            m_singleStepBtn, m_zoomBtn, m_captureBtn, m_soundBtn,
                                                            m_slider}) {
        control->setEnabled(false);
    }
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    // Missing settings count as fisheye switched off.
    if (settings == nullptr || !settings->m_bPlaybackFisheye) {
        m_fishBtn->hide();
    }
}

void Widget_Menu_OpenVideo::CreatConnection()
{
    connect(m_timer, &QTimer::timeout, this, &Widget_Menu_OpenVideo::OnTimer);
    connect(m_showOrHideBtn, &QAbstractButton::clicked, this, &Widget_Menu_OpenVideo::hideListWidget);
    connect(m_slider, &QSlider::sliderPressed, this, &Widget_Menu_OpenVideo::videoSliderPressed);
    connect(m_slider, &QSlider::sliderReleased, this, &Widget_Menu_OpenVideo::videoSliderReleased);
    connect(m_list, &QListWidget::doubleClicked, this, &Widget_Menu_OpenVideo::itemDoubleClicked);
    connect(m_playBtn, &QAbstractButton::clicked, this, &Widget_Menu_OpenVideo::play);
    connect(m_pauseBtn, &QAbstractButton::clicked, this, &Widget_Menu_OpenVideo::pause);
    connect(m_stopBtn, &QAbstractButton::clicked, this, &Widget_Menu_OpenVideo::stop);
    connect(m_slowBtn, &QAbstractButton::clicked, this, &Widget_Menu_OpenVideo::slow);
    connect(m_fastBtn, &QAbstractButton::clicked, this, &Widget_Menu_OpenVideo::fast);
    connect(m_singleStepBtn, &QAbstractButton::clicked, this, &Widget_Menu_OpenVideo::single_step);
    connect(m_captureBtn, &QAbstractButton::clicked, this, &Widget_Menu_OpenVideo::capture);
    connect(m_deleteBtn, &QAbstractButton::clicked, this, &Widget_Menu_OpenVideo::deleteOneItem);
    connect(m_clearBtn, &QAbstractButton::clicked, this, &Widget_Menu_OpenVideo::clearAllItems);
    connect(m_soundBtn, &QAbstractButton::clicked, this, &Widget_Menu_OpenVideo::sound);
    connect(m_zoomBtn, &QAbstractButton::clicked, this, &Widget_Menu_OpenVideo::zoom);
    connect(m_addBtn, &QAbstractButton::clicked, this, &Widget_Menu_OpenVideo::addNewFile);
    connect(m_fishBtn, &QAbstractButton::clicked, this, &Widget_Menu_OpenVideo::hideOrShowFishDlg);
    connect(m_fisheyePanel, &VNFisheyeModeWidget::setFisheyeModeReq, this, &Widget_Menu_OpenVideo::setFisheyeModeRsp);
    // sliderMoved comes only while the handle is held down, so between drags the timer's setValue
    // calls leave the remembered position alone.
    connect(m_slider, &QSlider::sliderMoved, this, [this](int value) { m_draggedPosition = value; });
}

// Lists the file if it is new, makes it the current row and plays it from the start, whatever was
// playing before.
void Widget_Menu_OpenVideo::setFileName(QString path)
{
    const QString name = QFileInfo(path).fileName();
    bool found = false;
    // Files in different folders may share a name, so a match on the name is settled by the full
    // path in the tool tip.
    for (QListWidgetItem* item : m_list->findItems(name, Qt::MatchExactly)) {
        const QString listed = item->toolTip();
        QString backslashed = listed;
        // The tool tip is made from a path with forward slashes, while a caller may pass
        // backslashes: "C:/rec/a.mp4" must also match "C:\rec\a.mp4".
        backslashed.replace(QLatin1Char('/'), QLatin1Char('\\'));
        if (listed == path || backslashed == path) {
            m_list->setCurrentItem(item);
            found = true;
            break;
        }
    }
    if (!found) {
        auto* item = new QListWidgetItem(name);
        item->setToolTip(PlainText::toolTip(QFileInfo(path).absoluteFilePath()));
        m_list->addItem(item);
        m_list->setCurrentItem(item);
        // Item and path are both appended at the end, which keeps the row of the one equal to the
        // index of the other. The path is kept as it was passed in.
        m_paths.append(path);
    }
    // play() would only resume a play that still exists, so the old one has to end before the new
    // file can start.
    if (m_playID != nullptr) {
        stop();
    }
    play();
}

void Widget_Menu_OpenVideo::addNewFile()
{
    // Shared by all dialogs of this class for the life of the program. It starts as the configured
    // video folder and then follows the last file chosen here.
    static QString startFolder;
    if (startFolder.isEmpty()) {
        VNAppSettings* settings = Model_ServiceLocator::getSettings();
        if (settings != nullptr) {
            startFolder = settings->fileVideo.value();
        }
    }
    const QString filter = FileSearch::recordFilter();
    auto dialog = std::make_unique<QFileDialog>(nullptr);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(filter);
    dialog->setDirectory(startFolder);
    // The file dialog doesn't take ownership of the delegate, so it has to stay alive in this
    // scope while exec() runs.
    VnItemDelegate delegate;
    dialog->setItemDelegate(&delegate);
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
        const QString file = dialog->selectedFiles().first();
        setFileName(file);
        startFolder = QFileInfo(file).absolutePath();
    }
}

// Picks the vendor type from the first eight bytes: "IMKH" gives 1, "DHAV" gives 2 and anything
// else 0. A file shorter than eight bytes also gives 0, so only a failed open is reported as
// unreadable.
unsigned int Widget_Menu_OpenVideo::getFileFactory(QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return kUnreadable;
    }
    const QByteArray head = file.read(8);
    if (head.size() < 8 || head == "ALVNFile") {
        return 0;
    }
    if (head.startsWith("IMKH")) {
        return 1;
    }
    if (head.startsWith("DHAV")) {
        return 2;
    }
    return 0;
}

void Widget_Menu_OpenVideo::play()
{
    // A play already exists, so Play means resume. Going on to startPlay would overwrite m_playID
    // and leave the old play running with nothing to stop it by.
    if (m_playID != nullptr) {
        // Resume: a pause at a changed speed goes on at that speed; anything else goes back
        // to normal speed.
        if (m_btnState == kChangedSpeed && m_paused) {
            // m_speedIndex still holds the speed from before the pause, and updateSpeedStatus
            // sends it again. If the call fails, the play stays marked as paused.
            if (updateSpeedStatus() == 0) {
                m_paused = false;
                changeBtnStatus(kChangedSpeed);
            }
        } else if (pause_(QStringLiteral("normal")) == 0) {
            m_paused = false;
            m_speedIndex = kNormalSpeed;
            changeBtnStatus(kPlaying);
        }
        // Return even when the request failed: the buttons and flags then stay as they were and
        // Play can be pressed again.
        return;
    }
    startPlay();
}

// Opens the file of the current row. Only after the player has started and its time range is known
// are the timer, the rendering and the buttons switched on, so a failure on the way has just the
// play itself to undo.
void Widget_Menu_OpenVideo::startPlay()
{
    QListWidgetItem* current = m_list->currentItem();
    const int row = m_list->currentRow();
    // Nothing selected, or a row without a path, is no error and shows no message.
    if (current == nullptr || row < 0 || row >= m_paths.size()) {
        return;
    }
    const QString path = m_paths.at(row);
    // Set before any devBase call, since the calls for this play, up to the one that stops it, are
    // given this type.
    m_vendorType = getFileFactory(path);
    if (m_vendorType == kUnreadable) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextCannotOpen);
        return;
    }
    // Zoom is not offered for files that begin with "IMKH" or "DHAV". The visibility is set at
    // each start because the next file may be of another type.
    m_zoomBtn->setVisible(m_vendorType != 1 && m_vendorType != 2);

    const QByteArray request = QJsonDocument(QJsonObject{{QStringLiteral("file name"), path}}).toJson(QJsonDocument::Compact);
    // The parameters are given a pointer into request, so request must live until startLocalPlay
    // has returned.
    _Stream_Params_ params = makeStreamParams(this, this, request.constData(), static_cast<QWidget*>(m_video));
    params.drawCallback = &Widget_Menu_OpenVideo::drawCallback;
    params.statusCallback = &devBase::localPlayStatus;
    m_playID = devBase::startLocalPlay(m_vendorType, kPlayStatusEvent, params);
    qDebug() << "localplay:" << request << "m_playID:" << m_playID;
    if (m_playID == nullptr) {
        failStart(path);
        return;
    }
    QByteArray answer(kTimeAnswerBytes, '\0');
    // From here on the play is running, so failStart has to stop it as well as report the failure.
    if (devBase::getLocalPlayTime(m_vendorType, path.toUtf8().constData(), answer.data(), kTimeAnswerBytes) != 0) {
        failStart(path);
        return;
    }
    // Going through constData() cuts the text at its first zero byte. The zero padding of the
    // 512-byte buffer would otherwise count as garbage after the JSON and make the parse fail.
    const QJsonObject times = QJsonDocument::fromJson(QByteArray(answer.constData())).object();
    if (times.isEmpty()) {
        failStart(path);
        return;
    }
    // Both ends must be stored before updatePlaySlider, which works out its percentage from them.
    m_endTime = times.value(QStringLiteral("end time")).toString();
    m_beginTime = times.value(QStringLiteral("begin time")).toString();
    updatePlaySlider(m_beginTime);
    // Remembered because the operator can select another row while this file plays.
    m_playingItem = current;
    m_timer->start();
    m_video->setRender(true);
    changeBtnStatus(kPlaying);
}

// Common end of a failed start, with or without a play: stops it if there is one, clears m_playID
// so that the next play() starts afresh, and shows the message. Files whose name ends in "avi" in
// either case get a text of their own.
void Widget_Menu_OpenVideo::failStart(const QString& path)
{
    if (m_playID != nullptr) {
        devBase::stopLocalPlay(m_vendorType, m_playID);
    }
    m_playID = nullptr;
    const bool avi = path.right(3).toLower() == QLatin1String("avi");
    *Msg() << ToastKind::Failure << LoadStringFromID(avi ? kTextAviFailed : kTextPlayFailed);
    m_video->setRender(false);
}

void Widget_Menu_OpenVideo::stop()
{
    // Without a play there is nothing to undo, so callers may call stop() without asking first.
    if (m_playID == nullptr) {
        return;
    }
    // Sound, zoom and fisheye are switched off first, because those calls still need the m_playID
    // that is given up below.
    if (m_soundOn) {
        closeSound();
    }
    if (m_mouse->isZoomMode()) {
        closeZoom();
    }
    // isHidden() asks whether the panel itself was hidden, so this also works when the whole
    // dialog is no longer visible.
    if (!m_fisheyePanel->isHidden()) {
        m_fisheyePanel->resetFishBtn();
        m_fisheyePanel->hide();
        devBase::setLocalFisheyeMode(m_vendorType, m_playID, vnFISHEYE_COMB_TYPE_E(kPlainView));
    }
    m_timer->stop();
    m_video->setRender(false);
    devBase::stopLocalPlay(m_vendorType, m_playID);
    // Cleared right after the play is stopped: the other methods take a non-null value to mean a
    // play they can still control.
    m_playID = nullptr;
    m_playingItem = nullptr;
    m_mouse->clearZoomMode();
    m_paused = m_singleFrame = m_fisheyeOn = false;
    m_speedIndex = kNormalSpeed;
    m_slider->setValue(0);
    m_label->setText(LoadStringFromID(kTextIdle));
    changeBtnStatus(kStopped);
}

// Shows a time of the record as slider percent and clock label. For a file from 10:00:00 to
// 10:20:00, the time 10:05:00 is 300 of 1200 seconds: slider 25, label "00:05:00/00:20:00".
void Widget_Menu_OpenVideo::updatePlaySlider(QString time)
{
    const QDateTime at = parseTime(time);
    const QDateTime end = parseTime(m_endTime);
    const QDateTime begin = parseTime(m_beginTime);
    const qint64 total = begin.secsTo(end);
    const qint64 elapsed = begin.secsTo(at);
    // A total of 0, from equal or unreadable times, would divide by zero. The slider then goes to
    // 1, the lowest position shown during a play.
    const int percent = total == 0 ? 0 : int(double(elapsed) / double(total) * 100.0);
    m_slider->setValue(percent > 1 ? percent : 1);
    m_label->setText(QStringLiteral("%1/%2").arg(clockText(elapsed), clockText(total)));
}

void Widget_Menu_OpenVideo::OnTimer()
{
    if (m_playID == nullptr) {
        return;
    }
    char buffer[kPositionBytes] = {};
    // A negative result means no position this time; slider and label keep their last values until
    // the next tick.
    if (qt_get_current_time(m_vendorType, m_playID, buffer, kPositionBytes) < 0) {
        return;
    }
    // The length is bounded by the buffer, so a text that fills all 64 bytes without a closing
    // zero is not read past its end.
    const QString now = QString::fromUtf8(buffer, int(qstrnlen(buffer, kPositionBytes)));
    updatePlaySlider(now);
    // Kept for capture(), which builds the picture's file name from it.
    m_currentTime = now;
}

// The jump waits for the release, so pressing the handle needs no action.
void Widget_Menu_OpenVideo::videoSliderPressed() {}

void Widget_Menu_OpenVideo::videoSliderReleased()
{
    if (m_playID == nullptr) {
        return;
    }
    const QDateTime begin = parseTime(m_beginTime);
    const qint64 total = begin.secsTo(parseTime(m_endTime));
    // Multiplying before dividing keeps the fraction: 90 seconds at position 33 is 2970 / 100, so
    // 29 seconds after the begin, whereas 33 / 100 on its own would be 0.
    const QString target = begin.addSecs(total * m_draggedPosition / 100).toString(QLatin1String(kOpenVideoTimeFormat));
    devBase::switchLocalPlayTime(m_vendorType, m_playID, target.toUtf8().constData());
}

void Widget_Menu_OpenVideo::customEvent(QEvent* event)
{
    if (int(event->type()) == kPlayStatusEvent) {
        // A status posted before its play was stopped must not act on the play that runs now.
        onStatus(devBase::localPlayStatusOf(event, m_playID));
        return;
    }
    Widget_DialogBase::customEvent(event);
}

// Acts on the two statuses that end a play; other texts, an empty one included, change nothing.
void Widget_Menu_OpenVideo::onStatus(const QString& status)
{
    if (status == QLatin1String("file play end")) {
        stop();
    } else if (status == QLatin1String("create decoder failed")) {
        // The file cannot be shown: stop rather than keep a black area that claims to play.
        const QString path = m_paths.value(m_playingItem == nullptr ? -1 : m_list->row(m_playingItem));
        // The path had to be looked up before this call, which clears m_playingItem. With no
        // playing item the lookup uses row -1 and gives an empty path.
        stop();
        const bool avi = path.right(3).toLower() == QLatin1String("avi");
        *Msg() << ToastKind::Failure << LoadStringFromID(avi ? kTextAviFailed : kTextPlayFailed);
    }
}

void Widget_Menu_OpenVideo::drawCallback(void* context, void* user)
{
    Q_UNUSED(context);
    // Runs only while the play is registered, so the dialog is alive.
    devBase::whileLocalPlayRegistered(user, [](const SessionRecord& record, void*) {
        // record.user is the dialog that startPlay passed to makeStreamParams; a static callback
        // has no other way to it.
        auto* self = static_cast<Widget_Menu_OpenVideo*>(record.user);
        // m_playID is null until startLocalPlay has returned and again after stop(), and nothing
        // is drawn then.
        if (self->m_playID != nullptr) {
            self->m_mouse->drawRectForZoom();
        }
    });
}

bool Widget_Menu_OpenVideo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_video) {
        // The mouse control only looks on here: the event still goes to the base class, whose
        // answer decides whether the video area receives it.
        m_mouse->handleAreaEvent(event);
    }
    return Widget_DialogBase::eventFilter(watched, event);
}

void Widget_Menu_OpenVideo::itemDoubleClicked()
{
    // Stopping first makes play() open the row just double-clicked; with the old play alive it
    // would merely resume that one.
    stop();
    play();
}

void Widget_Menu_OpenVideo::deleteOneItem()
{
    QListWidgetItem* current = m_list->currentItem();
    if (current == nullptr) {
        return;
    }
    // The playing file must stop before its item is deleted, or m_playingItem would point at freed
    // memory.
    if (current == m_playingItem) {
        stop();
    }
    const int row = m_list->row(current);
    // takeItem() hands the item over to the caller, so it must be deleted here. The row was read
    // before, since it can't be asked for afterwards.
    delete m_list->takeItem(row);
    if (row >= 0 && row < m_paths.size()) {
        // The path goes with its row; otherwise each later row would play the file of its
        // neighbour.
        m_paths.removeAt(row);
    }
}

void Widget_Menu_OpenVideo::clearAllItems()
{
    // Before the list is cleared, because clear() deletes the item that m_playingItem points to.
    stop();
    m_list->clear();
    m_paths.clear();
}

void Widget_Menu_OpenVideo::closeRsp()
{
    stop();
    m_paths.clear();
    m_list->clear();
}

void Widget_Menu_OpenVideo::closeResponse()
{
    closeRsp();
}

// Flips the list between shown and hidden. The delete and clear buttons go with it, since they act
// on its rows; the arrow picture shows the state.
void Widget_Menu_OpenVideo::hideListWidget()
{
    m_listHidden = !m_listHidden;
    m_deleteBtn->setVisible(!m_listHidden);
    m_clearBtn->setVisible(!m_listHidden);
    m_list->setVisible(!m_listHidden);
    m_showOrHideBtn->setToolTip(LoadStringFromID(kTextListToggle));
    setPicture(m_showOrHideBtn, m_listHidden ? QStringLiteral("playback/RightTimeline") : QStringLiteral("playback/LeftTimeline"),
               20, 6, 20);
}

// The one place that sets the controls for a state. Play is on unless the file runs at normal
// speed: at a changed speed it is the way back to normal. The slider and the other tools need a
// running picture and go off on pause and stop.
void Widget_Menu_OpenVideo::changeBtnStatus(unsigned long long state)
{
    const bool playing = state == kPlaying;
    const bool changed = state == kChangedSpeed;
    const bool running = playing || changed;
    m_playBtn->setEnabled(state == kStopped || state == kPausedState || changed);
    m_pauseBtn->setEnabled(running);
    m_stopBtn->setEnabled(running || state == kPausedState);
    for (QWidget* control : std::initializer_list<QWidget*>{m_slowBtn, m_fastBtn, m_singleStepBtn, m_zoomBtn,
                                                            m_captureBtn, m_soundBtn, m_slider, m_fishBtn}) {
        control->setEnabled(running);
    }
    // A pause keeps the speed label, so that the operator sees the speed a resume will go back to.
    if (state != kPausedState && !changed) {
        m_speed->clear();
    }
    m_btnState = state;
}

// Sends any mode text, not only a pause: "normal", "single frame" and the operations of the speed
// table go this way too. Callers take 0 as success.
int Widget_Menu_OpenVideo::pause_(QString operation)
{
    return devBase::setLocalPlayMode(m_vendorType, m_playID, devBase::localPlayModeRequest(operation).constData());
}

int Widget_Menu_OpenVideo::updateSpeedStatus()
{
    const Speed speed = speedOf(m_speedIndex);
    m_speed->setText(QLatin1String(speed.label));
    const int result = pause_(QLatin1String(speed.operation));
    if (result == 0) {
        // Play must be available after a speed change, since pressing it returns to normal speed.
        m_playBtn->setEnabled(true);
    }
    return result;
}

void Widget_Menu_OpenVideo::pause()
{
    if (pause_(QStringLiteral("pause")) != 0) {
        return;
    }
    m_paused = true;
    // Read before changeBtnStatus overwrites it.
    const unsigned long long before = m_btnState;
    changeBtnStatus(kPausedState);
    if (before == kChangedSpeed) {
        // Puts the state back without touching the buttons, which stay as for a pause. Together
        // with m_paused it tells play() to resume at the old speed: paused at index 7, "x4", the
        // resume sends "4 times faster" again.
        m_btnState = kChangedSpeed;
    }
}

// Moves one entry along the speed table, step -1 or 1. From normal, index 5, one step up gives 6,
// "x2", and one step down gives 4, "1/2".
void Widget_Menu_OpenVideo::changeSpeed(int step)
{
    if (m_playID == nullptr) {
        return;
    }
    const int remembered = m_speedIndex;
    // After single frames the first press of either button only goes back to normal speed; the
    // step is not applied.
    if (m_singleFrame) {
        m_singleFrame = false;
        m_speedIndex = kNormalSpeed;
    } else {
        m_speedIndex += step;
        // At 1/16 or x16 a further step the same way is dropped before anything is sent to the
        // player.
        if (m_speedIndex < 1 || m_speedIndex > 9) {
            m_speedIndex = remembered;
            return;
        }
    }
    if (updateSpeedStatus() == -1) {
        m_speedIndex = remembered;
        return;
    }
    // Also used when the step ends at index 5. The label is then empty and a resume after a pause
    // sends "normal", so the play still behaves as at normal speed.
    changeBtnStatus(kChangedSpeed);
}

void Widget_Menu_OpenVideo::slow()
{
    changeSpeed(-1);
}

void Widget_Menu_OpenVideo::fast()
{
    changeSpeed(1);
}

void Widget_Menu_OpenVideo::single_step()
{
    if (m_playID == nullptr) {
        return;
    }
    m_singleFrame = false;
    if (pause_(QStringLiteral("single frame")) != 0) {
        return;
    }
    // Set only once the player has accepted the request; changeSpeed reads it to leave this mode.
    m_singleFrame = true;
    m_speed->setText(LoadStringFromID(kTextSingleFrame));
    // The picture now stands still, so Pause goes off and Play comes on as the way out. These are
    // set by hand because m_btnState stays as it was; the next changeBtnStatus sets them again.
    m_pauseBtn->setEnabled(false);
    m_fishBtn->setEnabled(false);
    m_playBtn->setEnabled(true);
}

void Widget_Menu_OpenVideo::sound()
{
    if (m_playID == nullptr) {
        return;
    }
    if (m_soundOn) {
        closeSound();
    } else {
        openSound();
    }
}

void Widget_Menu_OpenVideo::openSound()
{
    if (devBase::setLocalPlaySound(m_vendorType, m_playID, true) != 0) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextSoundOnFailed);
        return;
    }
    // The flag and the picture change only after the player has agreed, so the button doesn't
    // claim a sound that is not on. closeSound keeps the same order.
    m_soundOn = true;
    m_soundBtn->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("playback/Controlbar_volume"), true,
                                                          QStringLiteral("svg")), 3, 32, 6, 0);
}

void Widget_Menu_OpenVideo::closeSound()
{
    if (devBase::setLocalPlaySound(m_vendorType, m_playID, false) != 0) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextSoundOffFailed);
        return;
    }
    m_soundOn = false;
    m_soundBtn->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("playback/Controlbar_mute"), true,
                                                          QStringLiteral("svg")), 3, 32, 6, 0);
}

void Widget_Menu_OpenVideo::capture()
{
    const QString source = m_paths.value(m_list->currentRow());
    // An empty name means that none could be made from the source file and the last time OnTimer
    // read; no request is sent then.
    const QString picture = FileSearch::getLocalCaptureFileName(source, m_currentTime);
    if (picture.isEmpty()) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextCaptureFailed);
        return;
    }
    const QByteArray request = QJsonDocument(QJsonObject{{QStringLiteral("picture name"), picture}}).toJson(QJsonDocument::Compact);
    if (devBase::getLocalPlayCapture(m_vendorType, m_playID, request.constData()) != 0) {
        // A failed capture may leave a partial picture behind, which would later turn up among the
        // captures.
        QFile::remove(picture);
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextCaptureFailed);
        return;
    }
    Msg()->Popup(picture, kPopupCapture, true, false, Model_MsgHelper::kToastTimeoutMs, true);
}

void Widget_Menu_OpenVideo::zoom()
{
    m_mouse->zoom();
}

void Widget_Menu_OpenVideo::closeZoom()
{
    m_mouse->closeZoom();
}

// Opens or closes the fisheye panel. Fisheye and zoom exclude each other: opening leaves zoom mode
// and locks the zoom and single-frame buttons, while closing puts the plain picture back and frees
// them.
void Widget_Menu_OpenVideo::hideOrShowFishDlg()
{
    // Read once before the panel changes, since the steps below all depend on the same answer.
    const bool show = m_fisheyePanel->isHidden();
    m_fisheyeOn = show;
    if (!show) {
        m_fisheyePanel->resetFishBtn();
        devBase::setLocalFisheyeMode(m_vendorType, m_playID, vnFISHEYE_COMB_TYPE_E(kPlainView));
    } else {
        m_mouse->clearZoomMode();
    }
    m_zoomBtn->setEnabled(!show);
    m_singleStepBtn->setEnabled(!show);
    m_fisheyePanel->setVisible(show);
}

void Widget_Menu_OpenVideo::setFisheyeModeRsp(FISHEYE_COMB_TYPE_E mode)
{
    // A mode chosen while paused or with no play is ignored, and it is not kept for the resume.
    if (m_paused || m_playID == nullptr) {
        return;
    }
    // The cast carries the number over unchanged, so both enums must number their modes alike.
    devBase::setLocalFisheyeMode(m_vendorType, m_playID, vnFISHEYE_COMB_TYPE_E(mode));
}
