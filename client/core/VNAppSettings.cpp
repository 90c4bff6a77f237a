/*
 * Sets the defaults of the client's settings, makes its folder tree and applies the edition chosen
 * at start. Construction makes the folders first and then uses their paths as defaults, so a path
 * stored in the INI file still wins. The edition selection later changes some defaults in memory
 * and writes a few keys to the shared store. The static functions that judge a settings file and
 * its spare copy work on paths alone and must run before the store opens the file.
 */
#include "VNAppSettings.h"

#include "DataFolder.h"
#include "GlobalArg.h"
#include "LanguageTable.h"
#include "Model_ServiceLocator.h"
#include "ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QtDebug>

#include <cstdlib>
#include <cstring>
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
    bool faceConfig;    // the home page offers the face database page
};

// A row's position is also its index in m_editionFlags, so reordering rows shifts the flags. The
// "vantelis-lite" row makes 0 the default capture type, keeps the default record type, and writes
// true to gen/enablemultisound and false to gen/liveviewstatus.
const Edition kEditions[] = {
    {"vantelis-p2p", true, true, -1, -1, -1, -1, false, false, false},
    {"vantelis-lite", false, false, 0, -1, 1, 0, false, false, false},
    {"dravo", false, false, -1, -1, -1, -1, true, false, false},
    {"torva", false, false, -1, -1, -1, -1, false, true, false},
    // The plain client with the face database tile on its home page.
    {"vantelis-ai", false, false, -1, -1, -1, -1, false, false, true},
};
constexpr int kEditionCount = static_cast<int>(std::size(kEditions));

// Callers of makeTree pass the length 3 by hand; adding a name to either list means changing those
// calls as well.
const char* const kCaptureSubFolders[] = {"Manual Capture", "Alarm Capture", "Download Capture"};
const char* const kRecordSubFolders[] = {"Manual Record", "Alarm Record", "Download Record"};

// Makes a folder, noting it with its errno when it cannot be made. A folder inside one
// already noted is not tried: its parent's reason is its reason too.
void makeFolder(const QString& folder, QList<VNAppSettings::FolderProblem>& problems)
{
    for (const VNAppSettings::FolderProblem& p : problems) {
        // The added slash keeps siblings apart: a noted "/home/a/video" covers
        // "/home/a/video/Alarm Record" but not "/home/a/video2".
        if (folder == p.folder || folder.startsWith(p.folder + QLatin1Char('/'))) return;
    }
    if (const int error = DataFolder::make(folder)) problems.append({folder, error});
}

// Creates folder/sub for each sub, with missing parents.
void makeTree(const QString& folder, const char* const* subs, int count, QList<VNAppSettings::FolderProblem>& problems)
{
    // The parent goes first, so that when it fails it is the one noted and its subfolders are
    // skipped.
    makeFolder(folder, problems);
    for (int i = 0; i < count; ++i) {
        makeFolder(folder + QLatin1Char('/') + QLatin1String(subs[i]), problems);
    }
}

// Settings files are small; a larger one is not a settings file of this program.
constexpr qint64 kMaxSettingsFileBytes = 16 * 1024 * 1024;

QString executableFolderWithSlash()
{
    QString path = QCoreApplication::instance() != nullptr
                       ? QCoreApplication::applicationFilePath()
                       : GlobalArg::programFolder();
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // The slash stays in the result: "/opt/client/app" gives "/opt/client/". A path without a
    // slash gives an empty string.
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
    QList<FolderProblem> problems;
};

