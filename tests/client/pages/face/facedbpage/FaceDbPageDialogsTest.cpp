// The dialogs the face database page opens: the add and edit dialog for the current device
// (the list reloads once it closes), and the backup and import dialog of a database row's
// device, refused for a device that went offline.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "Dialog_Base.h"
#include "Dialog_TitleBar.h"
#include "FaceDbPageFixture.h"
#include "LiveTestSupport.h"
#include "VNFaceConfigAddFaceDialog.h"
#include "VNApplyToDeviceModel.h"
#include "VNFaceConfigBackupDataBaseDialog.h"
#include "VNFaceConfigDeviceDialog.h"
#include "VNFaceConfigModel.h"
#include "Model_ServiceLocator.h"

namespace facedbpagetest {
namespace {

using livetest::LastToast;
using livetest::MarkToasts;
using livetest::Text;

// What a dialog frame showed when it came up.
struct Seen {
    bool shown = false;
    QStringList titleTexts;
    int mode = -2;
    QString name;
    QStringList faces;  // the names of the faces handed to the delete dialog
};

QStringList titleTexts(Dialog_Base* frame)
{
    QStringList out;
    for (QLabel* label : frame->getDialogTitle()->findChildren<QLabel*>()) out << label->text();
    return out;
}

// Closes the frame with its title bar's close button, as the operator does.
void closeFrame(Dialog_Base* frame)
{
    auto* closer = frame->getDialogTitle()->findChild<QToolButton*>(QStringLiteral("toolbutton"));
    ASSERT_NE(closer, nullptr);
    closer->click();
}

// Runs `step` with the next modal frame whose content is a Content, while the watch lives: a
// dialog that never opens leaves nothing behind that a later test could meet.
template <typename Content>
class OnNextDialog
{
public:
    explicit OnNextDialog(std::function<void(Dialog_Base*)> step) : m_step(std::move(step))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* frame = qobject_cast<Dialog_Base*>(QApplication::activeModalWidget());
            if (frame == nullptr || qobject_cast<Content*>(frame->getMainWidget()) == nullptr) return;
            m_timer.stop();
            m_step(frame);
        });
        m_timer.start(5);
    }

private:
    std::function<void(Dialog_Base*)> m_step;
    QTimer m_timer;
};

// Runs `open`, which opens a dialog of Content; notes its title and what `note` reads of the
// content, and closes it.
template <typename Content>
Seen runDialog(const std::function<void()>& open, const std::function<void(Content*, Seen&)>& note = {})
{
    Seen seen;
    OnNextDialog<Content> watch([&](Dialog_Base* frame) {
        seen.shown = true;
        seen.titleTexts = titleTexts(frame);
        if (note) note(qobject_cast<Content*>(frame->getMainWidget()), seen);
        closeFrame(frame);
    });
    open();
    return seen;
}

class FaceDbDialogsTest : public FaceDbPageFixture
{
protected:
    static Seen runFaceDialog(const std::function<void()>& open)
    {
        return runDialog<VNFaceConfigAddFaceDialog>(open, [](VNFaceConfigAddFaceDialog* content, Seen& seen) {
            seen.mode = content->m_nMode;
            if (auto* name = content->findChild<QLineEdit*>(QStringLiteral("m_pLineNameEditPage"))) {
                seen.name = name->text();
            }
        });
    }
    static Seen runDeleteDialog(const std::function<void()>& open)
    {
        return runDialog<VNFaceConfigDeviceDialog>(open, [](VNFaceConfigDeviceDialog* content, Seen& seen) {
            for (const QJsonObject& face : content->m_lsFaceInfo) seen.faces << face.value("Name").toString();
        });
    }
};

TEST_F(FaceDbDialogsTest, AddOpensTheDialogInAddModeAndReloadsTheListWhenItCloses)
{
    buildStaff();
    clickDevice(QStringLiteral("dev100"));
    const int listings = sentTo(0, "AI_getAddedFacesId").size();
    const Seen seen = runFaceDialog([&] { clickButton("m_pBtnAdd"); });
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.titleTexts.contains(Text(767))) << seen.titleTexts.join(',').toStdString();
    EXPECT_EQ(seen.mode, 0);
    EXPECT_TRUE(seen.name.isEmpty());
    EXPECT_EQ(sentTo(0, "AI_getAddedFacesId").size(), listings + 1);
    EXPECT_EQ(rows().size(), 20);
    EXPECT_FALSE(page->isWaiting());
}

