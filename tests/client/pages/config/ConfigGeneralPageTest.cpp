// The general page: languages offered by the mask, defaults, what a device login hides and
// stored values that no control offers.
#include "ConfigTestSupport.h"

#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "Widget_Config.h"
#include "Widget_Config_General.h"
#include "XmlLanguage.h"
#include "ui_Widget_Config.h"
#include "ui_Widget_Config_General.h"

namespace {

using ConfigGeneralPageTest = ConfigTest;

// A mask of 0x481 has bits 0, 7 and 10, so it gives three entries and 0x400 is at index 2. That
// entry can be selected and its bit is returned, though its code falls back to ENU. A current
// language outside the mask selects the first entry, and an empty mask selects none, returning 0.
TEST_F(ConfigGeneralPageTest, LanguageBoxFollowsMaskAndCurrentLanguage)
{
    const struct {
        unsigned int mask;
        unsigned int current;
        int count;
        int selected;
        unsigned int bit;
        const char* code;
    } cases[] = {
        {0x1, 0x1, 1, 0, 0x1, "ENU"},
        {0x7, 0x4, 3, 2, 0x4, "RUS"},
        {0x7, 0x8, 3, 0, 0x1, "ENU"},     // current not offered
        {0x481, 0x400, 3, 2, 0x400, "ENU"}, // bit 10 is no language
        {0x0, 0x1, 0, -1, 0, "ENU"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.mask << "/" << c.current);
        store("function-customize/LanguageMask", c.mask);
        store("function-customize/LanguageCurrent", c.current);
        Widget_Config_General page;
        EXPECT_EQ(page.form()->languagecomboBox->count(), c.count);
        EXPECT_EQ(page.form()->languagecomboBox->currentIndex(), c.selected);
        QString code;
        EXPECT_EQ(page.language(code), static_cast<int>(c.bit));
        EXPECT_EQ(code, QString::fromLatin1(c.code));
    }
}

// InitLanguage takes the bit's position, not the mask value. The string ids don't rise in step
// with it: position 0 has 330 but 10 has 339 and 20 has 346, so an id can't be found by adding the
// position to 330. Position 21 is past the last language and gives string 0.
TEST_F(ConfigGeneralPageTest, LanguageNamesComeFromTheirStrings)
{
    EXPECT_EQ(Widget_Config_General::InitLanguage(0), LoadStringFromID(330));
    EXPECT_EQ(Widget_Config_General::InitLanguage(10), LoadStringFromID(339));
    EXPECT_EQ(Widget_Config_General::InitLanguage(20), LoadStringFromID(346));
    EXPECT_EQ(Widget_Config_General::InitLanguage(21), LoadStringFromID(0));
}

// The stored values differ from the defaults, so each reset is visible: the language goes from 0x4
// to 0x1, the log-keeping index from 2 to 0, and live view status from false to true. The
// substream setting is stored as true and must stay so.
TEST_F(ConfigGeneralPageTest, DefaultSelectsDefaultLanguageAndLeavesSubstreamAndGpu)
{
    store("function-customize/LanguageMask", 0x7u);
    store("function-customize/LanguageCurrent", 0x4u);
    store("function-customize/LanguageDefault", 0x1u);
    store("gen/logkeepingtime", 2);
    store("gen/liveDefaultStream", 0);
    store("gen/substream", true);
    store("gen/autoswitch", false);
    store("gen/liveviewstatus", false);
    store("gen/synchronize", true);
    Widget_Config_General page;
    // Shows that the page took the stored 0 before Default, so the 1 expected below comes from
    // setDefault().
    EXPECT_EQ(page.liveDefaultStream(), 0);
    page.setDefault();
    QString code;
    EXPECT_EQ(page.language(code), 1);
    EXPECT_EQ(page.LogKTime(), 0);
    EXPECT_FALSE(page.enableAutoOpensound());
    EXPECT_FALSE(page.autologin());
    EXPECT_TRUE(page.liveViewStatus());
    EXPECT_FALSE(page.autoLive());
    EXPECT_TRUE(page.autoSwitchStream());
    EXPECT_EQ(page.liveDefaultStream(), 1);
    EXPECT_FALSE(page.SyncAllChnName());
    EXPECT_TRUE(page.substream());
    EXPECT_EQ(page.GpuNumSave(), 0);
}

// The page is never shown, so isHidden() is true just for rows that were hidden explicitly under
// login type 1.
TEST_F(ConfigGeneralPageTest, DeviceLoginHidesAccountRows)
{
    Model_ServiceLocator::vn_nLoginType = 1;
    Widget_Config_General page;
    const Ui::Widget_Config_General& ui = *page.form();
    EXPECT_TRUE(ui.logKTimecomboBox->isHidden());
    EXPECT_TRUE(ui.logincheckBox->isHidden());
    EXPECT_TRUE(ui.statuecheckBox->isHidden());
    EXPECT_TRUE(ui.SynccheckBox->isHidden());
    EXPECT_TRUE(ui.spinBox_GPUNumber->isHidden());
}

TEST_F(ConfigGeneralPageTest, HiddenOrUnofferedValuesAreSavedUnchanged)
{
    // The default-stream row is hidden and the log-keeping index has no entry: Save keeps
    // what is stored instead of writing a value nobody chose.
    const struct {
        // Both streams are tried, so a Save that wrote one fixed value for the hidden row would
        // fail in at least one case. The last case uses a log index of 1, which must come through
        // Save as unchanged as 5 and -3.
        int stream;
        int logIndex;
    } cases[] = {{0, 5}, {1, -3}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stream << "/" << c.logIndex);
        store("gen/liveDefaultStream", c.stream);
        store("gen/logkeepingtime", c.logIndex);
        Widget_Config window;
        window.form()->configsaveButton->click();
        EXPECT_EQ(stored("gen/liveDefaultStream").toInt(), c.stream);
        EXPECT_EQ(stored("gen/logkeepingtime").toInt(), c.logIndex);
    }
}

} // namespace
