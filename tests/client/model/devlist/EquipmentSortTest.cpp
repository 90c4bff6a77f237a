// Sorting the device list: each sortable column by its key, equal keys in the list's order,
// addresses as numbers part by part, and requests for other columns ignored.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <map>
#include <vector>

#include "DevListTestSupport.h"
#include "DeviceIteminfo.h"
#include "VNEquipment.h"
#include "VNEquipmentModel.h"

using namespace devlisttest;

namespace {

// Checks sorting by putting the same devices into a model in a known order, sorting by one column
// and comparing the resulting IDs. Sorted replaces the list before each sort, so each case starts
// afresh and ties are not settled by what an earlier case left behind. Expected orders come from
// std::stable_sort over ranks for the large list and are written out for the small ones. The
// address comparison is also called directly, and columns without a sort key must leave everything
// as it was.
std::vector<quint64> Sorted(VNEquipmentModel& model, const QList<DeviceIteminfo*>& start, int column,
                            Qt::SortOrder order)
{
    model.m_devList = start;
    model.sort(column, order);
    return Ids(model.m_devList);
}

}  // namespace

// Equally named devices whose other keys take few values: every column sorts by its key
// alone and leaves devices of equal keys in the order they had.
TEST(EquipmentSort, ThousandEquallyNamedDevicesKeepTheirOrderWithinEqualKeys)
{
    const QStringList addresses = {"10.0.0.10", "10.0.0.9", "9.200.0.1"};
    const std::map<QString, int> addressRank = {{"9.200.0.1", 0}, {"10.0.0.9", 1}, {"10.0.0.10", 2}};
    const QStringList types = {"NVR", "IPC", "DVR"};
    const QStringList protocols = {"Private", "Onvif"};

    OwningEquipmentModel model;
    QList<DeviceIteminfo*> start;
    unsigned seed = 12345;
    auto next = [&seed](unsigned n) {
        // The fixed seed gives the same devices on every run. Unsigned arithmetic wraps without
        // harm, and the upper bits are used because the low bits of such a generator repeat
        // quickly.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (quint64 id = 1; id <= 1000; ++id) {
        DevSpec spec;
        spec.id = id;
        spec.name = "camera";
        spec.address = addresses.at(int(next(3)));
        spec.type = types.at(int(next(3)));
        spec.protocol = protocols.at(int(next(2)));
        spec.online = next(2) == 1;
        start.append(MakeDevice(spec));
    }

    // States the expected key of each column without using the model's own comparison. For column
    // 2 every device ranks 0, as all names are equal, so the list must come back unchanged in both
    // directions.
    auto rank = [&](const DeviceIteminfo* dev, int column) -> int {
        switch (column) {
        case 3:
            return addressRank.at(dev->Address);
        case 4:
            return dev->EquipmentType == "DVR" ? 0 : dev->EquipmentType == "IPC" ? 1 : 2;
        case 5:
            return dev->AgreementType == "Onvif" ? 0 : 1;
        case 6:
            return dev->m_isOnline ? 1 : 0;
        default:
            return 0;
        }
    };
    for (int column = 2; column <= 6; ++column) {
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            SCOPED_TRACE(testing::Message() << "column " << column << " order " << order);
            QList<DeviceIteminfo*> expected = start;
            // Descending order swaps the comparison and does not reverse the ascending result,
            // since a reversal would also turn round devices of equal keys.
            std::stable_sort(expected.begin(), expected.end(), [&](const DeviceIteminfo* a, const DeviceIteminfo* b) {
                return order == Qt::AscendingOrder ? rank(a, column) < rank(b, column)
                                                   : rank(a, column) > rank(b, column);
            });
            EXPECT_EQ(Sorted(model, start, column, order), Ids(expected));
            EXPECT_EQ(Ids(model.m_showDevList), Ids(expected));
            EXPECT_EQ(model.getCurrentSortColumn(), column);
            EXPECT_EQ(model.getCurrentSortOrder(), order == Qt::DescendingOrder ? 1 : 0);
        }
    }
    // The model owns what it lists.
    model.m_devList = start;
}

