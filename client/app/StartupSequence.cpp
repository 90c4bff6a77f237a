#include "StartupSequence.h"
#include "ButtonAccessibleNames.h"

#include "CMergerCfgAndDatabase.h"
#include "CruiseSetting.h"
#include "DataBaseWrap.h"
#include "DeviceIteminfo.h"
#include "GlobalArg.h"
#include "LanguageTable.h"
#include "MainWindow.h"
#include "PageFactory.h"
#include "QuitSignals.h"
#include "PreViewFaceList.h"
#include "AddFaceToGrpWidget.h"
#include "FaceItemInfo.h"
#include "vnLocalRecordSchedule.h"
#include "vnLocalSetRecPath.h"
#include "ProgramFiles.h"
#include "VNEquipmentmanagement.h"
#include "VNAttendance.h"
#include "VNRepeatVisitors.h"
#include "VNEmapPage.h"
#include "VNFaceAlarmReport.h"
#include "VNFaceConfig.h"
#include "VNFaceID.h"
#include "VNFaceIDEx.h"
#include "VNLogPage.h"
#include "VNPreview.h"
#include "Widget_FileManagement.h"
#include "Widget_LocalPlayback.h"
#include "Widget_Menu_OpenVideo.h"
#include "Widget_Playback.h"
#include "Widget_Account_Table.h"
#include "Widget_AlarmConfig.h"
#include "Widget_Config.h"
#include "WindowServices.h"
#include "FileSearch.h"
#include "Model_MsgHelper.h"
#include "Widget_Popup.h"
#include "Model_ServiceLocator.h"
#include "SingleApp.h"
#include "StartupWait.h"
#include "VNAppSettings.h"
#include "VNChannelNameSource.h"
#include "VNEquipmentModel.h"
#include "VNNet.h"
#include "VNOnvif.h"
#include "VNPlay.h"
#include "VNRemoteLogObj.h"
#include "VNStyleSheet.h"
#include "VnSplashScreen.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "onvif_sdk_wrapper.h"
#include "vnGpuDec.h"
#include "vn_sdk_wrapper.h"
#include "vnDataBase.h"
#include "vnDevWrap.h"
#include "vncustomcutwidget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSettings>
#include <QStringList>
#include <QTextCodec>
#include <QTimer>
#include <QTranslator>

#include <csignal>
#include <memory>

namespace {

const char kStyleSheet[] = ":/qss/res/darkgreen/Vantelis_gray1.qss";
const char kEnglishCode[] = "ENU";
// How often the wait for a notice's dismissal looks whether it is still on screen.
constexpr int kNoticePollMs = 100;
// Dialogs stacked over one another that a quit by signal closes, at most.
constexpr int kMaxModalDialogs = 16;

// Keeps the run alive until the operator has closed the notice that is on screen.
void waitUntilDismissed()
{
    QPointer<Widget_Popup> box = Msg()->popup();
    if (box == nullptr || !box->isVisible()) {
        return;
    }
    QEventLoop loop;
    QObject::connect(box, &Widget_Popup::HideWidget, &loop, &QEventLoop::quit);
    QObject::connect(box, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&loop, &box] {
        if (box == nullptr || !box->isVisible()) {
            loop.quit();
        }
    });
    poll.start(kNoticePollMs);
    loop.exec();
}

QString jsonText(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson());
}

// The objects of one run, freed in reverse order on every way out once the user services
// exist.
struct RunObjects {
    std::unique_ptr<QSettings> customSettings;
    std::unique_ptr<QTranslator> translator;
    std::unique_ptr<Model_ServiceLocator> locator;
    MainWindow* window = nullptr;

    ~RunObjects()
    {
        delete window;
        delete Model_ServiceLocator::vn_SplashScreen;
        Model_ServiceLocator::vn_SplashScreen = nullptr;
        locator.reset();
        Model_ServiceLocator::destroyUserServices();
    }
};

// The title bar's quit without its question: the dialogs that wait for the operator close
// first (their loops would hold the quit), then the window saves its status, stops the
// recordings and logs the devices out behind its closing splash. A quit already under way
// (the operator's, or a log-out) is left to finish.
void quitBySignal(MainWindow& window)
{
    if (!window.askBeforeClosing() || Model_ServiceLocator::s_simpleLogout) return;
    for (int guard = 0; guard < kMaxModalDialogs; ++guard) {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) break;
        dialog->done(QDialog::Rejected);
        dialog->hide();
    }
    window.closeWindowRespone();
}

}  // namespace

StartupSequence::StartupSequence(Hooks hooks) : m_hooks(std::move(hooks))
{
}

