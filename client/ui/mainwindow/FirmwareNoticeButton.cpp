/*
 * Turns a device's firmware notices into a highlighted button or an upgrade dialog. Both handlers
 * branch on the silent-check flag in the device's upgrade object: while it is set, a newer version
 * is kept there and the button highlighted; once it is clear, the answer goes to a dialog.
 * Pressing the button clears the flag and feeds the kept notice back through the same handler, or
 * asks the device again. The dialogs are shown by one runner shared by all buttons.
 */
#include "FirmwareNoticeButton.h"

#include <QDebug>

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "VNAppSettings.h"
#include "VNDevParamWrap.h"
#include "XmlLanguage.h"
#include "vnUpgrade.h"

namespace {

constexpr int kDialogTitleTextId = 568;
constexpr int kUpToDateTextId = 569;
constexpr int kOldVersionTextId = 571;
constexpr int kNewVersionTextId = 572;
constexpr int kNoFtpFirmwareTextId = 549;
constexpr int kFtpOfferTextId = 574;

const char kNormalLook[] = "home/Header/Upgrade";
const char kHighlightedLook[] = "home/Header/Upgrade_on";
// The title bar's sprite buttons: a horizontal strip, 16-pixel slices, four states.
constexpr int kSpriteDirection = 3;
constexpr int kSpriteSlice = 16;
constexpr int kSpriteStates = 6;
constexpr int kSpriteFirstSlice = 0;

// The model line is not in the string table.
const char kModelLine[] = "The current device type is %1";

// Built on first use, so a runner can be installed even during static initialisation of another
// source file.
FirmwareNoticeButton::DialogRunner& dialogRunner()
{
    static FirmwareNoticeButton::DialogRunner runner;
    return runner;
}

// The device of the device login when the notices apply to it: IP cameras get none.
DeviceIteminfo* noticeDevice()
{
    DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin();
    if (dev == nullptr || dev->isIPCDevice()) {
        return nullptr;
    }
    return dev;
}

// HTTP upgrade information, each value read as text; a missing key or a value of another
// type reads as empty.
struct HttpNotice
{
    explicit HttpNotice(const QJsonObject& info)
        : oldVersion(info.value(QStringLiteral("OldVersion")).toString()),
          newVersion(info.value(QStringLiteral("NewVersion")).toString()),
          model(info.value(QStringLiteral("model")).toString()),
          message(info.value(QStringLiteral("message")).toString())
    {
    }

    // Tests for a difference, not for order. "1.0" against "1.1" is an offer; two missing values
    // are both empty, hence equal, and read as up to date.
    bool offersNewer() const { return oldVersion != newVersion; }

    QString oldVersion;
    QString newVersion;
    QString model;
    QString message;
};

FirmwareNoticeButton::Dialog baseDialog(bool ftp)
{
    FirmwareNoticeButton::Dialog dialog;
    dialog.title = LoadStringFromID(kDialogTitleTextId);
    dialog.ftp = ftp;
    return dialog;
}

FirmwareNoticeButton::Dialog infoDialog(bool ftp, int textId)
{
    FirmwareNoticeButton::Dialog dialog = baseDialog(ftp);
    dialog.info = LoadStringFromID(textId);
    return dialog;
}

// Takes the lines by position, so callers pass four even when some are empty.
FirmwareNoticeButton::Dialog offerDialog(bool ftp, const QStringList& lines)
{
    FirmwareNoticeButton::Dialog dialog = baseDialog(ftp);
    dialog.offer = true;
    dialog.lines = lines;
    return dialog;
}

FirmwareNoticeButton::Dialog httpDialog(const HttpNotice& notice)
{
    if (!notice.offersNewer()) {
        return infoDialog(false, kUpToDateTextId);
    }
    return offerDialog(false, {QString::fromLatin1(kModelLine).arg(notice.model),
                               LoadStringFromID(kOldVersionTextId).arg(notice.oldVersion),
                               LoadStringFromID(kNewVersionTextId).arg(notice.newVersion), notice.message});
}

}  // namespace

