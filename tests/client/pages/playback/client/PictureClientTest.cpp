// Picture playback in the whole client against the device simulator, which stores 61
// pictures: the picture search pages through them 30 at a time over the device's face
// parameter session, the page number box refuses what it must, and a thumbnail saves its
// picture into the capture folder. Needs an X display with OpenGL (Xvfb).

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "DeviceIteminfo.h"
#include "LiveClientSupport.h"
#include "MainWindow.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "SSToolButton.h"
#include "SimAlarmParamHandler.h"
#include "VNAppSettings.h"
#include "VNPicPlayBackWidget.h"
#include "VNPlayBackImageWidget.h"
#include "Widget_Playback.h"
#include "XmlLanguage.h"
#include "vnItemData.h"
#include "vnTreeModel.h"

namespace {

using namespace liveview_client;

constexpr int kPageWaitMs = 10000;
constexpr int kStoredPictures = 61;

Widget_Playback* openPlayback(Live& live)
{
    live.page->OnPlayback();
    Widget_Playback* page = nullptr;
    liveclient::WaitUntil(
        [&] {
            page = Model_ServiceLocator::m_hMainWnd->findChild<Widget_Playback*>();
            return page != nullptr && page->isVisible();
        },
        kPageWaitMs);
    return page;
}

// The first thumbnail's time and channel texts and the page's thumbnail count, as one text.
QString shownPage(Widget_Playback* page)
{
    const QList<VNPlayBackImageWidget*> shown = page->picturePane()->thumbnails();
    if (shown.isEmpty()) return QStringLiteral("none");
    return QStringLiteral("%1 %2 %3 x%4")
        .arg(shown.first()->timeText(), shown.first()->channelText(), shown.last()->timeText())
        .arg(shown.size());
}

TEST(PictureClient, PagesThroughTheStoredPicturesAndSavesOne)
{
    liveclient::Options options;
    options.picturePlayback = true;
    liveclient::Run run(options);
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    run.sim().AlarmParams().SetPictures(devsim::SimTestPictures(kStoredPictures));
    runClient(run, [&](Live& live) {
        Widget_Playback* page = openPlayback(live);
        ASSERT_NE(page, nullptr);
        // The device object opens the parameter channel after its login.
        ASSERT_TRUE(liveclient::WaitUntil([&] { return run.sim().AlarmParams().ChannelCount() == 1; }, kPageWaitMs));
        page->findChild<QRadioButton*>(QStringLiteral("m_pRadioImage"))->click();
        vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
        ASSERT_TRUE(tree->setData(tree->getModelIndex(live.channels.at(0)), Qt::Checked, vnItemData::kRolePicPbCheck));
        auto* edit = page->findChild<QLineEdit*>(QStringLiteral("m_pEditPage"));
        auto* count = page->findChild<QLabel*>(QStringLiteral("m_pLabPage"));
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(count, nullptr);
        EXPECT_FALSE(edit->isVisible());

        page->searchRecFilesByDay();  // returns when the first page is shown
        EXPECT_TRUE(edit->isVisible());
        EXPECT_EQ(count->text(), QStringLiteral("/3"));
        EXPECT_EQ(edit->text(), QStringLiteral("1"));
        EXPECT_EQ(shownPage(page), QStringLiteral("2024-05-17 08-30-00 [CH1] 2024-05-17 08-30-29 x30"));

        // The timeline has buttons of the same names.
        auto* pane = page->findChild<QWidget*>(QStringLiteral("m_pPicWidget"));
        ASSERT_NE(pane, nullptr);
        const auto press = [&](const char* name) { pane->findChild<SSToolButton*>(QLatin1String(name))->click(); };
        press("m_pBtnNext");
        EXPECT_EQ(edit->text(), QStringLiteral("2"));
        EXPECT_EQ(shownPage(page), QStringLiteral("2024-05-17 08-30-30 [CH1] 2024-05-17 08-30-59 x30"));
        press("m_pBtnLast");
        EXPECT_EQ(edit->text(), QStringLiteral("3"));
        EXPECT_EQ(shownPage(page), QStringLiteral("2024-05-17 08-31-00 [CH1] 2024-05-17 08-31-00 x1"));
        const std::size_t requests = run.sim().AlarmParams().Received().size();
        press("m_pBtnNext");  // on the last page: no request
        EXPECT_EQ(run.sim().AlarmParams().Received().size(), requests);

        // A page beyond the count does nothing; 0 is refused with a toast.
        edit->setText(QStringLiteral("4"));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(run.sim().AlarmParams().Received().size(), requests);
        EXPECT_EQ(shownPage(page), QStringLiteral("2024-05-17 08-31-00 [CH1] 2024-05-17 08-31-00 x1"));
        edit->setText(QStringLiteral("0"));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(lastToast(), LoadStringFromID(195));
        EXPECT_EQ(run.sim().AlarmParams().Received().size(), requests);
        edit->setText(QStringLiteral("2"));
        QTest::keyClick(edit, Qt::Key_Enter);
        EXPECT_EQ(shownPage(page), QStringLiteral("2024-05-17 08-30-30 [CH1] 2024-05-17 08-30-59 x30"));
        EXPECT_EQ(page->currentPicturePage(), 1);

        VNPlayBackImageWidget* first = page->picturePane()->thumbnails().first();
        first->downloadButton()->click();
        const QString path = first->savedPath();
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(QFileInfo(path).path(),
                  Model_ServiceLocator::getSettings()->getCapturePath() + QStringLiteral("/Download Capture"));
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("2024_05_17_08_30_30_")));
        const QImage saved(path);
        EXPECT_EQ(saved.size(), QSize(160, 120));
        EXPECT_EQ(lastToast(), path);
    });
}

