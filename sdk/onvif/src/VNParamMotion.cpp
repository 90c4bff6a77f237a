/*
 * Translates between a camera's cell motion settings and the fixed motion alarm record. A query
 * passes one working record through GetRules and GetModules, converts the mask bytes with
 * Byte_Change and copies the result to the caller; a set fills the working record from the
 * caller's and hands it to ModifyRules and ModifyModules. The modify methods call the getters with
 * a null record just to refresh m_rules and m_module, edit those in place and send them back. Both
 * pointers refer to memory of the member guards, so replacing a guard invalidates its pointer.
 */
#include "VNParamMotion.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <openssl/evp.h>

#include "soapRuleEngineBindingProxy.h"

#include "PackBits.h"
#include "ParamListRecord.h"
#include "ParamHelpers.h"
#include "SoapProxyGuard.h"

namespace {

constexpr const char* kActiveCells = "ActiveCells";
constexpr const char* kSensitivity = "Sensitivity";
constexpr std::size_t kMaxCodedCells = 255;  // decoded "ActiveCells" bytes taken
// Copies between the record and the 256-byte working mask use this size, so BlockRegion must not
// grow beyond the working mask.
constexpr std::size_t kRecordMaskBytes = sizeof(VNNetMotionAlarmSet_t::BlockRegion);
constexpr int kMaxLayoutDepth = 64;          // the XML reader recurses once per level
constexpr int kMaxLayoutCells = 255;         // rows and columns are bytes in the record

struct LevelStep {
    int level;
    int value; // the lowest ONVIF sensitivity of the level when reading, the one sent when writing
};

// Level 7 is the most sensitive: ONVIF sensitivities 0-11 read as 7.
constexpr LevelStep kLevels[] = {{7, 0}, {6, 12}, {5, 25}, {4, 37}, {3, 50}, {2, 62}, {1, 75}, {0, 87}};
// Indexed by level: level 0 sends 100 and level 7 sends 12.
constexpr int kLevelValues[] = {100, 87, 75, 62, 50, 37, 25, 12};

// A substring match, so an item whose name carries a prefix or suffix around the part is found
// too. A missing name matches nothing.
bool NameHas(const char* name, const char* part)
{
    return name != nullptr && std::strstr(name, part) != nullptr;
}

// Stops at the first character that is not part of the number, so "50.0" gives 50, and text
// without a leading number gives 0.
int Number(const std::string& text)
{
    return std::atoi(text.c_str());
}

// Deepest element nesting of an XML text, counted roughly on its tags.
int NestingDepth(const char* xml)
{
    int depth = 0;
    int deepest = 0;
    for (const char* p = xml; *p != '\0'; ++p) {
        // An opening tag goes one level down, a closing tag or "/>" one level up. For <a><b/></a>
        // the depth runs 1, 2, 1, 0 and the result is 2. Looking at p[1] stays within the text,
        // since it is at most the terminator.
        if (p[0] == '<' && p[1] != '/' && p[1] != '?' && p[1] != '!') {
            deepest = std::max(deepest, ++depth);
        } else if ((p[0] == '<' && p[1] == '/') || (p[0] == '/' && p[1] == '>')) {
            --depth;
        }
    }
    return deepest;
}

} // namespace

// Constructor and destructor are defined here because the header only forward-declares
// SoapProxyGuard, and the unique_ptr members need the complete type to delete their guards.
CVNParamMotion::CVNParamMotion() = default;

CVNParamMotion::~CVNParamMotion() = default;

// Makes a guard for answers that must outlive the method reading them; the address and login are
// set before it is handed out, so the caller can use it at once.
std::unique_ptr<CVNParamMotion::Guard> CVNParamMotion::NewMemberGuard()
{
    auto guard = std::make_unique<Guard>(new RuleEngineBindingProxy, OnvifTiming::kMemberGuardTimeoutS,
                                         OnvifTiming::kMemberGuardTimeoutS, OnvifTiming::kMemberGuardTimeoutS);
    guard->set_credentials(m_deviceAddress, m_port, m_user, m_password);
    return guard;
}

int CVNParamMotion::getSensitivity(int value, bool toLevel)
{
    if (!toLevel) {
        // A level outside 0 to 7 gives sensitivity 0 instead of reading past the table.
        return value >= 0 && value < int(std::size(kLevelValues)) ? kLevelValues[value] : 0;
    }
    if (value < 0) {
        return 0;
    }
    int level = 0;
    // The thresholds rise along the table, so the last one not above the value decides. 55 passes
    // 0, 12, 25, 37 and 50 but not 62, which gives level 3.
    for (const LevelStep& step : kLevels) {
        if (value >= step.value) {
            level = step.level;
        }
    }
    return level;
}

