/*
 * Builds a live playback page for each test and drives it like an operator. SetUp() prepares the
 * language, the tree and the record index before it makes the page, and TearDown() takes the parts
 * down in reverse. searchFileDay() chains tick(), showFileDay() and click(), then waits for the
 * search to end; the remaining helpers read the state that results.
 */
#include "LocalPageFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "LocalRecordFixture.h"
#include "VnCalendar.h"
#include "XmlLanguage.h"
#include "Widget_LocalPlayback_TimeCtrl.h"
#include "Widget_LocalPlayback_Video.h"
#include "ui_Widget_LocalPlayback.h"

namespace lpptest {

namespace {

constexpr quint64 kTopGroupId = 1;
constexpr quint64 kGroupId = 2;
constexpr quint64 kDeviceId = 41;

}  // namespace

void LocalPageFixture::SetUp()
{
    indextest::IndexTest::SetUp();
    // The page's texts as the operator reads them.
    InitXmlLanguage(QStringLiteral(VN_TEST_BINARY_DIR "/bin/Language/ENU.xml"));
    world = std::make_unique<lpvtest::World>();
    tree = std::make_unique<treetest::CheckedTree>();
    tree->load({{kTopGroupId, 0, "Top"}, {kGroupId, kTopGroupId, "Site"}}, {{localrecfixture::ChannelId(0), kGroupId, kDeviceId, 0},
                                         {localrecfixture::ChannelId(1), kGroupId, kDeviceId, 1}});
    // The day's rows in the record index of the process's database worker.
    QString error;
    ASSERT_TRUE(localrecfixture::WriteDay(tabletest::DbFile(), world->folder.path() + QStringLiteral("/video"), &error))
        << error.toStdString();
    page = std::make_unique<Widget_LocalPlayback>(nullptr);
    page->resize(1400, 900);
    page->show();
    QApplication::processEvents();
}

void LocalPageFixture::TearDown()
{
    // The page goes first, while the tree and the world it was built over still exist.
    page.reset();
    lpvtest::Drain();
    tree.reset();
    world.reset();
    indextest::IndexTest::TearDown();
}

bool LocalPageFixture::tick(int channel, bool on)
{
    vnTreeModel* model = tree->model.get();
    vnChannelData* node = model->getChForID(localrecfixture::ChannelId(channel));
    const bool done = model->setData(model->getModelIndex(node), on ? Qt::Checked : Qt::Unchecked,
                                     vnItemData::kRoleLocalPbCheck);
    lpvtest::Drain();
    return done;
}

void LocalPageFixture::showFileDay()
{
    page->calendar()->setSelectDate(lpvtest::FileDay());
    lpvtest::Drain();
}

bool LocalPageFixture::click(const char* name)
{
    // The Search button is named "tablebtn" for its style, like the other table buttons.
    auto* button = qstrcmp(name, "m_pBtnSearch") == 0
                       ? page->form()->m_pBtnSearch
                       : page->findChild<QAbstractButton*>(QLatin1String(name));
    // An unknown name and a disabled button both give false, so a test can tell a refused click
    // from one that had no effect.
    if (button == nullptr || !button->isEnabled()) {
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    lpvtest::Drain();
    return true;
}

bool LocalPageFixture::searchFileDay(std::initializer_list<int> channels)
{
    // Ticking order decides the windows: with {0, 1}, channel 0 goes to window 0 and channel 1 to
    // window 1.
    for (int channel : channels) {
        if (!tick(channel)) {
            return false;
        }
    }
    showFileDay();
    if (!click("m_pBtnSearch")) {
        return false;
    }
    // The search runs on after the click, so its end is awaited: the page no longer waits and the
    // button is enabled again.
    return lpvtest::Pump([&] { return !page->isWaiting() && page->form()->m_pBtnSearch->isEnabled(); });
}

QColor LocalPageFixture::rowColour(int row, int hour, int minute)
{
    Widget_LocalPlayback_TimeCtrl* timeline = page->timeline();
    // Rows are 25 pixels high and start 30 pixels down, and the sample lies 10 pixels into the
    // row: row 2 is read at y = 30 + 50 + 10 = 90. The time's position is counted from x = 120.
    const QPoint at(120 + timeline->ChangeTimeToPos(hour, minute, 0), 30 + 25 * row + 10);
    return timeline->grab().toImage().pixelColor(at);
}

int LocalPageFixture::playingCount() const
{
    int playing = 0;
    for (Widget_LocalPlayback_Video* window : page->windows()) {
        playing += window->m_bPlaying ? 1 : 0;
    }
    return playing;
}

}  // namespace lpptest
