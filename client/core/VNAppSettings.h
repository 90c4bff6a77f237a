#pragma once

#include "VNAppSettingItem.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QVariantList>
#include <QVector>

// The settings of the client: one object per process that declares every key of the
// shared INI file with its default, prepares the program's folder tree in the user's home
// folder and carries the edition chosen at start. Pages reach it through the service
// locator. Reads go to the shared store every time; nothing is cached.
class VNAppSettings
{
public:
    // Builds the items and the folder tree in the current home folder. The process uses the
    // one instance(); tests build their own on a home folder of their choosing.
    VNAppSettings();
    ~VNAppSettings();

    VNAppSettings(const VNAppSettings&) = delete;
    VNAppSettings& operator=(const VNAppSettings&) = delete;

    static VNAppSettings* instance();

    QString fileName() const;
    // Writes pending changes and rereads the file (after another settings object changed it).
    void sync();

    // The edition selection, run once by main.
    void InitCampany(const QString& companyCode, const QString& version, bool alarmSound,
                     bool completeVersion);

    // Folders for the current login: the device folders after a login straight to one
    // device (Model_ServiceLocator::vn_nLoginType non-zero), else the account folders.
    QString getCapturePath() const;
    QString getRecordPath() const;

    // Size limit of one record file in MB from file/MaxSize: n in 0..3 gives (n + 1) x 1024,
    // anything else 512.
    static int videoMaxSizeMBFor(int maxSizeIndex);
    int getVideoMaxSizeMB() const;

    // Language code of one bit of the language table; a value not in it counts as "ENU".
    static QString languageCodeFor(unsigned int languageBit);

    // What the start-up found in the settings file and its spare copy.
    struct SettingsFileCheck {
        enum Outcome {
            Sound,             // the settings file reads as it is
            ReplacedFromSpare, // the settings file was damaged; it is now the spare copy's
            ResetToDefaults,   // no sound file was left: the run starts from the defaults
            SpareReplaced,     // only the spare copy was damaged; it is now the file's copy
        };
        Outcome outcome = Sound;
        QString keptAs;  // where the damaged file now lies; empty when none was found
    };
    // Whether text is a settings file the INI reader takes whole. The reader silently drops
    // lines it cannot parse and turns binary junk into odd keys, and would write the file
    // back without them. Accepted lines: blank, comments, "[section]" and "key=value" with a
    // key; a line ending in a backslash continues on the next; no control characters.
    static bool isWellFormedSettingsText(const QByteArray& text);
    // The same for a readable file of at most 16 MB that the settings class also reads
    // without an error.
    static bool isWellFormedSettingsFile(const QString& path);
    // Pairs the settings file with its spare copy before anything opens either. A damaged
    // file is kept aside under a new name beside it (nothing of it is lost) and replaced by
    // a copy of the other when that one is sound; a missing settings file is created empty.
    // Both end readable by their owner only.
    static SettingsFileCheck prepareSettingsFile(const QString& file, const QString& spare);

    // A folder of the tree that could not be made at construction, with the errno why.
    struct FolderProblem {
        QString folder;
        int error = 0;
    };
    // The folders of the tree that could not be made, outermost first (a folder inside one
    // listed is not listed again); empty when the whole tree is in place.
    const QList<FolderProblem>& folderProblems() const { return m_folderProblems; }

    // Base folder (home + program name) and the folders computed from it at construction.
    const QString& baseFolder() const { return m_baseFolder; }
    const QString& facePicCacheFolder() const { return m_facePicCacheFolder; }

    // Edition block.
    bool m_bInitCampany = false;
    QVector<bool> m_editionFlags;      // one per entry of the edition table
    bool m_bCommonEdition = false;     // set by a subset of editions
    bool m_bCustomerP2P = false;       // facet: main hands the P2P directory to the SDK wrapper
    bool m_bAlwaysOn = true;           // switch that no edition changes
    QString m_strCompany;
    QString m_strVersion;
    QString m_strLanguageCode;         // three-letter code of the current language
    bool m_bCompleteVersion = false;

