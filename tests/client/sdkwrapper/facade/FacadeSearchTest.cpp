// The LAN search objects: results reach the page only while their search is registered,
// and a network change goes only through a running search.

#include "FacadeTestSupport.h"
#include "vnDevSearch.h"

using namespace facadetest;

namespace {

// A request the maker's back end refuses as not JSON, so nothing goes on the network.
constexpr const char* kNotJson = "not json";

_Search_Params_ Params(QObject* receiver, void* user)
{
    _Search_Params_ params;
    params.vendor = 0;
    params.receiver = receiver;
    params.user = user;
    params.json = kNotJson;
    return params;
}

TEST(FacadeSearch, ResultsArePostedOnlyWhileTheSearchRuns)
{
    Recorder page;
    int tag = 0;
    const _Search_Params_ params = Params(&page, &tag);
    void* search = devBase::searchDev(&params);
    ASSERT_NE(search, nullptr);

    vnDevSearch::SearchDevCallback("{\"ip\":\"10.0.0.9\"}", search);
    vnDevSearch::SearchDevCallback(nullptr, search);
    Drain();
    const std::vector<Seen> found = page.ofType(1001);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].data, "{\"ip\":\"10.0.0.9\"}");
    EXPECT_EQ(found[0].user, &tag);
    EXPECT_FALSE(found[1].hasData && !found[1].data.empty());

    // A change goes to the back end while the search runs (which refuses the text).
    EXPECT_EQ(devBase::modifyDev(search, kNotJson), -3);
    void* ended = search;
    devBase::searchDevStop(&search);
    EXPECT_EQ(search, nullptr);
    devBase::searchDevStop(&search);
    EXPECT_EQ(devBase::modifyDev(ended, kNotJson), -1);
    vnDevSearch::SearchDevCallback("{\"ip\":\"10.0.0.10\"}", ended);
    vnDevSearch::SearchDevCallback("{\"ip\":\"10.0.0.10\"}", nullptr);
    Drain();
    EXPECT_EQ(page.ofType(1001).size(), 2u);
}

TEST(FacadeSearch, ASearchWithoutReceiverRunsAndPostsNothing)
{
    const _Search_Params_ params = Params(nullptr, nullptr);
    void* search = devBase::searchDev(&params);
    ASSERT_NE(search, nullptr);
    vnDevSearch::SearchDevCallback("{}", search);
    EXPECT_EQ(devBase::modifyDev(search, kNotJson), -3);
    devBase::searchDevStop(&search);
    EXPECT_EQ(devBase::searchDev(nullptr), nullptr);
}

}  // namespace
