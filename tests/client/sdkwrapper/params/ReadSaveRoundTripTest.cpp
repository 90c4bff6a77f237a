// Every page of the record kit against the simulated device: records of varied bytes are read
// into the page's answer, that answer is saved unchanged, and the device receives the very
// bytes it sent, with nothing refused. A field read with one sign or width and written back
// with another fails here, whichever page it is on.

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "PageTestSupport.h"
#include "SimParamDefaults.h"

namespace {

using devsim::CSimParamDefaults;
using pagetest::Bytes;
using pagetest::PageDeviceTest;

enum class Fill {
    Printable,  // 0x21 ... 0x7E: every text is whole, so every byte must come back
    HighBits,   // every byte value, NULs and high bits among them: numbers must come back
};

// Varied bytes from `from` on; `seed` keeps records of one command apart.
void FillBytes(Bytes& r, std::size_t from, Fill fill, int seed)
{
    for (std::size_t i = from; i < r.size(); ++i) {
        const unsigned v = unsigned(seed * 37 + i * 11 + 5);
        r[i] = fill == Fill::Printable ? uint8_t(0x21 + v % 94) : uint8_t(v);
    }
}

// Keeps a record's own size and, for a channel's record, its selector.
void Vary(Bytes& r, bool selector, Fill fill, int seed)
{
    FillBytes(r, selector ? 8 : 4, fill, seed);
}

void Strings(const Json::Value& value, std::vector<std::string>& out)
{
    if (value.isString()) out.push_back(value.asString());
    for (const Json::Value& member : value) Strings(member, out);
}

// The positions of `r` that hold one of the answer's texts: where, with printable bytes,
// a text of the answer stands in the record.
std::set<std::size_t> TextPositions(const Bytes& r, const std::vector<std::string>& texts)
{
    std::set<std::size_t> out;
    const std::string bytes(r.begin(), r.end());
    for (const std::string& text : texts) {
        // Short texts may be a number's digits or a name that happens to stand in the bytes.
        if (text.size() < 4) continue;
        for (std::size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + 1)) {
            for (std::size_t i = 0; i < text.size(); ++i) out.insert(at + i);
        }
    }
    return out;
}

// Pages that do not give back what they read, each for its reason: `saves` false for a page
// whose answer is no save; otherwise the answer saved unchanged must still be taken, and only
// the bytes are not compared.
struct Exception {
    uint16_t command;
    bool saves;
    const char* why;
};
const Exception kExceptions[] = {
    {503, true, "the disks are never written; the main record goes alone"},
    {520, true, "the smart-schedule flag is the device's, written into every record"},
    {522, true, "its bits go into a fresh read of the recording schedule (520)"},
    {524, true, "the blocks' sizes are set, and bIEChangeTime is written but never handed out"},
    {530, false, "the IP channel table is saved slot by slot"},
    {566, true, "a rule line with a negative coordinate is handed out empty"},
    {568, true, "a negative rectangle coordinate is handed out as 0"},
    {578, true, "the slot bytes are rebuilt from the kinds, the head's schedule from element 0"},
    {585, true, "the slots are rebuilt as 63 or 0"},
    {591, true, "the device is asked for three streams whatever its channels"},
    {599, true, "the slots of the seven days are rebuilt"},
    {701, false, "read-only"},
    {702, false, "read-only"},
    {703, true, "a rule line with a negative coordinate is handed out empty"},
    {705, true, "a rule line with a negative coordinate is handed out empty"},
    {706, true, "a rule line with a negative coordinate is handed out empty"},
    {707, true, "a rule line with a negative coordinate is handed out empty"},
    {708, false, "read-only"},
    {725, true, "the 32-bit reals are handed out rounded to four decimals"},
    {726, true, "the 32-bit reals are handed out rounded to four decimals"},
    {728, true, "a save builds a fresh record from the answer's keys alone"},
    {805, true, "the main record's keys come from the element that curCh names"},
    {809, true, "a row count above 16 goes out and back as 16"},
    {814, true, "the channel records go without the head, which the page never writes"},
    {827, true, "the certificate area goes out zero unless both files are named"},
    {838, true, "the light's week is rebuilt as 0 or 1 per slot"},
    {861, true, "the sound alarm's week is rebuilt as 0 or 1 per slot"},
    {868, true, "the slots are rebuilt from the masks, their reserved bits 0"},
};

