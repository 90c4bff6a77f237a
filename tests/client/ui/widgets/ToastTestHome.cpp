// The toasts read the edition switches of the settings object, which prepares its folders in
// the home folder: the test program gets a home folder of its own.
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <memory>
#include "TestParts.h"

namespace {

class TemporaryHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_home = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_home->isValid());
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_home->path().toUtf8());
    }

    void TearDown() override
    {
        qputenv("HOME", m_oldHome);
        m_home.reset();
    }

private:
    std::unique_ptr<QTemporaryDir> m_home;
    QByteArray m_oldHome;
};

VN_TEST_ENVIRONMENT(new TemporaryHome);

} // namespace
