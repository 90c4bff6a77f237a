/*
 * Loads the general settings into the page's controls and hands them back through getters that
 * SaveSet calls in an account login. The constructor runs init(), which fetches the settings
 * object and fills most controls, and then InitText(), which uses that object for the graphics
 * decoding row. Controls that do not suit the login or are not offered are hidden but kept, so
 * their getters still work. Language entries carry a bit value as data, whereas the log-keeping
 * box is stored by row. setDefault changes only the controls.
 */
#include "Widget_Config_General.h"

#include "ui_Widget_Config_General.h"

#include "Model_ServiceLocator.h"
#include "PlainText.h"
#include "VNAppSettings.h"
#include "VNUser.h"
#include "XmlLanguage.h"
#include "vnGpuDec.h"

#include <iterator>

namespace {

// Display-name string of language bits 0..20; bit 10 is no language and shows the name of
// bit 7. Bits above have string 0.
const int kLanguageNameIds[] = {330, 326, 351, 333, 353, 354, 334, 339, 332, 341, 339,
                                355, 350, 356, 340, 349, 327, 338, 345, 336, 346};
// Taken from the table, so InitLanguage's bound follows when names are added at the end.
constexpr int kNamedBits = static_cast<int>(std::size(kLanguageNameIds));

// The order matters: the row number itself is stored in genLogkeepingtime, so moving a text would
// change the meaning of settings already saved.
const int kLogKeepingTextIds[] = {161, 101, 160};
constexpr int kMinLabelWidth = 245;

// Row of the language box that holds bit among the bits offered by mask, or 0.
int rowOfBit(unsigned int mask, unsigned int bit)
{
    // Zero and languages outside the mask fall to row 0, the first entry offered.
    if ((mask & bit) == 0 || bit == 0) {
        return 0;
    }
    int row = 0;
    for (int b = 0; b < Widget_Config_General::kLanguageBits; ++b) {
        const unsigned int value = 1u << b;
        // Compared before counting, so the wanted bit does not count itself. With mask 22 (bits 1,
        // 2 and 4) and bit 16, bits 1 and 2 are counted and the row is 2.
        if (value == bit) {
            return row;
        }
        if (mask & value) {
            ++row;
        }
    }
    // Reached when bit is not exactly one of the tested bits, for example when two bits are set in
    // it.
    return 0;
}

} // namespace

Widget_Config_General::Widget_Config_General(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::Widget_Config_General>())
{
    m_ui->setupUi(this);
    // init() must run first because it sets m_pSettings, which InitText() reads for the decoder
    // number.
    init();
    InitText();
}

// Defined here, where the generated form class is complete; the unique_ptr could not delete the
// type that the header only declares.
Widget_Config_General::~Widget_Config_General() = default;

// Takes a bit number, not a mask value: 3 gives string 333, while 21 is past the table and gives
// string 0. The file page uses it too, so both language lists show the same names.
QString Widget_Config_General::InitLanguage(int bit)
{
    if (bit >= 0 && bit < kNamedBits) {
        return LoadStringFromID(kLanguageNameIds[bit]);
    }
    return LoadStringFromID(0);
}

