// The device login's firmware notice: which notices are kept and which open the upgrade
// dialog, the button's two looks, the press that replays a kept notice or asks again, and
// notices with missing or wrongly typed values.
#include "FirmwareNoticeButton.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include "DeviceIteminfo.h"
#include "FirmwareNoticeHarness.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "VNDevParamWrap.h"
#include "XmlLanguage.h"

namespace {

using firmwarenotice::Harness;

// Model and message are fixed, so a case varies the two versions alone. http("1.0", "1.1") is the
// notice whose dialog reads as kHttpOffer.
QJsonObject http(const char* oldVersion, const char* newVersion)
{
    return QJsonObject{{"OldVersion", oldVersion}, {"NewVersion", newVersion}, {"model", "NVR-8"},
                       {"message", "fixes"}};
}

// The file count is taken as a bare JSON value, so that tests can also pass text, fractions or
// arrays where a number belongs.
QJsonObject ftp(const QJsonValue& files, const char* type = "getFtpUpgradeInfo")
{
    return QJsonObject{{"msgType", type}, {"data", QJsonObject{{"NewFtpUpgradeFile", files}}}};
}

// The harness joins a dialog's lines with " | ", so this stands for four lines: model, current
// version, new version and message.
const QString kHttpOffer = QStringLiteral("offer http: The current device type is NVR-8 | Current version: 1.0 | "
                                          "New version: 1.1 | fixes");
// An FTP offer has four lines as well, the last three empty, which is why the text ends in bare
// separators. Dropping an empty line would change this string.
const QString kFtpOffer = QStringLiteral("offer ftp: New firmware is available. Upgrade now? |  |  | ");
const QString kUpToDate = QStringLiteral("info http: The firmware is up to date.");
// The kind is "http" although this answers an FTP check: an information dialog is expected with
// its ftp flag unset.
const QString kNoFtpFirmware = QStringLiteral("info http: No new firmware is available.");

class FirmwareNotice : public ::testing::Test
{
protected:
    // The settings object is shared beyond one test, and the harness does not reset this flag, so
    // it is put back here.
    void TearDown() override { Model_ServiceLocator::getSettings()->m_bWideDeviceLoginTabs = false; }
};

// One step of the operator's story: a notice of the automatic check, an answer to a check the
// operator asked for, or a press of the button.
struct Step
{
    // Auto and Asked steps emit the same device signals and differ in m_silentCheck, which is set
    // to true or false just before. Press ignores the info.
    enum Kind { AutoHttp, AutoFtp, AskedHttp, AskedFtp, Press } kind;
    QJsonObject info;
};

// Each case replays its steps on a fresh harness and then compares the final state: the highlight,
// the dialogs opened so far in order, and how often the device was asked.
TEST_F(FirmwareNotice, LooksAndDialogsFollowTheNotices)
{
    const struct {
        const char* name;
        // Goes into m_bWideDeviceLoginTabs; when set, an automatic notice opens its dialog on
        // arrival and is still kept for a later press.
        bool atOnce;
        bool ftpRoute;
        std::vector<Step> steps;
        bool highlighted;
        QStringList dialogs;
        // Counts the presses that found no kept notice. In "a second press asks anew" the first
        // press uses up the notice and the second finds none, so the count is 1 with one dialog.
        int checksAsked;
    } cases[] = {
        {"newer firmware is kept and highlighted", false, false, {{Step::AutoHttp, http("1.0", "1.1")}}, true, {}, 0},
        {"a press shows the kept notice and ends the highlight", false, false,
         {{Step::AutoHttp, http("1.0", "1.1")}, {Step::Press, {}}}, false, {kHttpOffer}, 0},
        {"the edition that opens notices at once keeps the highlight", true, false,
         {{Step::AutoHttp, http("1.0", "1.1")}}, true, {kHttpOffer}, 0},
        {"in that edition a press replays the kept notice", true, false,
         {{Step::AutoHttp, http("1.0", "1.1")}, {Step::Press, {}}}, false, {kHttpOffer, kHttpOffer}, 0},
        {"equal versions end the highlight quietly", false, false,
         {{Step::AutoHttp, http("1.0", "1.1")}, {Step::AutoHttp, http("1.1", "1.1")}}, false, {}, 0},
        {"a later notice replaces the kept one", false, false,
         {{Step::AutoHttp, http("0.9", "1.0")}, {Step::AutoHttp, http("1.0", "1.1")}, {Step::Press, {}}}, false,
         {kHttpOffer}, 0},
        {"an FTP check that found nothing changes nothing", false, true,
         {{Step::AutoHttp, http("1.0", "1.1")}, {Step::AutoFtp, ftp(0)}}, true, {}, 0},
        {"a kept FTP notice is replayed as FTP", false, true, {{Step::AutoFtp, ftp(1)}, {Step::Press, {}}}, false,
         {kFtpOffer}, 0},
        {"a press with nothing kept asks the device", false, false, {{Step::Press, {}}}, false, {}, 1},
        {"a second press asks anew", false, false,
         {{Step::AutoHttp, http("1.0", "1.1")}, {Step::Press, {}}, {Step::Press, {}}}, false, {kHttpOffer}, 1},
        {"asked: newer FTP firmware is offered", false, false, {{Step::Press, {}}, {Step::AskedFtp, ftp(1)}}, false,
         {kFtpOffer}, 1},
        {"asked: equal HTTP versions are up to date", false, false,
         {{Step::Press, {}}, {Step::AskedHttp, http("2.0", "2.0")}}, false, {kUpToDate}, 1},
        {"asked: another FTP message means nothing new", false, false,
         {{Step::Press, {}}, {Step::AskedFtp, ftp(1, "getSomethingElse")}}, false, {kNoFtpFirmware}, 1},
        {"asked: an answer ends a highlight", false, false,
         {{Step::AutoHttp, http("1.0", "1.1")}, {Step::AskedHttp, http("1.0", "1.1")}}, false, {kHttpOffer}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device and button for each case, so no kept notice or highlight carries over from
        // the case before.
        Harness run;
        Model_ServiceLocator::getSettings()->m_bWideDeviceLoginTabs = c.atOnce;
        run.device.m_upgrade.m_ftpRoute = c.ftpRoute;
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case Step::AutoHttp:
            case Step::AutoFtp:
                // Each automatic notice comes from the check the device runs after login.
                run.device.m_upgrade.m_silentCheck = true;
                if (step.kind == Step::AutoHttp) {
                    emit run.device.upgradeByDevLogin(step.info);
                } else {
                    emit run.device.FtpUpgradeData(step.info);
                }
                break;
            case Step::AskedHttp:
                run.device.m_upgrade.m_silentCheck = false;
                emit run.device.upgradeByDevLogin(step.info);
                break;
            case Step::AskedFtp:
                run.device.m_upgrade.m_silentCheck = false;
                emit run.device.FtpUpgradeData(step.info);
                break;
            case Step::Press:
                // click() runs the connected handlers before it returns, so the next step already
                // sees their effect without an event loop.
                run.button.click();
                break;
            }
        }
        EXPECT_EQ(run.button.isHighlighted(), c.highlighted);
        // The look is checked a second time through the style sheet, so that the reported state
        // and the picture on the button cannot drift apart.
        EXPECT_EQ(run.button.styleSheet().contains(QLatin1String("Upgrade_on")), c.highlighted)
            << run.button.styleSheet().toStdString();
        EXPECT_EQ(run.dialogs, c.dialogs);
        EXPECT_EQ(run.checksAsked, c.checksAsked);
    }
}

