/*
 * Fills the file page's controls from the stored settings and gives their values back through
 * getters, which the configuration window reads on Save. Lists keep the stored value as item data,
 * so a row number is not what gets saved, while folders and sounds are boxes reset to a single
 * entry whose text is the value. The threshold field is judged by one parser and one minimum while
 * typing, on unticking its check box and on Save. The constructor fills the controls before it
 * connects the slots, because some slots change other controls.
 */
#include "Widget_Config_File.h"
#include "AlarmSound.h"

#include "ui_Widget_Config_File.h"

#include "Model_ServiceLocator.h"
#include "PlainText.h"
#include "ResFun.h"
#include "VNAppSettings.h"
#include "Widget_Config_General.h"
#include "XmlLanguage.h"

#include <QDebug>
#include <QToolTip>

namespace {

// The index QComboBox uses for no current entry; findData returns the same number when nothing
// matches.
constexpr int kNoEntry = -1;

// The text is what the user sees and value is what is stored. The two need not follow the row:
// "mp4" is row 1 but is stored as 2.
struct Entry {
    const char* text;
    int value;
};

const Entry kRecordTypes[] = {{"rf", 0}, {"mp4", 2}};
const Entry kCaptureTypes[] = {{"JPG", 0}, {"BMP", 1}, {"PNG", 2}};
const Entry kRecordSizes[] = {{"1G", 0}, {"2G", 1}, {"3G", 2}, {"4G", 3}};
// Must be one of the values in kCaptureTypes, since the constructor looks it up as the fallback
// entry.
constexpr int kPngCapture = 2;
constexpr int kHornIconSize = 18;

void fill(QComboBox* box, const Entry* entries, int count)
{
    for (int i = 0; i < count; ++i) {
        box->addItem(QString::fromLatin1(entries[i].text), entries[i].value);
    }
}

template <size_t N>
void fill(QComboBox* box, const Entry (&entries)[N])
{
    // The array length is deduced here, so adding an entry to a table needs no change at the
    // calls. The three arguments select the plain overload above.
    fill(box, entries, static_cast<int>(N));
}

// Reads text as a decimal int; ok false for anything else (letters, overflow, empty).
int parseThreshold(const QString& text, bool* ok)
{
    return text.toInt(ok, 10);
}

void setOnlyEntry(QComboBox* box, const QString& text)
{
    // Clearing first makes the new text both entry 0 and the current entry, because QComboBox
    // selects the first item added to an empty box. The getters read the current text and the play
    // buttons read entry 0.
    box->clear();
    box->addItem(text);
    box->setToolTip(PlainText::toolTip(text));
}

} // namespace

