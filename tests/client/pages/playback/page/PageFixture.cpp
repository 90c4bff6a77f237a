/*
 * Sets up and takes down the world shared by the page tests and gives them their common steps.
 * SetUp swaps the device's facade for a recording one that writes to `log`, and it does so before
 * the page is built. Tests script `log` first and tick channels afterwards, because the facade
 * looks its answers up at the moment a search is requested.
 */
#include "PageFixture.h"

#include <QDate>
#include <QJsonObject>

#include "GlobalArg.h"
#include "vnItemData.h"
#include "vnTreeModel.h"

namespace pbtest {

void PageFixture::SetUp()
{
    *GlobalArg::supportPlayBackWnd() = 16;
    world = std::make_unique<pagetest::PageWorld>(0);
    pagetest::DeviceSpec spec;
    spec.channels = channelCount;
    spec.caps = QJsonObject{{"UserPlayBack", true}, {"PlayBackChannel", 4294967295.0}, {"UserBackup", true}, {"BackupChannel", 4294967295.0}};
    device = world->add(spec);
    world->build();
    // The device list deletes the facades of its devices.
    delete device->dev->m_dev;
    facade = new PbFacade(&log);
    device->dev->m_dev = facade;
    page = std::make_unique<Widget_Playback>(nullptr);
    page->setSearchTimeoutMs(100);
    page->resize(1246, 572);
}

void PageFixture::TearDown()
{
    // The page goes before the world it uses, and the queue is run in between, while the devices
    // still exist.
    page.reset();
    pagetest::Drain();
    world.reset();
}

bool PageFixture::tick(int i, bool on)
{
    vnTreeModel* tree = world->tree->model.get();
    return tree->setData(tree->getModelIndex(ch(i)), on ? Qt::Checked : Qt::Unchecked, vnItemData::kRoleRemotePbCheck);
}

QString PageFixture::today(const char* time) const
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd ")) + QLatin1String(time);
}

void PageFixture::recordToday(int i, int type)
{
    log.monthDays[i] = {QDate::currentDate().day()};
    log.dayAnswers[i] = QStringList{fileAnswer(today("08:00:00"), today("08:10:00"), type, i)};
}

void PageFixture::searchChannels(int n)
{
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(tick(i));
        pagetest::Drain();
    }
    page->searchRecFilesByDay();
}

}  // namespace pbtest