TEST_F(FirmwareNotice, EveryDialogIsTheUpgradeDialog)
{
    Harness h;
    emit h.device.upgradeByDevLogin(http("1.0", "1.1"));
    // Must hold before raw[0] is read below.
    ASSERT_EQ(h.raw.size(), 1);
    EXPECT_EQ(h.raw[0].title, LoadStringFromID(568));
    EXPECT_EQ(h.raw[0].lines.size(), 4);
}

TEST_F(FirmwareNotice, CamerasAndMissingDevicesGetNothing)
{
    Harness h;
    // Changed after the harness has called watchDevice, so the button has to look at the type when
    // a notice arrives, not when it starts watching.
    h.device.m_devType = 4;  // IP camera
    h.device.m_upgrade.m_silentCheck = true;
    emit h.device.upgradeByDevLogin(http("1.0", "1.1"));
    emit h.device.FtpUpgradeData(ftp(1));
    // The same two signals now come as answers to an asked check. For a recorder the "other"
    // message would open the "no new firmware" dialog; for a camera even that must stay away.
    h.device.m_upgrade.m_silentCheck = false;
    emit h.device.upgradeByDevLogin(http("1.0", "1.1"));
    emit h.device.FtpUpgradeData(ftp(1, "other"));
    EXPECT_TRUE(h.dialogs.isEmpty());
    EXPECT_FALSE(h.button.isHighlighted());
    // The notice must not be stored either, or a later press would replay it.
    EXPECT_TRUE(h.device.m_upgrade.m_keptNotice.isEmpty());

    Model_ServiceLocator::vn_DevForDevLogin = nullptr;
    // Back to a recorder, so the missing login device is the one reason left for silence. The
    // handlers are called directly, and the press must neither open a dialog nor ask for a check.
    h.device.m_devType = 3;
    h.button.recvUpdateInfo(http("1.0", "1.1"));
    h.button.recvFtpUpdateInfo(ftp(1));
    h.button.click();
    EXPECT_TRUE(h.dialogs.isEmpty());
    EXPECT_EQ(h.checksAsked, 0);
}

