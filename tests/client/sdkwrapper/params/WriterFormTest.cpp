// Every page the simulated device answers, against what the kit tells the settings form about
// the page's writer: a change to any key the form offers as an input (a key the writer writes
// back) reaches the device's bytes; a change to any other key, which the form shows as text,
// leaves them as read; a secret handed to the form as set or not set is sent back as the
// device's own bytes. A field the form would offer for nothing, or show as text while a save
// writes it, fails here, whichever page it is on.

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "PageTestSupport.h"
#include "ParamForm.h"
#include "SimParamDefaults.h"
#include "param_registry.h"

// Named apart: the test sources are compiled in batches.
namespace writer_form_test {

using devsim::CSimParamDefaults;
using pagetest::Bytes;
using pagetest::PageDeviceTest;

// Pages whose answer is no save of the page.
const std::set<uint16_t> kNoSave = {530, 701, 702, 708};

// Printable bytes from the record's size on (and its selector for a channel's record): every
// text is whole, so a text's change is a change of its bytes.
void Vary(Bytes& r, std::size_t from, int seed)
{
    for (std::size_t i = from; i < r.size(); ++i) r[i] = uint8_t(0x21 + unsigned(seed * 37 + i * 11 + 5) % 94);
}

// One value of the saved answer: its path and the key it stands under (the nearest member
// name; values of a plain list and {"item": n} of an item list stand under the list's key).
struct Leaf {
    std::vector<std::string> path;  // member names, or "#n" for element n
    std::string key;
};

void Leaves(const Json::Value& node, const std::string& key, std::vector<std::string>& path, std::vector<Leaf>& out)
{
    if (node.isObject()) {
        const bool item = node.size() == 1 && node.isMember("item") && !path.empty() && path.back()[0] == '#';
        for (const std::string& name : node.getMemberNames()) {
            path.push_back(name);
            Leaves(node[name], item ? key : name, path, out);
            path.pop_back();
        }
    } else if (node.isArray()) {
        for (Json::ArrayIndex i = 0; i < node.size(); ++i) {
            path.push_back("#" + std::to_string(i));
            Leaves(node[i], key, path, out);
            path.pop_back();
        }
    } else if (!node.isNull() && !key.empty()) {
        out.push_back({path, key});
    }
}

Json::Value& At(Json::Value& root, const Leaf& leaf)
{
    Json::Value* node = &root;
    for (const std::string& step : leaf.path) {
        node = step[0] == '#' ? &(*node)[Json::ArrayIndex(std::stoul(step.substr(1)))] : &(*node)[step];
    }
    return *node;
}

// Values an operator could type instead of `v`, of its kind.
std::vector<Json::Value> Changes(const Json::Value& v)
{
    if (v.isBool()) return {Json::Value(!v.asBool())};
    if (v.isString()) {
        std::string s = v.asString();
        if (s.empty()) return {Json::Value("a")};
        std::string t = s;
        t[0] = s[0] == 'a' ? 'b' : 'a';
        return {Json::Value(t), Json::Value(s.substr(1)), Json::Value(s == "a" ? "b" : "a")};
    }
    if (v.isIntegral()) {
        const int64_t n = v.asInt64();
        return {Json::Value(Json::Int64(n + 1)), Json::Value(Json::Int64(n - 1)), Json::Value(Json::Int64(1))};
    }
    // A real is kept in 32 bits: a change of a large one must show there.
    if (v.isDouble()) return {Json::Value(v.asDouble() * 0.5 + 0.25), Json::Value(1.5)};
    return {};
}

bool Has(const std::vector<std::string>& keys, const std::string& key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Every record a save sent, in order.
using Sent = std::vector<Bytes>;

class WriterForm : public PageDeviceTest {
protected:
    void SetUp() override
    {
        PageDeviceTest::SetUp();
        FillDefaults();
    }

    // The device holds `seeded` again and the page has read it: the saved part of the answer.
    bool Read(uint16_t command, const devsim::SimParamValue& seeded, Json::Value& saved)
    {
        Params().Set(command, seeded);
        Json::Value answer;
        if (pagetest::Query(device.handle, command, 1000, answer) != 0) return false;
        saved = answer.isObject() && answer.isMember("AllChData") ? answer["AllChData"] : answer;
        return true;
    }

    // Saves `value` over a fresh read; the records the device got (of any command: a page may
    // write another's records) in `sent`, false when the save was refused or sent nothing.
    bool SaveOver(uint16_t command, const devsim::SimParamValue& seeded, const Json::Value& value, Sent& sent)
    {
        Json::Value unused;
        if (!Read(command, seeded, unused)) return false;
        const std::size_t writes = Params().Writes().size();
        if (pagetest::Save(device.handle, command, pagetest::Text(value)) != 0) return false;
        const std::vector<devsim::SimParamWrite> all = Params().Writes();
        sent.clear();
        for (std::size_t i = writes; i < all.size(); ++i) {
            sent.push_back(all[i].lead);
            sent.insert(sent.end(), all[i].records.begin(), all[i].records.end());
        }
        return !sent.empty();
    }

    void Check(const CSimParamDefaults::Command& command, std::vector<uint16_t>& undescribed)
    {
        devsim::SimParamValue seeded;
        ASSERT_TRUE(Params().Get(command.command, seeded));
        const bool selector = command.shape == CSimParamDefaults::Shape::Channels;
        if (!seeded.record.empty()) Vary(seeded.record, selector ? 8 : 4, 1);
        for (std::size_t e = 0; e < seeded.elements.size(); ++e) {
            Vary(seeded.elements[e], selector || command.shape == CSimParamDefaults::Shape::HeadList ? 8 : 4, int(e) + 2);
        }
        Json::Value saved;
        // The simulator answers a few commands that no settings page reads.
        if (!Read(command.command, seeded, saved)) return;
        const ParamForm form = vnwrap::param_form(command.command);
        if (!form.writesKnown) {
            undescribed.push_back(command.command);
            return;
        }
        Sent base;
        ASSERT_TRUE(SaveOver(command.command, seeded, saved, base)) << "the answer saved unchanged";
        std::vector<Leaf> leaves;
        std::vector<std::string> path;
        Leaves(saved, std::string(), path, leaves);
        std::set<std::string> seen;
        for (const Leaf& leaf : leaves) {
            if (!seen.insert(leaf.key).second) continue;
            SCOPED_TRACE(leaf.key);
            const bool offered = Has(form.writes, leaf.key);
            bool reached = false;
            for (const Json::Value& change : Changes(At(saved, leaf))) {
                Json::Value edited = saved;
                At(edited, leaf) = change;
                Sent sent;
                const bool taken = SaveOver(command.command, seeded, edited, sent);
                const bool differs = taken && sent != base;
                if (!offered) {
                    EXPECT_TRUE(taken && !differs) << "shown as text, yet a change of it " << (taken ? "is sent" : "is refused");
                    break;
                }
                if (differs) {
                    reached = true;
                    break;
                }
            }
            if (offered) EXPECT_TRUE(reached) << "offered as an input, yet no change of it reaches the device";
        }
        // A secret comes to the form as whether it is set, and goes back as the device's
        // bytes: the save sends no byte that neither the device holds nor the unchanged save
        // sends (a page whose unchanged save is not the device's bytes, where they are no
        // UTF-8). Records the simulator does not hold (805's main record, which it answers
        // with no bytes of its own) are not compared.
        Sent held;
        if (!seeded.record.empty()) held.push_back(seeded.record);
        held.insert(held.end(), seeded.elements.begin(), seeded.elements.end());
        const auto faithful = [&](const Sent& sent) {
            if (sent == base) return true;
            if (sent.size() != base.size() || sent.size() < held.size()) return false;
            const std::size_t skipped = sent.size() - held.size();
            for (std::size_t r = skipped; r < sent.size(); ++r) {
                const Bytes& device = held[r - skipped];
                if (sent[r].size() != base[r].size() || sent[r].size() != device.size()) return false;
                for (std::size_t i = 0; i < sent[r].size(); ++i) {
                    if (sent[r][i] != base[r][i] && sent[r][i] != device[i]) return false;
                }
            }
            return true;
        };
        for (const std::string& key : form.secrets) {
            SCOPED_TRACE(key);
            Json::Value masked = saved;
            bool any = false;
            for (const Leaf& leaf : leaves) {
                if (leaf.key == key && At(masked, leaf).isString()) {
                    At(masked, leaf) = true;
                    any = true;
                }
            }
            if (!any) continue;
            Sent sent;
            ASSERT_TRUE(SaveOver(command.command, seeded, masked, sent));
            EXPECT_TRUE(faithful(sent)) << sent.size() << " records sent, " << held.size() << " held";
        }
    }
};

TEST_F(WriterForm, EveryInputReachesTheDeviceAndEveryOtherKeyIsTheDevicesAlone)
{
    std::vector<uint16_t> undescribed;
    for (const CSimParamDefaults::Command& command : CSimParamDefaults::Commands()) {
        if (kNoSave.count(command.command) != 0) continue;
        SCOPED_TRACE(command.command);
        Check(command, undescribed);
    }
    // Pages whose writer the kit does not describe: the accounts (505, whose passwords the
    // device masks and whose read-only keys the page names), the network base (511, whose
    // credentials are written by the network mode the device holds), the IP filter's head
    // and list (547) and the push subscription (728), whose save builds a fresh record.
    EXPECT_EQ(undescribed, (std::vector<uint16_t>{505, 511, 547, 728}));
}

}  // namespace writer_form_test
