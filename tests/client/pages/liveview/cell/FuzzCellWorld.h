#pragma once

// The process of a live cell fuzz target: an offscreen application with a home of its own,
// and the device-login device logged in with one channel (channel 0) and the given facade.

#include <QApplication>
#include <QJsonObject>
#include <QTemporaryDir>

#include "DeviceIteminfo.h"
#include "GlobalArg.h"
#include "Model_ServiceLocator.h"
#include "VNDevParamWrap.h"
#include "vnChannelData.h"
#include "vnDev.h"

struct FuzzCellWorld {
    // The facade is made by the caller once the application exists.
    template <typename MakeFacade>
    explicit FuzzCellWorld(MakeFacade makeFacade)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("HOME", home.path().toUtf8());
        *GlobalArg::settingConfigPath() = home.path() + QStringLiteral("/vnclient.ini");
        app = new QApplication(argc, argv);
        device = new DeviceIteminfo(false, nullptr);
        device->ID = 1;
        device->m_devType = 4;
        device->m_connState = DeviceIteminfo::kConnLoggedIn;
        device->m_isOnline = true;
        QJsonObject rsp{{QStringLiteral("ChannelNum"), 1}};
        device->m_paramWrap = new VNDevParamWrap(device);
        device->m_paramWrap->init(4, rsp, 0);
        device->m_dev = makeFacade();
        Model_ServiceLocator::vn_nLoginType = 1;
        Model_ServiceLocator::vn_DevForDevLogin = device;
        channel = new vnChannelData(nullptr);
        channel->m_nDeviceID = 1;
        channel->m_nStreamType = 1;
    }

    QTemporaryDir home;
    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = {name, nullptr};
    QApplication* app = nullptr;
    DeviceIteminfo* device = nullptr;
    vnChannelData* channel = nullptr;
};
