// The file page: stored record formats and sizes it does not offer, the capture type written
// when it is built, the threshold field's tooltips and check box, folder choice and the
// language box of a device login.
#include "ConfigTestSupport.h"

#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "VnFileComboBox.h"
#include "Widget_Config.h"
#include "Widget_Config_File.h"
#include "XmlLanguage.h"
#include "ui_Widget_Config.h"
#include "ui_Widget_Config_File.h"

#include <QTest>
#include <QToolTip>

namespace {

using ConfigFilePageTest = ConfigTest;

// A stored value that no entry stands for leaves its box at index -1. Save must then keep the
// stored number, where writing the index or a first entry would change the user's setting without
// a choice.
TEST_F(ConfigFilePageTest, StoredRecordTypeOrSizeWithoutEntryIsSavedUnchanged)
{
    // The middle cases pair a known value with an unknown one, so each box is checked on its own:
    // 0/-4 shows the type but no size, 7/0 the size but no type.
    const struct {
        int recordType;
        int maxSize;
        bool typeShown;
        bool sizeShown;
    } cases[] = {
        {1, 9, false, false},  // AVI and an unknown size
        {2, 3, true, true},
        {0, -4, true, false},
        {7, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.recordType << "/" << c.maxSize);
        store("file/RecordType", c.recordType);
        store("file/MaxSize", c.maxSize);
        // The window is built after the values are stored, because its boxes are filled from the
        // settings during construction.
        Widget_Config window;
        const Ui::Widget_Config_File& ui = *window.filePage()->form();
        EXPECT_EQ(ui.RecordTypeCombox->currentIndex() >= 0, c.typeShown);
        EXPECT_EQ(ui.RecordSizeCombox->currentIndex() >= 0, c.sizeShown);
        window.form()->configsaveButton->click();
        EXPECT_EQ(stored("file/RecordType").toInt(), c.recordType);
        EXPECT_EQ(stored("file/MaxSize").toInt(), c.maxSize);
    }
}

TEST_F(ConfigFilePageTest, ChosenEntriesReplaceAnUnofferedStoredValue)
{
    store("file/RecordType", 1);
    Widget_Config window;
    Ui::Widget_Config_File& ui = *window.filePage()->form();
    // Were "mp4" not offered, findText would give -1, the box would have no selection and the
    // stored type would not become 2.
    ui.RecordTypeCombox->setCurrentIndex(ui.RecordTypeCombox->findText("mp4"));
    window.form()->configsaveButton->click();
    EXPECT_EQ(stored("file/RecordType").toInt(), 2);
}

// With login type 0, building the page writes 2 at once, but Save writes the type that was stored
// before. So 1 becomes 2 on build and 1 again on Save, while an unknown 9 ends as 2. With login
// type 1 the build leaves the stored value alone.
TEST_F(ConfigFilePageTest, AccountLoginStoresPngCaptureOnBuildAndSavesTheEarlierChoice)
{
    const struct {
        int loginType;
        int storedBefore;
        int afterBuild;
        int afterSave;
    } cases[] = {
        {0, 1, 2, 1},  // the hidden box keeps BMP, chosen before the page existed
        {0, 9, 2, 2},  // no such entry: PNG
        {1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loginType);
        Model_ServiceLocator::vn_nLoginType = c.loginType;
        store("file/CaptureType", c.storedBefore);
        Widget_Config window;
        EXPECT_EQ(stored("file/CaptureType").toInt(), c.afterBuild);
        window.form()->configsaveButton->click();
        EXPECT_EQ(stored("file/CaptureType").toInt(), c.afterSave);
    }
}

TEST_F(ConfigFilePageTest, TypingTheThresholdShowsWhatIsWrong)
{
    Widget_Config_File page;
    QLineEdit* field = page.form()->lineEdit;
    // A disabled field takes no key presses, so it is enabled whatever the stored alarm setting
    // is.
    field->setEnabled(true);
    // Text that doesn't parse, which includes a number too long for an integer, gets string 97. A
    // number below 500, negative ones included, gets string 317. 500 itself is accepted.
    const struct {
        const char* text;
        QString tip;
    } cases[] = {
        {"abc", LoadStringFromID(97)},
        {"99999999999999999999", LoadStringFromID(97)},
        {"499", LoadStringFromID(317)},
        {"-1", LoadStringFromID(317)},
        {"499", LoadStringFromID(317)},
        {"500", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Hides the tip of the previous case, so that it can't pass for this one's.
        QToolTip::hideText();
        field->clear();
        // Keys arrive one at a time, so "500" passes through 5 and 50, which are too small, and
        // the last key has to clear the tip.
        QTest::keyClicks(field, QString::fromLatin1(c.text));
        if (c.tip.isEmpty()) {
            // An empty tip hides a shown one, after the tool tip's own short delay.
            EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        } else {
            EXPECT_EQ(QToolTip::text(), c.tip);
        }
        // The page explains a wrong entry but doesn't correct the text while it is being typed.
        EXPECT_EQ(field->text(), QString::fromLatin1(c.text));
    }
}

// Switching the alarm off disables the field, so a text that can't be used is replaced by the
// minimum of 500 at that moment. A usable 800 survives, and switching the alarm on again makes the
// field editable.
TEST_F(ConfigFilePageTest, ClearingTheAlarmBoxResetsAnUnusableThreshold)
{
    const struct {
        const char* text;
        const char* after;
    } cases[] = {{"abc", "500"}, {"12", "500"}, {"800", "800"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Widget_Config_File page;
        Ui::Widget_Config_File& ui = *page.form();
        // The box is checked first so that unchecking it is a real change; setting a check box to
        // the state it already has sends no signal.
        ui.m_DiskFreecheckBox->setChecked(true);
        ui.lineEdit->setText(QString::fromLatin1(c.text));
        ui.m_DiskFreecheckBox->setChecked(false);
        EXPECT_FALSE(ui.lineEdit->isEnabled());
        EXPECT_EQ(ui.lineEdit->text(), QString::fromLatin1(c.after));
        ui.m_DiskFreecheckBox->setChecked(true);
        EXPECT_TRUE(ui.lineEdit->isEnabled());
    }
}

// The alarm is off both in the settings and in the box, so the folder choice alone can turn it on.
TEST_F(ConfigFilePageTest, PickingAFolderSwitchesTheDiskAlarmOn)
{
    store("file/IsSetDiskFree", false);
    Widget_Config_File page;
    Ui::Widget_Config_File& ui = *page.form();
    ui.m_DiskFreecheckBox->setChecked(false);
    ui.configfilevideoBox->insertItem(0, "/new/video");
    ui.configfilevideoBox->setCurrentIndex(0);
    // The signal is emitted by hand after the entry has been made current, because the tool tip
    // must show the new path.
    emit ui.configfilevideoBox->currentTextChanged();
    EXPECT_TRUE(page.isSetDiskFreeAlarm());
    EXPECT_EQ(ui.configfilevideoBox->toolTip(), QStringLiteral("/new/video"));
}

TEST_F(ConfigFilePageTest, DeviceLoginListsTheMaskLanguages)
{
    Model_ServiceLocator::vn_nLoginType = 1;
    // Bits 0, 2 and 20 are set, which gives three entries in bit order. The current language 0x4
    // is therefore at index 1, and the default 0x100000 at index 2.
    store("function-customize/LanguageMask", 0x1u | 0x4u | 0x100000u);
    store("function-customize/LanguageCurrent", 0x4u);
    store("function-customize/LanguageDefault", 0x100000u);
    Widget_Config_File page;
    Ui::Widget_Config_File& ui = *page.form();
    EXPECT_FALSE(ui.languagecomboBox->isHidden());
    EXPECT_TRUE(ui.m_DiskFrame->isHidden());
    ASSERT_EQ(ui.languagecomboBox->count(), 3);
    EXPECT_EQ(ui.languagecomboBox->currentIndex(), 1);
    QString code;
    // language() returns the mask bit of the selected entry and writes its three-letter code
    // through the reference.
    EXPECT_EQ(page.language(code), 0x4u);
    EXPECT_EQ(code, QStringLiteral("RUS"));
    page.setDefault();
    EXPECT_EQ(page.language(code), 0x100000u);
    EXPECT_EQ(code, QStringLiteral("ARA"));
}

TEST_F(ConfigFilePageTest, EmptyLanguageMaskGivesNoLanguage)
{
    Model_ServiceLocator::vn_nLoginType = 1;
    store("function-customize/LanguageMask", 0u);
    Widget_Config_File page;
    EXPECT_EQ(page.form()->languagecomboBox->count(), 0);
    // Starts with a text that is no code, to show that language() overwrites it even with nothing
    // selected: the bit is 0 and the code falls back to ENU.
    QString code = "xxx";
    EXPECT_EQ(page.language(code), 0u);
    EXPECT_EQ(code, QStringLiteral("ENU"));
    page.setDefault();
    EXPECT_EQ(page.language(code), 0u);
}

TEST_F(ConfigFilePageTest, DefaultRestoresStoredFoldersAndBuiltInChoicesButKeepsSounds)
{
    store("file/video", "/stored/video");
    store("sound/alarminput", "/stored/alarm.wav");
    Widget_Config_File page;
    Ui::Widget_Config_File& ui = *page.form();
    // The choices are moved away from their defaults first, so the checks below can tell a reset
    // from a value that never changed.
    ui.configfilevideoBox->insertItem(0, "/picked");
    ui.configfilevideoBox->setCurrentIndex(0);
    ui.configsoundAlarm->insertItem(0, "/picked.wav");
    ui.configsoundAlarm->setCurrentIndex(0);
    ui.RecordSizeCombox->setCurrentIndex(3);
    ui.m_DiskFreecheckBox->setChecked(false);
    page.setDefault();
    EXPECT_EQ(page.videoPath(), QStringLiteral("/stored/video"));
    // Default drops the picked folder from the list and leaves the stored one as the sole entry,
    // while the picked sound stays selected.
    EXPECT_EQ(ui.configfilevideoBox->count(), 1);
    EXPECT_EQ(page.AlarmIput(), QStringLiteral("/picked.wav"));
    EXPECT_EQ(page.RecordSize(), 0);
    EXPECT_EQ(page.RecordType(), 0);
    EXPECT_EQ(page.CaptureType(), 0);
    EXPECT_EQ(page.diskFreeAlarm(), 600);
    EXPECT_TRUE(page.isSetDiskFreeAlarm());
}

TEST_F(ConfigFilePageTest, EmptyStoredSoundShowsTheDefaultSound)
{
    // A sound that is stored but empty counts as not set, so the page shows the setting's default
    // value and not an empty path.
    store("sound/motiondetection", "");
    Widget_Config_File page;
    EXPECT_EQ(page.AlarmMotion(), settings()->soundMotiondetection.defaultValue());
    EXPECT_TRUE(page.AlarmMotion().endsWith(QStringLiteral("/Alarm.WAV")));
}

} // namespace
