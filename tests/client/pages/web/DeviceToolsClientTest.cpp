// The device's own operations as the operator meets them on our settings page in the whole
// client against the device simulator (its default records): the FTP page's "FTP test"
// sends the settings the form shows and says what the device answered, passed or failed
// with the device's own words; the maintenance page exports the device's parameter file
// where the operator chooses in the client's save dialog and imports it back from the file
// chosen in its open dialog.
//
// The page is read and driven with evaluateJavaScript on the dialog's web view, found by its
// object name; the file dialogs answer through VNFileDialog's runner. Needs an X display (Xvfb).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ManagementClientSupport.h"
#include "SettingsPageDriver.h"
#include "SimParamDefaults.h"
#include "VNFileDialog.h"
#include "XmlLanguage.h"

namespace {

using webclient::SettingsPageDriver;

// Page numbers in the settings list. kFtpTest below is a request type counted by the simulator,
// not a page.
constexpr int kFtp = 549;
constexpr int kMaintenance = 525;
constexpr int kMainEncode = 570;
constexpr uint16_t kFtpTest = 323;
// The least body length the test asks for before it reads the address from the start of the body.
constexpr std::size_t kFtpAddressBytes = 36;

void screenshot(QWidget* widget, const QString& name)
{
    QDir().mkpath(QStringLiteral(VN_TOOLS_SHOTS));
    // Runs the event loop for a moment so that the page can paint its latest state before it is
    // grabbed.
    QTest::qWait(100);
    // VN_TOOLS_SHOTS is joined to the file name by the preprocessor, so it must be defined as a
    // string literal. The result of the save isn't checked; the pictures are for looking at and
    // decide no test.
    widget->grab().save(QStringLiteral(VN_TOOLS_SHOTS "/%1.png").arg(name));
}

void withDefaults(liveclient::Run& run)
{
    devsim::DevSimConfig config;
    config.channels = 2;
    devsim::CSimParamDefaults::Fill(run.sim().Params(), config);
}

// A file that can't be opened gives the same empty array as an empty file, so a caller must check
// for content before it compares two results.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every client file dialog answers with `path`.
void answerDialogsWith(const QString& path)
{
    // The path is copied into the runner, which stays in place until another is set. One call can
    // thus answer a save dialog and a later open dialog with the same file. The dialog itself is
    // never shown.
    VNFileDialog::setRunner([path](QFileDialog& dialog, const VNFileDialog&) {
        dialog.selectFile(path);
        return int(QDialog::Accepted);
    });
}

}  // namespace

TEST(DeviceToolsClient, TheFtpPagesTestSendsTheFormsSettingsAndShowsTheDevicesAnswer)
{
    liveclient::Options options;
    options.channels = 2;
    mgmtclient::runClient(
        options,
        [](liveclient::Run& run) {
            devsim::CDevSim& sim = run.sim();
            webclient::withRemoteSettings(webclient::firstDevice(), [&](Dialog_Base* frame, QWidget*,
                                                                        SettingsPageDriver& page) {
                ASSERT_TRUE(page.waitListed(kFtp)) << page.listText().toStdString();
                page.choose(kFtp);
                const QString button = QStringLiteral("ftpTest");
                // The button is on the page from the start but disabled, since it sends what the
                // form holds and there is no form until a read.
                ASSERT_TRUE(page.shown(button));
                EXPECT_EQ(page.js(QStringLiteral("document.getElementById('ftpTest').textContent")).toString(),
                          LoadStringFromID(1638));
                EXPECT_FALSE(page.enabled(button)) << "nothing to test before the page is read";
                page.click(QStringLiteral("read"));
                // The address field exists only once the read has built the form, so its presence
                // is the sign to go on.
                ASSERT_TRUE(page.waitJs(QStringLiteral("!!document.querySelector('#form [data-path=\"/FtpIpAddr\"]')")))
                    << page.statusText().toStdString();
                // The address typed, not yet saved, is the one tried.
                page.edit(QStringLiteral("/FtpIpAddr"), QStringLiteral("ftp.example"));
                ASSERT_TRUE(page.enabled(button));
                page.click(button);
                EXPECT_TRUE(page.waitStatus(LoadStringFromID(1641))) << page.statusText().toStdString();
                const std::vector<devsim::SimMessage> tests = sim.Requests(kFtpTest);
                ASSERT_EQ(tests.size(), 1u);
                // The body's length is checked first, because the next line reads from its start.
                ASSERT_GE(tests[0].body.size(), kFtpAddressBytes);
                // The string is built up to the first zero byte, so the address must be followed
                // by one in the request. The match shows that the typed text was sent, although
                // save was never clicked.
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(tests[0].body.data())), "ftp.example");
                screenshot(frame, QStringLiteral("ftp-test-passed"));

                // From here the simulator answers the same request with a failure, while page and
                // settings stay as they were, so the changed status comes from the device's answer
                // alone.
                sim.RemoteTests().SetFailing(kFtpTest, true);
                page.click(button);
                // The expected text is the client's message with the device's own words put in its
                // placeholder.
                EXPECT_TRUE(page.waitStatus(LoadStringFromID(1642).arg(
                    QString::fromLatin1(devsim::CSimRemoteTestHandler::kFailureText))))
                    << page.statusText().toStdString();
                EXPECT_TRUE(page.js(QStringLiteral("document.getElementById('status').className")).toString().contains(
                    QStringLiteral("error")));
                // A failed test must leave the button usable, so that the operator can correct the
                // settings and try again.
                EXPECT_TRUE(page.enabled(button));
                screenshot(frame, QStringLiteral("ftp-test-failed"));
            });
        },
        withDefaults);
}