TEST(EquipmentSort, EachColumnOrdersByItsKey)
{
    OwningEquipmentModel model;
    QList<DeviceIteminfo*> start;
    // Devices 2 and 4 share a type, and protocols and online states come in pairs, so ties occur
    // in columns 4 to 6.
    for (const DevSpec& spec : std::vector<DevSpec>{{1, "delta", "10.0.0.10", "NVR", "Onvif", true},
                                                    {2, "Alpha", "10.0.0.9", "IPC", "Private", false},
                                                    {3, "bravo", "192.168.0.1", "DVR", "Onvif", true},
                                                    {4, "charlie", "10.0.1.0", "IPC", "Private", false}}) {
        start.append(MakeDevice(spec));
    }
    const struct {
        int column;
        Qt::SortOrder order;
        std::vector<quint64> expected;
    } cases[] = {
        // Names case-sensitively: capitals first.
        {2, Qt::AscendingOrder, {2, 3, 4, 1}},
        {2, Qt::DescendingOrder, {1, 4, 3, 2}},
        {3, Qt::AscendingOrder, {2, 1, 4, 3}},
        {3, Qt::DescendingOrder, {3, 4, 1, 2}},
        {4, Qt::AscendingOrder, {3, 2, 4, 1}},
        {4, Qt::DescendingOrder, {1, 2, 4, 3}},
        {5, Qt::AscendingOrder, {1, 3, 2, 4}},
        {5, Qt::DescendingOrder, {2, 4, 1, 3}},
        // Offline first, each part by name; descending: online first, names descending.
        {6, Qt::AscendingOrder, {2, 4, 3, 1}},
        {6, Qt::DescendingOrder, {1, 3, 4, 2}},
    };
    // In column 4 the two IPC devices appear as 2, 4 in both directions, because ties keep the
    // start order. In column 6 the name settles ties, so descending is the full reverse of
    // ascending.
    for (const auto& k : cases) {
        EXPECT_EQ(Sorted(model, start, k.column, k.order), k.expected) << "column " << k.column << " order " << k.order;
    }
    model.m_devList = start;
}

TEST(EquipmentSort, AddressesCompareAsNumbersPartByPart)
{
    // In ascending order; the out-of-range parts read as numbers without overflowing the
    // comparison, and a part that is not a number counts 0.
    const QStringList ascending = {"-2147483648.0.0.1", "camera.local", "0.0.0.1",      "9.255.255.255",
                                   "10.0.0.9",          "10.0.0.10",    "10.0.0.100",   "10.0.1.0",
                                   "192.168.1.2",       "192.168.1.2.7", "2147483647.0.0.0"};
    OwningEquipmentModel model;
    QList<DeviceIteminfo*> start;
    quint64 id = 0;
    // Devices are made from the highest address down to the lowest, so ID 1 has the highest of the
    // 11 and the ascending sort has to turn the whole list round. Equal names cannot help to
    // decide.
    for (auto it = ascending.crbegin(); it != ascending.crend(); ++it) {
        start.append(MakeDevice({++id, "d", *it}));
    }
    std::vector<quint64> up;
    // Counts from 11 down to 1. The index is unsigned, so the loop must stop at 1: a test for i >=
    // 0 would never end.
    for (quint64 i = id; i >= 1; --i) up.push_back(i);
    std::vector<quint64> down(up.rbegin(), up.rend());
    EXPECT_EQ(Sorted(model, start, 3, Qt::AscendingOrder), up);
    EXPECT_EQ(Sorted(model, start, 3, Qt::DescendingOrder), down);
    model.m_devList = start;

    // The comparison itself is strict in both directions.
    for (const QString& a : ascending) {
        // An address must never come before itself: sorting algorithms such as std::stable_sort
        // require that of a comparison, and have undefined behaviour without it.
        EXPECT_FALSE(VNEquipment::IpSort(a, a, true, 0)) << a.toStdString();
        EXPECT_FALSE(VNEquipment::IpSort(a, a, false, 0)) << a.toStdString();
    }
    EXPECT_TRUE(VNEquipment::IpSort("10.0.0.9", "10.0.0.10", true, 0));
    EXPECT_FALSE(VNEquipment::IpSort("10.0.0.10", "10.0.0.9", true, 0));
    EXPECT_TRUE(VNEquipment::IpSort("10.0.0.10", "10.0.0.9", false, 0));
}

TEST(EquipmentSort, RequestsForOtherColumnsChangeNothing)
{
    OwningEquipmentModel model;
    for (const DevSpec& spec : std::vector<DevSpec>{{1, "a", "10.0.0.3"}, {2, "b", "10.0.0.1"}, {3, "c", "10.0.0.2"}}) {
        model.m_devList.append(MakeDevice(spec));
    }
    // Sorts by a column and direction other than the starting ones, so a request that fell back to
    // the defaults would be noticed. The addresses ending in 3, 2, 1 belong to IDs 1, 3, 2.
    model.sort(3, Qt::DescendingOrder);
    const std::vector<quint64> sorted = Ids(model.m_devList);
    ASSERT_EQ(sorted, (std::vector<quint64>{1, 3, 2}));
    QSignalSpy resets(&model, &VNEquipmentModel::modelReset);
    // These are the columns outside 2 to 6, together with one index beyond each end of the table.
    for (int column : {0, 1, 7, 8, 9, 10, 11, -1}) {
        model.sort(column, Qt::AscendingOrder);
        EXPECT_EQ(Ids(model.m_devList), sorted) << column;
        EXPECT_EQ(model.getCurrentSortColumn(), 3) << column;
        EXPECT_EQ(model.getCurrentSortOrder(), 1) << column;
    }
    EXPECT_EQ(resets.count(), 0);
    // The device table's set-up sorts by what was stored.
    model.m_devList = {model.m_devList.at(2), model.m_devList.at(0), model.m_devList.at(1)};
    // The list was just shuffled to 2, 1, 3. InitModel has to bring back 1, 3, 2 from the
    // remembered column 3 and descending order, which the ignored requests must not have changed.
    model.InitModel();
    EXPECT_EQ(Ids(model.m_showDevList), sorted);
}
