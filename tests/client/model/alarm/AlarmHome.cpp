// The alarm tests without a database: a home of their own, taken before anything builds the
// settings object, and the capturing sound installed before anything builds the distributor.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

#include "AlarmSound.h"
#include "AlarmTestSupport.h"
#include "GlobalArg.h"
#include "VNAppSettings.h"
#include "TestParts.h"

namespace {

class AlarmHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toUtf8());
        GlobalArg::initFromExecutable(m_home.path() + QStringLiteral("/VnClient"));
        VNAppSettingItemBase::reopenSettings();
        vn::audio::InstallAlarmSound(std::shared_ptr<vn::audio::IAlarmSound>(&alarmtest::Sound(), [](vn::audio::IAlarmSound*) {}));
    }
    void TearDown() override
    {
        vn::audio::InstallAlarmSound(nullptr);
        VNAppSettingItemBase::reopenSettings();
        qputenv("HOME", m_oldHome);
    }

private:
    QTemporaryDir m_home;
    QByteArray m_oldHome;
};

VN_TEST_ENVIRONMENT(new AlarmHome);

}  // namespace