void Widget_Config_General::init()
{
    Ui::Widget_Config_General& ui = *m_ui;
    ui.languagelabel->setText(LoadStringFromID(891));
    ui.viewlabel_2->setText(LoadStringFromID(898));
    ui.m_pLabDefailtStream->setText(LoadStringFromID(899));
    ui.m_pRadioBtnMain->setText(LoadStringFromID(839));
    ui.m_pRadioBtnSub->setText(LoadStringFromID(840));
    ui.mAutoOpensound->setText(LoadStringFromID(900));
    ui.logincheckBox->setText(LoadStringFromID(901));
    ui.statuecheckBox->setText(LoadStringFromID(902));
    ui.autoLivecheckBox->setText(LoadStringFromID(903));
    ui.streamcheckBox->setText(LoadStringFromID(904));
    ui.substreamCheckBox->setText(LoadStringFromID(905));
    ui.SynccheckBox->setText(LoadStringFromID(1275));

    const bool deviceLogin = Model_ServiceLocator::vn_nLoginType == 1;
    // SaveSet takes no value from this page in a device login, so hiding these controls cannot
    // disturb their stored settings.
    if (deviceLogin) {
        ui.viewlabel_2->hide();
        ui.logKTimecomboBox->hide();
        ui.logincheckBox->hide();
        ui.statuecheckBox->hide();
    }

    m_pSettings = Model_ServiceLocator::getSettings();
    const unsigned int mask = m_pSettings->languageMask.value();
    const unsigned int current = m_pSettings->languageCurrent.value();
    ui.languagelabel->setMinimumWidth(kMinLabelWidth);
    ui.viewlabel_2->setMinimumWidth(kMinLabelWidth);

    ui.languagecomboBox->clear();
    int selected = -1;
    // Entries are added in rising bit order, the order rowOfBit() assumes when it computes a row.
    // The shift also requires kLanguageBits to be no larger than the width of unsigned int.
    for (int b = 0; b < kLanguageBits; ++b) {
        const unsigned int value = 1u << b;
        if (mask & value) {
            ui.languagecomboBox->addItem(InitLanguage(b), QVariant::fromValue(value));
            if (value == current) {
                selected = ui.languagecomboBox->count() - 1;
            }
        }
    }
    // A current language that is not offered shows as the first entry. If the mask is empty the
    // box stays without an entry, and language() then returns 0.
    ui.languagecomboBox->setCurrentIndex(selected >= 0 ? selected : 0);

    ui.logKTimecomboBox->clear();
    for (int id : kLogKeepingTextIds) {
        ui.logKTimecomboBox->addItem(LoadStringFromID(id));
    }
    ui.logKTimecomboBox->setCurrentIndex(m_pSettings->genLogkeepingtime.value());

    // Loaded although it is hidden on the next line, because SaveSet writes enableAutoOpensound()
    // back.
    ui.mAutoOpensound->setChecked(m_pSettings->genAutoopensound.value());
    ui.mAutoOpensound->hide();

    // Automatic login belongs to the user record, not to the settings object; with no current user
    // the box keeps the state it has from the form.
    if (VNUser* user = Model_ServiceLocator::getCurUser()) {
        ui.logincheckBox->setChecked(user->m_bAutoLogin);
    }
    ui.statuecheckBox->setChecked(m_pSettings->genLiveviewstatus.value());

    if (Model_ServiceLocator::vn_nLoginType == 0) {
        ui.SynccheckBox->setChecked(m_pSettings->genSynchronize.value());
    } else {
        ui.SynccheckBox->hide();
    }

    // No edition of the client's table enables the automatic-connection, stream-switching
    // and substream boxes or the default-stream row, so they stay hidden. They still carry
    // the stored values: Save writes every getter, and a hidden control must give back what
    // is stored rather than a value nobody chose.
    ui.autoLivecheckBox->setChecked(m_pSettings->genAutolive.value());
    ui.streamcheckBox->setChecked(m_pSettings->genAutoswitch.value());
    ui.substreamCheckBox->setChecked(m_pSettings->genSubstream.value());
    ui.autoLivecheckBox->hide();
    ui.streamcheckBox->hide();
    ui.substreamCheckBox->hide();
    // Only 1 selects the substream button; any other stored number shows as main, and the next
    // Save writes it as 0.
    if (m_pSettings->genLiveDefaultStream.value() == 1) {
        ui.m_pRadioBtnSub->setChecked(true);
    } else {
        ui.m_pRadioBtnMain->setChecked(true);
    }
    ui.m_pLabDefailtStream->hide();
    ui.m_pRadioBtnMain->hide();
    ui.m_pRadioBtnSub->hide();

    // Connected after the boxes are filled, so loading the stored entries does not run the tip
    // slots.
    connect(ui.languagecomboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this, box = ui.languagecomboBox](int index) { Languageboxtip(box->itemText(index)); });
    connect(ui.logKTimecomboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this, box = ui.logKTimecomboBox](int index) { LogKTimeboxtip(box->itemText(index)); });
}

void Widget_Config_General::InitText()
{
    Ui::Widget_Config_General& ui = *m_ui;
    // The range precedes setValue, because a spin box clamps a value to the range in force at that
    // moment. A stored number above kGpuMax is shown as kGpuMax, which SaveSet then sees as a
    // change.
    ui.spinBox_GPUNumber->setRange(0, kGpuMax);
    ui.label_GPU->hide();
    ui.spinBox_GPUNumber->hide();
    ui.label_num->hide();
    // The row starts hidden and appears only when this holds. SaveSet repeats the same test before
    // it reads the number, so the two conditions have to stay alike.
    if (Model_ServiceLocator::vn_nLoginType == 0 && vnGpuDec::isSupportGpuDec()) {
        ui.label_GPU->setText(LoadStringFromID(990));
        ui.label_num->setText(QStringLiteral("0~32"));
        ui.label_GPU->show();
        ui.spinBox_GPUNumber->show();
        ui.label_num->show();
        ui.spinBox_GPUNumber->setValue(m_pSettings->genGpunumber.value());
    }
}

