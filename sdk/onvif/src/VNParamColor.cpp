/*
 * Translates four picture values between the camera's own scale and percentages. QueryParam reads
 * the ranges, then the settings, and delivers a scaled record. SetParam makes the same two reads,
 * changes the kept settings in place and sends them back through WriteSettings. The ranges must
 * come first, because both directions scale by the maxima in m_ranges, which stay 0 until an
 * options read fills them.
 */
#include "VNParamColor.h"

#include <cstddef>
#include <cstring>

#include "soapImagingBindingProxy.h"

#include "ParamListRecord.h"
#include "SoapProxyGuard.h"

namespace {

constexpr float kPercent = 100.0f;
constexpr float kByteMax = 255.0f;

// An option the camera does not offer leaves the range untouched, so its maximum stays 0 on a
// fresh mapper and the value counts as having no range.
void StoreRange(const tt__FloatRange* offered, CVNParamColor::Range& range)
{
    if (offered != nullptr) {
        range.min = offered->Min;
        range.max = offered->Max;
    }
}

// A range whose maximum is 0 (or not a number) gives nothing to scale by.
bool HasRange(float max)
{
    return max > 0.0f;
}

// Writes the percentage into a value the camera reported and counts it. A value without a
// range cannot be scaled and is left out of the write, since the camera would check it
// against that range.
void SetScaled(float*& value, uint8_t percent, float max, int& written)
{
    // The pointer comes in by reference, so clearing it removes the value from the kept settings
    // object that WriteSettings sends.
    if (!HasRange(max)) {
        value = nullptr;
    } else if (value != nullptr) {
        *value = CVNParamColor::FromPercent(percent, max);
        ++written;
    }
}

} // namespace

// Scales by the maximum alone and cuts off the fraction: 50 of 200 gives 25, and 2 of 3 gives 66.
uint8_t CVNParamColor::ToPercent(float value, float max)
{
    if (!HasRange(max)) {
        return 0;
    }
    const float percent = value * kPercent / max;
    // The negated comparison also catches a value that is not a number, which would pass a plain
    // test for <= 0.
    if (!(percent > 0.0f)) {
        return 0;
    }
    // A value above its maximum may exceed 100 percent, but converting a float beyond 255 to
    // uint8_t is undefined, so 6 of 2, which is 300 percent, returns 255.
    return percent >= kByteMax ? uint8_t(kByteMax) : uint8_t(percent);
}

// Percentages above 100 are not capped: with a maximum of 200, 25 gives 50 and 150 gives 300.
float CVNParamColor::FromPercent(uint8_t percent, float max)
{
    return float(percent) * max / kPercent;
}

bool CVNParamColor::QueryImageOptions()
{
    SoapProxyGuard<ImagingBindingProxy> guard(new ImagingBindingProxy);
    guard.set_credentials(m_deviceAddress, m_port, m_user, m_password);
    _timg__GetOptions request;
    request.VideoSourceToken = const_cast<char*>(m_videoSourceToken.c_str());
    _timg__GetOptionsResponse answer;
    if (guard->GetOptions(m_serviceAddress.c_str(), nullptr, &request, &answer) != SOAP_OK) {
        return false;
    }
    // An answer without options still counts as success and leaves the ranges as they were.
    if (answer.ImagingOptions != nullptr) {
        StoreRanges(*answer.ImagingOptions, m_ranges);
    }
    return true;
}

void CVNParamColor::StoreRanges(const tt__ImagingOptions20& options, Ranges& ranges)
{
    StoreRange(options.Brightness, ranges.brightness);
    StoreRange(options.ColorSaturation, ranges.saturation);
    StoreRange(options.Contrast, ranges.contrast);
    StoreRange(options.Sharpness, ranges.sharpness);
}

void CVNParamColor::FillRecord(const tt__ImagingSettings20& settings, const Ranges& ranges,
                               VNNet_SoleColorSet_t& record)
{
    if (settings.Brightness != nullptr) {
        record.Brightness = ToPercent(*settings.Brightness, ranges.brightness.max);
    }
    if (settings.ColorSaturation != nullptr) {
        record.saturation = ToPercent(*settings.ColorSaturation, ranges.saturation.max);
    }
    if (settings.Contrast != nullptr) {
        record.contrast = ToPercent(*settings.Contrast, ranges.contrast.max);
    }
    if (settings.Sharpness != nullptr) {
        record.Sharpness = ToPercent(*settings.Sharpness, ranges.sharpness.max);
    }
}

bool CVNParamColor::GetImageSettings(VNNet_SoleColorSet_t* record)
{
    if (!ReadSettings()) {
        return false;
    }
    const tt__ImagingSettings20* settings = KeptSettings();
    if (settings == nullptr || record == nullptr) {
        return true;
    }
    FillRecord(*settings, m_ranges, *record);
    return true;
}

bool CVNParamColor::QueryParam(const VNNetQueryParamParam* param)
{
    VNNet_SoleColorSet_t record;
    if (!ListRecordFits(param, sizeof record)) {
        return false; // refused before the camera is asked
    }
    QueryImageOptions(); // without ranges the values read as 0
    // Values the camera does not report are skipped by FillRecord, so they reach the caller as 0.
    std::memset(&record, 0, sizeof record);
    if (!GetImageSettings(&record)) {
        return false;
    }
    DeliverListRecord(param, &record, sizeof record);
    return true;
}

bool CVNParamColor::SetParam(const VNNetSetParamParam* param)
{
    const auto* wanted = static_cast<const VNNet_SoleColorSet_t*>(
        FirstListRecord(param, offsetof(VNNet_SoleColorSet_t, Sharpness) + 1));
    if (wanted == nullptr) {
        return false;
    }
    // If this read fails on a fresh mapper, the maxima stay 0, SetScaled drops all four values and
    // the method returns false without writing.
    QueryImageOptions();
    // The result can be ignored because ReadSettings clears the kept settings before it asks, so a
    // failed read shows up as null below.
    GetImageSettings(nullptr);
    tt__ImagingSettings20* settings = KeptSettings();
    if (settings == nullptr) {
        return false;
    }
    int written = 0;
    SetScaled(settings->Brightness, wanted->Brightness, m_ranges.brightness.max, written);
    SetScaled(settings->ColorSaturation, wanted->saturation, m_ranges.saturation.max, written);
    SetScaled(settings->Contrast, wanted->contrast, m_ranges.contrast.max, written);
    SetScaled(settings->Sharpness, wanted->Sharpness, m_ranges.sharpness.max, written);
    // Without a single value that can be scaled the write would change nothing.
    return written > 0 && WriteSettings();
}
