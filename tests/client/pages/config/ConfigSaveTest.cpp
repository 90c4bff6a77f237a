// Save and Default of the configuration window: the keys each login writes and their order,
// the free-space threshold that blocks a save, the confirmation toast, and which tab Default
// resets.
#include "ConfigTestSupport.h"

#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "Widget_Config.h"
#include "Widget_Config_File.h"
#include "Widget_Config_General.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"
#include "ui_Widget_Config.h"
#include "ui_Widget_Config_File.h"
#include "ui_Widget_Config_General.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStringList>
#include <QTimer>
#include <QToolTip>

#include <utility>
#include <vector>

namespace {

using Writes = std::vector<std::pair<QString, QVariant>>;

// The keys both logins write after their folder keys, in the order of writing. The test compares
// whole lists, so a new or moved write in Save must be repeated here at the same place.
const QStringList kSharedFileKeys = {
    "file/DiskFree",  "file/IsSetDiskFree", "file/RecordType",      "file/report",         "file/MaxSize",
    "file/CaptureType", "sound/alarminput", "sound/motiondetection", "sound/videoexception",
};

// Drops the values but keeps order and repeats, so a key written twice would show up as a
// difference.
QStringList keysOf(const Writes& writes)
{
    QStringList keys;
    for (const auto& w : writes) {
        keys << w.first;
    }
    return keys;
}

class ConfigSaveTest : public ConfigTest
{
protected:
    // Hands the window a writer that collects each key and value. The writer captures the fixture,
    // which outlives the windows because they are local to the test bodies.
    void record(Widget_Config& window)
    {
        window.setSettingWriter([this](const QString& key, const QVariant& value) { writes.emplace_back(key, value); });
    }

    void typeThreshold(Widget_Config& window, const QString& text)
    {
        window.filePage()->form()->lineEdit->setText(text);
    }

    Writes writes;
};

// Login type 0 writes the general settings first and then the file settings. Login type 1 writes
// the language alone of the general ones, and uses the file-device keys for its folders.
TEST_F(ConfigSaveTest, EachLoginWritesExactlyItsKeysInOrder)
{
    const struct {
        int loginType;
        QStringList keys;
    } cases[] = {
        {0, QStringList{"function-customize/LanguageCurrent", "gen/logkeepingtime", "gen/autoopensound",
                        "gen/liveviewstatus", "gen/synchronize", "gen/autolive", "gen/autoswitch", "gen/substream",
                        "gen/liveDefaultStream", "file/video", "file/picture"} +
                kSharedFileKeys},
        {1, QStringList{"function-customize/LanguageCurrent", "file-device/video", "file-device/picture"} +
                kSharedFileKeys},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loginType);
        Model_ServiceLocator::vn_nLoginType = c.loginType;
        // The list belongs to the fixture and is shared by the cases, so the writes of the
        // previous login are removed.
        writes.clear();
        Widget_Config window;
        // The writer is set after construction, so what the window stores while being built, such
        // as the capture type under login type 0, isn't counted as part of Save.
        record(window);
        window.form()->configsaveButton->click();
        EXPECT_EQ(keysOf(writes), c.keys);
    }
}

// Under login type 1 the file page is the single tab. A folder chosen there goes to the
// file-device key, and the folder stored under the account key must survive.
TEST_F(ConfigSaveTest, DeviceLoginSavesDeviceFoldersAndLeavesAccountFolders)
{
    Model_ServiceLocator::vn_nLoginType = 1;
    store("file/video", "/account/video");
    Widget_Config window;
    EXPECT_EQ(window.form()->tabWidget->count(), 1);
    EXPECT_EQ(window.form()->tabWidget->widget(0), window.filePage());
    Widget_Config_File& file = *window.filePage();
    file.form()->configfilevideoBox->insertItem(0, "/chosen/video");
    file.form()->configfilevideoBox->setCurrentIndex(0);
    window.form()->configsaveButton->click();
    EXPECT_EQ(stored("file-device/video").toString(), QStringLiteral("/chosen/video"));
    EXPECT_EQ(stored("file/video").toString(), QStringLiteral("/account/video"));
}

