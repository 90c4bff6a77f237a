/*
 * Sets up and tears down the world a live-page test runs in. Adding a device fills its record,
 * login answer and fake facade; in account mode its group and channels are only queued as rows,
 * while in device-login mode the channel objects are made at once. Building then loads the queued
 * rows into the tree in one go and fetches the channel pointers back from it, so in account mode a
 * device has no channels before that.
 */
#include "PageTestSupport.h"

#include <QJsonDocument>

#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PreviewMap.h"
#include "ResFun.h"
#include "VNDevParamWrap.h"
#include "VNUser.h"
#include "Widget_Popup.h"
#include "vnTreeModel.h"

namespace pagetest {

TestDevice::~TestDevice()
{
    // Frees the device-login channels while the device record still exists. In account mode the
    // list is empty, since the nodes belong to the tree.
    owned.clear();
}

PageWorld::PageWorld(int loginType) : services(loginType)
{
    if (loginType == 0) {
        tree = std::make_unique<treetest::CheckedTree>();
        m_groups << treetest::GroupRow{1, 0, "Top"};
    }
    Model_ServiceLocator::loadTreeIcons([](const QString& name) { return ResFun::GetPngResUrlByName(name); });
    auto* user = new VNUser(nullptr);
    user->m_nType = VNUser::kTypeSuper;
    Model_ServiceLocator::setCurUser(user);
}

PageWorld::~PageWorld()
{
    // Cells of a grid that is gone leave the map with their page; the map must not keep them.
    PreviewMap::channelToVideo.clear();
    PreviewMap::chToVideo.clear();
    Model_ServiceLocator::setCurUser(nullptr);
    tree.reset();
    // This static pointer outlives the world, so it is cleared for the next test once the tree is
    // gone.
    Model_ServiceLocator::vn_treeModel = nullptr;
}

TestDevice* PageWorld::add(const DeviceSpec& spec)
{
    auto out = std::make_unique<TestDevice>();
    out->dev = std::make_unique<DeviceIteminfo>(false, nullptr);
    DeviceIteminfo* dev = out->dev.get();
    dev->ID = spec.id;
    dev->GroupID = spec.id + 1000;
    dev->Name = QStringLiteral("dev%1").arg(spec.id);
    dev->FactoryType = spec.factoryType;
    dev->m_devType = spec.devType;
    dev->m_connState = DeviceIteminfo::kConnLoggedIn;
    dev->m_isOnline = true;
    dev->ChannelNum = quint32(spec.channels);
    dev->AnalogNum = spec.analog;
    dev->m_previewLimit = spec.channels;
    QJsonObject rsp = spec.caps;
    rsp.insert(QStringLiteral("ChannelNum"), spec.channels);
    rsp.insert(QStringLiteral("UserPreview"), true);
    // These three keys are inserted last and replace equal ones from the spec. Going through
    // qint64 keeps the value 4294967295; as an int it would turn into -1.
    rsp.insert(QStringLiteral("PreviewChannel"), qint64(0xFFFFFFFFu));
    dev->m_loginRsp = rsp;
    dev->m_paramWrap = new VNDevParamWrap(dev);
    dev->m_paramWrap->init(dev->m_devType, rsp, dev->FactoryType);
    out->facade = new FakeFacade(&log);
    dev->m_dev = out->facade;
    const bool account = Model_ServiceLocator::vn_nLoginType == 0;
    if (account) {
        // The stored array keeps the name's bytes alive until the rows are loaded. Growing the
        // vector moves the arrays, not their bytes.
        m_names.push_back(dev->Name.toUtf8());
        m_groups << treetest::GroupRow{dev->GroupID, 1, m_names.back().constData()};
        for (int i = 0; i < spec.channels; ++i) {
            m_channels << treetest::ChannelRow{spec.id * 100 + quint64(i), dev->GroupID, spec.id, quint64(i)};
        }
    } else {
        for (int i = 0; i < spec.channels; ++i) {
            auto ch = std::make_unique<vnChannelData>(nullptr);
            ch->m_nID = spec.id * 100 + quint64(i);
            ch->m_nDeviceID = spec.id;
            ch->m_nChannelNo = quint64(i);
            ch->m_nStreamType = 1;
            ch->m_nPreviewStatus = vnChannelData::kPreviewOnline;
            ch->m_strName = QStringLiteral("ch%1").arg(i);
            dev->m_channels << ch.get();
            out->channels.push_back(ch.get());
            out->owned.push_back(std::move(ch));
        }
    }
    services.addDevice(dev);
    devices.push_back(std::move(out));
    // The pointer stays valid when more devices are added, because the vector moves only the
    // owning pointers.
    return devices.back().get();
}

// Needs account mode, as the tree is null otherwise. Call it once: a second call would append each
// channel pointer again.
void PageWorld::build()
{
    tree->load(m_groups, m_channels);
    for (auto& d : devices) {
        for (int i = 0; i < int(d->dev->ChannelNum); ++i) {
            vnChannelData* ch = (*tree)->getChForID(d->dev->ID * 100 + quint64(i));
            ch->m_nPreviewStatus = vnChannelData::kPreviewOnline;
            d->channels.push_back(ch);
        }
        if (vnGroupData* g = group(d.get())) {
            g->m_nStatus = 0;
        }
    }
}

vnGroupData* PageWorld::group(const TestDevice* d) const
{
    return (*tree)->getGroupByGrpID(d->dev->GroupID);
}


}  // namespace pagetest
