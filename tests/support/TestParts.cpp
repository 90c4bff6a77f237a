#include "TestParts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

// Made by the build for a grouped program; absent (null) in a program of its own.
extern const VnTestPart vn_test_parts[] __attribute__((weak));
extern const int vn_test_part_count __attribute__((weak));

namespace {

int PartCount()
{
    return &vn_test_part_count != nullptr ? vn_test_part_count : 0;
}

// The part's sources are named from the source tree's root ("tests/sdk/net/X.cpp;"); a test's
// file is the path its compiler was given, absolute or, through a compiler cache, relative
// ("../../tests/sdk/net/X.cpp"): it is the part's when it ends in one of them.
bool Holds(const VnTestPart& part, const std::string& file)
{
    const std::string sources = part.sources;
    size_t from = 0;
    while (from < sources.size()) {
        const size_t end = sources.find(';', from);
        const std::string source = sources.substr(from, end - from);
        if (file.size() >= source.size() && file.compare(file.size() - source.size(), source.size(), source) == 0 &&
            (file.size() == source.size() || file[file.size() - source.size() - 1] == '/')) {
            return true;
        }
        from = end + 1;
    }
    return false;
}

// True when a test that runs comes from a part that holds `file` (always, in a program
// without parts).
bool WantedFor(const std::string& file)
{
    if (PartCount() == 0) {
        return true;
    }
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& info = *suite.GetTestInfo(t);
            if (!info.should_run()) continue;
            for (int p = 0; p < PartCount(); ++p) {
                if (Holds(vn_test_parts[p], file) && Holds(vn_test_parts[p], info.file())) return true;
            }
        }
    }
    return false;
}

class PartEnvironment : public ::testing::Environment
{
public:
    PartEnvironment(::testing::Environment* inner, const char* file) : m_inner(inner), m_file(file) {}
    ~PartEnvironment() override { delete m_inner; }
    void SetUp() override
    {
        m_active = WantedFor(m_file);
        if (m_active) m_inner->SetUp();
    }
    void TearDown() override
    {
        if (m_active) m_inner->TearDown();
    }

private:
    ::testing::Environment* m_inner;
    std::string m_file;
    bool m_active = false;
};

}  // namespace

::testing::Environment* vntest::AddPartEnvironment(::testing::Environment* environment, const char* file)
{
    ::testing::AddGlobalTestEnvironment(new PartEnvironment(environment, file));
    return environment;
}

namespace {
std::string& ChosenPart()
{
    static std::string name;
    return name;
}
}  // namespace

void vnTakeTestPart(int& argc, char** argv)
{
    std::string& name = ChosenPart();
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--part=", 7) == 0) {
            name = argv[i] + 7;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    if (name.empty()) {
        return;
    }
    // A report named by folder is named after the part: the parts of one program would
    // otherwise write over each other's.
    static std::string option;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--gtest_output=", 0) == 0 && arg.back() == '/') {
            option = arg + name + ".xml";
            argv[i] = option.data();
        }
    }
    // (The flag holds GTEST_OUTPUT from the start; InitGoogleTest reads it.)
    const std::string output = GTEST_FLAG_GET(output);
    if (!output.empty() && output.back() == '/') {
        GTEST_FLAG_SET(output, output + name + ".xml");
    }
}

bool vnSelectTestPart()
{
    const std::string& name = ChosenPart();
    if (name.empty()) {
        return true;
    }
    const VnTestPart* part = nullptr;
    const int count = PartCount();
    for (int i = 0; i < count; ++i) {
        if (name == vn_test_parts[i].name) {
            part = &vn_test_parts[i];
        }
    }
    if (part == nullptr) {
        std::fprintf(stderr, "no test part %s in this program\n", name.c_str());
        return false;
    }
    std::string filter;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& info = *suite.GetTestInfo(t);
            if (!Holds(*part, info.file())) {
                continue;
            }
            if (!filter.empty()) filter += ':';
            filter += std::string(suite.name()) + "." + info.name();
        }
    }
    if (filter.empty()) {
        // Its tests' files do not match its sources: nothing would run, and the part would pass.
        std::fprintf(stderr, "test part %s finds none of its tests in this program\n", name.c_str());
        return false;
    }
    // A filter of the caller's (one test of the part, say) takes the place of the part's.
    const std::string given = GTEST_FLAG_GET(filter);
    if (given.empty() || given == "*") {
        GTEST_FLAG_SET(filter, filter);
    }
    return true;
}