Widget_Config_File::Widget_Config_File(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::Widget_Config_File>())
{
    m_ui->setupUi(this);
    Ui::Widget_Config_File& ui = *m_ui;
    VNAppSettings* s = Model_ServiceLocator::getSettings();
    const int loginType = Model_ServiceLocator::vn_nLoginType;

    ui.groupBox->setTitle(LoadStringFromID(888));
    ui.groupBox_filePath->setTitle(LoadStringFromID(889));
    ui.groupBox_alarmsound->setTitle(LoadStringFromID(890));
    ui.LanguageLab->setText(LoadStringFromID(891));
    ui.RecordType->setText(LoadStringFromID(87));
    ui.RecordType_3->setText(LoadStringFromID(892));
    ui.m_DiskFreecheckBox->setText(LoadStringFromID(13));
    ui.picturelabel->setText(LoadStringFromID(897));
    ui.videolabel->setText(LoadStringFromID(896));
    ui.m_pLabAlarm->setText(LoadStringFromID(893));
    ui.m_pLabVideo->setText(LoadStringFromID(894));
    ui.m_pLabMotion->setText(LoadStringFromID(895));
    ui.label->setText(tr("MB"));

    ui.CaptureType->hide();
    ui.CaptureTypeComboBox->hide();

    fill(ui.RecordTypeCombox, kRecordTypes);
    fill(ui.CaptureTypeComboBox, kCaptureTypes);
    // A stored 1 selects BMP. A stored value outside the table, such as 7, gives -1 and the box
    // falls back to PNG.
    const int captureIndex = ui.CaptureTypeComboBox->findData(s->fileCaptureType.value());
    ui.CaptureTypeComboBox->setCurrentIndex(captureIndex >= 0 ? captureIndex
                                                              : ui.CaptureTypeComboBox->findData(kPngCapture));
    if (loginType == 0) {
        ui.CaptureType->hide();
        ui.CaptureTypeComboBox->hide();
        s->fileCaptureType.setValue(kPngCapture);
    }
    fill(ui.RecordSizeCombox, kRecordSizes);
    // A stored value without an entry leaves the box without a current entry; the getters
    // then give the stored value back, so Save keeps it.
    ui.RecordTypeCombox->setCurrentIndex(ui.RecordTypeCombox->findData(s->fileRecordType.value()));
    ui.RecordSizeCombox->setCurrentIndex(ui.RecordSizeCombox->findData(s->fileMaxSize.value()));

    setOnlyEntry(ui.configfilevideoBox, s->getRecordPath());
    setOnlyEntry(ui.configfilepictureBox, s->getCapturePath());
    doComboBoxTextChanged();

    ui.configfilevideoBox->setTitle(LoadStringFromID(232));
    ui.configfilevideoBox->setFileMode(QFileDialog::Directory);
    ui.configfilevideoBox->setFileOption(QFileDialog::ShowDirsOnly);
    ui.configfilevideoBox->setCurrentDir(s->fileVideo.value());
    ui.configfilevideoBox->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    ui.configfilepictureBox->setTitle(LoadStringFromID(231));
    ui.configfilepictureBox->setFileMode(QFileDialog::Directory);
    ui.configfilepictureBox->setFileOption(QFileDialog::ShowDirsOnly);
    ui.configfilepictureBox->setCurrentDir(s->filePicture.value());

    const bool diskAlarm = s->fileIsSetDiskFree.value();
    // Has to come after doComboBoxTextChanged() above, which ticks this box; set earlier, the
    // stored state would be lost.
    ui.m_DiskFreecheckBox->setChecked(diskAlarm);
    ui.lineEdit->setText(QString::number(s->fileDiskFree.value()));
    // stateChanged is not connected yet, so the field's enabled state is set by hand to match the
    // check box.
    ui.lineEdit->setEnabled(diskAlarm);

    const QIcon horn(ResFun::GetPngResUrlByName(QStringLiteral("home/controlPanel/Config_volume"), true,
                                                QStringLiteral("svg")));
    for (QPushButton* button : {ui.hornButton_Alarm, ui.hornButton_Video, ui.hornButton_Motion}) {
        button->setIcon(horn);
        button->setIconSize(QSize(kHornIconSize, kHornIconSize));
        button->setObjectName(QStringLiteral("tablebtn"));
    }

    // Ties each sound box to its title string and its settings item, so the loop below treats all
    // three alike.
    const struct {
        VnFileComboBox* box;
        int titleId;
        const VNAppSettingItem<QString>* item;
    } sounds[] = {
        {ui.configsoundMotion, 167, &s->soundMotiondetection},
        {ui.configsoundvideo, 170, &s->soundVideoexception},
        {ui.configsoundAlarm, 162, &s->soundAlarminput},
    };
    for (const auto& sound : sounds) {
        sound.box->setFileMode(QFileDialog::ExistingFile);
        sound.box->setNameFilter(tr("Audio File(*.wav)"));
        sound.box->setTitle(LoadStringFromID(sound.titleId));
        QString file = sound.item->value();
        // An empty stored path is replaced by the item's default, so the box offers a file and
        // Save then stores that path.
        if (file.isEmpty()) {
            file = sound.item->defaultValue();
        }
        setOnlyEntry(sound.box, file);
    }

    ui.LanguageLab->hide();
    ui.languagecomboBox->hide();
    // Hidden controls are still read: SaveSet checks the threshold in every login type, which is
    // why the field is filled above regardless of the login.
    if (loginType == 1) {
        ui.m_DiskFrame->hide();
        ui.LanguageLab->show();
        ui.languagecomboBox->show();
    }
    fillLanguages();

    using FileBoxChanged = void (VnFileComboBox::*)();
    // The cast picks the signal overload without arguments, matching the slot. Connecting only now
    // keeps the fills above from running doComboBoxTextChanged and ticking the free-space box
    // again.
    connect(ui.configfilepictureBox, static_cast<FileBoxChanged>(&VnFileComboBox::currentTextChanged), this,
            &Widget_Config_File::doComboBoxTextChanged);
    connect(ui.configfilevideoBox, static_cast<FileBoxChanged>(&VnFileComboBox::currentTextChanged), this,
            &Widget_Config_File::doComboBoxTextChanged);
    // textEdited reports typing only, not setText, so values put in by the code do not bring up a
    // warning.
    connect(ui.lineEdit, &QLineEdit::textEdited, this, &Widget_Config_File::dotextEditedResponse);
    connect(ui.m_DiskFreecheckBox, &QCheckBox::stateChanged, this, &Widget_Config_File::StateChangeRes);
    connect(ui.hornButton_Alarm, &QPushButton::clicked, this, &Widget_Config_File::playalarmsound);
    connect(ui.hornButton_Video, &QPushButton::clicked, this, &Widget_Config_File::playvideosound);
    connect(ui.hornButton_Motion, &QPushButton::clicked, this, &Widget_Config_File::playmotionsound);
    connect(ui.languagecomboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this, box = ui.languagecomboBox](int index) { Languageboxtip(box->itemText(index)); });
}

