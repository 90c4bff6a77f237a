/*
 * Runs the image settings dialog of one channel, from the first query to the last answer.
 * setChannel binds the three tabs, sends their read requests and starts a small sub-stream
 * preview; closing stays disabled until completionCheck has seen the answers. Device answers and
 * pictures arrive as posted events in customEvent, which hands them to the tab or the picture
 * widget concerned. Colour and light edits leave on the save timer and are counted in
 * m_pendingSets, while the OSD tab tracks its own save; SetParamRes reports once both are settled.
 * A second timer keeps the picture alive when the stream is silent.
 */
#include "PreviewVideoSetting.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <climits>
#include <shared_mutex>

#include "DeviceIteminfo.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PreviewColourTab.h"
#include "PreviewLightTab.h"
#include "PreviewOsdTab.h"
#include "PreviewPicStream.h"
#include "PreviewSettingJson.h"
#include "QDevDataEvent.h"
#include "QPicDataEvent.h"
#include "ResFun.h"
#include "SessionRecord.h"
#include "VNDevParamWrap.h"
#include "VNEventTypes.h"
#include "VNLog.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "ui_PreviewVideoSetting.h"
#include "vnChannelData.h"
#include "vnDevWrap.h"

// With QtInfoMsg as the threshold, info messages such as the refusal notice in onPreviewStatus are
// on by default and debug messages are off.
Q_LOGGING_CATEGORY(lcImageSettings, "vn.liveview.imagesettings", QtInfoMsg)

std::atomic<int64_t> PreviewVideoSetting::s_oldtime{0};

namespace settingdlg {
namespace {

// The kText and title constants are ids for LoadStringFromID, so the wording comes from the loaded
// language and not from this code.
constexpr int kTextSetFailed = 17;
constexpr int kTextSetDone = 18;
constexpr int kTextSaving = 19;
constexpr int kTextQueryFailed = 51;
constexpr int kTextNoVideo = 165;
constexpr int kTextNoChannel = 166;
constexpr int kTextRelayLimit = 996;
constexpr int kOsdTabTitle = 761;
constexpr int kColourTabTitle = 862;
constexpr int kLightTabTitle = 863;
constexpr int kDeviceLoginMode = 1;
// The status texts that report a failure, drawn with the failure look.
constexpr int kTextNameNotSaved = 141;
// setMessage compares the shown text with the loaded text of each of these ids, so a new failure
// text needs its id here to get the failure look.
constexpr int kFailureTexts[] = {kTextSetFailed, kTextQueryFailed, kTextNameNotSaved};
// A relay connection of a P2P ID of this form is cut after the relay limit.
const char* const kRelayIdPrefix = "VNV";
// Inclusive limit: an ID of 19 characters still counts as a relay ID, one of 20 does not.
constexpr int kRelayIdMaxLength = 19;

}  // namespace
}  // namespace settingdlg

// The order matters: setupUi creates the widgets the tabs are given, and InitWindows fills them
// before CreateConnection, so that the initial filling does not reach the change slots as if the
// user had edited something.
PreviewVideoSetting::PreviewVideoSetting(QWidget* parent)
    : Widget_DialogBase(parent), m_ui(new Ui_PreviewVideoSetting)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Mydialogwidget"));
    m_osd = new PreviewOsdTab(m_ui, this);
    m_colour = new PreviewColourTab(m_ui, this);
    m_light = new PreviewLightTab(m_ui, this);

    m_saveTimer = new QTimer(this);
    // The tick runs from construction, so setAllInfo may ask the tabs for pending sets before
    // setChannel has bound them.
    m_saveTimer->start(kSaveTickMs);
    m_redrawTimer = new QTimer(this);
    m_redrawTimer->setInterval(kRedrawMs);
    connect(m_redrawTimer, &QTimer::timeout, this, &PreviewVideoSetting::redrawPicture);
    m_relayLimitTimer = new QTimer(this);
    m_relayLimitTimer->setSingleShot(true);
    connect(m_relayLimitTimer, &QTimer::timeout, this, &PreviewVideoSetting::relayLimitReached);
    // The black picture stands in as the last image until a first real one arrives; if it has no
    // resource path, m_lastImage stays null and redrawPicture paints nothing.
    const QString black = ResFun::GetPngResUrlByName(QStringLiteral("file/black"));
    if (!black.isEmpty()) m_lastImage.load(black);
    connect(m_saveTimer, &QTimer::timeout, this, &PreviewVideoSetting::setAllInfo);
    InitWindows();
    CreateConnection();
}