TEST_F(FaceDbDialogsTest, EditOpensTheRowsFaceInEditModeAndReloadsTheList)
{
    buildStaff();
    clickDevice(QStringLiteral("dev100"));
    const int listings = sentTo(0, "AI_getAddedFacesId").size();
    const Seen seen = runFaceDialog([&] { clickRowButton(2, true); });
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.titleTexts.contains(Text(1010))) << seen.titleTexts.join(',').toStdString();
    EXPECT_EQ(seen.mode, 1);
    EXPECT_EQ(seen.name, QStringLiteral("Person 3"));
    EXPECT_EQ(sentTo(0, "AI_getAddedFacesId").size(), listings + 1);
}

// The checked faces go to the dialog in checking order; once it closes, the device check
// list and every check are cleared and the list reloads.
TEST_F(FaceDbDialogsTest, DeleteHandsTheCheckedFacesOnAndClearsEveryCheckAfter)
{
    buildStaff();
    clickDevice(QStringLiteral("dev100"));
    clickRowBox(5);
    clickRowBox(2);
    const int listings = sentTo(0, "AI_getAddedFacesId").size();
    const Seen seen = runDeleteDialog([&] { clickButton("m_pBtnDelete"); });
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.titleTexts.contains(Text(54))) << seen.titleTexts.join(',').toStdString();
    EXPECT_EQ(seen.faces, (QStringList{"Person 6", "Person 3"}));

    EXPECT_EQ(sentTo(0, "AI_getAddedFacesId").size(), listings + 1);
    EXPECT_EQ(rows().size(), 20);
    EXPECT_TRUE(Model_ServiceLocator::getFaceConfigModel()->getChkLs().isEmpty());
    EXPECT_EQ(headerBox()->checkState(), Qt::Unchecked);
    VNApplyToDeviceModel* targets = Model_ServiceLocator::getApplyToDeviceModel();
    EXPECT_EQ(targets->rowCount(), 0);
}

TEST_F(FaceDbDialogsTest, ARowsDeleteButtonHandsOnThatFaceAlone)
{
    buildStaff();
    clickDevice(QStringLiteral("dev100"));
    clickRowBox(0);
    const Seen seen = runDeleteDialog([&] { clickRowButton(4, false); });
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.faces, (QStringList{"Person 5"}));
}

TEST_F(FaceDbDialogsTest, AddOnADeviceWithoutGroupsIsRefused)
{
    DeviceSetup empty;  // no groups, no persons
    build({empty});
    clickDevice(QStringLiteral("dev100"));
    bool opened = false;
    OnNextDialog<VNFaceConfigAddFaceDialog> watch([&](Dialog_Base* frame) {
        opened = true;
        closeFrame(frame);
    });
    MarkToasts();
    clickButton("m_pBtnAdd");
    EXPECT_EQ(LastToast(), Text(1314));
    drain();
    EXPECT_FALSE(opened);
}

// Rows of the database table: the logged-in device opens the dialog in the mode of the
// button with its title; a device that went offline since the table was filled is refused.
TEST_F(FaceDbDialogsTest, DatabaseButtonsOpenBackupOrImportForALoggedInDevice)
{
    DeviceSetup staff;
    staff.plan = StaffPlan(1);
    build({staff, staff});
    showDatabaseTab();
    struct Case {
        bool import;
        int title;
    };
    for (const Case& c : {Case{false, 1362}, Case{true, 1361}}) {
        SCOPED_TRACE(c.import ? "import" : "backup");
        MarkToasts();
        const QString marker = LastToast();
        const Seen seen = runDialog<VNFaceConfigBackupDataBaseDialog>([&] { clickDatabaseButton(1, c.import); });
        ASSERT_TRUE(seen.shown);
        EXPECT_TRUE(seen.titleTexts.contains(Text(c.title))) << seen.titleTexts.join(',').toStdString();
        // Closed without a result: no completion toast.
        EXPECT_EQ(LastToast(), marker);
    }

    dev(1)->m_isOnline = false;  // the login was lost after the table was filled
    bool opened = false;
    OnNextDialog<VNFaceConfigBackupDataBaseDialog> watch([&](Dialog_Base* frame) {
        opened = true;
        closeFrame(frame);
    });
    for (bool import : {false, true}) {
        MarkToasts();
        clickDatabaseButton(1, import);
        EXPECT_EQ(LastToast(), Text(1310));
    }
    drain();
    EXPECT_FALSE(opened);
}

}  // namespace
}  // namespace facedbpagetest