TEST_F(FirmwareNotice, WronglyTypedValuesReadAsMissing)
{
    // None of these values is text: null, a bool, a fraction, a number far beyond int, an array
    // and an object.
    const QJsonValue strange[] = {QJsonValue(), QJsonValue(true), QJsonValue(3.5), QJsonValue(1e300),
                                  QJsonArray{1, 2}, QJsonObject{{"a", 1}}};
    // HTTP: a version that is no text reads as empty, so only an empty partner is "equal".
    for (const QJsonValue& v : strange) {
        Harness run;
        QJsonObject info = http("1.0", "1.1");
        info["OldVersion"] = v;
        info["model"] = v;
        // The old version reads as empty and differs from "1.1", so an offer opens with blanks for
        // model and current version. m_silentCheck stays as the new device has it, and the test
        // counts on the dialog opening at once.
        emit run.device.upgradeByDevLogin(info);
        EXPECT_EQ(run.dialogs, QStringList({"offer http: The current device type is  | Current version:  | "
                                            "New version: 1.1 | fixes"}));
        // Now both versions read as empty and so count as equal, which gives the "up to date"
        // answer as the second dialog.
        info["NewVersion"] = v;
        emit run.device.upgradeByDevLogin(info);
        // value(1) yields an empty string if the second dialog is missing, so the case fails by
        // comparison instead of reading past the list.
        EXPECT_EQ(run.dialogs.value(1), kUpToDate);
    }
    // FTP: only an integer other than 0 and -1 in an object "data" of a "getFtpUpgradeInfo"
    // message offers firmware.
    const struct {
        QJsonObject info;
        bool offers;
    } ftpCases[] = {
        {ftp(2), true},
        {ftp(-1), false},
        {ftp(0), false},
        {ftp("1"), false},
        {ftp(1.5), false},
        {ftp(1e300), false},
        {ftp(QJsonArray{1}), false},
        {QJsonObject{{"msgType", "getFtpUpgradeInfo"}, {"data", QJsonArray{1}}}, false},
        {QJsonObject{{"msgType", "getFtpUpgradeInfo"}, {"data", 1}}, false},
        {QJsonObject{{"msgType", 7}, {"data", QJsonObject{{"NewFtpUpgradeFile", 1}}}}, false},
        {QJsonObject{}, false},
    };
    // Each case must open exactly one dialog, an offer or "no new firmware". A malformed message
    // is therefore answered, not dropped.
    for (const auto& c : ftpCases) {
        Harness run;
        emit run.device.FtpUpgradeData(c.info);
        EXPECT_EQ(run.dialogs, QStringList(c.offers ? kFtpOffer : kNoFtpFirmware))
            << QJsonDocument(c.info).toJson(QJsonDocument::Compact).toStdString();
    }
}

TEST_F(FirmwareNotice, OfferedOnlyWhenTheDeviceCanBeUpgraded)
{
    DeviceIteminfo dev(false, nullptr);
    EXPECT_FALSE(FirmwareNoticeButton::offeredFor(nullptr));
    EXPECT_FALSE(FirmwareNoticeButton::offeredFor(&dev)) << "capabilities not known yet";
    const struct {
        // The login reply as JSON text. Two ways lead to an offer: the bit 33554432 (1 << 25) in
        // ControlBit, or FTP support together with ISAdmin. A ControlBit given as text counts as
        // no bits set.
        const char* login;
        bool offered;
    } cases[] = {
        {R"({})", false},
        {R"({"ControlBit": 33554432})", true},  // HTTP upgrade
        {R"({"RemoteFtpUpgradeSupport": 1, "ISAdmin": 1})", true},
        {R"({"RemoteFtpUpgradeSupport": 1, "ISAdmin": 0})", false},
        {R"({"ControlBit": "everything"})", false},
    };
    for (const auto& c : cases) {
        VNDevParamWrap wrap;
        QJsonObject login = QJsonDocument::fromJson(c.login).object();
        wrap.init(3, login, 0);
        dev.m_paramWrap = &wrap;
        EXPECT_EQ(FirmwareNoticeButton::offeredFor(&dev), c.offered) << c.login;
        // The wrap lives on this iteration's stack while dev outlives the loop, so the pointer is
        // cleared before the wrap is destroyed.
        dev.m_paramWrap = nullptr;
    }
}

}  // namespace
