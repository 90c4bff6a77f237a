// Motion alarm records (516) read from and written to the cell motion rule and module of a
// simulated camera through the parameter exports.

#include <string>

#include <openssl/evp.h>

#include "MapperTestSupport.h"
#include "VNParamMotion.h"

using namespace onviftest;
using onvifsim::SimCellMotion;

namespace {

using Strings = std::vector<std::string>;

// Sends single motion records through the query and set exports of a logged-in camera. Both
// exports answer 1 on success and 0 on failure in these tests.
class MotionParamTest : public MapperSimTest {
protected:
    int Query(void* handle, VNNetMotionAlarmSet_t& record, uint32_t size = sizeof(VNNetMotionAlarmSet_t),
              uint32_t capacity = 1)
    {
        // Cleared first, so a field the query leaves alone reads as zero. Tests that need to see
        // an untouched buffer fill it themselves and call the export directly.
        std::memset(&record, 0, sizeof record);
        VNNetQueryParamParamEx query{};
        query.type = 516;
        query.elementBuffer = &record;
        query.elementSize = size;
        query.elementCapacity = capacity;
        return VNOnvifQueryParamEx(handle, &query);
    }

    int Write(void* handle, VNNetMotionAlarmSet_t& record)
    {
        // ListWrite sets StructSize to the full record size, overwriting whatever the caller had
        // put there.
        VNNetSetParamParam set = ListWrite(516, record);
        return RORirurUetParam(handle, &set);
    }

    // Columns, rows and level are stored in single bytes, so 255 is the largest grid side that
    // fits.
    static VNNetMotionAlarmSet_t Grid(int columns, int rows, int level)
    {
        VNNetMotionAlarmSet_t record{};
        record.MbCol = uint8_t(columns);
        record.MbRow = uint8_t(rows);
        record.Sensitivity = uint8_t(level);
        return record;
    }
};

TEST_F(MotionParamTest, QueryReadsGridSizeAndLevel)
{
    void* handle = Online();
    SimCellMotion motion;
    // 22 x 18 is 396 cells, or 49.5 bytes, so the mask takes 50 bytes and the last one has four
    // used bits.
    motion.cells.assign(50, 0);
    motion.cells[0] = 0x80; // the first cell
    motion.cells[1] = 0x01; // the sixteenth cell
    motion.cells[49] = 0xc0;
    m_sim->Analytics().SetMotion(motion);

    VNNetMotionAlarmSet_t record;
    ASSERT_EQ(Query(handle, record), 1);
    EXPECT_EQ(record.MbCol, 22);
    EXPECT_EQ(record.MbRow, 18);
    EXPECT_EQ(record.Sensitivity, 3);
    EXPECT_EQ(record.ChnSwitch, 1);
    // The camera counts cells from the high bit of each byte and the record from the low bit, so
    // every byte arrives reversed: 0x80 as 0x01 and 0xc0 as 0x03.
    EXPECT_EQ(record.BlockRegion[0], 0x01);
    EXPECT_EQ(record.BlockRegion[1], 0x80);
    EXPECT_EQ(record.BlockRegion[49], 0x03);
    EXPECT_EQ(record.BlockRegion[50], 0x00);
    EXPECT_EQ(record.SendEmail, 0);
    // The rule supplies the cell mask, the module the grid size and sensitivity, so one query
    // needs both requests, in this order.
    EXPECT_EQ(ServiceCalls(), (Strings{"Analytics.GetRules", "Analytics.GetAnalyticsModules"}));
}

TEST_F(MotionParamTest, WriteCodesTheCellsOfTheGridAndTheLevel)
{
    struct Case {
        int columns;
        int rows;
        std::size_t codedBytes;
    };
    // The coded size is (columns * rows + 8) / 8 in whole numbers, capped at the mask. 16 x 8
    // gives 136 / 8 = 17, while 255 x 255 would give 8129 and is cut to 256.
    const Case cases[] = {
        {22, 18, 50},   // (396 + 8) / 8
        {16, 8, 17},    // one byte more than the 16 the cells fill
        {255, 255, 256} // never beyond the 256-byte mask
    };
    void* handle = Online();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
        // The camera is shared by all cases, so the calls of the previous one must be dropped
        // before the exact list below is compared.
        m_sim->ClearCalls();
        VNNetMotionAlarmSet_t record = Grid(c.columns, c.rows, 3);
        record.BlockRegion[0] = 0x01;
        record.BlockRegion[1] = 0x80;
        ASSERT_EQ(Write(handle, record), 1);
        const SimCellMotion held = m_sim->Analytics().Motion();
        EXPECT_EQ(m_sim->Analytics().LastCodedCellBytes(), c.codedBytes);
        // Stops the test before the two indexed reads if the camera holds fewer bytes.
        ASSERT_GE(held.cells.size(), 2u);
        EXPECT_EQ(held.cells[0], 0x80);
        EXPECT_EQ(held.cells[1], 0x01);
        EXPECT_EQ(held.sensitivity, 62);
        // Each part is read before it is modified, the rule first and then the module.
        EXPECT_EQ(ServiceCalls(), (Strings{"Analytics.GetRules", "Analytics.ModifyRules",
                                           "Analytics.GetAnalyticsModules", "Analytics.ModifyAnalyticsModules"}));
    }
}

