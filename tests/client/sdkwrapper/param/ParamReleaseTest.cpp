// Shut-down of the parameter-page registry: every page is destroyed once and later requests
// find no page. Its own program, since the release ends the registry for the process.

#include <gtest/gtest.h>

#include <memory>

#include "CParamBase.h"
#include "param_registry.h"
#include "vn_sdk_wrapper.h"

namespace {

int g_destroyed = 0;

class CountedPage : public CParamBase {
public:
    ~CountedPage() override { ++g_destroyed; }
    std::string QueryAll(bool) override { return "{}"; }
};

TEST(ParamRelease, UninitDestroysEveryPageOnceAndLaterRequestsFindNone)
{
    init_global_param_page();
    ASSERT_TRUE(vnwrap::register_param_page(990701, std::make_unique<CountedPage>()));
    ASSERT_TRUE(vnwrap::register_param_page(-5, std::make_unique<CountedPage>()));
    void* device = vn_create_device();
    char buffer[16];
    ASSERT_EQ(vn_query_param(device, "{\"message\": 990701, \"type\": 1000}", buffer, sizeof buffer), 0);

    EXPECT_EQ(vn_sdk_wrapper_uninit("{}"), 0);
    EXPECT_EQ(g_destroyed, 2);
    EXPECT_EQ(vn_query_param(device, "{\"message\": 990701, \"type\": 1000}", buffer, sizeof buffer), -11);
    EXPECT_EQ(vn_set_param(device, "{\"message\": -5, \"type\": 2000}", "{}"), -11);
    EXPECT_EQ(vn_sdk_wrapper_uninit(nullptr), 0);
    EXPECT_EQ(g_destroyed, 2);
    vn_destroy_device(device);
}

}  // namespace
