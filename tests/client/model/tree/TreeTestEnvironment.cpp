// The settings that node colours read live in a home folder of the test program's own.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "GlobalArg.h"
#include "TestParts.h"

namespace {

class Environment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        *GlobalArg::settingConfigPath() = m_home.path() + QStringLiteral("/vnclient.ini");
    }

private:
    QTemporaryDir m_home;
};

VN_TEST_ENVIRONMENT(new Environment);

}  // namespace