PreviewVideoSetting::~PreviewVideoSetting()
{
    m_saveTimer->stop();
    // The session is stopped while the form still exists; picture events already queued for the
    // dialog are discarded by Qt when the object is destroyed.
    stopPreview();
    // Answers of requests still under way are dropped, not posted to a dialog that is gone.
    if (auto* worker = dynamic_cast<vnDevWrap*>(ParamRequestQueue::installed())) worker->RemoveWebRemoteMap(this);
    delete m_ui;
    m_ui = nullptr;
}

void PreviewVideoSetting::InitWindows()
{
    Ui_PreviewVideoSetting& ui = *m_ui;
    ui.tabWidget->setTabText(ui.tabWidget->indexOf(ui.tab), LoadStringFromID(settingdlg::kOsdTabTitle));
    ui.tabWidget->setTabText(ui.tabWidget->indexOf(ui.tab_2), LoadStringFromID(settingdlg::kColourTabTitle));
    ui.tabWidget->setTabText(ui.tabWidget->indexOf(ui.tab_3), LoadStringFromID(settingdlg::kLightTabTitle));
    m_osd->initWidgets();
    m_colour->initWidgets();
    m_light->initWidgets();
    if (Model_ServiceLocator::vn_nLoginType == settingdlg::kDeviceLoginMode) {
        // A login straight to a device has no tree of its own to rename channels in.
        ui.m_pBtnSync->hide();
    }
    // eventFilter makes these sliders jump to the clicked place.
    for (QSlider* slider : {ui.mColorSlider, ui.mBrightnessSlider, ui.mContrastSlider, ui.mSaturationSlider,
                            ui.m_pSetLightValue, ui.m_pSetSirenValue}) {
        slider->installEventFilter(this);
    }
    ui.label_LocalName->hide();
    ui.lineEdit_LocalName->hide();
    ui.m_pModifyLoaclName->hide();
    // The shared style sheet draws the dialog's buttons by these names.
    for (QPushButton* button : {ui.m_pBtnApply, ui.m_pModifyLoaclName, ui.m_pBtnDefault, ui.m_pBtnSync}) {
        // The buttons share one object name from here on, so findChild by name cannot tell them
        // apart.
        button->setObjectName(QStringLiteral("tablebtn"));
    }
    for (QToolButton* button : {ui.toolButton_rbg, ui.toolButton_brightness, ui.toolButton_contrast,
                                ui.toolButton_saturation}) {
        button->setObjectName(QStringLiteral("toolbutton"));
    }
    ui.tabWidget->setCurrentIndex(0);
}

// Joins the form's signals to the slots here or straight to a tab. It must run once, after
// InitWindows; a second call would deliver each change twice.
void PreviewVideoSetting::CreateConnection()
{
    Ui_PreviewVideoSetting& ui = *m_ui;
    connect(ui.mColorSlider, &QSlider::valueChanged, this, &PreviewVideoSetting::SetColor);
    connect(ui.mBrightnessSlider, &QSlider::valueChanged, this, &PreviewVideoSetting::SetBrightness);
    connect(ui.mContrastSlider, &QSlider::valueChanged, this, &PreviewVideoSetting::SetContrast);
    connect(ui.mSaturationSlider, &QSlider::valueChanged, this, &PreviewVideoSetting::SetSaturation);
    connect(ui.m_pBtnDefault, &QPushButton::clicked, this, &PreviewVideoSetting::SetDefault);
    // currentIndexChanged is overloaded in Qt 5, so the int version has to be picked explicitly.
    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(ui.combox_lightMode, indexChanged, this, &PreviewVideoSetting::SetLightComboxParams);
    connect(ui.combox_Lightlevel, indexChanged, this, &PreviewVideoSetting::SetLightComboxParams);
    connect(ui.combox_StrobeFrequency, indexChanged, this, &PreviewVideoSetting::SetLightComboxParams);
    connect(ui.m_pLightControl, &QComboBox::currentTextChanged, m_light, &PreviewLightTab::lightSwitchChanged);
    connect(ui.m_pSetLightValue, &QSlider::valueChanged, m_light, &PreviewLightTab::lightValueMoved);
    connect(ui.m_pSirenControl, &QComboBox::currentTextChanged, m_light, &PreviewLightTab::sirenSwitchChanged);
    connect(ui.m_pSetSirenValue, &QSlider::valueChanged, m_light, &PreviewLightTab::sirenVolumeMoved);
    connect(ui.m_pBtnApply, &QPushButton::clicked, this, &PreviewVideoSetting::setLiveInfo);
    connect(ui.combox_dateFormat, indexChanged, this, &PreviewVideoSetting::modifyDataFormat);
    connect(ui.combox_timeFormat, indexChanged, this, &PreviewVideoSetting::modifyTimeFormat);
    connect(ui.m_pBtnSync, &QPushButton::clicked, m_osd, &PreviewOsdTab::syncName);
    connect(ui.m_pModifyLoaclName, &QPushButton::clicked, m_osd, &PreviewOsdTab::modifyLocalName);
    connect(ui.tabWidget, &QTabWidget::currentChanged, m_osd, &PreviewOsdTab::tabChanged);
    // The tabs may enable or disable closing too: their signal is passed straight on as doneClose,
    // beside the emissions in completionCheck and SetParamRes.
    connect(m_osd, &PreviewOsdTab::closeEnabled, this, &PreviewVideoSetting::doneClose);
    connect(m_colour, &PreviewColourTab::closeEnabled, this, &PreviewVideoSetting::doneClose);
    connect(m_light, &PreviewLightTab::closeEnabled, this, &PreviewVideoSetting::doneClose);
    connect(m_osd, &PreviewOsdTab::message, this, &PreviewVideoSetting::setMessage);
}

