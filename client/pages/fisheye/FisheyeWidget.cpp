/*
 * Runs one live preview of a fisheye channel and passes what the operator does in the window to
 * the device facade. The constructor opens the preview and keeps its handle; mode choices, sound,
 * PTZ commands and mouse gestures then ask runningFacade for the facade and send nothing when it
 * answers null. PTZ and mouse input is first turned into JSON by FisheyeControlJson. The
 * destructor and the relay time limit both end the session through stopPreview, which clears the
 * handle, so nothing more reaches the facade.
 */
#include "FisheyeWidget.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

#include "DevParams.h"
#include "DeviceIteminfo.h"
#include "FisheyeControlJson.h"
#include "Model_MsgHelper.h"
#include "PlainText.h"
#include "Widget_Popup.h"
#include "PTZControlWidget.h"
#include "ResFun.h"
#include "SSRadioButton.h"
#include "SSToolButton.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "ui_FisheyeWidget.h"
#include "vnChannelData.h"

namespace {

constexpr int kTextRelayLimit = 996;
// Devices reached through a relay server carry an identifier of this prefix and length.
constexpr int kRelayIdMaxChars = 19;
// The sound button's strip: 48-pixel frames from left to right.
constexpr int kSoundStripDirection = 3;
constexpr int kSoundFramePx = 48;
constexpr int kSoundStates = 6;

QString streamText(quint64 type)
{
    switch (type) {
    case 0: return QStringLiteral("main stream");
    case 1: return QStringLiteral("sub stream");
    case 2: return QStringLiteral("mobile stream");
    default: return QString();
    }
}

// A pointer position to whole pixels; false for one that is no number (a synthetic event).
bool rounded(QPointF at, QPointF* out)
{
    // Returns before writing, so the caller's last good position survives a bad event.
    if (!std::isfinite(at.x()) || !std::isfinite(at.y())) return false;
    *out = QPointF(std::round(at.x()), std::round(at.y()));
    return true;
}

// The index of the first checked button of a list, or the fallback.
template <typename Button>
int checkedIndex(const QList<Button*>& buttons, int fallback)
{
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->isChecked()) return i;
    }
    return fallback;
}

// The button at a saved index, or the first when the index is out of range.
template <typename Button>
Button* savedButton(const QList<Button*>& buttons, int index)
{
    // value() also covers negative indexes: with 13 buttons, both -1 and 13 give button 0. The
    // list must not be empty, as setBtnStatus uses the result unchecked.
    return buttons.value(index, buttons.value(0));
}

}  // namespace

FisheyeWidget::FisheyeWidget(vnChannelData* ch, QWidget* parent)
    : Widget_DialogBase(parent), ui(new Ui::FisheyeWidget), m_pChannel(ch)
{
    ui->setupUi(this);
    PlainText::labels({ui->m_pLabInfo});
    ui->m_pPtzWidget->hideTabWiget();
    // Created before startPreview, which may start the timer, and before any stopPreview, which
    // stops it without a null check.
    m_pRelayTimer = new QTimer(this);
    m_pRelayTimer->setObjectName(QStringLiteral("relayTimer"));
    m_pRelayTimer->setSingleShot(true);
    m_pRelayTimer->setInterval(kRelayLimitMs);
    connect(m_pRelayTimer, &QTimer::timeout, this, &FisheyeWidget::relayLimitReached);
    m_pDevice = ch != nullptr ? ch->getDevice() : nullptr;
    m_pDev = m_pDevice ? m_pDevice->m_dev : nullptr;
    startPreview();
    Init();
    connect(ui->m_pFisheyeWidget, SIGNAL(setFisheyeModeReq(FISHEYE_COMB_TYPE_E)), this,
            SLOT(setFisheyeModeRsp(FISHEYE_COMB_TYPE_E)));
    connect(ui->m_pBtnSound, SIGNAL(clicked()), this, SLOT(openOrCloseSound()));
    connect(ui->m_pPtzWidget, SIGNAL(ptzNormalCtrl(int,bool,int)), this, SLOT(ptzNormalRes(int,bool,int)));
}

