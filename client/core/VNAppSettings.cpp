#include "VNAppSettings.h"

#include "GlobalArg.h"
#include "Model_ServiceLocator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdlib>
#include <iterator>
#include <mutex>

QString VNAppSettings::s_filename;

namespace {

// Editions the client can be built as. A code matches case-sensitively; the first match
// wins; "vantelis" and any unlisted code select the plain client.
struct Edition {
    const char* code;
    bool common;        // also sets the common edition flag
    bool customerP2P;   // main hands the P2P directory to the SDK wrapper
    int captureType;    // replaces the default of file/CaptureType, -1 keeps it
    int recordType;     // replaces the default of file/RecordType, -1 keeps it
    int multiSound;     // written to gen/enablemultisound, -1 leaves it
    int liveViewStatus; // written to gen/liveviewstatus, -1 leaves it
    bool dravo;         // the DRAVO edition: some device capability answers differ
    bool torva;         // the TORVA edition: likewise
};

const Edition kEditions[] = {
    {"vantelis-p2p", true, true, -1, -1, -1, -1, false, false},
    {"vantelis-lite", false, false, 0, -1, 1, 0, false, false},
    {"dravo", false, false, -1, -1, -1, -1, true, false},
    {"torva", false, false, -1, -1, -1, -1, false, true},
};
constexpr int kEditionCount = static_cast<int>(std::size(kEditions));

struct LanguageEntry {
    unsigned int bit;
    const char* code;
};

const LanguageEntry kLanguages[] = {
    {0x1, "ENU"},     {0x2, "CHS"},     {0x4, "RUS"},      {0x8, "DEU"},     {0x10, "UKA"},
    {0x20, "ITA"},    {0x40, "ELL"},    {0x80, "PLK"},     {0x100, "FRA"},   {0x200, "ESN"},
    {0x800, "KOR"},   {0x1000, "TUR"},  {0x2000, "PTB"},   {0x4000, "PTG"},  {0x8000, "HOL"},
    {0x10000, "CHT"}, {0x20000, "JPN"}, {0x40000, "BRG"},  {0x80000, "HUN"}, {0x100000, "ARA"},
};

const char* const kCaptureSubFolders[] = {"Manual Capture", "Alarm Capture", "Download Capture"};
const char* const kRecordSubFolders[] = {"Manual Record", "Alarm Record", "Download Record"};

// Creates folder/sub for each sub, with missing parents; failures are ignored.
void makeTree(const QString& folder, const char* const* subs, int count)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        QDir().mkpath(folder + QLatin1Char('/') + QLatin1String(subs[i]));
    }
}

QString executableFolderWithSlash()
{
    QString path = QCoreApplication::instance() != nullptr
                       ? QCoreApplication::applicationFilePath()
                       : GlobalArg::programFolder();
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash >= 0 ? path.left(slash + 1) : QString();
}

} // namespace

struct VNAppSettings::Folders {
    QString base;
    QString picture;
    QString video;
    QString report;
    QString log;
    QString facePicCache;
    QString devicePicture;
    QString deviceVideo;
    QString alarmSoundFile;
};

VNAppSettings::Folders VNAppSettings::prepareFolders()
{
    Folders f;
    const QString* program = GlobalArg::programName();
    f.base = QDir::home().absolutePath() + QLatin1Char('/') + (program != nullptr ? *program : QString());
    QDir().mkpath(f.base);
    const QDir base(f.base);
    f.picture = base.absoluteFilePath(QStringLiteral("picture"));
    f.video = base.absoluteFilePath(QStringLiteral("video"));
    f.report = base.absoluteFilePath(QStringLiteral("report"));
    f.log = base.absoluteFilePath(QStringLiteral("log"));
    f.facePicCache = base.absoluteFilePath(QStringLiteral("facePicChche"));
    makeTree(f.picture, kCaptureSubFolders, 3);
    makeTree(f.video, kRecordSubFolders, 3);
    for (const char* name : {"config", "log", "alarmConfig", "facePicChche"}) {
        QDir().mkpath(base.absoluteFilePath(QLatin1String(name)));
    }
    const QString device = f.base + QStringLiteral("/device");
    QDir().mkpath(device);
    f.devicePicture = QDir(device).absoluteFilePath(QStringLiteral("picture"));
    f.deviceVideo = QDir(device).absoluteFilePath(QStringLiteral("video"));
    makeTree(f.devicePicture, kCaptureSubFolders, 3);
    makeTree(f.deviceVideo, kRecordSubFolders, 3);
    f.alarmSoundFile = executableFolderWithSlash() + QStringLiteral("Alarm.WAV");
    return f;
}