// On a missing device, channel or parameter wrapper it returns before the tabs are bound, so no
// query is sent and no preview starts. Otherwise the tabs are bound first, because
// setControlWidgets immediately makes them send their queries.
void PreviewVideoSetting::setChannel(devBase* dev, vnChannelData* channel)
{
    m_dev = dev;
    m_channel = channel;
    DeviceIteminfo* device = channel != nullptr ? channel->getDevice() : nullptr;
    if (dev == nullptr || channel == nullptr || device == nullptr || device->m_paramWrap == nullptr) {
        using settingdlg::kTextNoChannel;
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextNoChannel);
        setEnabled(false);
        return;
    }
    m_isIPC = device->m_paramWrap->isIPCDevice();
    m_osd->bind(dev, channel, this);
    m_colour->bind(dev, channel, this);
    m_light->bind(dev, channel, this);
    setControlWidgets(device->m_paramWrap->isSupportLightSetting(channel->m_nChannelNo), true);
}

// Shows the parts the device supports and starts one query for each. A ready flag is cleared only
// for a part that is queried; a hidden part keeps its initial true, so completionCheck does not
// wait for it. Without light support, for example, m_lightReady stays true and closing waits for
// the colour and OSD answers alone.
void PreviewVideoSetting::setControlWidgets(bool light, bool osd)
{
    Ui_PreviewVideoSetting& ui = *m_ui;
    DeviceIteminfo* device = m_channel->getDevice();
    if (Model_ServiceLocator::vn_nLoginType == settingdlg::kDeviceLoginMode || !light) {
        ui.groupBox_light->hide();
        ui.tabWidget->removeTab(ui.tabWidget->indexOf(ui.tab_3));
    } else {
        m_light->setUp(m_isIPC);
        getLightInfo();
        m_lightReady = false;
        ui.groupBox_light->setEnabled(false);
    }
    if (!osd) {
        ui.groupBox_name->hide();
        ui.tabWidget->removeTab(ui.tabWidget->indexOf(ui.tab));
    } else {
        m_osd->setUp(m_isIPC, device != nullptr ? previewsetting::jsonInt(device->m_loginRsp, "AnalogChNum") : 0);
        queryLiveInfo();
        m_osdReady = false;
        ui.groupBox_name->setEnabled(false);
    }
    ui.lineEdit_LocalName->setText(m_channel->itemName());
    getRgbInfo();
    m_rgbReady = false;
    // Closing stays off until completionCheck finds the answers in.
    emit doneClose(false);
    ui.groupBox_rgb->setEnabled(false);
    startPreview();
}

