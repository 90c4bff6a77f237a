// The login type derived from a typed address or P2P ID: addresses are left alone, known
// prefixes pick their service (with case and length rules), and anything else goes to the
// service the edition chooses.
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "TemporarySettingsHome.h"
#include "Widget_Device_Add.h"

#include <gtest/gtest.h>

namespace {

class DeviceLoginTypeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { devicemanagementtest::UseTemporarySettingsHome(); }

    void TearDown() override
    {
        Model_ServiceLocator::getSettings()->m_bP2PServiceSet1 = false;
        Model_ServiceLocator::getSettings()->m_bP2PServiceSet2 = false;
    }

    struct Result {
        bool isAddress = true;
        int loginType = -7;
        int port = 34567;
        QString ddns = QStringLiteral("ddns.example");
    };

    static Result run(const QString& text)
    {
        Result r;
        Widget_Device_Add::setDeviceLoginType(r.isAddress, r.loginType, r.port, r.ddns, text);
        return r;
    }
};

TEST_F(DeviceLoginTypeTest, TextDecidesTheLoginType)
{
    const QString longTail(20, QLatin1Char('7'));
    const struct {
        QString text;
        bool isAddress;
        int loginType;
        int port;
    } cases[] = {
        {"192.168.1.64", true, -7, 34567},      // address: nothing changes
        {"cam.example.net", true, -7, 34567},
        {"sn1234", false, 1, 0},                // the directory service drops the port
        {"SN1234", false, 2, 34567},            // that prefix is case-sensitive
        {"cha00112233", false, 4, 34567},
        {"CHA" + longTail, false, 2, 34567},    // long IDs fall through
        {"ZKP0001", false, 4, 34567},
        {"ZKQ0001", false, 4, 34567},
        {"zkp0001", false, 2, 34567},
        {"vnv00001234", false, 5, 34567},       // the maker's short IDs, any case
        {"VNV" + longTail, false, 2, 34567},
        {"bsc99", false, 5, 34567},
        {"DS4711", false, 1, 34567},
        {"XYZ", false, 2, 34567},
        {"", false, 2, 34567},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const Result r = run(c.text);
        EXPECT_EQ(r.isAddress, c.isAddress);
        EXPECT_EQ(r.loginType, c.loginType);
        EXPECT_EQ(r.port, c.port);
        EXPECT_EQ(r.ddns, QStringLiteral("ddns.example"));
    }
}

TEST_F(DeviceLoginTypeTest, UnknownIdsGoToTheEditionsService)
{
    const struct {
        bool set1;
        bool set2;
        int loginType;
    } cases[] = {{false, false, 2}, {true, false, 8}, {false, true, 3}, {true, true, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.set1 << c.set2);
        Model_ServiceLocator::getSettings()->m_bP2PServiceSet1 = c.set1;
        Model_ServiceLocator::getSettings()->m_bP2PServiceSet2 = c.set2;
        EXPECT_EQ(run("QQ123").loginType, c.loginType);
        EXPECT_EQ(run("vnv1").loginType, 5);
    }
}

} // namespace