// Makes the tree from the base folder down. A folder that cannot be made stops nothing: the
// failure is logged and the object is still built with the same paths.
VNAppSettings::Folders VNAppSettings::prepareFolders()
{
    Folders f;
    const QString* program = GlobalArg::programName();
    f.base = QDir::home().absolutePath() + QLatin1Char('/') + (program != nullptr ? *program : QString());
    makeFolder(f.base, f.problems);
    const QDir base(f.base);
    f.picture = base.absoluteFilePath(QStringLiteral("picture"));
    f.video = base.absoluteFilePath(QStringLiteral("video"));
    f.report = base.absoluteFilePath(QStringLiteral("report"));
    f.log = base.absoluteFilePath(QStringLiteral("log"));
    f.facePicCache = base.absoluteFilePath(QStringLiteral("facePicChche"));
    makeTree(f.picture, kCaptureSubFolders, 3, f.problems);
    makeTree(f.video, kRecordSubFolders, 3, f.problems);
    // The last name must be spelled as in f.facePicCache above, otherwise the folder made and the
    // folder handed out differ.
    for (const char* name : {"config", "log", "alarmConfig", "facePicChche"}) {
        makeFolder(base.absoluteFilePath(QLatin1String(name)), f.problems);
    }
    const QString device = f.base + QStringLiteral("/device");
    makeFolder(device, f.problems);
    f.devicePicture = QDir(device).absoluteFilePath(QStringLiteral("picture"));
    f.deviceVideo = QDir(device).absoluteFilePath(QStringLiteral("video"));
    makeTree(f.devicePicture, kCaptureSubFolders, 3, f.problems);
    makeTree(f.deviceVideo, kRecordSubFolders, 3, f.problems);
    for (const FolderProblem& p : qAsConst(f.problems)) {
        qWarning() << "data folder" << p.folder << "cannot be made:" << std::strerror(p.error) << "(errno" << p.error << ")";
    }
    f.alarmSoundFile = executableFolderWithSlash() + QStringLiteral("Alarm.WAV");
    return f;
}

VNAppSettings::VNAppSettings() : VNAppSettings(prepareFolders()) {}

// Building the items does not touch the settings store: these values only answer reads of keys the
// store does not hold.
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
      m_facePicCacheFolder(f.facePicCache),
      m_folderProblems(f.problems)
{
}

VNAppSettings::~VNAppSettings() = default;

// The first call builds the object with the mutex held, so nothing the constructor calls may come
// back here. Once the exit handler has deleted it, later calls return null, so code that runs
// during exit has to test the result.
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

// Resets the edition switches, applies the matching row if there is one, then records the
// arguments. Capture and record type change only as defaults, so a stored user choice wins over
// them; the sound and live-view keys are written to the store and replace what was stored.
void VNAppSettings::InitCampany(const QString& companyCode, const QString& version, bool sound,
                                bool completeVersion)
{
    QSettings* store = VNAppSettingItemBase::settings();
    // A later selection replaces an earlier one whole: no switch of the first edition stays.
    m_editionFlags.fill(false);
    m_bCommonEdition = false;
    m_bCustomerP2P = false;
    m_bDravoEdition = false;
    m_bTorvaEdition = false;
    m_bShowFaceConfigButton = false;
    for (int i = 0; i < kEditionCount; ++i) {
        const Edition& e = kEditions[i];
        // The whole string is compared: "vantelis" matches no row although three codes begin with
        // it, so the edition switches stay off and no default changes.
        if (companyCode != QLatin1String(e.code)) {
            continue;
        }
        m_editionFlags[i] = true;
        m_bCommonEdition = e.common;
        m_bCustomerP2P = e.customerP2P;
        m_bDravoEdition = e.dravo;
        m_bTorvaEdition = e.torva;
        m_bShowFaceConfigButton = e.faceConfig;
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
    // A snapshot: after reopenSettings opens another file this name stays until the next run,
    // whereas fileName() asks the store at each call.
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
    // Index 0 gives 1024 MB and 3 gives 4096; -1 and 4 both fall through to 512. Checking the
    // range first also keeps a huge stored index from overflowing the multiplication.
    if (maxSizeIndex >= 0 && maxSizeIndex <= kRecordSizeMaxIndex) {
        return (maxSizeIndex + 1) * kRecordSizeStepMB;
    }
    return kRecordSizeFallbackMB;
}

// A stored size that is not a number reads as 0, so it gives 1024 MB here and not the 512 MB
// fallback.
int VNAppSettings::getVideoMaxSizeMB() const
{
    return videoMaxSizeMBFor(fileMaxSize.value());
}

QString VNAppSettings::languageCodeFor(unsigned int languageBit)
{
    return LanguageTable::codeForNumber(languageBit);
}

// Walks the lines with one piece of state, whether the previous line ended in a backslash, and
// then scans the bytes. Empty text passes, which matters because a missing settings file is
// created empty.
bool VNAppSettings::isWellFormedSettingsText(const QByteArray& text)
{
    if (text.contains('\0')) {
        return false;
    }
    const QList<QByteArray> lines = text.split('\n');
    bool continued = false;
    for (const QByteArray& raw : lines) {
        // Trimming removes the carriage return of a CRLF file, which would otherwise hide a
        // closing backslash or bracket.
        const QByteArray line = raw.trimmed();
        const bool continues = line.endsWith('\\');
        // A continuation belongs to the line above, so it needs no "=": after "a=1, \" the line
        // "2" is accepted. It may itself continue.
        if (continued) {
            continued = continues;
            continue;
        }
        continued = continues;
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) {
            continue;
        }
        if (line.startsWith('[')) {
            if (!line.endsWith(']') || line.size() < 3) {
                return false;
            }
            continue;
        }
        const int equals = line.indexOf('=');
        // No "=" gives -1 and a line starting with it gives 0, so "name" and "=5" are both
        // refused; "name=" passes with an empty value.
        if (equals <= 0 || line.left(equals).trimmed().isEmpty()) {
            return false;
        }
    }
    // Runs over the whole text because the loop above skips the contents of comments and continued
    // lines.
    for (char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and count as below
        // 0x20 without this cast.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\n' && c != '\r' && c != '\t') {
            return false;
        }
    }
    return true;
}