// Opens the dialog's own sub-stream. On failure the whole dialog is disabled and neither the
// redraw timer nor the relay timer starts.
void PreviewVideoSetting::startPreview()
{
    if (m_channel == nullptr || m_dev == nullptr) return;
    QJsonObject request;
    request.insert(QStringLiteral("channel"), int(m_channel->m_nChannelNo));
    request.insert(QStringLiteral("stream type"), QStringLiteral("sub stream"));
    request.insert(QStringLiteral("auto connect"), true);
    // Kept in a named variable because the parameters receive a pointer into its bytes, which must
    // stay valid until m_dev->startPreview returns.
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    // No window: the player hands every picture to the callback instead of drawing it.
    _Stream_Params_ params = makeStreamParams(this, this, json.constData());
    params.pictureCallback = &PreviewVideoSetting::pictureCb;
    m_previewHandle = m_dev->startPreview(params);
    // Restarts the picture gate, so after this point pictures are held back until more than 200 ms
    // have passed.
    s_oldtime.store(monotonicMs());
    if (m_previewHandle == nullptr) {
        setEnabled(false);
        using settingdlg::kTextNoVideo;
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextNoVideo);
        return;
    }
    m_ui->PictureStream->setPreviewID(m_dev, m_previewHandle);
    // Counts from the start of the preview, so a stream that delivers nothing is treated as silent
    // after m_silentMs and the redraw step takes over.
    m_lastPictureTime.start();
    m_redrawTimer->start();
    DeviceIteminfo* device = m_channel->getDevice();
    // The limit applies when the ID has the prefix in either case, is short enough and the relay
    // mode is not 0. The single-shot timer then ends the preview after 300000 ms, that is five
    // minutes, by default.
    if (device != nullptr && device->P2PID.startsWith(QLatin1String(settingdlg::kRelayIdPrefix), Qt::CaseInsensitive) &&
        device->P2PID.size() <= settingdlg::kRelayIdMaxLength && device->m_relayMode != 0) {
        m_relayLimitTimer->start(m_relayLimitMs);
    }
}

// May be called repeatedly, as the relay limit and the destructor both do: the handle is cleared,
// so a second call does nothing. The redraw timer keeps running, so the last picture stays up and
// its time moves on.
void PreviewVideoSetting::stopPreview()
{
    if (m_channel == nullptr || m_dev == nullptr || m_previewHandle == nullptr) return;
    m_dev->stopPreview(m_previewHandle);
    m_previewHandle = nullptr;
}