FisheyeWidget::~FisheyeWidget()
{
    // A window closed without stopPreview must not leave its session drawing into a
    // destroyed video area.
    stopPreview();
    // Comes after stopPreview, which may still use ui to change the sound button's picture.
    delete ui;
}

void FisheyeWidget::startPreview()
{
    if (m_pChannel == nullptr || m_pDev == nullptr) return;
    QJsonObject request;
    request.insert(QStringLiteral("channel"), qint64(m_pChannel->m_nChannelNo));
    request.insert(QStringLiteral("stream type"), streamText(m_pChannel->m_nStreamType));
    // The facade reads "auto connect" as a JSON truth value.
    request.insert(QStringLiteral("auto connect"), true);
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    // json has to stay a named local, since the parameters are built from a pointer into its
    // buffer.
    m_pHandle = m_pDev->startPreview(makeStreamParams(this, this, json.constData(), ui->m_pVideoWidget));
    if (m_pHandle == nullptr) return;
    const QString id = m_pDevice->P2PID;
    // All three conditions must hold: an id of 20 characters, or a relay mode of 0, leaves the
    // preview without a time limit.
    if (id.startsWith(QLatin1String("VNV"), Qt::CaseInsensitive) && id.size() <= kRelayIdMaxChars &&
        m_pDevice->m_relayMode != 0) {
        m_pRelayTimer->start();
    }
}

void FisheyeWidget::Init()
{
    if (m_pChannel != nullptr) {
        ui->m_pLabInfo->setText(m_pChannel->itemName());
    }
    ui->m_pVideoWidget->installEventFilter(this);
    setSoundImage(QStringLiteral("preview/sound_off"));
}

void FisheyeWidget::setSoundImage(const QString& name)
{
    ui->m_pBtnSound->setBorderImage(ResFun::GetPngResUrlByName(name, true, QStringLiteral("svg")),
                                    kSoundStripDirection, kSoundFramePx, kSoundStates, 0);
}

devBase* FisheyeWidget::runningFacade() const
{
    // The two pointers are compared without touching what m_pDev points to, as it may no longer be
    // the device's facade. The QPointer turns null by itself when the device item is destroyed.
    if (m_pHandle == nullptr || m_pDev == nullptr || !m_pDevice || m_pDevice->m_dev != m_pDev) return nullptr;
    return m_pDev;
}

void FisheyeWidget::stopPreview()
{
    // The relay limit belongs to the preview being stopped.
    m_pRelayTimer->stop();
    // The handle marks a running preview, so a repeated call, such as the destructor's after a
    // relay timeout, ends here.
    if (m_pHandle == nullptr) return;
    // Sound goes first because runningFacade needs the handle and answers null once that is
    // cleared below.
    if (m_bSound) openOrCloseSound();
    if (devBase* dev = runningFacade()) {
        dev->stopPreview(m_pHandle);
    }
    m_pHandle = nullptr;
    m_pChannel = nullptr;
}

void FisheyeWidget::relayLimitReached()
{
    if (m_pHandle == nullptr) return;
    if (Model_MsgHelper* helper = Msg()) {
        helper->Popinfo(LoadStringFromID(kTextRelayLimit), 0);
    }
    stopPreview();
}

void FisheyeWidget::setRelayLimitInterval(int ms)
{
    // setInterval starts a running timer again with the new interval.
    m_pRelayTimer->setInterval(ms);
}

void FisheyeWidget::getBtnStatus(btnStatus_s& status)
{
    const VNFisheyeModeWidget* panel = ui->m_pFisheyeWidget;
    // Slot 0 is the mounting, slots 1 to 4 the ceiling, wall, desktop and tilt pages. A list with
    // no checked button keeps the caller's old index.
    status.status[0] = checkedIndex(panel->m_listMountBtn, status.status[0]);
    status.status[1] = checkedIndex(panel->m_listCeilBtn, status.status[1]);
    status.status[2] = checkedIndex(panel->m_listWallBtn, status.status[2]);
    status.status[3] = checkedIndex(panel->m_listDesktopBtn, status.status[3]);
    status.status[4] = checkedIndex(panel->m_listTiltBtn, status.status[4]);
}