VNAppSettings::VNAppSettings() : VNAppSettings(prepareFolders()) {}

VNAppSettings::VNAppSettings(const Folders& f)
    : m_editionFlags(kEditionCount, false),
      genLogkeepingtime(QStringLiteral("gen/logkeepingtime"), 0),
      genLiveDefaultStream(QStringLiteral("gen/liveDefaultStream"), 1),
      localRecordOverwriteIndex(QStringLiteral("localRecord/overwriteIndex"), 0),
      localRecordDurationDays(QStringLiteral("localRecord/durationDays"), 30),
      screenAutoSwitchInterval(QStringLiteral("screenAutoSwitch/interval"), 1),
      fileDiskFree(QStringLiteral("file/DiskFree"), 600),
      fileRecordType(QStringLiteral("file/RecordType"), kDefaultRecordType),
      fileMaxSize(QStringLiteral("file/MaxSize"), 0),
      fileCaptureType(QStringLiteral("file/CaptureType"), kDefaultCaptureType),
      genGpunumber(QStringLiteral("gen/gpunumber"), 0),
      languageMask(QStringLiteral("function-customize/LanguageMask"), 1u),
      languageCurrent(QStringLiteral("function-customize/LanguageCurrent"), 1u),
      languageDefault(QStringLiteral("function-customize/LanguageDefault"), 1u),
      alarmSound(QStringLiteral("function-customize/AlarmSound"), false),
      twoLevelPermission(QStringLiteral("function-customize/two_level_permission"), false),
      autoCreateSuper(QStringLiteral("function-customize/auto_create_super"), false),
      mainwindowFullscreen(QStringLiteral("mainwindow/fullscreen"), false),
      genAutologin(QStringLiteral("gen/autologin"), false),
      genEnablemultisound(QStringLiteral("gen/enablemultisound"), false),
      genAutoopensound(QStringLiteral("gen/autoopensound"), false),
      genLiveviewstatus(QStringLiteral("gen/liveviewstatus"), true),
      genAutolive(QStringLiteral("gen/autolive"), false),
      genAutoswitch(QStringLiteral("gen/autoswitch"), true),
      genSubstream(QStringLiteral("gen/substream"), false),
      screenAutoSwitchForceSync(QStringLiteral("screenAutoSwitch/forceSync"), false),
      screenAutoSwitchIsOn(QStringLiteral("screenAutoSwitch/isOn"), false),
      localRecordSaveIsCover(QStringLiteral("localRecord/saveIsCover"), true),
      localRecordAutoCover(QStringLiteral("localRecord/autoCover"), true),
      privacy(QStringLiteral("function-customize/Privacy"), false),
      fileIsSetDiskFree(QStringLiteral("file/IsSetDiskFree"), true),
      alarmPopup(QStringLiteral("function-customize/AlarmPopup"), false),
      genSynchronize(QStringLiteral("gen/synchronize"), false),
      mainwindowSize(QStringLiteral("mainwindow/size"), QSize(1024, 768)),
      autoLoginUsername(QStringLiteral("autoLogin/username"), QString()),
      filePicture(QStringLiteral("file/picture"), f.picture),
      fileVideo(QStringLiteral("file/video"), f.video),
      fileReport(QStringLiteral("file/report"), f.report),
      fileLog(QStringLiteral("file/log"), f.log),
      soundMotiondetection(QStringLiteral("sound/motiondetection"), f.alarmSoundFile),
      soundVideoexception(QStringLiteral("sound/videoexception"), f.alarmSoundFile),
      soundAlarminput(QStringLiteral("sound/alarminput"), f.alarmSoundFile),
      soundDeviceexception(QStringLiteral("sound/deviceexception"), f.alarmSoundFile),
      fileDeviceVideo(QStringLiteral("file-device/video"), f.deviceVideo),
      fileDevicePicture(QStringLiteral("file-device/picture"), f.devicePicture),
      customizeVersion(QStringLiteral("function-customize/version"), QStringLiteral("v1.0.0")),
      alarmSubscribedDeviceValues(QStringLiteral("alarmSubscribedDevice/values"), QVariantList()),
      loginLastLoginType(QStringLiteral("Login/LastLoginType"), false),
      m_baseFolder(f.base),
      m_facePicCacheFolder(f.facePicCache)
{
}