std::string CVNParamMotion::CodeCells(const uint8_t* mask, std::size_t bytes)
{
    // The packed buffer below is sized for a full mask, so the count has to be cut to that before
    // packing.
    bytes = std::min(bytes, t_Motion_alarm_s::kMaskBytes);
    unsigned char packed[tiff6_PackBitsBound(t_Motion_alarm_s::kMaskBytes)];
    const std::size_t length = bytes == 0 ? 0 : tiff6_PackBits(mask, bytes, packed);
    // Base64 takes four characters for each started group of three bytes, and EVP_EncodeBlock adds
    // a terminator. 10 packed bytes make (10 + 2) / 3 = 4 groups, so 16 characters and a buffer of
    // 17.
    std::string text(4 * ((length + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&text[0]), packed, int(length));
    // Drops the terminator from the string's length; a negative result leaves an empty text.
    text.resize(std::size_t(std::max(written, 0)));
    return text;
}

bool CVNParamMotion::DecodeCells(const char* text, uint8_t* mask)
{
    // White space, such as line breaks within the value, is taken out first so that the length
    // check counts coded characters alone.
    std::string coded;
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        if (std::isspace(static_cast<unsigned char>(*p)) == 0) {
            coded.push_back(*p);
        }
    }
    // Base64 comes in groups of four characters. A null or empty text has size 0 and passes.
    if (coded.size() % 4 != 0) {
        return false;
    }
    // Three bytes for four characters; the extra byte keeps the buffer non-empty when there is no
    // text.
    std::string bytes(coded.size() / 4 * 3 + 1, '\0');
    const int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(&bytes[0]),
                                        reinterpret_cast<const unsigned char*>(coded.data()), int(coded.size()));
    if (decoded < 0) {
        return false;
    }
    // The decoder counts the padding as zero bytes.
    std::size_t length = std::size_t(decoded);
    // Takes one byte off for each trailing '='. "AAE=" decodes to 3 bytes by the decoder's count,
    // and the loop brings that down to the 2 real ones.
    for (std::size_t i = coded.size(); i > 0 && coded[i - 1] == '=' && length > 0; --i) {
        --length;
    }
    // This limits the packed input, not the unpacked mask, which has its own limit in the call
    // below.
    length = std::min(length, kMaxCodedCells);
    // The mask is first touched here, after the text has decoded, so a text refused above leaves
    // the caller's mask as it was.
    std::memset(mask, 0, t_Motion_alarm_s::kMaskBytes);
    // A mask that unpacks to more than the 256 bytes is cut there.
    tiff6_unPackBits(reinterpret_cast<const unsigned char*>(bytes.data()), length, mask, t_Motion_alarm_s::kMaskBytes);
    return true;
}

