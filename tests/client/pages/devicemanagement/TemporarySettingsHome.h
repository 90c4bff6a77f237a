#pragma once

// The settings of the device management tests live in a home folder of the test program's
// own, made on first use and kept for the whole program.

#include <QTemporaryDir>

#include "GlobalArg.h"
#include "VNAppSettingItem.h"

namespace devicemanagementtest {

inline void UseTemporarySettingsHome()
{
    static bool done = false;
    if (done) return;
    done = true;
    static QTemporaryDir home;
    static QTemporaryDir program;
    qputenv("HOME", home.path().toUtf8());
    GlobalArg::initFromExecutable(program.path() + QStringLiteral("/VnClient"));
    VNAppSettingItemBase::reopenSettings();
}

}  // namespace devicemanagementtest