    // Edition branding switches: each changes a colour, a picture or a size of the kit, the
    // title bar or the home page. The edition selection sets the face-configuration button
    // (the "vantelis-ai" edition); no edition of the table sets any of the others, so every
    // edition shows the default look.
    bool m_bWideDeviceLoginTabs = false;  // device-login tabs 120 px, tab icon 110 x 46,
                                          // firmware notices open at once
    bool m_bHoverPictures = false;        // tabs use their hover picture; unnumbered live tabs
    bool m_bSplashLogoSet1 = false;       // any of the three: splash screens show the
    bool m_bSplashLogoSet2 = false;       // vector logo
    bool m_bSplashLogoSet3 = false;
    bool m_bOwnSplashPicture = false;     // splash screens show the edition's own picture
    bool m_bHideEmapButton = false;       // home page without the e-map button
    bool m_bShowFaceConfigButton = false; // home page with the face-configuration button
    bool m_bHomeBackgroundSet1 = false;   // home-page background other than the default
    bool m_bHomeBackgroundSet2 = false;
    bool m_bTitleBarColourSet1 = false;   // colour sets of dialog title bars and of the
    bool m_bTitleBarColourSet2 = false;   // style-sheet provider
    bool m_bTitleBarNoIconSet1 = false;   // either one: dialog title bars show no icon
    bool m_bTitleBarNoIconSet2 = false;
    bool m_bGreenRecordMark = false;      // calendar record mark RGB(102, 255, 0)
    bool m_bCpuBarColourSet1 = false;     // CPU load bar colour other than the default
    bool m_bCpuBarColourSet2 = false;
    bool m_bGreenFailureToast = false;    // failure toasts: black text, green title bar
    bool m_bLightTreeText = false;        // device tree texts in white
    bool m_bWizardGreenSet1 = false;      // either one: the setup's step indicator in green
    bool m_bWizardGreenSet2 = false;
    bool m_bWizardGrey = false;           // the step indicator's lines on grey (no green set)

    // Live view switches. No edition of the table sets them, so the live page shows the
    // default look and offers every layout. The dark theme wins over the grey one.
    bool m_bLiveDarkTheme = false;    // page colour 119,119,119 and the dark hide button
    bool m_bLiveGreyTheme = false;    // page colour 185,185,185; the tree's USB menu entry
    bool m_bLiveGreenStrip1 = false;  // either one: green face strip and hide button
    bool m_bLiveGreenStrip2 = false;
    bool m_bLiveGreyButton = false;   // grey hide button
    bool m_bCompactLayout = false;    // no 128-window layout; no open-all for a wireless device
    bool m_bLive64Windows = false;    // an account login allows 64 live cells instead of 128
    bool m_bLiveFacePanel = true;     // the face-alarm strip may be shown
    // The four JSON alarm kinds offered as log search types. No edition of the table sets it.
    bool m_bEditionExtras = false;
    // Remote playback switches. No edition of the table sets them.
    bool m_bSubStreamPlayback = false;       // the search options offer the sub stream
    // The device table without its modify button. No edition of the table sets it.
    bool m_bHideDeviceModify = false;

    // P2P services of some editions: a P2P ID that no known prefix claims logs in through
    // the first of them when set 1 is on, else through the second when set 2 is on, else
    // through the generic service. No edition of the table sets either.
    bool m_bP2PServiceSet1 = false;
    bool m_bP2PServiceSet2 = false;

    // Switches of the device runtime. Face alarm data of devices is dropped while the face
    // feature is off. The password switches are off unless an edition sets them: one enables
    // the factory-password check, either of the other two makes an empty device password
    // count as the factory default.
    bool m_bFaceFeature = true;
    bool m_bFactoryPasswordCheck = false;
    bool m_bEmptyPasswordIsDefaultSet1 = false;
    bool m_bEmptyPasswordIsDefaultSet2 = false;

    // Private record files (file/RecordType 0) take the suffix ".lf" instead of ".rf". No
    // edition of the table sets it.
    bool m_bPrivateRecordLf = false;
    // The overwrite choice "keep 2 days" (value 2) of the local-record save settings. No
    // edition of the table sets it.
    bool m_bOverwriteTwoDays = false;

    // Editions besides DRAVO whose live video surfaces show the customer logo. No edition of
    // the table sets them.
    bool m_bVideoLogoSet1 = false;
    bool m_bVideoLogoSet2 = false;
    bool m_bVideoLogoSet3 = false;