int64_t PreviewVideoSetting::monotonicMs()
{
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed, which would otherwise block
    // the gate or open it early.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The gap must be exceeded, not just reached. With a last post at 1000, a call at 1200 gives 200
// and is refused; one at 1201 stores 1201 and wins. If another thread stored its time after the
// load, the exchange fails and this picture is dropped.
bool PreviewVideoSetting::takePictureSlot(int64_t nowMs)
{
    int64_t last = s_oldtime.load();
    if (nowMs - last <= kPictureGapMs) return false;
    // Two player threads may race for one slot: only one wins it.
    return s_oldtime.compare_exchange_strong(last, nowMs);
}

void PreviewVideoSetting::pictureCb(const VNPlayPictureInfo* info, void* user)
{
    if (info == nullptr) return;
    // The user is the preview's session record; it is read, and the picture posted, only
    // while the session is registered, so a stopped preview's picture reaches nobody.
    std::shared_lock<WriterFirstLock> lock(devBase::m_mutex);
    auto* record = static_cast<SessionRecord*>(user);
    if (record == nullptr || !devBase::m_previews.contains(record) || record->receiver == nullptr) return;
    // Asked after the session check, so that a picture of a stopped session does not use up the
    // slot of a live one.
    if (!takePictureSlot(monotonicMs())) return;
    // A missing or empty picture is posted with length 0, which onPicture ignores.
    const int size = info->bmp != nullptr && info->size > 0 ? info->size : 0;
    // postEvent takes ownership of the event and delivers it in the receiver's thread, so no
    // widget is touched from the player thread.
    QCoreApplication::postEvent(record->receiver,
                                new QPicDataEvent(QEvent::Type(kPictureEvent),
                                                  const_cast<char*>(reinterpret_cast<const char*>(info->bmp)), size,
                                                  info->timeStamp, record->user));
}

// Qt routes events here whose type is at least QEvent::User (1000), as the 1027, 1028 and 1037 of
// this dialog are. Each type fixes the class the event is cast to, so a poster must use the
// matching class.
void PreviewVideoSetting::customEvent(QEvent* event)
{
    switch (int(event->type())) {
    case kPictureEvent:
        onPicture(event);
        return;
    case kQueryAnswerEvent: {
        auto* answer = static_cast<QDevDataEvent*>(event);
        // The answer is read as a zero-terminated string; a null pointer becomes an empty text,
        // which still counts as an answer.
        onQueryAnswer(answer->value1(), QByteArray(answer->data() != nullptr ? answer->data() : ""));
        return;
    }
    case kSetAnswerEvent: {
        auto* answer = static_cast<QDevDataEvent*>(event);
        onSetAnswer(answer->value1(), answer->value2());
        return;
    }
    case VNEvent::Preview: {
        auto* report = static_cast<QDevDataEvent*>(event);
        if (report->data() == nullptr || report->len() <= 0) return;
        // Text that is not a JSON object, or has no string under "status", yields a value that is
        // not a string and is ignored.
        const QJsonValue status =
            QJsonDocument::fromJson(QByteArray(report->data(), report->len())).object().value(QStringLiteral("status"));
        if (status.isString()) onPreviewStatus(status.toString());
        return;
    }
    default:
        return;
    }
}

void PreviewVideoSetting::onPicture(QEvent* event)
{
    auto* picture = static_cast<QPicDataEvent*>(event);
    if (picture->len() <= 0 || picture->data() == nullptr) return;
    PreviewPicStream* stream = m_ui->PictureStream;
    // Bytes that do not decode leave the last picture (and the clock's redraw) as they were.
    if (!stream->drawPic(reinterpret_cast<const unsigned char*>(picture->data()), picture->len())) return;
    stream->UpdataTime(QDateTime::currentDateTime());
    m_lastImage = stream->image();
    // Restarting the clock keeps redrawPicture quiet for the next m_silentMs, and so also gives
    // the own stream precedence over the cell's session.
    m_lastPictureTime.start();
}

// Switches to the cell's session once; m_fromCell is not reset afterwards, and redrawPicture
// decides at each tick whether the own stream is silent. Without a cell session the status is
// ignored. The first cell picture is drawn at once instead of at the next 500 ms tick.
void PreviewVideoSetting::onPreviewStatus(const QString& status)
{
    // Every opening the device refuses (too many previews, no bandwidth, ...) ends in this
    // status; the stream keeps trying, and its pictures take over again once it opens.
    if (status != QLatin1String("open stream failed") || m_fromCell || m_cellSession == nullptr) return;
    m_fromCell = true;
    qCInfo(lcImageSettings) << "the device refused the dialog's stream: the picture comes from the cell's";
    drawCellPicture();
}

// Here user is the dialog itself, unlike in pictureCb. m_lastPictureTime is left alone on purpose
// of the rule in redrawPicture: restarting it would make the own stream look alive and hold back
// the next cell picture.
void PreviewVideoSetting::cellPictureCb(uint8_t* data, uint32_t size, int32_t /*tag*/, void* user)
{
    // Called during capturePictureToBuffer, on the GUI thread.
    auto* self = static_cast<PreviewVideoSetting*>(user);
    PreviewPicStream* stream = self->m_ui->PictureStream;
    // drawPic takes an int length, so a size above INT_MAX is refused before the cast.
    if (data == nullptr || size == 0 || size > uint32_t(INT_MAX)) return;
    if (!stream->drawPic(data, int(size))) return;
    self->m_lastImage = stream->image();
    self->m_cellDrawn = true;
}

// Success needs both a zero result and a picture that decoded. The flag is cleared before each
// capture, so an earlier success cannot count for this one, and it is read right after the call
// because the callback runs inside it.
bool PreviewVideoSetting::drawCellPicture()
{
    if (m_dev == nullptr || m_cellSession == nullptr) return false;
    m_cellDrawn = false;
    if (m_dev->capturePictureToBuffer(m_cellSession, &PreviewVideoSetting::cellPictureCb, this) != 0 || !m_cellDrawn) {
        return false;
    }
    m_ui->PictureStream->UpdataTime(QDateTime::currentDateTime());
    return true;
}

// Runs at each redraw tick. If the last own picture is 300 ms old nothing is done; at 450 ms it
// exceeds the default 400 and the stream counts as silent. Then the cell's session is tried if the
// device refused the stream, and if that gives nothing the last image is drawn again with the
// current time.
void PreviewVideoSetting::redrawPicture()
{
    // While the own stream is silent after a refusal, the cell's session gives the picture.
    const bool silent = !m_lastPictureTime.isValid() || m_lastPictureTime.elapsed() > m_silentMs;
    if (m_fromCell && silent && drawCellPicture()) return;
    if (m_lastImage.isNull()) return;
    if (!silent) return;
    PreviewPicStream* stream = m_ui->PictureStream;
    stream->drawPic(m_lastImage);
    stream->UpdataTime(QDateTime::currentDateTime());
}

void PreviewVideoSetting::relayLimitReached()
{
    if (m_previewHandle == nullptr) return;
    if (Model_MsgHelper* helper = Msg()) helper->Popinfo(LoadStringFromID(settingdlg::kTextRelayLimit), 0);
    stopPreview();
}

// Hands a read answer to its tab and marks that part as ready even when the read failed, so a
// failed part cannot keep the dialog from closing; the failure survives in m_allQueryOk for the
// message.
void PreviewVideoSetting::onQueryAnswer(int command, const QByteArray& text)
{
    // A part whose read failed stays disabled; the log names the command that failed.
    const auto read = [&](bool ok) {
        if (ok) return;
        m_allQueryOk = false;
        qCWarning(lcImageSettings).noquote() << "command" << command << "could not be read, answer:" << text.left(64);
    };
    switch (command) {
    case PreviewColourValues::kCommand:
        read(m_colour->applyAnswer(text));
        m_rgbReady = true;
        completionCheck();
        return;
    case PreviewLightRecord::kCommand:
        read(m_light->applyAnswer(text));
        m_lightReady = true;
        break;
    case PreviewOsdRecord::kCommand:
        read(m_osd->applyAnswer(text));
        m_osdReady = true;
        break;
    default:
        break;
    }
    // Light and OSD answers that come before the colour answer only set their flag; the colour
    // answer then runs the check itself.
    if (m_rgbReady) completionCheck();
}

// Colour and light sets are counted in m_pendingSets, while the OSD tab decides itself whether an
// answer completes its save, so that branch returns without touching the counter.
void PreviewVideoSetting::onSetAnswer(int command, int result)
{
    // Answers are told apart by command only; one that answers no set of this dialog
    // (nothing of that command outstanding) reports nothing.
    bool ours = false;
    switch (command) {
    case PreviewColourValues::kCommand:
        ours = m_colour->setAnswered(result);
        break;
    case PreviewLightRecord::kCommand:
        ours = m_light->setAnswered();
        break;
    case PreviewOsdRecord::kCommand:
        if (m_osd->saveAnswered(result)) {
            if (result != 0) m_allSetOk = false;
            SetParamRes();
        }
        return;
    default:
        break;
    }
    if (!ours) return;
    // The guard keeps the counter from going below 0, where SetParamRes would no longer find it
    // settled.
    if (m_pendingSets > 0) --m_pendingSets;
    if (result != 0) m_allSetOk = false;
    SetParamRes();
}

// An empty message clears the status label after a good load. The flags are then all false, so a
// later answer to a single repeated query does not pass this check by itself.
void PreviewVideoSetting::completionCheck()
{
    if (!m_lightReady || !m_rgbReady || !m_osdReady) return;
    setMessage(m_allQueryOk ? QString() : LoadStringFromID(settingdlg::kTextQueryFailed));
    m_allQueryOk = true;
    m_lightReady = false;
    m_rgbReady = false;
    m_osdReady = false;
    emit doneClose(true);
}

// Sends what the colour and light tabs have gathered since the last tick. Each tab returns how
// many sets it sent, and one answer is expected for each: two colour sets and one light set raise
// m_pendingSets by 3. OSD changes are not sent here but by setLiveInfo.
void PreviewVideoSetting::setAllInfo()
{
    const int colourSets = m_colour->sendPending();
    if (colourSets > 0) {
        m_pendingSets += colourSets;
        setMessage(LoadStringFromID(settingdlg::kTextSaving));
        VNLog::SetCameraParameter(m_channel);
    }
    const int lightSets = m_light->sendPending();
    if (lightSets > 0) {
        m_pendingSets += lightSets;
        setMessage(LoadStringFromID(settingdlg::kTextSaving));
    }
}

// One result covers the whole batch: if one of three sets fails, nothing is shown for the first
// two answers and the third brings the failure text. m_allSetOk is then reset so that the next
// batch starts afresh.
void PreviewVideoSetting::SetParamRes()
{
    if (m_pendingSets != 0 || !m_osd->saveDone()) return;
    emit doneClose(true);
    setMessage(LoadStringFromID(m_allSetOk ? settingdlg::kTextSetDone : settingdlg::kTextSetFailed));
    m_allSetOk = true;
}

void PreviewVideoSetting::setMessage(QString text)
{
    bool failure = false;
    // An empty text is never a failure, even if one of the ids loads as an empty string.
    for (int id : settingdlg::kFailureTexts) failure = failure || (!text.isEmpty() && text == LoadStringFromID(id));
    QLabel* label = m_ui->mInfoLabel;
    if (label->property("failure").toBool() != failure) {
        label->setProperty("failure", failure);
        // A style sheet rule that depends on a dynamic property is not evaluated again when the
        // property changes; unpolish and polish force it, and are skipped while the look stays the
        // same.
        label->style()->unpolish(label);
        label->style()->polish(label);
    }
    label->setText(text);
    // Paints immediately, so the text is visible even if the caller keeps the event loop busy.
    label->repaint();
}

// On a left press the slider is moved to the clicked value before it handles the press itself. The
// event is still passed on, so the user can go on dragging from there. setValue emits
// valueChanged, so a click is saved like a drag.
bool PreviewVideoSetting::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (auto* slider = qobject_cast<QSlider*>(watched)) {
            const int x = qRound(static_cast<QMouseEvent*>(event)->localPos().x());
            const int value = PreviewColourValues::clickValue(slider->minimum(), slider->maximum(), x, slider->width());
            if (value != slider->sliderPosition()) slider->setValue(value);
        }
    }
    return Widget_DialogBase::eventFilter(watched, event);
}