VNAppSettings::~VNAppSettings() = default;

VNAppSettings* VNAppSettings::instance()
{
    static std::mutex mutex;
    static VNAppSettings* object = nullptr;
    static bool destroyed = false;
    std::lock_guard<std::mutex> lock(mutex);
    if (object == nullptr && !destroyed) {
        object = new VNAppSettings();
        std::atexit([] {
            delete object;
            object = nullptr;
            destroyed = true;
        });
    }
    return object;
}

QString VNAppSettings::fileName() const
{
    QSettings* store = VNAppSettingItemBase::settings();
    return store != nullptr ? store->fileName() : QString();
}

void VNAppSettings::sync()
{
    if (QSettings* store = VNAppSettingItemBase::settings()) {
        store->sync();
    }
}

void VNAppSettings::InitCampany(const QString& companyCode, const QString& version, bool sound,
                                bool completeVersion)
{
    QSettings* store = VNAppSettingItemBase::settings();
    m_bDravoEdition = false;
    m_bTorvaEdition = false;
    for (int i = 0; i < kEditionCount; ++i) {
        const Edition& e = kEditions[i];
        if (companyCode != QLatin1String(e.code)) {
            continue;
        }
        m_editionFlags[i] = true;
        m_bCommonEdition = e.common;
        m_bCustomerP2P = e.customerP2P;
        m_bDravoEdition = e.dravo;
        m_bTorvaEdition = e.torva;
        if (e.captureType >= 0) {
            fileCaptureType.setDefaultValue(e.captureType);
        }
        if (e.recordType >= 0) {
            fileRecordType.setDefaultValue(e.recordType);
        }
        if (store != nullptr && e.multiSound >= 0) {
            store->setValue(genEnablemultisound.key(), e.multiSound != 0);
        }
        if (store != nullptr && e.liveViewStatus >= 0) {
            store->setValue(genLiveviewstatus.key(), e.liveViewStatus != 0);
        }
        break;
    }
    m_strCompany = companyCode;
    m_strVersion = version;
    if (store != nullptr) {
        store->setValue(alarmSound.key(), sound);
    }
    m_bCompleteVersion = completeVersion;
    m_bInitCampany = true;
    s_filename = store != nullptr ? store->fileName() : QString();
}

QString VNAppSettings::getCapturePath() const
{
    return Model_ServiceLocator::vn_nLoginType != 0 ? fileDevicePicture.value() : filePicture.value();
}

QString VNAppSettings::getRecordPath() const
{
    return Model_ServiceLocator::vn_nLoginType != 0 ? fileDeviceVideo.value() : fileVideo.value();
}

int VNAppSettings::videoMaxSizeMBFor(int maxSizeIndex)
{
    if (maxSizeIndex >= 0 && maxSizeIndex <= kRecordSizeMaxIndex) {
        return (maxSizeIndex + 1) * kRecordSizeStepMB;
    }
    return kRecordSizeFallbackMB;
}

int VNAppSettings::getVideoMaxSizeMB() const
{
    return videoMaxSizeMBFor(fileMaxSize.value());
}

QString VNAppSettings::languageCodeFor(unsigned int languageBit)
{
    for (const LanguageEntry& l : kLanguages) {
        if (l.bit == languageBit) {
            return QLatin1String(l.code);
        }
    }
    return QStringLiteral("ENU");
}