// One bad threshold stops everything: no setting reaches the file and no path switch is signalled.
// Save shows string 317 for each of these texts, even for "abc", which gets string 97 while it is
// typed.
TEST_F(ConfigSaveTest, ThresholdBelowMinimumOrNotANumberBlocksTheWholeSave)
{
    for (const char* text : {"499", "abc", "-1", "99999999999999999999", ""}) {
        SCOPED_TRACE(text);
        Widget_Config window;
        QSignalSpy pathSwitch(&window, &Widget_Config::recordFilePathSwitchReq);
        // Taken after the window is built, because building can itself write settings. The
        // comparison then covers just the click on Save.
        const QByteArray before = fileBytes();
        typeThreshold(window, QString::fromLatin1(text));
        window.form()->configsaveButton->click();
        EXPECT_EQ(fileBytes(), before);
        EXPECT_EQ(pathSwitch.count(), 0);
        EXPECT_EQ(QToolTip::text(), LoadStringFromID(317));
        // The field is reset, so a second press saves with the minimum.
        EXPECT_EQ(window.filePage()->form()->lineEdit->text(), QStringLiteral("500"));
        window.form()->configsaveButton->click();
        EXPECT_EQ(stored("file/DiskFree").toInt(), 500);
    }
}

TEST_F(ConfigSaveTest, SaveAtMinimumWritesSignalsAndShowsTheSuccessToast)
{
    // Shortens the time the toast stays up. The scale is static and thus shared by all popups, so
    // it is set back to 1.0 right after the save.
    Widget_Popup::setTimeoutScale(0.001);
    store("function-customize/LanguageMask", 0x3u);
    store("function-customize/LanguageCurrent", 0x2u);
    // Starts from a code other than the expected one, so the change to CHS, the language of bit
    // 0x2, must come from Save.
    settings()->m_strLanguageCode = QStringLiteral("ENU");
    Widget_Config window;
    EXPECT_EQ(window.form()->tabWidget->tabText(0), LoadStringFromID(100));
    EXPECT_EQ(window.form()->tabWidget->tabText(1), LoadStringFromID(86));
    // Both signals write into one list, so the check covers their order as well: the path switch
    // has to come before the timer.
    QStringList order;
    QObject::connect(&window, &Widget_Config::recordFilePathSwitchReq, [&] { order << "path"; });
    QObject::connect(&window, &Widget_Config::triggerTimer, [&] { order << "timer"; });
    typeThreshold(window, "500");
    window.filePage()->form()->RecordSizeCombox->setCurrentIndex(3);
    window.form()->configsaveButton->click();
    Widget_Popup::setTimeoutScale(1.0);

    EXPECT_EQ(stored("file/DiskFree").toInt(), 500);
    EXPECT_EQ(stored("function-customize/LanguageCurrent").toUInt(), 0x2u);
    EXPECT_EQ(settings()->m_strLanguageCode, QStringLiteral("CHS"));
    EXPECT_EQ(stored("file/MaxSize").toInt(), 3);
    // The file holds the index of the size entry, and the setting turns it into megabytes: index 3
    // means 4096.
    EXPECT_EQ(settings()->getVideoMaxSizeMB(), 4096);
    EXPECT_TRUE(stored("file/report").toString().isEmpty());
    EXPECT_EQ(order, (QStringList{"path", "timer"}));

    Widget_Popup* popup = Msg()->popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->text(), LoadStringFromID(228));
    EXPECT_EQ(popup->timeoutMs(), 7000);
    EXPECT_EQ(popup->kind(), 0);
    // One label with a picture is enough, whichever it is. Returning the pixmap by value gives a
    // null pixmap for labels that have none, so they need no separate check.
    bool successPicture = false;
    for (QLabel* label : popup->findChildren<QLabel*>()) {
        successPicture = successPicture || !label->pixmap(Qt::ReturnByValue).isNull();
    }
    EXPECT_TRUE(successPicture);
}

// A reset threshold reads 600 in place of the stored 900, and a reset log-keeping index 0 in place
// of 2, so each case shows which page was touched. Under login type 1 tab 0 is the file page, not
// the general one.
TEST_F(ConfigSaveTest, DefaultResetsOnlyTheVisibleTab)
{
    store("file/DiskFree", 900);
    store("gen/logkeepingtime", 2);
    const struct {
        int loginType;
        int tab;
        bool fileReset;
        bool generalReset;
    } cases[] = {
        {0, 0, false, true},
        {0, 1, true, false},
        {1, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loginType << "/" << c.tab);
        Model_ServiceLocator::vn_nLoginType = c.loginType;
        Widget_Config window;
        // Default changes the controls alone. The file must stay the same until Save, which also
        // lets the next case start from the same stored values.
        const QByteArray before = fileBytes();
        window.form()->tabWidget->setCurrentIndex(c.tab);
        window.form()->configdefaultButton->click();
        EXPECT_EQ(window.filePage()->form()->lineEdit->text(), c.fileReset ? QStringLiteral("600") : QStringLiteral("900"));
        // The general page exists under login type 1 too, though it has no tab there, and must
        // keep its value.
        EXPECT_EQ(window.generalPage()->LogKTime(), c.generalReset ? 0 : 2);
        EXPECT_EQ(fileBytes(), before);
    }
}

} // namespace