bool CVNParamMotion::ReadCellLayout(const char* xml, int& columns, int& rows)
{
    // The depth has to be checked before parsing, because the recursion happens inside read_xml.
    if (xml == nullptr || NestingDepth(xml) > kMaxLayoutDepth) {
        return false;
    }
    // Malformed XML, a missing element and a missing attribute all arrive as exceptions and turn
    // into false. If just Rows is missing, columns has already been written by then.
    try {
        std::istringstream in(xml);
        boost::property_tree::ptree tree;
        boost::property_tree::read_xml(in, tree);
        const boost::property_tree::ptree& layout = tree.get_child("tt:CellLayout");
        // The clamp keeps the later casts to uint8_t from wrapping: 300 becomes 255, where the
        // bare cast would give 44.
        columns = std::clamp(Number(layout.get<std::string>("<xmlattr>.Columns")), 0, kMaxLayoutCells);
        rows = std::clamp(Number(layout.get<std::string>("<xmlattr>.Rows")), 0, kMaxLayoutCells);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool CVNParamMotion::GetRules(t_Motion_alarm_s* w)
{
    // Cleared before the guard is replaced, because that frees the memory m_rules points into.
    // ModifyRules also relies on null here to recognise a failed read.
    m_rules = nullptr;
    m_ruleCount = 0;
    m_rulesGuard = NewMemberGuard();
    _tan__GetRules request;
    request.ConfigurationToken = const_cast<char*>(m_analyticsConfigToken.c_str());
    _tan__GetRulesResponse answer;
    if ((*m_rulesGuard)->GetRules(m_serviceAddress.c_str(), nullptr, &request, &answer) != SOAP_OK ||
        answer.__sizeRule <= 0 || answer.Rule == nullptr) {
        return false;
    }
    // The answer is a local, but the rule array belongs to the guard's SOAP context and stays
    // valid after the return. The pointer is kept even if ReadRules then fails.
    m_rules = answer.Rule;
    m_ruleCount = answer.__sizeRule;
    return w == nullptr || ReadRules(m_rules, m_ruleCount, w->mask);
}

bool CVNParamMotion::ReadRules(const tt__Config* rules, int count, uint8_t* mask)
{
    for (int r = 0; rules != nullptr && r < count; ++r) {
        const tt__ItemList* items = rules[r].Parameters;
        for (int i = 0; items != nullptr && items->SimpleItem != nullptr && i < items->__sizeSimpleItem; ++i) {
            const _tt__ItemList_SimpleItem& item = items->SimpleItem[i];
            // Rules without an "ActiveCells" item are passed over, so if none has one the mask
            // keeps what the caller put there and the result is still true.
            if (NameHas(item.Name, kActiveCells) && !DecodeCells(item.Value, mask)) {
                std::printf("motion: ActiveCells of rule %d is not Base64\n", r);
                return false;
            }
        }
    }
    return true;
}

bool CVNParamMotion::GetModules(t_Motion_alarm_s* w)
{
    // Same order as in GetRules: drop the pointer, then replace the guard that owns its memory.
    m_module = nullptr;
    m_modulesGuard = NewMemberGuard();
    _tan__GetAnalyticsModules request;
    request.ConfigurationToken = const_cast<char*>(m_analyticsConfigToken.c_str());
    _tan__GetAnalyticsModulesResponse answer;
    if ((*m_modulesGuard)->GetAnalyticsModules(m_serviceAddress.c_str(), nullptr, &request, &answer) != SOAP_OK ||
        answer.__sizeAnalyticsModule <= 0 || answer.AnalyticsModule == nullptr) {
        return false;
    }
    m_module = &answer.AnalyticsModule[0];
    return w == nullptr || ReadModule(*m_module, *w);
}

bool CVNParamMotion::ReadModule(const tt__Config& module, t_Motion_alarm_s& w)
{
    const tt__ItemList* items = module.Parameters;
    // A module without parameters counts as read, and the working record keeps its initial values.
    if (items == nullptr) {
        return true;
    }
    // Having no element item is accepted, but once there is one, its layout must be readable or
    // the whole query fails.
    if (items->__sizeElementItem > 0) {
        // The cell layout is the first element item's.
        if (items->ElementItem == nullptr || !ReadCellLayout(items->ElementItem[0].__any, w.columns, w.rows)) {
            std::printf("motion: the analytics module has no readable tt:CellLayout\n");
            return false;
        }
        std::puts("SSSSSSSSSSSSSSS");
    }
    for (int i = 0; items->SimpleItem != nullptr && i < items->__sizeSimpleItem; ++i) {
        const _tt__ItemList_SimpleItem& item = items->SimpleItem[i];
        if (NameHas(item.Name, kSensitivity) && item.Value != nullptr) {
            w.sensitivity = Number(item.Value);
        }
    }
    return true;
}

bool CVNParamMotion::ModifyRules(const t_Motion_alarm_s& w)
{
    // The result is not needed, since m_rules is null after a failed read.
    GetRules(nullptr);
    if (m_rules == nullptr || m_rules[0].Parameters == nullptr) {
        return false;
    }
    // One byte more than the cells fill when their count is a multiple of 8, as cameras
    // expect; never more than the mask holds.
    const std::size_t bytes = std::size_t(std::max(w.columns * w.rows, 0) + 8) / 8;
    // For 22 by 18 cells the count is (396 + 8) / 8 = 50 bytes, for 16 by 16 it is 264 / 8 = 33.
    // CodeCells cuts anything above 256.
    const std::string coded = CodeCells(w.mask, bytes);
    tt__ItemList* items = m_rules[0].Parameters;
    for (int i = 0; items->SimpleItem != nullptr && i < items->__sizeSimpleItem; ++i) {
        _tt__ItemList_SimpleItem& item = items->SimpleItem[i];
        if (NameHas(item.Name, kActiveCells)) {
            // Allocated in the context that owns the rule, so the new text lives as long as the
            // item pointing to it and is released with it.
            item.Value = soap_strdup(m_rulesGuard->soap(), coded.c_str());
        }
    }
    // A second guard makes the call while m_rulesGuard keeps the rule alive that the request
    // points into.
    Guard guard(new RuleEngineBindingProxy);
    guard.set_credentials(m_deviceAddress, m_port, m_user, m_password);
    _tan__ModifyRules request;
    request.ConfigurationToken = const_cast<char*>(m_analyticsConfigToken.c_str());
    request.__sizeRule = 1;
    request.Rule = &m_rules[0];
    _tan__ModifyRulesResponse answer;
    return guard->ModifyRules(m_serviceAddress.c_str(), nullptr, &request, &answer) == SOAP_OK;
}

bool CVNParamMotion::ModifyModules(const t_Motion_alarm_s& w)
{
    // As in ModifyRules, a failed read shows as a null m_module.
    GetModules(nullptr);
    if (m_module == nullptr || m_module->Parameters == nullptr) {
        return false;
    }
    // Room for any 32-bit number: at most 11 characters with the sign, plus the terminator.
    char value[16];
    std::snprintf(value, sizeof value, "%d", w.sensitivity);
    tt__ItemList* items = m_module->Parameters;
    for (int i = 0; items->SimpleItem != nullptr && i < items->__sizeSimpleItem; ++i) {
        _tt__ItemList_SimpleItem& item = items->SimpleItem[i];
        if (NameHas(item.Name, kSensitivity)) {
            item.Value = soap_strdup(m_modulesGuard->soap(), value);
        }
    }
    Guard guard(new RuleEngineBindingProxy);
    guard.set_credentials(m_deviceAddress, m_port, m_user, m_password);
    _tan__ModifyAnalyticsModules request;
    request.ConfigurationToken = const_cast<char*>(m_analyticsConfigToken.c_str());
    request.__sizeAnalyticsModule = 1;
    // The module goes back as it was read, apart from the sensitivity items changed above.
    request.AnalyticsModule = m_module;
    _tan__ModifyAnalyticsModulesResponse answer;
    return guard->ModifyAnalyticsModules(m_serviceAddress.c_str(), nullptr, &request, &answer) == SOAP_OK;
}

bool CVNParamMotion::QueryParamEx(const VNNetQueryParamParamEx* param)
{
    if (param == nullptr || param->elementBuffer == nullptr || param->elementCapacity == 0 ||
        param->elementSize < sizeof(VNNetMotionAlarmSet_t)) {
        return false; // no room for the record: the camera is not asked
    }
    // Starts at zero, so whatever the camera leaves out is reported as zero and not as stray
    // memory.
    t_Motion_alarm_s w{};
    VNNetMotionAlarmSet_t record;
    std::memset(&record, 0, sizeof record);
    // The modules are not asked for once the rules have failed, and nothing reaches the caller
    // unless both succeed.
    if (!GetRules(&w) || !GetModules(&w)) {
        return false;
    }
    for (uint8_t& byte : w.mask) {
        byte = Byte_Change(byte);
    }
    std::memcpy(record.BlockRegion, w.mask, kRecordMaskBytes);
    record.MbRow = uint8_t(w.rows);
    record.MbCol = uint8_t(w.columns);
    record.Sensitivity = uint8_t(getSensitivity(w.sensitivity, true));
    // Set to 1 for any camera that answered; no on/off state is read from the rules or the module.
    record.ChnSwitch = 1;
    return CopyListRecord(param, &record, sizeof record);
}

bool CVNParamMotion::SetParam(const VNNetSetParamParam* param)
{
    // The size asked for ends with BlockRegion, so a record shorter than the full struct can do.
    // Fields read below must lie within that size.
    const auto* wanted = static_cast<const VNNetMotionAlarmSet_t*>(
        FirstListRecord(param, offsetof(VNNetMotionAlarmSet_t, BlockRegion) + kRecordMaskBytes));
    if (wanted == nullptr) {
        return false;
    }
    // Zeroed so that mask bytes beyond the record's region are defined before they are converted
    // and coded.
    t_Motion_alarm_s w{};
    std::memcpy(w.mask, wanted->BlockRegion, kRecordMaskBytes);
    for (uint8_t& byte : w.mask) {
        byte = Byte_Change(byte);
    }
    w.columns = wanted->MbCol;
    w.rows = wanted->MbRow;
    w.sensitivity = getSensitivity(wanted->Sensitivity, false);
    // The cells go first, and a failure there skips the sensitivity. If the second call fails, the
    // new cells remain on the camera although the result is false.
    return ModifyRules(w) && ModifyModules(w);
}