void PreviewVideoSetting::getRgbInfo()
{
    m_colour->getRgbInfo();
}

void PreviewVideoSetting::initRgbValue()
{
    m_colour->initRgbValue();
}

void PreviewVideoSetting::getLightInfo()
{
    m_light->getLightInfo();
}

void PreviewVideoSetting::initLightInfo()
{
    m_light->initLightInfo();
}

void PreviewVideoSetting::queryLiveInfo()
{
    m_osd->queryLiveInfo();
}

// start(ms) restarts the running timer, so the current tick's waiting time begins again.
void PreviewVideoSetting::setSaveInterval(int ms)
{
    m_saveTimer->start(ms);
}

// Changes the interval without starting the timer; before startPreview it stays stopped.
void PreviewVideoSetting::setRedrawInterval(int ms)
{
    m_redrawTimer->setInterval(ms);
}

// Takes effect at the next startPreview, so it has to be set before setChannel; a limit already
// running keeps its time.
void PreviewVideoSetting::setRelayLimitInterval(int ms)
{
    m_relayLimitMs = ms;
}

// The colour slots pass on which value changed, not the slider's new number; setAllInfo sends the
// change at a later tick.
void PreviewVideoSetting::SetColor()
{
    m_colour->change(PreviewColourValues::kKeyChroma);
}

void PreviewVideoSetting::SetBrightness()
{
    m_colour->change(PreviewColourValues::kKeyBrightness);
}

void PreviewVideoSetting::SetContrast()
{
    m_colour->change(PreviewColourValues::kKeyContrast);
}

void PreviewVideoSetting::SetSaturation()
{
    m_colour->change(PreviewColourValues::kKeySaturation);
}

void PreviewVideoSetting::SetDefault()
{
    m_colour->SetDefault();
}

// Three combo boxes share this slot, so the index does not tell which of them changed.
void PreviewVideoSetting::SetLightComboxParams(int index)
{
    m_light->SetLightComboxParams(index);
}

// The Apply button's path for the OSD settings; the answer comes back through onSetAnswer, which
// asks the OSD tab whether its save is complete.
void PreviewVideoSetting::setLiveInfo()
{
    m_osd->setLiveInfo();
}

void PreviewVideoSetting::modifyDataFormat(int index)
{
    m_osd->modifyDataFormat(index);
}

void PreviewVideoSetting::modifyTimeFormat(int index)
{
    m_osd->modifyTimeFormat(index);
}

void PreviewVideoSetting::modifyChannelName(QString Name)
{
    m_osd->modifyChannelName(Name);
}
