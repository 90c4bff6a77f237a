// The firmware upgrade of one device: the FTP answer turned into a notice, the notices kept
// during the silent check or shown in the upgrade dialog, and the dialog's progress page.
// Notices and reports come from the device: wrong types, missing keys and huge texts must
// neither crash nor be taken for an answer.

#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <functional>

#include "DeviceItemTestSupport.h"
#include "Dialog_Base.h"
#include "VNDeviceUpdateWidget.h"
#include "vnUpgrade.h"

using namespace devitemtest;

namespace {

// Text that does not parse gives a null document, whose object() is empty, so a mistyped literal
// shows up as an empty notice and not as an error here.
QJsonObject Json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

// What a shown upgrade dialog held when it appeared.
struct Shown {
    // Counts the visible dialogs met by the timer, one for each closing. It stays 0 when show()
    // opened nothing, and the fields below then keep their start values.
    int dialogs = 0;
    QString title;
    bool ftp = false;
    // Starts at -1, which is no page index, so a check against a real page fails when no dialog
    // was seen.
    int page = -1;
    QStringList lines;
    QString info;
};

// Runs show(), answering every upgrade dialog it opens by act (default: close it) after
// noting what it held.
Shown WhileShowing(const std::function<void()>& show,
                   const std::function<void(VNDeviceUpdateWidget*)>& act = nullptr)
{
    Shown shown;
    // The timer belongs to this thread, so it ticks only while show() runs an event loop, as a
    // blocking dialog does. When show() returns without such a loop, no tick happens and dialogs
    // stays 0.
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* frame = qobject_cast<Dialog_Base*>(w);
            // Frames that are hidden, or that hold some other widget, are passed over, so a dialog
            // that is closed but not yet deleted is not counted twice.
            auto* content = frame != nullptr && frame->isVisible() ? qobject_cast<VNDeviceUpdateWidget*>(frame->getMainWidget()) : nullptr;
            if (content == nullptr) continue;
            ++shown.dialogs;
            shown.title = frame->windowTitle();
            shown.ftp = content->isFtp();
            shown.page = content->m_pStack->currentIndex();
            // Cleared before filling: if show() opens several dialogs, the fields describe the
            // last one while dialogs counts them together.
            shown.lines.clear();
            for (QLabel* label : content->m_pLabels) shown.lines << label->text();
            shown.info = content->m_pInfo->text();
            // Runs after the fields are noted, so what act changes in the dialog does not alter
            // the result.
            if (act) act(content);
            // Without this the dialog would stay open and show() would not come back from it.
            frame->closeDialog();
        }
    });
    timer.start();
    show();
    timer.stop();
    return shown;
}

// Sends each answer through createData() and its notice through analysisData(), so the two must
// agree on the key and type of the file number. A status of -1 must survive the trip and stay
// distinct from 0, the reading of whatever is not a usable number.
TEST(DeviceItemUpgrade, FtpAnswersBecomeNoticesReadWithCheckedTypes)
{
    const struct {
        const char* answer;
        // Expected reading. Only a JSON number that is whole and fits an int counts: 2.5 has a
        // fraction, and 1e300 and -3e10 lie outside the int range (the lowest int is -2147483648),
        // so these give 0.
        int files;
    } cases[] = {
        {"{\"status\": 1}", 1},          {"{\"status\": -1}", -1},       {"{\"status\": 0}", 0},
        {"{}", 0},                       {"", 0},                        {"not json", 0},
        {"[1, 2]", 0},                   {"{\"status\": \"1\"}", 0},     {"{\"status\": true}", 0},
        {"{\"status\": 2.5}", 0},        {"{\"status\": 1e300}", 0},     {"{\"status\": -3e10}", 0},
        {"{\"status\": null}", 0},       {"{\"status\": {\"a\": 1}}", 0},
    };
    vnUpgrade upgrade;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        QString answer = QString::fromUtf8(c.answer);
        const QJsonObject notice = upgrade.createData(answer);
        // Holds for unreadable answers too: the notice must still be recognisable as an FTP one,
        // or analysisData() would report kNotFtpNotice in place of 0.
        EXPECT_EQ(notice.value(QStringLiteral("msgType")).toString(), QStringLiteral("getFtpUpgradeInfo"));
        EXPECT_EQ(vnUpgrade::analysisData(notice), c.files);
    }
    const char* const notFtp[] = {"{}", "{\"msgType\": 1}", "{\"msgType\": \"other\", \"data\": {\"NewFtpUpgradeFile\": 3}}"};
    // The message type is checked before the file number. The third text carries a well-formed 3,
    // yet its type is "other", so the 3 is ignored.
    for (const char* text : notFtp) EXPECT_EQ(vnUpgrade::analysisData(Json(text)), vnUpgrade::kNotFtpNotice) << text;
    // The type matches but the number is the string "5", so the result is 0: an FTP notice without
    // a file, not kNotFtpNotice and not 5.
    EXPECT_EQ(vnUpgrade::analysisData(Json("{\"msgType\": \"getFtpUpgradeInfo\", \"data\": {\"NewFtpUpgradeFile\": \"5\"}}")), 0);
}

