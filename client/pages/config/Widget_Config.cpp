/*
 * Joins the general and file pages into one tabbed form and turns their controls into stored
 * settings. SaveSet reads the pages through their getters and gives each key and value to write(),
 * which passes them to m_writer. DefaultSet only resets controls, so a later Save is needed to
 * store the result. The login type decides which tabs exist and which keys are written. The
 * free-space threshold is checked before the first write, so a refused save changes no setting.
 */
#include "Widget_Config.h"

#include "ui_Widget_Config.h"

#include "Model_MsgHelper.h"
#include "Widget_Popup.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "VNUser.h"
#include "VNUserTable.h"
#include "Widget_Config_File.h"
#include "Widget_Config_General.h"
#include "XmlLanguage.h"
#include "vnGpuDec.h"

#include <QDebug>

namespace {

// Tab positions follow the order of the addTab calls in the constructor; once the general tab is
// removed, the file page moves to position 0.
constexpr int kGeneralTab = 0;
constexpr int kFileTab = 1;

void writeToStore(const QString& key, const QVariant& value)
{
    if (QSettings* store = VNAppSettingItemBase::settings()) {
        store->setValue(key, value);
    }
}

} // namespace

Widget_Config::Widget_Config(QWidget* parent)
    : QFrame(parent), m_ui(std::make_unique<Ui::Widget_Config>()), m_writer(writeToStore)
{
    m_ui->setupUi(this);
    m_pFilePage = new Widget_Config_File(nullptr);
    m_pGeneralPage = new Widget_Config_General(nullptr);
    m_ui->tabWidget->addTab(m_pGeneralPage, LoadStringFromID(100));
    m_ui->tabWidget->addTab(m_pFilePage, LoadStringFromID(86));
    if (Model_ServiceLocator::vn_nLoginType == 1) {
        // The removed tab's page is no longer a child of the tab widget; keep it owned.
        m_ui->tabWidget->removeTab(kGeneralTab);
        m_pGeneralPage->setParent(this);
        // The explicit hide keeps the page from appearing over the form when the parent is shown.
        // SaveSet still dereferences the page, so it has to stay alive.
        m_pGeneralPage->hide();
    }
    m_ui->configlabel->setText(LoadStringFromID(236));
    m_ui->configlabel_2->setText(LoadStringFromID(0));
    m_ui->configdefaultButton->setObjectName(QStringLiteral("tablebtn"));
    m_ui->configsaveButton->setObjectName(QStringLiteral("tablebtn"));
    connect(m_ui->configsaveButton, &QPushButton::clicked, this, &Widget_Config::SaveSet);
    connect(m_ui->configdefaultButton, &QPushButton::clicked, this, &Widget_Config::DefaultSet);
    m_ui->configdefaultButton->setText(LoadStringFromID(53));
    m_ui->configsaveButton->setText(LoadStringFromID(224));
}

Widget_Config::~Widget_Config() = default;

void Widget_Config::setSettingWriter(SettingWriter writer)
{
    // An empty writer brings the default back, because calling an empty std::function would throw.
    m_writer = writer ? std::move(writer) : SettingWriter(writeToStore);
}

template <typename T, typename Item>
void Widget_Config::write(const Item& item, const T& value)
{
    m_writer(item.key(), QVariant::fromValue(value));
}

void Widget_Config::SaveSet()
{
    VNAppSettings* s = Model_ServiceLocator::getSettings();
    Widget_Config_File& file = *m_pFilePage;
    Widget_Config_General& general = *m_pGeneralPage;

    // Text that is not a number arrives here as 0 and fails the same test as 499. The field is
    // then set to 500, so pressing Save again gets past this check.
    const int threshold = file.diskFreeAlarm();
    if (threshold < Widget_Config_File::kMinDiskFreeMB) {
        qWarning() << "configuration not saved: free-space threshold" << threshold << "is below"
                   << Widget_Config_File::kMinDiskFreeMB << "MB or not a number";
        file.setDiskFreeAlarmDefault();
        return;
    }

    // Each login type has its own pair of folder keys, so saving in one does not overwrite the
    // folders of the other.
    const bool accountLogin = Model_ServiceLocator::vn_nLoginType == 0;
    QString code;
    if (!accountLogin) {
        // language() fills code, so it has to run before code is copied into the settings object.
        write(s->languageCurrent, file.language(code));
        s->m_strLanguageCode = code;
        write(s->fileDeviceVideo, file.videoPath());
        write(s->fileDevicePicture, file.picturePath());
    } else {
        write(s->languageCurrent, static_cast<unsigned int>(general.language(code)));
        s->m_strLanguageCode = code;
        write(s->genLogkeepingtime, general.LogKTime());
        if (VNUser* user = Model_ServiceLocator::getCurUser()) {
            user->m_bAutoLogin = general.autologin();
            VNUserTable table;
            if (!table.modifyUserAutoLogin(*user)) {
                qWarning() << "configuration: the automatic login of the current user was not stored";
            }
        }
        write(s->genAutoopensound, general.enableAutoOpensound());
        write(s->genLiveviewstatus, general.liveViewStatus());
        write(s->genSynchronize, general.SyncAllChnName());
        write(s->genAutolive, general.autoLive());
        write(s->genAutoswitch, general.autoSwitchStream());
        write(s->genSubstream, general.substream());
        write(s->genLiveDefaultStream, general.liveDefaultStream());
        write(s->fileVideo, file.videoPath());
        write(s->filePicture, file.picturePath());
    }

    write(s->fileDiskFree, threshold);
    write(s->fileIsSetDiskFree, file.isSetDiskFreeAlarm());
    write(s->fileRecordType, file.RecordType());
    write(s->fileReport, file.reportPath());
    write(s->fileMaxSize, file.RecordSize());
    write(s->fileCaptureType, file.CaptureType());
    write(s->soundAlarminput, file.AlarmIput());
    write(s->soundMotiondetection, file.AlarmMotion());
    write(s->soundVideoexception, file.AlarmVideo());

    bool gpuChanged = false;
    // InitText loads the stored number into the spin box under this same condition. Without the
    // test, a spin box that was never loaded would overwrite the stored number.
    if (accountLogin && vnGpuDec::isSupportGpuDec()) {
        const int gpus = general.GpuNumSave();
        if (gpus != s->genGpunumber.value()) {
            write(s->genGpunumber, gpus);
            gpuChanged = true;
        }
    }

    // Both signals follow the last write; a refused save has returned before this point and sends
    // neither.
    emit recordFilePathSwitchReq();
    emit triggerTimer();

    QString text = LoadStringFromID(228);
    if (gpuChanged) {
        text += LoadStringFromID(989);
    }
    Msg()->Popup(text, 0, true, false, kSavedToastMs, true);
}

void Widget_Config::DefaultSet()
{
    const int index = m_ui->tabWidget->currentIndex();
    // In a device login the file page sits at index 0, the value of kGeneralTab, so the login type
    // is tested before the index.
    if (Model_ServiceLocator::vn_nLoginType == 1 || index == kFileTab) {
        m_pFilePage->setDefault();
    } else if (index == kGeneralTab) {
        m_pGeneralPage->setDefault();
    }
}

QWidget* createSystemConfigPage(QWidget* parent)
{
    return new Widget_Config(parent);
}