void FisheyeWidget::setBtnStatus(btnStatus_s& status)
{
    const VNFisheyeModeWidget* panel = ui->m_pFisheyeWidget;
    // setChecked does not emit clicked, so the four pages are restored silently.
    savedButton(panel->m_listCeilBtn, status.status[1])->setChecked(true);
    savedButton(panel->m_listWallBtn, status.status[2])->setChecked(true);
    savedButton(panel->m_listDesktopBtn, status.status[3])->setChecked(true);
    savedButton(panel->m_listTiltBtn, status.status[4])->setChecked(true);
    // Last, because this click makes the panel click the checked button of the mounting's page.
    // With a status of 1, 0, 3, 0, 0 that is the fourth wall button, which announces combination
    // 28.
    savedButton(panel->m_listMountBtn, status.status[0])->click();
}

void FisheyeWidget::setFisheyeModeRsp(FISHEYE_COMB_TYPE_E mode)
{
    if (devBase* dev = runningFacade()) {
        dev->setFisheyeMode(m_pHandle, mode);
    }
}

void FisheyeWidget::openOrCloseSound()
{
    devBase* dev = runningFacade();
    // Switching off works without a facade too, so the flag and picture do not stay on after the
    // session is lost; switching on needs one.
    if (m_bSound) {
        if (dev != nullptr) dev->soundControl(m_pHandle, 0);
        m_bSound = false;
        setSoundImage(QStringLiteral("preview/sound_off"));
    } else if (dev != nullptr) {
        dev->soundControl(m_pHandle, 1);
        m_bSound = true;
        setSoundImage(QStringLiteral("preview/sound"));
    }
}

void FisheyeWidget::ptzNormalRes(int Type, bool flag, int Speed)
{
    devBase* dev = runningFacade();
    if (dev == nullptr) return;
    const QByteArray json = FisheyeControlJson::ptz(Type, flag, Speed);
    if (!json.isEmpty()) {
        dev->ptzCtrFisheye(m_pHandle, json.constData());
    }
}

bool FisheyeWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->m_pVideoWidget) {
        // The gesture is only observed here: the base class still decides whether the event goes
        // on to the video area.
        sendMouseGesture(event);
    }
    return Widget_DialogBase::eventFilter(watched, event);
}

void FisheyeWidget::sendMouseGesture(QEvent* event)
{
    devBase* dev = runningFacade();
    if (dev == nullptr) return;
    QString flag;
    const int* delta = nullptr;
    // Declared outside the switch because delta points at it until the text has been built.
    int wheelDelta = 0;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // m_lastPos is also what release, double click and wheel send, since those cases do not
        // read a position of their own.
        if (!rounded(static_cast<QMouseEvent*>(event)->localPos(), &m_lastPos)) return;
        m_pressPos = m_lastPos;
        flag = QStringLiteral("mouse lbutton down");
        break;
    case QEvent::MouseButtonRelease:
        flag = QStringLiteral("mouse lbutton up");
        break;
    case QEvent::MouseButtonDblClick: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        // Another button's double click still sends its position, without a flag.
        if (button == Qt::LeftButton) flag = QStringLiteral("mouse lbutton dbclick");
        if (button == Qt::RightButton) flag = QStringLiteral("mouse rbutton dbclick");
        break;
    }
    case QEvent::MouseMove:
        if (!rounded(static_cast<QMouseEvent*>(event)->localPos(), &m_lastPos)) return;
        flag = QStringLiteral("mouse move");
        break;
    case QEvent::Wheel:
        flag = QStringLiteral("mouse wheel");
        wheelDelta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        delta = &wheelDelta;
        break;
    default:
        return;
    }
    // A position of (320, 120) on a 640 by 480 area becomes x 0.5 and y 0.25, so the text does not
    // depend on the window size.
    const QByteArray json = FisheyeControlJson::mouse(flag, m_lastPos, ui->m_pVideoWidget->size(), delta);
    if (!json.isEmpty()) {
        dev->mouseCtrFisheye(m_pHandle, json.constData());
    }
}