// Resets the controls without storing anything; the values reach the settings, and the automatic
// login the user record, on the next Save.
void Widget_Config_General::setDefault()
{
    Ui::Widget_Config_General& ui = *m_ui;
    m_pSettings = Model_ServiceLocator::getSettings();
    const unsigned int mask = m_pSettings->languageMask.value();
    const unsigned int bit = m_pSettings->languageDefault.value();
    // rowOfBit() counts against the mask, so it gives the right row only while the box was filled
    // from that same mask.
    ui.languagecomboBox->setCurrentIndex(rowOfBit(mask, bit));
    ui.logKTimecomboBox->setCurrentIndex(0);
    ui.mAutoOpensound->setChecked(false);
    ui.logincheckBox->setChecked(false);
    // Resume live view is on by default in every edition of the table.
    ui.statuecheckBox->setChecked(true);
    // These controls are hidden but are reset as well, and SaveSet reads them like the visible
    // ones.
    ui.autoLivecheckBox->setChecked(false);
    ui.streamcheckBox->setChecked(true);
    ui.m_pRadioBtnSub->setChecked(true);
    ui.SynccheckBox->setChecked(false);
}

// Returns the entry's bit value, not its row, and sets code to match. The value passes through
// int, and SaveSet casts it back to unsigned before storing it.
int Widget_Config_General::language(QString& code)
{
    const unsigned int bit = m_ui->languagecomboBox->currentIndex() >= 0
                                 ? m_ui->languagecomboBox->currentData().toUInt()
                                 : 0u;
    code = VNAppSettings::languageCodeFor(bit);
    return static_cast<int>(bit);
}

int Widget_Config_General::LogKTime() const
{
    // A stored index the box does not offer leaves it without an entry; Save then keeps
    // the stored value instead of writing -1.
    const int index = m_ui->logKTimecomboBox->currentIndex();
    return index >= 0 ? index : Model_ServiceLocator::getSettings()->genLogkeepingtime.value();
}

int Widget_Config_General::liveDefaultStream() const
{
    // Looks at the main button alone, so it relies on the two radio buttons excluding each other.
    // It is the reverse of the choice made in init(): 0 for main, 1 for substream.
    return m_ui->m_pRadioBtnMain->isChecked() ? 0 : 1;
}

bool Widget_Config_General::enableAutoOpensound() const
{
    return m_ui->mAutoOpensound->isChecked();
}

bool Widget_Config_General::autologin() const
{
    return m_ui->logincheckBox->isChecked();
}

bool Widget_Config_General::liveViewStatus() const
{
    return m_ui->statuecheckBox->isChecked();
}

bool Widget_Config_General::autoLive() const
{
    return m_ui->autoLivecheckBox->isChecked();
}

bool Widget_Config_General::autoSwitchStream() const
{
    return m_ui->streamcheckBox->isChecked();
}

bool Widget_Config_General::substream() const
{
    return m_ui->substreamCheckBox->isChecked();
}

bool Widget_Config_General::SyncAllChnName() const
{
    // In logins other than type 0 the box is hidden and never loaded from the settings, so the
    // result has meaning only in an account login.
    return m_ui->SynccheckBox->isChecked();
}

int Widget_Config_General::GpuNumSave() const
{
    // Holds the stored number only if InitText() showed the row; callers must test for decoder
    // support first, as SaveSet does.
    return m_ui->spinBox_GPUNumber->value();
}

void Widget_Config_General::Languageboxtip(const QString& /*text*/)
{
    m_ui->languagecomboBox->setToolTip(PlainText::toolTip(m_ui->languagecomboBox->currentText()));
}

void Widget_Config_General::LogKTimeboxtip(const QString& /*text*/)
{
    // Reads the box rather than the ignored argument, so the tip matches the current entry.
    m_ui->logKTimecomboBox->setToolTip(PlainText::toolTip(m_ui->logKTimecomboBox->currentText()));
}
