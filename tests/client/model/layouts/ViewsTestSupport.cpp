/*
 * Resets the view tables before a test and gives ViewChInfo the equality and printing that
 * EXPECT_EQ uses to compare channel maps and show a mismatch.
 */
#include "ViewsTestSupport.h"

#include <ostream>

#include "WorkerQueries.h"

namespace viewtest {

void ViewsTest::SetUp()
{
    TablesTest::SetUp();
    // The deletes come first, so ID 1 is free for the insert even when a test calls SetUp again
    // between its cases.
    for (const char* sql : {"DELETE FROM TViewChannel", "DELETE FROM TView", "DELETE FROM TTreeChannel",
                            "DELETE FROM TTreeGroup",
                            "INSERT INTO TTreeGroup(ID, Name, ParentID, Path, ScreenIndex, type) VALUES (1, 'Views', 0, '', 0, 1)"}) {
        ASSERT_TRUE(tabletest::Exec(QString::fromLatin1(sql))) << sql;
    }
}

QMap<qint64, ViewChInfo> Channels(std::initializer_list<std::tuple<qint64, quint64, quint64>> entries)
{
    QMap<qint64, ViewChInfo> out;
    for (const auto& e : entries) {
        // A window listed twice keeps its last entry, because insert replaces.
        out.insert(std::get<0>(e), ViewChInfo{std::get<1>(e), std::get<2>(e)});
    }
    return out;
}

}  // namespace viewtest

bool operator==(const ViewChInfo& a, const ViewChInfo& b)
{
    return a.m_nChID == b.m_nChID && a.m_nStreamType == b.m_nStreamType;
}

std::ostream& operator<<(std::ostream& os, const ViewChInfo& ch)
{
    return os << "{ch " << ch.m_nChID << ", stream " << ch.m_nStreamType << "}";
}