void FirmwareNoticeButton::setDialogRunner(DialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

// The default requester uses its device unchecked; updateDevice rules out null before calling it.
FirmwareNoticeButton::FirmwareNoticeButton(QWidget* parent)
    : SSPushButton(parent), m_checkRequester([](DeviceIteminfo* dev) { dev->upgradeDev(true); })
{
    setHighlighted(false);
    connect(this, &QPushButton::clicked, this, &FirmwareNoticeButton::updateDevice);
}

FirmwareNoticeButton::~FirmwareNoticeButton() = default;

bool FirmwareNoticeButton::offeredFor(DeviceIteminfo* dev)
{
    // Without the parameter object the capabilities are unknown, which counts as no upgrade
    // support.
    if (dev == nullptr || dev->m_paramWrap == nullptr) {
        return false;
    }
    return dev->m_paramWrap->isSupportHttpUpgrade() || dev->m_paramWrap->isSupportFtpUpgrade();
}

void FirmwareNoticeButton::watchDevice(DeviceIteminfo* dev)
{
    if (dev == nullptr) {
        return;
    }
    // The unique connection makes a repeated call for the same device harmless; a second
    // connection would run the handler twice for each notice. The handlers work on the current
    // login device, not on the sender.
    connect(dev, &DeviceIteminfo::upgradeByDevLogin, this, &FirmwareNoticeButton::recvUpdateInfo,
            Qt::UniqueConnection);
    connect(dev, &DeviceIteminfo::FtpUpgradeData, this, &FirmwareNoticeButton::recvFtpUpdateInfo,
            Qt::UniqueConnection);
}

void FirmwareNoticeButton::setCheckRequester(CheckRequester requester)
{
    // An empty requester is allowed: a press that finds no kept notice then does nothing.
    m_checkRequester = std::move(requester);
}

void FirmwareNoticeButton::recvUpdateInfo(QJsonObject info)
{
    DeviceIteminfo* dev = noticeDevice();
    if (dev == nullptr) {
        return;
    }
    const HttpNotice notice(info);
    vnUpgrade& upgrade = dev->m_upgrade;
    // A silent check ends here without a dialog unless the version differs and the settings open
    // notices at once. With the flag clear, even an up-to-date answer is shown, because the
    // operator is waiting for it.
    if (upgrade.m_silentCheck) {
        if (!notice.offersNewer()) {
            setHighlighted(false);
            return;
        }
        // Kept whole, so that updateDevice can later replay it as if it had just arrived.
        upgrade.m_keptNotice = info;
        setHighlighted(true);
        if (!opensNoticesAtOnce()) {
            return;
        }
    } else {
        setHighlighted(false);
    }
    // Comes last because the dialog runs its own event loop: the button and the kept notice are
    // already settled when other events get in.
    runDialog(httpDialog(notice));
}

void FirmwareNoticeButton::recvFtpUpdateInfo(QJsonObject info)
{
    DeviceIteminfo* dev = noticeDevice();
    if (dev == nullptr) {
        return;
    }
    vnUpgrade& upgrade = dev->m_upgrade;
    const int files = vnUpgrade::analysisData(info);
    // Two results mean no offer: zero files, and the special value for data that is not an FTP
    // notice.
    const bool newer = files != 0 && files != vnUpgrade::kNotFtpNotice;
    if (!newer) {
        // A silent check that found nothing changes nothing.
        if (!upgrade.m_silentCheck) {
            runDialog(infoDialog(false, kNoFtpFirmwareTextId));
        }
        return;
    }
    if (upgrade.m_silentCheck) {
        upgrade.m_keptNotice = info;
        setHighlighted(true);
        if (!opensNoticesAtOnce()) {
            return;
        }
    } else {
        setHighlighted(false);
    }
    // The FTP offer has only its first line; the empty strings keep the four-line shape.
    runDialog(offerDialog(true, {LoadStringFromID(kFtpOfferTextId), QString(), QString(), QString()}));
}

void FirmwareNoticeButton::updateDevice()
{
    DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin();
    if (dev == nullptr) {
        return;
    }
    vnUpgrade& upgrade = dev->m_upgrade;
    if (upgrade.m_silentCheck) {
        // Must be cleared before the replay. Otherwise the handler would take its silent branch
        // again and, unless notices open at once, only highlight the button. It also makes the
        // answer to a new check open a dialog, and lets the next press skip the kept notice and
        // ask the device.
        upgrade.m_silentCheck = false;
        if (!upgrade.m_keptNotice.isEmpty()) {
            // With the flag clear, the kept notice now opens the dialog. A copy: the handler
            // may replace the kept notice.
            const QJsonObject kept = upgrade.m_keptNotice;
            // The two kinds of notice have different contents, so the replay must go to the
            // handler matching the device's upgrade route.
            if (upgrade.m_ftpRoute) {
                recvFtpUpdateInfo(kept);
            } else {
                recvUpdateInfo(kept);
            }
            return;
        }
    }
    if (m_checkRequester) {
        m_checkRequester(dev);
    }
}

void FirmwareNoticeButton::setHighlighted(bool on)
{
    m_highlighted = on;
    const QString look = QString::fromLatin1(on ? kHighlightedLook : kNormalLook);
    setBorderImage(ResFun::GetPngResUrlByName(look), kSpriteDirection, kSpriteSlice, kSpriteStates,
                   kSpriteFirstSlice);
}

bool FirmwareNoticeButton::opensNoticesAtOnce()
{
    const VNAppSettings* settings = Model_ServiceLocator::getSettings();
    // Missing settings count as no, so a silent notice then only highlights the button.
    return settings != nullptr && settings->m_bWideDeviceLoginTabs;
}

void FirmwareNoticeButton::runDialog(const Dialog& dialog)
{
    // A copy of the runner: the dialog runs its own event loop, in which a runner could be
    // replaced.
    const DialogRunner runner = dialogRunner();
    if (!runner) {
        qWarning() << "firmware notice: no upgrade dialog installed; not shown:"
                   << (dialog.offer ? dialog.lines : QStringList(dialog.info));
        return;
    }
    runner(dialog);
}