    // True when the edition selected at start is DRAVO, respectively TORVA; a few device
    // capability answers depend on them. Only the edition selection sets them (each run of
    // it decides both anew).
    bool isDravoEdition() const { return m_bDravoEdition; }
    bool isTorvaEdition() const { return m_bTorvaEdition; }

    // The remote-playback option panel offers a stream choice once any device's login has
    // asked for it; set by the device capability object, never cleared.
    bool m_playbackStreamChoice = false;
    // Remote playback switches of editions. No edition of the table sets them.
    bool m_bEditionAltRecorderTypes = false;  // the compact options list a recorder's types in
                                              // the edition's order
    bool m_bPlaybackAlarmColourSwap = false;  // timeline colours of record types 2 and 8 swapped
    bool m_bPlaybackFisheye = false;          // the playback page offers fisheye playback

    // Integer items.
    VNAppSettingItem<int> genLogkeepingtime;
    VNAppSettingItem<int> genLiveDefaultStream;
    VNAppSettingItem<int> localRecordOverwriteIndex;
    VNAppSettingItem<int> localRecordDurationDays;
    VNAppSettingItem<int> screenAutoSwitchInterval;
    VNAppSettingItem<int> fileDiskFree;
    VNAppSettingItem<int> fileRecordType;
    VNAppSettingItem<int> fileMaxSize;
    VNAppSettingItem<int> fileCaptureType;
    VNAppSettingItem<int> genGpunumber;

    // Unsigned items.
    VNAppSettingItem<unsigned int> languageMask;
    VNAppSettingItem<unsigned int> languageCurrent;
    VNAppSettingItem<unsigned int> languageDefault;

    // Bool items.
    VNAppSettingItem<bool> alarmSound;
    VNAppSettingItem<bool> twoLevelPermission;
    VNAppSettingItem<bool> autoCreateSuper;
    VNAppSettingItem<bool> mainwindowFullscreen;
    VNAppSettingItem<bool> genAutologin;
    VNAppSettingItem<bool> genEnablemultisound;
    VNAppSettingItem<bool> genAutoopensound;
    VNAppSettingItem<bool> genLiveviewstatus;
    VNAppSettingItem<bool> genAutolive;
    VNAppSettingItem<bool> genAutoswitch;
    VNAppSettingItem<bool> genSubstream;
    VNAppSettingItem<bool> screenAutoSwitchForceSync;
    VNAppSettingItem<bool> screenAutoSwitchIsOn;
    VNAppSettingItem<bool> localRecordSaveIsCover;
    VNAppSettingItem<bool> localRecordAutoCover;
    VNAppSettingItem<bool> privacy;
    VNAppSettingItem<bool> fileIsSetDiskFree;
    VNAppSettingItem<bool> alarmPopup;
    VNAppSettingItem<bool> genSynchronize;

    // Size, text and list items.
    VNAppSettingItem<QSize> mainwindowSize;
    VNAppSettingItem<QString> autoLoginUsername;
    VNAppSettingItem<QString> filePicture;
    VNAppSettingItem<QString> fileVideo;
    VNAppSettingItem<QString> fileReport;
    VNAppSettingItem<QString> fileLog;
    VNAppSettingItem<QString> soundMotiondetection;
    VNAppSettingItem<QString> soundVideoexception;
    VNAppSettingItem<QString> soundAlarminput;
    VNAppSettingItem<QString> soundDeviceexception;
    VNAppSettingItem<QString> fileDeviceVideo;
    VNAppSettingItem<QString> fileDevicePicture;
    VNAppSettingItem<QString> customizeVersion;
    VNAppSettingItem<QVariantList> alarmSubscribedDeviceValues;
    VNAppSettingItem<bool> loginLastLoginType;

    static QString s_filename;

    static constexpr int kDefaultRecordType = 2;  // MP4
    static constexpr int kDefaultCaptureType = 2; // PNG
    static constexpr int kRecordSizeStepMB = 1024;
    static constexpr int kRecordSizeFallbackMB = 512;
    static constexpr int kRecordSizeMaxIndex = 3;

private:
    struct Folders;
    static Folders prepareFolders();
    explicit VNAppSettings(const Folders& folders);

    QString m_baseFolder;
    QString m_facePicCacheFolder;
    QList<FolderProblem> m_folderProblems;
    bool m_bDravoEdition = false;
    bool m_bTorvaEdition = false;
};