// Each case takes a new widget through consent to the progress page and then feeds it one report.
// The status text left by the consent is what an unusable report has to leave standing.
TEST(DeviceItemUpgrade, ProgressReportsChangeThePageOnlyForKnownStatuses)
{
    const struct {
        const char* report;
        // Text expected after the report. The string "0", null, false and 0.5 would all become 0
        // under a loose conversion and pass for a finished upgrade, so they are listed to prove
        // that they do not.
        QString status;
        // Whether the OK button shows afterwards; in this table that is so for status 0 alone.
        bool ok;
    } cases[] = {
        {"{\"UpgradeStatus\": 0, \"UpgradeProcess\": 100}", Text(520), true},
        {"{\"UpgradeStatus\": 1}", Text(1025), false},
        {"{\"UpgradeStatus\": 2}", Text(519), false},
        {"{\"UpgradeStatus\": 3}", Text(518), false},
        // Unknown, missing or wrong-typed: the page stays as the consent left it.
        {"{\"UpgradeStatus\": 4}", Text(517), false},
        {"{\"UpgradeStatus\": -1}", Text(517), false},
        {"{}", Text(517), false},
        {"{\"UpgradeStatus\": \"0\"}", Text(517), false},
        {"{\"UpgradeStatus\": null}", Text(517), false},
        {"{\"UpgradeStatus\": false}", Text(517), false},
        {"{\"UpgradeStatus\": 0.5}", Text(517), false},
        {"{\"UpgradeStatus\": [0]}", Text(517), false},
    };
    Services services(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        VNDeviceUpdateWidget widget(false);
        QList<bool> consents;
        // Connected before the click, because the signal is delivered directly, while click()
        // runs.
        QObject::connect(&widget, &VNDeviceUpdateWidget::postUpgradeToDev, [&](bool ftp) { consents << ftp; });
        // isVisible() is false for a child of a hidden window, so without show() the OK button
        // check would fail for status 0 and the progress bar check below would prove nothing.
        widget.show();
        widget.m_pBtnYes->click();
        // One signal carrying false, the same route the widget was built with.
        EXPECT_EQ(consents, QList<bool>{false});
        EXPECT_EQ(widget.m_pStack->currentIndex(), VNDeviceUpdateWidget::kPageProgress);
        widget.upgradeStatusResp(Json(c.report));
        EXPECT_EQ(widget.m_pStatus->text(), c.status);
        EXPECT_EQ(widget.m_pBtnProgressOK->isVisible(), c.ok);
        // Holds after the unusable reports as well as after the known statuses.
        EXPECT_FALSE(widget.m_pProgress->isVisible());
    }
}

// Follows a notice from arrival in a silent check to its later display, first on the HTTP route
// and then on the FTP route. The steps on the first device build on each other: the offer kept at
// the start is the one shown after the equal notice.
TEST(DeviceItemUpgrade, SilentNoticesAreKeptAndShownOnceAsked)
{
    Services services(0);
    auto dev = MakeDevice(51, 1);
    const QJsonObject offer = Json("{\"OldVersion\": \"V1\", \"NewVersion\": \"V2\", \"model\": \"M\", \"message\": \"notes\"}");

    // The silent check keeps an offer, lights the row and shows nothing.
    dev->m_upgrade.m_silentCheck = true;
    // Wrapped so that a dialog opened by mistake would be closed and counted, not block the test.
    Shown shown = WhileShowing([&] { dev->recvUpgradeInfo(offer); });
    EXPECT_EQ(shown.dialogs, 0);
    // In these tests the state is 1 after an offer kept silently, and 2 after an equal notice or
    // after one shown at once.
    EXPECT_EQ(dev->m_upgradeState, 1);
    EXPECT_EQ(dev->m_upgrade.m_keptNotice, offer);

    // An equal notice keeps nothing new and leaves the row unlit.
    dev->recvUpgradeInfo(Json("{\"OldVersion\": \"V2\", \"NewVersion\": \"V2\"}"));
    EXPECT_EQ(dev->m_upgradeState, 2);
    EXPECT_EQ(dev->m_upgrade.m_keptNotice, offer);

    // Asked: the kept offer shows once, and stays stored.
    shown = WhileShowing([&] { EXPECT_TRUE(dev->ishasUpgrade()); });
    EXPECT_EQ(shown.dialogs, 1);
    EXPECT_EQ(shown.title, Text(568));
    EXPECT_FALSE(shown.ftp);
    EXPECT_EQ(shown.page, VNDeviceUpdateWidget::kPagePrompt);
    // The labels run in the order model, old version, new version, message.
    EXPECT_EQ(shown.lines, (QStringList{QStringLiteral("The current device type is M"), QStringLiteral("old=V1"),
                                        QStringLiteral("new=V2"), QStringLiteral("notes")}));
    EXPECT_FALSE(dev->m_upgrade.m_silentCheck);
    EXPECT_EQ(dev->m_upgrade.m_keptNotice, offer);
    // False although the notice is still stored: by now the silent flag is off, so a stored notice
    // alone does not make it show again.
    EXPECT_FALSE(dev->ishasUpgrade()) << "once asked, the table makes a new check";

    // A silent check that kept nothing shows nothing and ends the silence.
    auto empty = MakeDevice(52, 1);
    // The flag is set but no notice arrived, which is the other way to get false.
    empty->m_upgrade.m_silentCheck = true;
    EXPECT_FALSE(empty->ishasUpgrade());
    EXPECT_FALSE(empty->m_upgrade.m_silentCheck);

    // The FTP route keeps and replays its own notice, as an FTP offer.
    auto ftp = MakeDevice(53, 1);
    ftp->m_upgrade.m_silentCheck = true;
    ftp->m_upgrade.m_ftpRoute = true;
    QString answer = QStringLiteral("{\"status\": 1}");
    ftp->recvFtpUpgradeInfo(ftp->m_upgrade.createData(answer));
    EXPECT_EQ(ftp->m_upgradeState, 1);
    shown = WhileShowing([&] { EXPECT_TRUE(ftp->ishasUpgrade()); });
    EXPECT_EQ(shown.dialogs, 1);
    EXPECT_TRUE(shown.ftp);
    // An FTP answer carries no versions or notes, so the first label holds the whole prompt and
    // the other three are empty.
    EXPECT_EQ(shown.lines, (QStringList{Text(574), QString(), QString(), QString()}));
}