const Exception* ExceptionOf(uint16_t command)
{
    for (const Exception& e : kExceptions) {
        if (e.command == command) return &e;
    }
    return nullptr;
}

class ReadSaveRoundTrip : public PageDeviceTest {
protected:
    void SetUp() override
    {
        PageDeviceTest::SetUp();
        FillDefaults();
    }

    // The value of `command` filled with varied bytes, as the simulator answers it.
    bool Seed(const CSimParamDefaults::Command& command, Fill fill, devsim::SimParamValue& value)
    {
        if (!Params().Get(command.command, value)) return false;
        const bool channels = command.shape == CSimParamDefaults::Shape::Channels ||
                              command.shape == CSimParamDefaults::Shape::HeadList;
        if (!value.record.empty()) Vary(value.record, command.shape == CSimParamDefaults::Shape::Channels, fill, 1);
        for (std::size_t e = 0; e < value.elements.size(); ++e) Vary(value.elements[e], channels, fill, int(e) + 2);
        Params().Set(command.command, value);
        return true;
    }

    // One pass over one command; `texts` (lead record first, then each element) is filled by
    // the printable pass and read by the other.
    void RoundTrip(const CSimParamDefaults::Command& command, Fill fill, std::vector<std::set<std::size_t>>& texts)
    {
        const Exception* exception = ExceptionOf(command.command);
        if (exception != nullptr && !exception->saves) return;
        devsim::SimParamValue seeded;
        ASSERT_TRUE(Seed(command, fill, seeded));
        Json::Value answer;
        std::string text;
        // The simulator answers a few commands that no settings page reads.
        if (pagetest::Query(device.handle, command.command, 1000, answer, &text) != 0) return;
        const std::size_t writes = Params().Writes().size();
        // A page whose answer wraps its records saves them alone.
        const int result = pagetest::Save(device.handle, command.command,
                                          answer.isObject() && answer.isMember("AllChData")
                                              ? pagetest::Text(answer["AllChData"])
                                              : text);
        char key[64] = {};
        ASSERT_EQ(result, 0) << "the answer saved unchanged is refused"
                             << (vn_param_refused_key(key, int(sizeof key)) == 0 ? std::string(" at ") + key : "");
        if (exception != nullptr) return;
        const std::vector<devsim::SimParamWrite> all = Params().Writes();
        const devsim::SimParamWrite* sent = nullptr;
        for (std::size_t i = writes; i < all.size(); ++i) {
            if (all[i].command == command.command) sent = &all[i];
        }
        ASSERT_NE(sent, nullptr) << "the save sends the page's records";
        if (fill == Fill::Printable) {
            std::vector<std::string> strings;
            Strings(answer, strings);
            texts.assign(1, TextPositions(seeded.record, strings));
            for (const Bytes& e : seeded.elements) texts.push_back(TextPositions(e, strings));
        }
        const auto differences = [&](const Bytes& was, const Bytes& got, std::size_t record) {
            std::vector<std::size_t> out;
            for (std::size_t i : pagetest::Differences(was, got)) {
                if (fill == Fill::Printable || record >= texts.size() || texts[record].count(i) == 0) out.push_back(i);
            }
            return out;
        };
        if (!seeded.record.empty() && !sent->lead.empty()) {
            EXPECT_EQ(differences(seeded.record, sent->lead, 0), std::vector<std::size_t>{}) << "the lead record";
        }
        ASSERT_EQ(sent->records.size(), seeded.elements.size());
        for (std::size_t e = 0; e < seeded.elements.size(); ++e) {
            EXPECT_EQ(differences(seeded.elements[e], sent->records[e], e + 1), std::vector<std::size_t>{})
                << "record " << e;
        }
    }
};

TEST_F(ReadSaveRoundTrip, EveryPageSavesWhatItReadAsTheSameBytes)
{
    for (const CSimParamDefaults::Command& command : CSimParamDefaults::Commands()) {
        std::vector<std::set<std::size_t>> texts;
        for (const Fill fill : {Fill::Printable, Fill::HighBits}) {
            SCOPED_TRACE(std::to_string(command.command) + (fill == Fill::Printable ? " printable" : " high bits"));
            RoundTrip(command, fill, texts);
        }
    }
}

}  // namespace