// Without stored pictures the search still ends, the count reads "/0" and the paging says
// there is nothing to page through; a search without a ticked channel names that instead.
TEST(PictureClient, AnEmptyStoreLeavesNothingToPage)
{
    liveclient::Options options;
    options.picturePlayback = true;
    liveclient::Run run(options);
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    runClient(run, [&](Live& live) {
        Widget_Playback* page = openPlayback(live);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(liveclient::WaitUntil([&] { return run.sim().AlarmParams().ChannelCount() == 1; }, kPageWaitMs));
        page->findChild<QRadioButton*>(QStringLiteral("m_pRadioImage"))->click();
        page->searchRecFilesByDay();
        EXPECT_EQ(lastToast(), LoadStringFromID(1225));
        EXPECT_TRUE(run.sim().AlarmParams().Received().empty());

        vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
        ASSERT_TRUE(tree->setData(tree->getModelIndex(live.channels.at(2)), Qt::Checked, vnItemData::kRolePicPbCheck));
        page->searchRecFilesByDay();
        EXPECT_EQ(lastToast(), LoadStringFromID(1224));
        ASSERT_EQ(run.sim().AlarmParams().Received().size(), 1u);
        EXPECT_TRUE(run.sim().AlarmParams().Received().front().find("\"Channel\":[2]") != std::string::npos);
        EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("m_pLabPage"))->text(), QStringLiteral("/0"));
        EXPECT_EQ(shownPage(page), QStringLiteral("none"));

        auto* pane = page->findChild<QWidget*>(QStringLiteral("m_pPicWidget"));
        *Msg() << ToastKind::Success << QStringLiteral("-");
        pane->findChild<SSToolButton*>(QStringLiteral("m_pBtnFirst"))->click();
        EXPECT_EQ(lastToast(), LoadStringFromID(1224));
        *Msg() << ToastKind::Success << QStringLiteral("-");
        auto* edit = page->findChild<QLineEdit*>(QStringLiteral("m_pEditPage"));
        edit->setText(QStringLiteral("1"));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(lastToast(), LoadStringFromID(1224));
        EXPECT_EQ(run.sim().AlarmParams().Received().size(), 1u);
    });
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    liveview_client::setArguments(argc, argv);
    return RUN_ALL_TESTS();
}