TEST_F(MotionParamTest, SensitivityLevelsBothWays)
{
    // The pairs sit on both edges of the bands: 50 to 61 is level 3 and 62 starts level 2. A
    // higher value means a lower level, and -1 falls to level 0.
    const std::pair<int, int> toLevel[] = {{0, 7},  {11, 7}, {12, 6}, {36, 5}, {37, 4}, {49, 4}, {50, 3},
                                           {61, 3}, {62, 2}, {74, 2}, {75, 1}, {86, 1}, {87, 0}, {100, 0},
                                           {-1, 0}};
    for (const auto& [value, level] : toLevel) {
        EXPECT_EQ(CVNParamMotion::getSensitivity(value, true), level) << value;
    }
    // Writing level 3 gives 62, which reads as level 2, so a level need not come back as the one
    // written. Writing also takes a level 8, while the lowest values read as 7.
    const int values[] = {100, 87, 75, 62, 50, 37, 25, 12, 0};
    for (int level = 0; level <= 8; ++level) {
        EXPECT_EQ(CVNParamMotion::getSensitivity(level, false), values[level]) << level;
    }
}

// A mask that unpacks to more than 256 bytes is cut there instead of overrunning the mask.
TEST_F(MotionParamTest, OversizedCellMaskIsCut)
{
    void* handle = Online();
    SimCellMotion motion;
    const unsigned char runs[] = {0x81, 0xaa, 0x81, 0xaa, 0x81, 0xaa}; // 3 runs of 128 bytes
    // Six bytes become eight Base64 characters and a terminating zero, which fits in 16.
    char text[16] = {};
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text), runs, sizeof runs);
    motion.activeCellsText = text;
    m_sim->Analytics().SetMotion(motion);
    VNNetMotionAlarmSet_t record;
    ASSERT_EQ(Query(handle, record), 1);
    for (uint8_t byte : record.BlockRegion) {
        // 0x55 is 0xaa with its bits reversed, and it must fill the whole area: the runs unpack to
        // 384 bytes, of which the first 256 are kept.
        ASSERT_EQ(byte, 0x55);
    }
    EXPECT_EQ(record.FtpLink, 0); // nothing beyond the area
}

TEST_F(MotionParamTest, AnswersLackingWhatTheQueryReadsFailIt)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*change)(SimCellMotion&);
    };
    const Case cases[] = {
        {"no rule", [](SimCellMotion& m) { m.hasRules = false; }},
        {"no module", [](SimCellMotion& m) { m.hasModules = false; }},
        {"ActiveCells not Base64", [](SimCellMotion& m) { m.activeCellsText = "!!not*base64"; }},
        {"no layout element", [](SimCellMotion& m) { m.layoutXml = "<tt:Other Columns=\"2\" Rows=\"2\"/>"; }},
        {"no Rows", [](SimCellMotion& m) { m.layoutXml = "<tt:CellLayout Columns=\"22\"/>"; }},
        {"not XML", [](SimCellMotion& m) { m.layoutXml = "<tt:CellLayout Columns=\"22\" Rows=\"18\">"; }},
        {"nested too deeply",
         [](SimCellMotion& m) {
             // Balanced tags, so only the depth of 20000 elements sets this layout apart from
             // well-formed XML.
             m.layoutXml.clear();
             for (int i = 0; i < 20000; ++i) m.layoutXml += "<a>";
             for (int i = 0; i < 20000; ++i) m.layoutXml += "</a>";
         }},
    };
    void* handle = Online();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the simulator's defaults for each case, so the one change made is what fails
        // the query.
        SimCellMotion motion;
        c.change(motion);
        m_sim->Analytics().SetMotion(motion);
        VNNetMotionAlarmSet_t record;
        // The Query helper would zero the record; the 0xee filler shows that a failed query leaves
        // the caller's buffer alone.
        std::memset(&record, 0xee, sizeof record);
        VNNetQueryParamParamEx query{};
        query.type = 516;
        query.elementBuffer = &record;
        query.elementSize = sizeof record;
        query.elementCapacity = 1;
        EXPECT_EQ(VNOnvifQueryParamEx(handle, &query), 0);
        EXPECT_EQ(record.MbRow, 0xee); // nothing copied
    }
}

TEST_F(MotionParamTest, BadRequestsAndRefusedWritesFail)
{
    void* handle = Online();
    VNNetMotionAlarmSet_t record;
    // An element size too small for the record, a capacity of zero and a missing buffer are each
    // refused.
    EXPECT_EQ(Query(handle, record, 100), 0);
    EXPECT_EQ(Query(handle, record, sizeof record, 0), 0);
    VNNetQueryParamParamEx noBuffer{};
    noBuffer.type = 516;
    noBuffer.elementSize = sizeof record;
    noBuffer.elementCapacity = 1;
    EXPECT_EQ(VNOnvifQueryParamEx(handle, &noBuffer), 0);

    record = Grid(22, 18, 3);
    VNNetSetParamParam set = ListWrite(516, record);
    set.count = 0;
    EXPECT_EQ(RORirurUetParam(handle, &set), 0);
    set.count = 1;
    record.StructSize = 100; // ends before the detection area
    EXPECT_EQ(RORirurUetParam(handle, &set), 0);
    // All five requests above were turned down before anything was sent to the imaging or
    // analytics service.
    EXPECT_TRUE(ServiceCalls().empty());

    // A refused rule write stops the write before the module.
    m_sim->SetFault("Analytics.ModifyRules", onvifsim::Fault::SenderFault);
    // Write restores the full StructSize, so the 100 set above plays no part and the failure comes
    // from the camera's fault.
    EXPECT_EQ(Write(handle, record), 0);
    EXPECT_EQ(ServiceCalls(), (Strings{"Analytics.GetRules", "Analytics.ModifyRules"}));
    m_sim->ClearFaults();

    SimCellMotion motion;
    motion.hasModules = false;
    m_sim->Analytics().SetMotion(motion);
    // The fault is cleared by now, so this write fails because there is no module to change.
    EXPECT_EQ(Write(handle, record), 0);
    EXPECT_EQ(m_sim->Analytics().ModuleWrites(), 0);
}

} // namespace