int StartupSequence::run(int& argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    // A file size limit makes a write fail, which the writer reports, instead of ending the
    // client with its recordings open.
    std::signal(SIGXFSZ, SIG_IGN);
    // The screens' own scale, asked for before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);

    CSingleApp app(argc, argv);
    if (app.runningFlag()) {
        qDebug() << "vms is run";
        return 0;
    }

    // A request of the system to end the client (log-out, shutdown, kill) is served as the
    // operator's quit without its question, once the main window runs; before that the start
    // ends where it stands (a dialog or notice waiting for the operator closes).
    // While the window is being made (the start splash waits for the services) the request
    // waits for the loop: ending the wait would read as services that failed to start.
    QPointer<MainWindow> runningWindow;
    bool windowMade = false;
    bool quitRequested = false;
    QuitSignals quitSignals([&runningWindow, &windowMade, &quitRequested](int) {
        quitRequested = true;
        if (runningWindow != nullptr) {
            quitBySignal(*runningWindow);
        } else if (!windowMade) {
            QCoreApplication::exit(0);
        }
    });

    s_global_init_lib = false;
    if (m_hooks.initNet) m_hooks.initNet(); else VNNetInit();
    if (m_hooks.initPlayer) m_hooks.initPlayer(); else VNPlayInitPlayLib(4, 0, nullptr);
    s_global_onvif_init_lib = false;
    if (m_hooks.initOnvif) m_hooks.initOnvif(); else VNOnvifInit();

    const QString executable =
        m_hooks.executablePath.isEmpty() ? QCoreApplication::applicationFilePath() : m_hooks.executablePath;
    GlobalArg::initFromExecutable(executable);
    const QString folder = GlobalArg::programFolder();  // ends with "/"
    const QString folderPath = QFileInfo(executable).absolutePath();

    const QString plugins = folder + QStringLiteral("plugins");
    QCoreApplication::addLibraryPath(plugins);
    qDebug() << plugins;

    QTextCodec::setCodecForLocale(QTextCodec::codecForName("utf8"));
    ButtonAccessibleNames::install(&app);
    QFile sheet(QString::fromLatin1(kStyleSheet));
    app.setStyleSheet(sheet.open(QIODevice::ReadOnly) ? QString::fromUtf8(sheet.readAll()) : QString());

    // One form of the program's file names on a case-sensitive file system: lower case,
    // as the settings store opens it. The files hold secrets and are the owner's alone; a
    // damaged settings file is kept aside and replaced before anything reads it.
    const QString base = folder + GlobalArg::programName()->toLower();
    const QString settingsPath = *GlobalArg::settingConfigPath();
    const VNAppSettings::SettingsFileCheck settingsCheck =
        VNAppSettings::prepareSettingsFile(settingsPath, base + QStringLiteral("Ex.ini"));
    ProgramFiles::pairWithSpare(vnDataBase::databaseFileFor(settingsPath), base + QStringLiteral("Ex.db"));

    RunObjects run;
    run.customSettings = std::make_unique<QSettings>(settingsPath, QSettings::IniFormat);
    QSettings& custom = *run.customSettings;
    const QString company = custom.value(QStringLiteral("function-customize/company_name"), QStringLiteral("vantelis")).toString();
    const bool alarmSound = custom.value(QStringLiteral("function-customize/AlarmSound"), false).toBool();
    const unsigned int languageDefault = custom.value(QStringLiteral("function-customize/LanguageCurrent"), QStringLiteral("1")).toUInt();
    const QString version = custom.value(QStringLiteral("function-customize/version"), QStringLiteral("1.0.0")).toString();
    const bool completeVersion = custom.value(QStringLiteral("function-customize/complete_version"), false).toBool();
    GlobalArg::companyName()->append(company);

    VNAppSettings* settings = VNAppSettings::instance();
    settings->InitCampany(company, version, alarmSound, completeVersion);
    settings->languageDefault.setValue(languageDefault);

    // The backup merge only adds to the current files and keeps them on failure; a database
    // still missing here comes from the template, and without one the run cannot go on. It
    // ends only once the operator has read why, so the language comes first.
    const QString backup = QDir::homePath() + QLatin1Char('/') + *GlobalArg::programName() + QStringLiteral("/backup");
    const bool haveDatabase =
        CMergerCfgAndDatabase::mergeBackupAtStart(folder, settingsPath, backup, [settings] { settings->sync(); }) == 0;

    run.translator = std::make_unique<QTranslator>();
    const QString language = LanguageTable::codeForNumber(settings->languageCurrent.value());
    settings->m_strLanguageCode = language;
    LanguageTable::loadQtCatalogue(*run.translator, language, folderPath);
    QString table = LanguageTable::stringTablePath(folderPath, language);
    if (!QFileInfo::exists(table)) {
        // Without a table every text would read as a placeholder.
        qWarning() << "language file missing, English instead:" << table;
        table = LanguageTable::stringTablePath(folderPath, QLatin1String(kEnglishCode));
    }
    InitXmlLanguage(table);
    app.installTranslator(run.translator.get());
    VNRemoteLogObj::initOpert();

    const auto notice = [this](const QString& text) {
        if (m_hooks.notice) {
            m_hooks.notice(text);
        } else {
            Msg()->NoticeInfo(QString(), text, 3, 0);
        }
    };
    // A start that fails shows why in a notice that stays until the operator closes it; the
    // process ends only then.
    const auto failedStart = [this] {
        if (!m_hooks.notice) {
            waitUntilDismissed();
        }
        return -1;
    };
    if (!haveDatabase) {
        notice(LoadStringFromID(kServicesFailedTextId));
        return failedStart();
    }

    run.locator = std::make_unique<Model_ServiceLocator>(nullptr);
    Model_ServiceLocator& locator = *run.locator;
    Model_ServiceLocator::createUserServices();
    if (Model_ServiceLocator::getWidgetStyleSheet() == nullptr) {
        Model_ServiceLocator::setWidgetStyleSheet(new VNStyleSheet(&locator));
    }
    if (Model_ServiceLocator::vn_msgHelper == nullptr) {
        Model_ServiceLocator::vn_msgHelper = Msg();
    }
    static VNChannelNameSource channelNames;
    Model_ServiceLocator::setChannelNameSource(&channelNames);
    Model_ServiceLocator::initUserServices();
    // Once the notice has its look: the settings file the run began with was damaged. The
    // login dialog would stand over the notice, so the start goes on once it is closed.
    if (settingsCheck.outcome == VNAppSettings::SettingsFileCheck::ReplacedFromSpare ||
        settingsCheck.outcome == VNAppSettings::SettingsFileCheck::ResetToDefaults) {
        const int textId = settingsCheck.outcome == VNAppSettings::SettingsFileCheck::ReplacedFromSpare
                               ? kSettingsReplacedTextId
                               : kSettingsResetTextId;
        notice(LoadStringFromID(textId).arg(QFileInfo(settingsCheck.keptAs).fileName()));
        if (!m_hooks.notice) {
            waitUntilDismissed();
        }
    }
    // A folder the client saves into that could not be made: the operator learns which and
    // why now, not from a snapshot that silently goes nowhere.
    if (!settings->folderProblems().isEmpty()) {
        QStringList lines;
        for (const VNAppSettings::FolderProblem& p : settings->folderProblems()) {
            lines << FileSearch::folderProblemText(FileSearch::kFolderNoticeTextId, p.folder, p.error);
        }
        notice(lines.join(QLatin1Char('\n')));
        if (!m_hooks.notice) {
            waitUntilDismissed();
        }
    }

    const auto stopDatabase = [this] {
        if (m_hooks.login.stopDatabase) {
            m_hooks.login.stopDatabase();
        } else if (DataBaseWrap* wrap = DataBaseWrap::getDbWrap()) {
            wrap->stopSqlnoWait();
        }
    };

    // A database that cannot be opened never answers a load: the start would wait for the
    // services until the cap. It fails now.
    DataBaseWrap* worker = DataBaseWrap::getDbWrap();
    if (worker == nullptr || !worker->openError().isEmpty()) {
        qWarning() << "database cannot be opened:" << (worker != nullptr ? worker->openError() : QString());
        notice(LoadStringFromID(kServicesFailedTextId));
        stopDatabase();
        return failedStart();
    }

    if (settings->m_bCustomerP2P) {
        QJsonObject p2p;
        p2p.insert(QStringLiteral("dravo p2p directory"), folderPath + QStringLiteral("/Documents"));
        const QString text = jsonText(p2p);
        qDebug() << "path:" << text;
        qDebug() << devBase::initDravoNetParam(text.toUtf8().constData());
    }
    int decoders = 0;
    bool sendDecoders = true;
    if (vnGpuDec::isSupportGpuDec()) {
        decoders = settings->genGpunumber.value();
        sendDecoders = static_cast<unsigned int>(decoders) <= kMaxHardwareDecoders;
    }
    if (sendDecoders) {
        QJsonObject gpu;
        gpu.insert(QStringLiteral("max hardware decode num"), decoders);
        const int result = devBase::initDravoNetParam(jsonText(gpu).toUtf8().constData());
        qDebug() << "user gpu decoder r:" << result << "num:" << decoders;
    }

    // The login dialog's device login already fills the device through the lower layers and
    // sends parameter requests, which reach their worker only once its front exists.
    WindowServices::install();
    vnDevWrap::getDevWrap();
    if (!runLoginDecision(completeVersion, m_hooks.login) || quitRequested) {
        return 0;
    }

    Model_ServiceLocator::repairDB();
    locator.createServices();
    if (m_hooks.servicesWait) {
        MainWindow::setStartupWaitFactory(m_hooks.servicesWait);
    }
    // Each page library registers its page before the window exists; the window includes
    // no page header.
    PageFactory::registerFactory(kLiveViewPage, [](QWidget* parent) { return new VNPreview(parent); });
    PageFactory::registerFactory(kRemotePlaybackPage, [](QWidget* parent) { return new Widget_Playback(parent); });
    PageFactory::registerFactory(kLocalPlaybackPage, [](QWidget* parent) { return new Widget_LocalPlayback(parent); });
    PageFactory::registerFactory(kDeviceManagementPage,
                                 [](QWidget* parent) { return new VNEquipmentmanagement(parent); });
    PageFactory::registerFactory(kSystemConfigPage, [](QWidget* parent) { return new Widget_Config(parent); });
    PageFactory::registerFactory(kTourSettingsPage, [](QWidget* parent) { return new CruiseSetting(parent); });
    PageFactory::registerFactory(kLogPage, [](QWidget* parent) { return new VNLogPage(parent); });
    PageFactory::registerFactory(kFileManagementPage,
                                 [](QWidget* parent) { return new Widget_FileManagement(parent); });
    PageFactory::registerFactory(kAccountManagementPage,
                                 [](QWidget* parent) { return new Widget_Account_Table(parent); });
    PageFactory::registerFactory(kAlarmConfigPage, [](QWidget* parent) { return new Widget_AlarmConfig(parent); });
    PageFactory::registerFactory(kLocalRecordPage, [](QWidget* parent) { return new vnLocalRecordSchedule(parent); });
    PageFactory::registerFactory(kFaceSearchPage, [](QWidget* parent) {
        auto* page = new VNFaceID(nullptr, parent);
        page->setFaceSearch(true);
        return page;
    });
    PageFactory::registerFactory(kHumanVehicleSearchPage, [](QWidget* parent) {
        auto* page = new VNFaceID(nullptr, parent);
        page->setFaceSearch(false);
        return page;
    });
    PageFactory::registerFactory(kFaceRecognitionPage, [](QWidget* parent) { return new VNFaceIDEx(parent); });
    PageFactory::registerFactory(kFaceConfigPage, [](QWidget* parent) { return new VNFaceConfig(parent); });
    PageFactory::registerFactory(kAttendancePage, [](QWidget* parent) { return new VNAttendance(parent); });
    PageFactory::registerFactory(kRepeatVisitorsPage, [](QWidget* parent) { return new VNRepeatVisitors(parent); });
    PageFactory::registerFactory(kEmapPage, [](QWidget* parent) { return new VNEmapPage(parent); });
    VNFaceAlarmReport::setListFactory([](QWidget* parent) { return new PreViewFaceList(parent); });
    PreViewFaceList::setDialogs({&FaceItemInfo::Run, &AddFaceToGrpWidget::Choose});
    MainWindow::setRecordPathDialogFactory([] { return new vnLocalSetRecPath; });
    MainWindow::setLocalPlayerFactory([] { return new Widget_Menu_OpenVideo(nullptr, nullptr); });
    MainWindow::setCustomLayoutImport(&vncustomcutwidget::ImportInfo);
    windowMade = true;
    run.window = new MainWindow(nullptr);
    MainWindow& window = *run.window;
    app.setMainWindow(&window);
    Model_ServiceLocator::setMainWnd(&window);

    bool ready = true;
    VnSplashScreen* splash = nullptr;
    if (Model_ServiceLocator::vn_nLoginType == 0) {
        splash = Model_ServiceLocator::getStartSplashScreen();
        if (splash != nullptr) {
            splash->raise();
            splash->show();
        }
        locator.initServices();
        window.WaitForSplashsreen();
        ready = window.getServiceState();
        window.onShowctrl();
        if (!ready) {
            notice(LoadStringFromID(kServicesFailedTextId));
            if (m_hooks.logoutDevices) {
                m_hooks.logoutDevices();
            } else if (Model_ServiceLocator::vn_nLoginType != 0) {
                if (DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin()) device->logout();
            } else if (VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel()) {
                devices->LogoutAllDevice();
            }
        }
    }
    if (ready) {
        window.showMaxReq();
    }
    if (splash != nullptr) {
        splash->finishOn(&window);
    }
    if (!ready) {
        stopDatabase();
        return failedStart();
    }
    // The user's log-off is recorded by the main window's shut-down, before the database
    // worker's last flush.
    runningWindow = &window;
    if (quitRequested) {
        // Asked while the window was being made: served as soon as the loop runs.
        QTimer::singleShot(0, &window, [&window] { quitBySignal(window); });
    }
    return m_hooks.runEventLoop ? m_hooks.runEventLoop() : app.exec();
}
