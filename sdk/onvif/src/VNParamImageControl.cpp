/*
 * Copies four image modes between the camera's settings and a record as plain enumeration numbers,
 * without scaling. QueryParam fills a zeroed record from a fresh read and delivers it. SetParam
 * checks the wanted numbers before any request goes out, reads the current settings, changes them
 * in place and sends the whole object back, so settings it does not map return as they were read.
 */
#include "VNParamImageControl.h"

#include <cstddef>
#include <cstring>

#include "soapImagingBindingProxy.h"

#include "ParamListRecord.h"

namespace {

// Highest enumeration numbers the record may carry.
constexpr uint8_t kIrCutAuto = tt__IrCutFilterMode__AUTO;
// Shared by backlight compensation, wide dynamic range and white balance, for which only the
// numbers 0 and 1 are accepted.
constexpr uint8_t kOnOffMax = 1;

} // namespace

bool CVNParamImageControl::QueryCameraSet(VNNetNew_CameraSet_t* record)
{
    if (!ReadSettings()) {
        return false;
    }
    const tt__ImagingSettings20* settings = KeptSettings();
    // SetParam passes a null record because it only needs the settings kept; an answer without
    // settings is also a success and leaves the record alone.
    if (settings == nullptr || record == nullptr) {
        return true;
    }
    FillRecord(*settings, *record);
    return true;
}

void CVNParamImageControl::FillRecord(const tt__ImagingSettings20& settings, VNNetNew_CameraSet_t& record)
{
    if (settings.IrCutFilter != nullptr) {
        record.IRCutMode = uint8_t(*settings.IrCutFilter);
    }
    if (settings.BacklightCompensation != nullptr) {
        record.BackLightMode = uint8_t(settings.BacklightCompensation->Mode);
    }
    if (settings.WideDynamicRange != nullptr) {
        record.DwdrMode = uint8_t(settings.WideDynamicRange->Mode);
    }
    if (settings.WhiteBalance != nullptr) {
        record.WBMode = uint8_t(settings.WhiteBalance->Mode);
    }
}

bool CVNParamImageControl::QueryParam(const VNNetQueryParamParam* param)
{
    VNNetNew_CameraSet_t record;
    if (!ListRecordFits(param, sizeof record)) {
        return false; // refused before the camera is asked
    }
    // A mode the camera leaves out is delivered as 0, which the caller cannot tell from a reported
    // mode numbered 0.
    std::memset(&record, 0, sizeof record);
    if (!QueryCameraSet(&record)) {
        return false;
    }
    DeliverListRecord(param, &record, sizeof record);
    return true;
}

bool CVNParamImageControl::SetParam(const VNNetSetParamParam* param)
{
    const auto* wanted = static_cast<const VNNetNew_CameraSet_t*>(
        FirstListRecord(param, offsetof(VNNetNew_CameraSet_t, WBMode) + 1));
    // A number outside the enumeration would go out as text no camera takes.
    if (wanted == nullptr || wanted->IRCutMode > kIrCutAuto || wanted->BackLightMode > kOnOffMax ||
        wanted->DwdrMode > kOnOffMax || wanted->WBMode > kOnOffMax) {
        return false;
    }
    // A failed read needs no check of its own, since it leaves the kept settings null.
    QueryCameraSet(nullptr);
    tt__ImagingSettings20* settings = KeptSettings();
    if (settings == nullptr) {
        return false;
    }
    // Only the modes the camera reported are sent back.
    if (settings->IrCutFilter != nullptr) {
        *settings->IrCutFilter = tt__IrCutFilterMode(wanted->IRCutMode);
    }
    if (settings->WhiteBalance != nullptr) {
        settings->WhiteBalance->Mode = tt__WhiteBalanceMode(wanted->WBMode);
    }
    if (settings->WideDynamicRange != nullptr) {
        settings->WideDynamicRange->Mode = tt__WideDynamicMode(wanted->DwdrMode);
    }
    // With DwdrMode 1 and BackLightMode 1 the compensation is sent as OFF; with DwdrMode 0 it is
    // sent as the record asks.
    if (settings->BacklightCompensation != nullptr) {
        // Wide dynamic range and backlight compensation exclude each other.
        settings->BacklightCompensation->Mode = wanted->DwdrMode == 1
                                                    ? tt__BacklightCompensationMode__OFF
                                                    : tt__BacklightCompensationMode(wanted->BackLightMode);
    }
    return WriteSettings();
}