Widget_Config_File::~Widget_Config_File() = default;

// Offers one entry for each bit set in the mask, in rising bit order, with the bit's value as item
// data. With mask 11 (bits 0, 1 and 3) and current language 8, the rows hold 1, 2 and 8 and row 2
// is selected. A current language that is not offered selects row 0, and an empty mask leaves no
// entry. setDefault counts rows on the strength of this order.
void Widget_Config_File::fillLanguages()
{
    VNAppSettings* s = Model_ServiceLocator::getSettings();
    const unsigned int mask = s->languageMask.value();
    const unsigned int current = s->languageCurrent.value();
    QComboBox* box = m_ui->languagecomboBox;
    box->clear();
    int selected = 0;
    for (int b = 0; b < Widget_Config_General::kLanguageBits; ++b) {
        const unsigned int value = 1u << b;
        if (mask & value) {
            box->addItem(Widget_Config_General::InitLanguage(b), QVariant::fromValue(value));
            if (value == current) {
                selected = box->count() - 1;
            }
        }
    }
    box->setCurrentIndex(box->count() > 0 ? selected : kNoEntry);
}

QString Widget_Config_File::videoPath() const
{
    return m_ui->configfilevideoBox->currentText();
}

QString Widget_Config_File::picturePath() const
{
    return m_ui->configfilepictureBox->currentText();
}

QString Widget_Config_File::reportPath() const
{
    return QString();
}

int Widget_Config_File::currentValue(const QComboBox* box, int fallback)
{
    // Without this test an empty selection would read as 0, because an invalid QVariant converts
    // to 0, and that is a real value in the tables. For example, a stored record type 1 has no
    // entry, so RecordType() returns 1 again.
    return box->currentIndex() >= 0 ? box->currentData().toInt() : fallback;
}

int Widget_Config_File::RecordType() const
{
    return currentValue(m_ui->RecordTypeCombox, Model_ServiceLocator::getSettings()->fileRecordType.value());
}

int Widget_Config_File::RecordSize() const
{
    return currentValue(m_ui->RecordSizeCombox, Model_ServiceLocator::getSettings()->fileMaxSize.value());
}

int Widget_Config_File::CaptureType() const
{
    return currentValue(m_ui->CaptureTypeComboBox, 0);
}

int Widget_Config_File::diskFreeAlarm() const
{
    bool ok = false;
    const int value = parseThreshold(m_ui->lineEdit->text(), &ok);
    // 0 lies below kMinDiskFreeMB, so unreadable text is refused by the same test as a number that
    // is too small.
    return ok ? value : 0;
}

bool Widget_Config_File::isSetDiskFreeAlarm() const
{
    // Only the fully checked state counts; a partially checked box would read as off.
    return m_ui->m_DiskFreecheckBox->checkState() == Qt::Checked;
}

QString Widget_Config_File::AlarmIput() const
{
    return m_ui->configsoundAlarm->currentText();
}

QString Widget_Config_File::AlarmVideo() const
{
    return m_ui->configsoundvideo->currentText();
}

QString Widget_Config_File::AlarmMotion() const
{
    return m_ui->configsoundMotion->currentText();
}

// Returns the language as a single-bit value, not as a row, and sets code to match it. With no
// current entry the bit is 0, and code is whatever languageCodeFor gives for 0.
unsigned int Widget_Config_File::language(QString& code) const
{
    const QComboBox* box = m_ui->languagecomboBox;
    const unsigned int bit = box->currentIndex() >= 0 ? box->currentData().toUInt() : 0u;
    code = VNAppSettings::languageCodeFor(bit);
    return bit;
}

void Widget_Config_File::showThresholdTip(const QString& text)
{
    m_ui->lineEdit->setFocus();
    // QToolTip takes global coordinates, so the field's upper left corner is mapped first.
    QToolTip::showText(m_ui->lineEdit->mapToGlobal(QPoint(0, 0)), PlainText::toolTip(text), m_ui->lineEdit);
}

// Called by SaveSet when it refuses the threshold: explains the refusal at the field and puts in
// the minimum, so the next Save can pass.
void Widget_Config_File::setDiskFreeAlarmDefault()
{
    showThresholdTip(LoadStringFromID(317));
    m_ui->lineEdit->clear();
    m_ui->lineEdit->setText(QString::number(kMinDiskFreeMB));
}