TEST(DeviceToolsClient, TheParameterFileExportedFromMaintenanceImportsBack)
{
    // The folder and its files are removed when this object goes, so it is declared outside
    // runClient and outlives the dialogs that use it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Holds a zero byte, which would cut a C string short, and 0xFF, which is never valid in
    // UTF-8. A step that treated the file as text would change it.
    const std::vector<uint8_t> backup = {0x01, 0x00, 0xFF, 0x7E, 'c', 'f', 'g'};
    liveclient::Options options;
    options.channels = 2;
    mgmtclient::runClient(
        options,
        [&](liveclient::Run& run) {
            devsim::CDevSim& sim = run.sim();
            sim.ParamFile().SetBackup(backup);
            const QString file = QDir(folder.path()).filePath(QStringLiteral("device.cfg"));
            webclient::withRemoteSettings(webclient::firstDevice(), [&](Dialog_Base* frame, QWidget*,
                                                                        SettingsPageDriver& page) {
                ASSERT_TRUE(page.waitListed(kMaintenance)) << page.listText().toStdString();
                page.choose(kMaintenance);
                // Unlike the FTP test, these need no read first: they act on the device and not on
                // a form.
                for (const char* id : {"exportParams", "importParams", "upgrade"}) {
                    EXPECT_TRUE(page.shown(QString::fromLatin1(id))) << id;
                    EXPECT_TRUE(page.enabled(QString::fromLatin1(id))) << id;
                }
                screenshot(frame, QStringLiteral("maintenance-tools"));

                // Stays in force for the import below, which so picks the file just exported.
                answerDialogsWith(file);
                page.click(QStringLiteral("exportParams"));
                // The file is opened only after the page reports success, so a half-written one
                // can't be read.
                EXPECT_TRUE(page.waitStatus(LoadStringFromID(1651))) << page.statusText().toStdString();
                QFile written(file);
                ASSERT_TRUE(written.open(QIODevice::ReadOnly));
                const QByteArray bytes = written.readAll();
                EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), backup);

                page.click(QStringLiteral("importParams"));
                EXPECT_TRUE(page.waitStatus(LoadStringFromID(1653))) << page.statusText().toStdString();
                const auto imports = sim.ParamFile().Imports();
                ASSERT_EQ(imports.size(), 1u);
                EXPECT_EQ(imports[0].data, backup);
                // The device is given the bare file name, without the operator's folder.
                EXPECT_EQ(imports[0].name, "device.cfg");

                // A cancelled choice sends nothing.
                VNFileDialog::setRunner([](QFileDialog&, const VNFileDialog&) { return int(QDialog::Rejected); });
                page.click(QStringLiteral("importParams"));
                // A cancelled import has a status of its own, so this wait can't be satisfied by
                // the text of the successful import before it.
                EXPECT_TRUE(page.waitStatus(LoadStringFromID(1654))) << page.statusText().toStdString();
                EXPECT_EQ(sim.ParamFile().Imports().size(), 1u);
                VNFileDialog::setRunner(nullptr);
            });
        },
        withDefaults);
}

