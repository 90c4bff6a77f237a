#ifndef VN_ONVIF_VN_PARAM_MOTION_H
#define VN_ONVIF_VN_PARAM_MOTION_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "VNNet.h"

#include "VNParamBase.h"

class RuleEngineBindingProxy;
template <typename Proxy>
class SoapProxyGuard;
struct tt__Config;

// The mapper's working record: the cell mask in the camera's bit order (first cell in the
// high bit), the cell layout and the camera's sensitivity 0 to 100.
struct t_Motion_alarm_s {
    static constexpr std::size_t kMaskBytes = 256;
    uint8_t mask[kMaskBytes];
    int columns;
    int rows;
    int sensitivity;
};

// Maps cell motion detection onto the motion alarm record (type 516): the cell mask comes
// from the "ActiveCells" item of the analytics rules (PackBits, then Base64), the cell
// layout and the sensitivity from the first analytics module. Rules and module read last
// live in the SOAP contexts of their member guards until the next read or the mapper's end.
class CVNParamMotion : public CVNParamBase {
public:
    CVNParamMotion();
    ~CVNParamMotion() override;

    bool QueryParamEx(const VNNetQueryParamParamEx* param) override;
    bool SetParam(const VNNetSetParamParam* param) override;

    // Read and keep the rules or the first module; fill the working record when one is
    // given. False when the call failed, the camera has none, or (with a record) what it
    // holds cannot be read.
    bool GetRules(t_Motion_alarm_s* w);
    bool GetModules(t_Motion_alarm_s* w);
    // Re-read, change and send back the first rule's cells or the module's sensitivity.
    bool ModifyRules(const t_Motion_alarm_s& w);
    bool ModifyModules(const t_Motion_alarm_s& w);

    // ONVIF sensitivity 0-100 to the record's level 0-7 (toLevel) and back.
    static int getSensitivity(int value, bool toLevel);
    // The cell mask from every rule's "ActiveCells" (a later one wins), and the layout and
    // sensitivity of a module. False when a text cannot be read.
    static bool ReadRules(const tt__Config* rules, int count, uint8_t* mask);
    static bool ReadModule(const tt__Config& module, t_Motion_alarm_s& w);
    // The "ActiveCells" text of a cell mask of `bytes` bytes (at most the mask's size).
    static std::string CodeCells(const uint8_t* mask, std::size_t bytes);
    // Decodes an "ActiveCells" text into the 256-byte mask, zero behind the cells. False
    // when the text is not Base64.
    static bool DecodeCells(const char* text, uint8_t* mask);
    // Columns and rows of a "tt:CellLayout" element text. False when it is missing, not
    // XML or nested too deeply to parse.
    static bool ReadCellLayout(const char* xml, int& columns, int& rows);

private:
    using Guard = SoapProxyGuard<RuleEngineBindingProxy>;
    std::unique_ptr<Guard> NewMemberGuard();

    std::unique_ptr<Guard> m_rulesGuard;
    std::unique_ptr<Guard> m_modulesGuard;
    tt__Config* m_rules = nullptr;
    int m_ruleCount = 0;
    tt__Config* m_module = nullptr; // the first module only
};

#endif