void Widget_Config_File::setDefault()
{
    Ui::Widget_Config_File& ui = *m_ui;
    VNAppSettings* s = Model_ServiceLocator::getSettings();
    setOnlyEntry(ui.configfilevideoBox, s->getRecordPath());
    setOnlyEntry(ui.configfilepictureBox, s->getCapturePath());
    ui.lineEdit->setText(QString::number(s->fileDiskFree.defaultValue()));
    // Set after the folders, since a folder change can reach doComboBoxTextChanged, which ticks
    // this box. It also follows the threshold text, so that StateChangeRes, if it runs, checks the
    // new number.
    ui.m_DiskFreecheckBox->setChecked(s->fileIsSetDiskFree.defaultValue());
    ui.RecordTypeCombox->setCurrentIndex(0);

    const unsigned int mask = s->languageMask.value();
    const unsigned int bit = s->languageDefault.value();
    // The row is the number of offered bits below the default one. With mask 11 and default 8,
    // bits 0 and 1 are counted, bit 2 is not offered, and the row is 2. A default that is 0 or not
    // offered keeps row 0.
    int row = 0;
    if (bit != 0 && (mask & bit) == bit) {
        for (int b = 0; b < Widget_Config_General::kLanguageBits && (1u << b) != bit; ++b) {
            if (mask & (1u << b)) {
                ++row;
            }
        }
    }
    ui.languagecomboBox->setCurrentIndex(ui.languagecomboBox->count() > 0 ? row : kNoEntry);
    ui.RecordSizeCombox->setCurrentIndex(0);
    ui.CaptureTypeComboBox->setCurrentIndex(0);
}

void Widget_Config_File::doComboBoxTextChanged()
{
    m_ui->configfilevideoBox->setToolTip(PlainText::toolTip(m_ui->configfilevideoBox->currentText()));
    m_ui->configfilepictureBox->setToolTip(PlainText::toolTip(m_ui->configfilepictureBox->currentText()));
    // A change of folder switches the free-space alarm on; if it was off, StateChangeRes then
    // enables the threshold field.
    m_ui->m_DiskFreecheckBox->setChecked(true);
}

// Runs at each edit and only advises; the text is left as typed. Typing 1000 warns at 1, 10 and
// 100 and passes an empty tip at 1000, while letters, an empty field or a number too large for int
// get the other message.
void Widget_Config_File::dotextEditedResponse(const QString& text)
{
    bool ok = false;
    const int value = parseThreshold(text, &ok);
    if (!ok) {
        showThresholdTip(LoadStringFromID(97));
    } else if (value < kMinDiskFreeMB) {
        showThresholdTip(LoadStringFromID(317));
    } else {
        showThresholdTip(QString());
    }
}

// Keeps the threshold field editable only while the alarm is on. A partially checked state changes
// nothing.
void Widget_Config_File::StateChangeRes(int state)
{
    if (state == Qt::Checked) {
        m_ui->lineEdit->setEnabled(true);
    } else if (state == Qt::Unchecked) {
        m_ui->lineEdit->setEnabled(false);
        // The field can no longer be edited, so it must not block Save.
        bool ok = false;
        // Text such as "300" or "abc" becomes 500, while "800" is kept for when the alarm is
        // switched on again.
        const int value = parseThreshold(m_ui->lineEdit->text(), &ok);
        if (!ok || value < kMinDiskFreeMB) {
            m_ui->lineEdit->setText(QString::number(kMinDiskFreeMB));
        }
    }
}

void Widget_Config_File::playFirstEntry(VnFileComboBox* box)
{
    const std::string file = box->itemText(0).toStdString();
    // The first press on any of the three buttons opens the clip that m_pSound keeps from then on.
    // Later presses only stop that clip and play the requested file through the alarm sound
    // object, so m_pSound does not follow the file played last.
    if (!m_pSound) {
        m_pSound = vn::audio::OpenSoundClip(file);
        m_pSound->Play();
        return;
    }
    m_pSound->Stop();
    vn::audio::GetAlarmSound()->Play(file);
}

void Widget_Config_File::playalarmsound()
{
    playFirstEntry(m_ui->configsoundAlarm);
}

void Widget_Config_File::playvideosound()
{
    playFirstEntry(m_ui->configsoundvideo);
}

void Widget_Config_File::playmotionsound()
{
    playFirstEntry(m_ui->configsoundMotion);
}

void Widget_Config_File::Languageboxtip(const QString& /*text*/)
{
    // The argument is ignored and the box is read instead, so the tip matches the entry that is
    // current now.
    m_ui->languagecomboBox->setToolTip(PlainText::toolTip(m_ui->languagecomboBox->currentText()));
}