// The simulator's parameter file holds its records: an export, a change made through the
// page, an import of the exported file, and the device holds the exported values again; a
// second export writes the same bytes.
TEST(DeviceToolsClient, AnExportedParameterFileImportedBackRestoresTheDevicesValues)
{
    // Both exports go into this folder under different names, so the second can't overwrite the
    // one it is compared with.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString first = QDir(folder.path()).filePath(QStringLiteral("first.cfg"));
    const QString second = QDir(folder.path()).filePath(QStringLiteral("second.cfg"));
    liveclient::Options options;
    options.channels = 2;
    mgmtclient::runClient(
        options,
        [&](liveclient::Run& run) {
            devsim::CDevSim& sim = run.sim();
            webclient::withRemoteSettings(webclient::firstDevice(), [&](Dialog_Base*, QWidget*, SettingsPageDriver& page) {
                ASSERT_TRUE(page.waitListed(kMaintenance)) << page.listText().toStdString();
                page.choose(kMaintenance);
                answerDialogsWith(first);
                page.click(QStringLiteral("exportParams"));
                ASSERT_TRUE(page.waitStatus(LoadStringFromID(1651))) << page.statusText().toStdString();
                const QByteArray exported = readAll(first);
                ASSERT_FALSE(exported.isEmpty());
                // The stored encode records are kept as they are before the change; the import has
                // to bring back exactly this.
                const std::string stored = sim.Params().Dump(kMainEncode);

                page.choose(kMainEncode);
                page.click(QStringLiteral("read"));
                ASSERT_TRUE(page.waitJs(QStringLiteral("!!document.querySelector('#form [data-path=\"/0/Fps\"]')")))
                    << page.statusText().toStdString();
                const int fps = page.field(QStringLiteral("/0/Fps")).toInt();
                // Picks a neighbouring value that is sure to differ: 25 becomes 24, while 1
                // becomes 2, so the rate never drops to 0.
                page.edit(QStringLiteral("/0/Fps"), QString::number(fps > 1 ? fps - 1 : fps + 1));
                std::vector<devsim::SimParamWrite> written;
                ASSERT_NO_FATAL_FAILURE(page.save(sim, &written));
                // Proves that the edit reached the device. Without it the comparison after the
                // import would also pass if nothing had ever changed.
                ASSERT_NE(sim.Params().Dump(kMainEncode), stored);

                page.choose(kMaintenance);
                // The runner still answers with the first file, so the import takes the state from
                // before the edit.
                page.click(QStringLiteral("importParams"));
                ASSERT_TRUE(page.waitStatus(LoadStringFromID(1653))) << page.statusText().toStdString();
                EXPECT_EQ(sim.Params().Dump(kMainEncode), stored) << "the exported frame rate again";

                // A new path for the second export; from here the dialogs no longer choose the
                // first file.
                answerDialogsWith(second);
                page.click(QStringLiteral("exportParams"));
                ASSERT_TRUE(page.waitStatus(LoadStringFromID(1651))) << page.statusText().toStdString();
                EXPECT_EQ(readAll(second), exported) << "export, import, export: one file";
                VNFileDialog::setRunner(nullptr);
            });
        },
        withDefaults);
}

// An export that fails says why: the device sent nothing, sent what is no parameter file, or
// the file could not be written; no file is left and the buttons come back.
TEST(DeviceToolsClient, AFailedExportSaysWhyAndLeavesNoFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    liveclient::Options options;
    options.channels = 2;
    mgmtclient::runClient(
        options,
        [&](liveclient::Run& run) {
            devsim::CDevSim& sim = run.sim();
            // One failing export: what the device answers, where the operator wants the file, and
            // the status that names the reason.
            struct Case {
                const char* name;
                std::vector<uint8_t> answer;  // the export answer's body
                QString file;
                QString status;
            };
            // The folder "none" is never created, so opening a file in it fails with ENOENT, the
            // error whose text the third case expects.
            const QString missing = QDir(folder.path()).filePath(QStringLiteral("none/kept.cfg"));
            // The three messages differ, so the status of one case can't pass for the next. The
            // second names the size received, 3 bytes for {1, 2, 3}; the third names the file and
            // the system's reason, taken from strerror so that it follows the machine.
            const Case cases[] = {
                {"nothing", {}, QDir(folder.path()).filePath(QStringLiteral("empty.cfg")), LoadStringFromID(1735)},
                {"garbage", {1, 2, 3}, QDir(folder.path()).filePath(QStringLiteral("garbage.cfg")),
                 LoadStringFromID(1736).arg(3)},
                {"no folder", {50, 0, 0, 0, 10, 0, 0, 0}, missing,
                 LoadStringFromID(1737).arg(QStringLiteral("kept.cfg"), QString::fromLocal8Bit(std::strerror(ENOENT)))},
            };
            webclient::withRemoteSettings(webclient::firstDevice(), [&](Dialog_Base*, QWidget*, SettingsPageDriver& page) {
                ASSERT_TRUE(page.waitListed(kMaintenance)) << page.listText().toStdString();
                page.choose(kMaintenance);
                for (const Case& c : cases) {
                    SCOPED_TRACE(c.name);
                    std::vector<uint8_t> body = c.answer;
                    // The body starts with 50 as a four-byte little-endian number, and this makes
                    // its length agree: eight bytes are given and 42 of value 7 are added. That
                    // lets the export get as far as writing the file, where this case is meant to
                    // fail.
                    if (std::string(c.name) == "no folder") body.resize(50, 7);
                    // Replaces the answer each time round, before the click that asks for it.
                    sim.ParamFile().SetRawBackup(body);
                    answerDialogsWith(c.file);
                    page.click(QStringLiteral("exportParams"));
                    EXPECT_TRUE(page.waitStatus(c.status)) << page.statusText().toStdString();
                    EXPECT_FALSE(QFileInfo::exists(c.file));
                    // Neither the file nor a ".part" beside it may remain after a failure.
                    EXPECT_FALSE(QFileInfo::exists(c.file + QStringLiteral(".part")));
                    // The next case clicks the same button, so it has to be enabled again by the
                    // time the status appears.
                    EXPECT_TRUE(page.enabled(QStringLiteral("exportParams")));
                }
                // The runner is static, so it is cleared before the dialog closes to keep the last
                // path from answering a later file dialog.
                VNFileDialog::setRunner(nullptr);
            });
        },
        withDefaults);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Set after googletest has taken out its own flags and before the tests, which start the
    // client with what is left.
    mgmtclient::Process::argc() = argc;
    mgmtclient::Process::argv() = argv;
    return RUN_ALL_TESTS();
}