// A missing or unopenable file also gives false, so callers test for existence first to tell
// missing from damaged.
bool VNAppSettings::isWellFormedSettingsFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxSettingsFileBytes) {
        return false;
    }
    if (!isWellFormedSettingsText(file.readAll())) {
        return false;
    }
    const QSettings settings(path, QSettings::IniFormat);
    return settings.status() == QSettings::NoError;
}

// Judges both files before moving either, sets damaged ones aside, then pairs what is left. The
// two damage flags describe the state at entry, while the existence tests further down see the
// state after the moves.
VNAppSettings::SettingsFileCheck VNAppSettings::prepareSettingsFile(const QString& file, const QString& spare)
{
    SettingsFileCheck check;
    const bool fileDamaged = QFileInfo::exists(file) && !isWellFormedSettingsFile(file);
    const bool spareDamaged = QFileInfo::exists(spare) && !isWellFormedSettingsFile(spare);
    if (fileDamaged) {
        check.keptAs = ProgramFiles::setAside(file);
        if (check.keptAs.isEmpty()) {
            // A file that cannot be moved is not overwritten either: its contents stay where
            // they are, and the run reads what the settings class can make of it.
            return check;
        }
        qWarning() << "settings file" << file << "is damaged; kept as" << check.keptAs;
    }
    QString spareKeptAs;
    if (spareDamaged) {
        spareKeptAs = ProgramFiles::setAside(spare);
        if (!spareKeptAs.isEmpty()) {
            qWarning() << "spare settings file" << spare << "is damaged; kept as" << spareKeptAs;
        }
    }
    // Must be read before createForOwner below makes the file, or a missing settings file could no
    // longer be told from one that was there.
    const bool fileWasMissing = !QFileInfo::exists(file);
    if (spareDamaged && spareKeptAs.isEmpty()) {
        // A damaged spare copy that stayed in place is never copied over the file.
        ProgramFiles::restrictToOwner(file);
        ProgramFiles::restrictToOwner(spare);
    } else {
        // At this point each of the two files is either well formed or absent, since the damaged
        // ones have been moved away.
        ProgramFiles::pairWithSpare(file, spare);
    }
    // The settings class would create the file with the process's default mode.
    ProgramFiles::createForOwner(file);

    if (fileDamaged) {
        // Without a spare, or with a damaged one, nothing was left to copy. When both were
        // damaged, keptAs names the settings file and the spare's new name appears only in the
        // log.
        check.outcome = spareDamaged || !QFileInfo::exists(spare) ? SettingsFileCheck::ResetToDefaults
                                                                  : SettingsFileCheck::ReplacedFromSpare;
    } else if (spareDamaged && !spareKeptAs.isEmpty()) {
        check.keptAs = spareKeptAs;
        // With the settings file missing, the damaged spare was the only copy, so nothing is left
        // to start from but the defaults.
        check.outcome = fileWasMissing ? SettingsFileCheck::ResetToDefaults : SettingsFileCheck::SpareReplaced;
    }
    return check;
}