// Outside a silent check, each notice must open one dialog at once. The chosen page depends on
// whether old and new version differ after wrongly typed values have been read as empty.
TEST(DeviceItemUpgrade, NoticesAskedForShowTheirPageWhateverTheyHold)
{
    // 1 << 20 is 1048576 characters, used for three of the four fields.
    const QString huge(1 << 20, QLatin1Char('x'));
    const QJsonObject hugeNotice{{QStringLiteral("OldVersion"), huge}, {QStringLiteral("NewVersion"), QStringLiteral("V2")},
                                 {QStringLiteral("model"), huge}, {QStringLiteral("message"), huge}};
    const struct {
        const char* name;
        QJsonObject notice;
        int page;
        // Expected info text on the info page, or the old version label on the prompt page. With
        // two wrongly typed versions both read as empty, so they are equal and the info page
        // comes. With old 1 (a number) and new "1", empty differs from "1", so the prompt shows
        // "old=" with nothing after it.
        QString infoOrOld;
    } http[] = {
        {"equal", Json("{\"OldVersion\": \"V2\", \"NewVersion\": \"V2\"}"), VNDeviceUpdateWidget::kPageInfo, Text(569)},
        {"empty", QJsonObject(), VNDeviceUpdateWidget::kPageInfo, Text(569)},
        {"both wrong-typed", Json("{\"OldVersion\": 5, \"NewVersion\": [5], \"model\": {}}"), VNDeviceUpdateWidget::kPageInfo,
         Text(569)},
        {"old wrong-typed", Json("{\"OldVersion\": 1, \"NewVersion\": \"1\"}"), VNDeviceUpdateWidget::kPagePrompt,
         QStringLiteral("old=")},
        {"huge", hugeNotice, VNDeviceUpdateWidget::kPagePrompt, QStringLiteral("old=") + huge},
    };
    Services services(0);
    auto dev = MakeDevice(54, 1);
    for (const auto& c : http) {
        SCOPED_TRACE(c.name);
        const Shown shown = WhileShowing([&] { dev->recvUpgradeInfo(c.notice); });
        EXPECT_EQ(shown.dialogs, 1);
        EXPECT_EQ(shown.page, c.page);
        // value(1) gives an empty string when there are no labels, so a dialog that did not appear
        // fails the comparison without an out-of-range access.
        EXPECT_EQ(c.page == VNDeviceUpdateWidget::kPageInfo ? shown.info : shown.lines.value(1), c.infoOrOld);
        // Even a real offer ends in state 2 here, because it was shown and not kept.
        EXPECT_EQ(dev->m_upgradeState, 2);
    }
    const struct {
        const char* answer;
        // Status 1 leads to the prompt. A status of -1, one of the wrong type and a missing one
        // end on the info page, with the same text.
        int page;
    } ftp[] = {{"{\"status\": 1}", VNDeviceUpdateWidget::kPagePrompt}, {"{\"status\": -1}", VNDeviceUpdateWidget::kPageInfo},
               {"{\"status\": \"1\"}", VNDeviceUpdateWidget::kPageInfo}, {"{}", VNDeviceUpdateWidget::kPageInfo}};
    for (const auto& c : ftp) {
        SCOPED_TRACE(c.answer);
        QString answer = QString::fromUtf8(c.answer);
        const Shown shown = WhileShowing([&] { dev->recvFtpUpgradeInfo(dev->m_upgrade.createData(answer)); });
        EXPECT_EQ(shown.dialogs, 1);
        EXPECT_EQ(shown.page, c.page);
        if (c.page == VNDeviceUpdateWidget::kPageInfo) {
            EXPECT_EQ(shown.info, Text(549));
        }
    }
}

}  // namespace
