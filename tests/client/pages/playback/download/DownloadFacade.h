#pragma once

// The playback page's test facade with download sessions: it records the sessions by time
// and by file that the download dialogs ask for and the stops they send; handles are never
// reused. A refused start answers none. The fixture of the download dialogs puts it under
// the page's device, downloads into a folder of its own and sets the free space.

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <vector>

#include "DevParams.h"
#include "Model_ServiceLocator.h"
#include "PageFixture.h"
#include "PbFacade.h"
#include "VNAppSettings.h"
#include "VNLocalDiskInfo.h"

namespace pbtest {

struct DownloadLog {
    std::vector<QJsonObject> starts;  // parsed requests, by time and by file, in order
    std::vector<bool> byFile;         // per start: a session by file
    std::vector<void*> users;
    std::vector<void*> handles;       // per start: the handle given, null when refused
    std::vector<void*> stops;
    bool refuse = false;
    quintptr next = 0x5000;
};

class DownloadFacade : public PbFacade
{
public:
    DownloadFacade(PbLog* log, DownloadLog* downloads) : PbFacade(log), m_downloads(downloads) {}
    void* startDownloadByTime(const _Stream_Params_& params) override { return start(params, false); }
    void* startDownloadByFile(const _Stream_Params_& params) override { return start(params, true); }
    void stopDownload(void* handle) override { m_downloads->stops.push_back(handle); }

private:
    void* start(const _Stream_Params_& params, bool byFile)
    {
        m_downloads->starts.push_back(QJsonDocument::fromJson(params.json).object());
        m_downloads->byFile.push_back(byFile);
        m_downloads->users.push_back(params.user);
        void* handle = m_downloads->refuse ? nullptr : reinterpret_cast<void*>(m_downloads->next++);
        m_downloads->handles.push_back(handle);
        return handle;
    }

    DownloadLog* m_downloads;
};

class DownloadFixture : public PageFixture
{
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        device->dev->m_dev = nullptr;
        delete facade;
        facade = new DownloadFacade(&log, &downloads);
        device->dev->m_dev = facade;
        VNLocalDiskInfo::setMeasure([this](const QByteArray&, VNLocalDiskInfo::VolumeStats& stats) {
            stats.blockSize = 1 << 20;
            stats.totalBlocks = stats.freeBlocks = stats.availableBlocks = freeMiB;
            return true;
        });
        Model_ServiceLocator::getSettings()->fileVideo.setValue(folder.path());
        page->show();
    }
    void TearDown() override
    {
        VNLocalDiskInfo::setMeasure({});
        PageFixture::TearDown();
    }

    DownloadLog downloads;
    QTemporaryDir folder;
    quint64 freeMiB = 100000;  // what the volume of any folder has free
};

}  // namespace pbtest
