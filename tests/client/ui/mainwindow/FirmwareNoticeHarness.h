#pragma once

// A device login for the firmware notice's tests: a device that is the device login's, a
// button watching it, the dialogs it would open written as short lines ("offer http: a | b |
// c | d", "info ftp: text") and the checks it asked the device for. One harness at a time.

#include <QList>
#include <QStringList>

#include "DeviceIteminfo.h"
#include "FirmwareNoticeButton.h"
#include "Model_ServiceLocator.h"

namespace firmwarenotice {

struct Harness
{
    // A recorder, not an IP camera.
    static constexpr int kRecorderType = 3;

    Harness()
    {
        device.m_devType = kRecorderType;
        Model_ServiceLocator::vn_nLoginType = 1;
        Model_ServiceLocator::vn_DevForDevLogin = &device;
        button.watchDevice(&device);
        FirmwareNoticeButton::setDialogRunner([this](const FirmwareNoticeButton::Dialog& d) {
            raw << d;
            const QString kind = d.ftp ? QStringLiteral("ftp") : QStringLiteral("http");
            dialogs << (d.offer ? QStringLiteral("offer %1: %2").arg(kind, d.lines.join(QStringLiteral(" | ")))
                                : QStringLiteral("info %1: %2").arg(kind, d.info));
        });
        button.setCheckRequester([this](DeviceIteminfo*) { ++checksAsked; });
    }

    ~Harness()
    {
        FirmwareNoticeButton::setDialogRunner(nullptr);
        Model_ServiceLocator::vn_DevForDevLogin = nullptr;
        Model_ServiceLocator::vn_nLoginType = 0;
    }

    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    DeviceIteminfo device{false, nullptr};
    FirmwareNoticeButton button;
    QList<FirmwareNoticeButton::Dialog> raw;
    QStringList dialogs;
    int checksAsked = 0;
};

}  // namespace firmwarenotice
