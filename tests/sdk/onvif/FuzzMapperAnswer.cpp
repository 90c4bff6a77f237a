// Fuzz target: bytes spliced into well-formed imaging and analytics answers, read by the
// generated readers and then by the colour, image and motion mappers' readers.

#include "MapperAnswerReader.h"

#include <algorithm>
#include <sstream>

#include "SoapLimits.h"
#include "VNParamImageControl.h"
#include "soapImagingBindingProxy.h"
#include "soapRuleEngineBindingProxy.h"

namespace {

// Head and tail are separate literals that the compiler joins with the body between them. The
// bodies may use only the prefixes bound here: e, timg, tan and tt.
#define VN_ENVELOPE_HEAD                                                                                     \
    "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\" "                \
    "xmlns:timg=\"http://www.onvif.org/ver20/imaging/wsdl\" xmlns:tan=\"http://www.onvif.org/ver20/analytics/wsdl\" " \
    "xmlns:tt=\"http://www.onvif.org/ver10/schema\"><e:Body>"
#define VN_ENVELOPE_TAIL "</e:Body></e:Envelope>"

// The order is settings, options, rules, modules, and the case numbers in ReadMapperAnswer depend
// on it. The options sample gives Sharpness a range from 0 to 0, so StoreRanges also meets a range
// without width.
const char* const kAnswers[kMapperAnswerKinds] = {
    VN_ENVELOPE_HEAD
    "<timg:GetImagingSettingsResponse><timg:ImagingSettings><tt:BacklightCompensation><tt:Mode>ON</tt:Mode>"
    "</tt:BacklightCompensation><tt:Brightness>128</tt:Brightness><tt:ColorSaturation>51</tt:ColorSaturation>"
    "<tt:Contrast>255</tt:Contrast><tt:IrCutFilter>AUTO</tt:IrCutFilter><tt:Sharpness>5</tt:Sharpness>"
    "<tt:WideDynamicRange><tt:Mode>OFF</tt:Mode></tt:WideDynamicRange><tt:WhiteBalance><tt:Mode>MANUAL</tt:Mode>"
    "</tt:WhiteBalance></timg:ImagingSettings></timg:GetImagingSettingsResponse>" VN_ENVELOPE_TAIL,
    VN_ENVELOPE_HEAD
    "<timg:GetOptionsResponse><timg:ImagingOptions><tt:Brightness><tt:Min>0</tt:Min><tt:Max>255</tt:Max>"
    "</tt:Brightness><tt:ColorSaturation><tt:Min>0</tt:Min><tt:Max>100</tt:Max></tt:ColorSaturation><tt:Contrast>"
    "<tt:Min>1</tt:Min><tt:Max>200</tt:Max></tt:Contrast><tt:IrCutFilterModes>ON</tt:IrCutFilterModes>"
    "<tt:Sharpness><tt:Min>0</tt:Min><tt:Max>0</tt:Max></tt:Sharpness></timg:ImagingOptions>"
    "</timg:GetOptionsResponse>" VN_ENVELOPE_TAIL,
    VN_ENVELOPE_HEAD
    "<tan:GetRulesResponse><tan:Rule Name=\"R\" Type=\"tt:CellMotionDetector\"><tt:Parameters><tt:SimpleItem "
    "Name=\"MinCount\" Value=\"5\"/><tt:SimpleItem Name=\"ActiveCells\" Value=\"Af8A/Q8=\"/></tt:Parameters>"
    "</tan:Rule></tan:GetRulesResponse>" VN_ENVELOPE_TAIL,
    VN_ENVELOPE_HEAD
    "<tan:GetAnalyticsModulesResponse><tan:AnalyticsModule Name=\"M\" Type=\"tt:CellMotionEngine\">"
    "<tt:Parameters><tt:SimpleItem Name=\"Sensitivity\" Value=\"50\"/><tt:ElementItem Name=\"Layout\">"
    "<tt:CellLayout Columns=\"22\" Rows=\"18\"><tt:Transformation><tt:Translate x=\"-1\" y=\"-1\"/><tt:Scale "
    "x=\"0.09\" y=\"0.11\"/></tt:Transformation></tt:CellLayout></tt:ElementItem></tt:Parameters>"
    "</tan:AnalyticsModule></tan:GetAnalyticsModulesResponse>" VN_ENVELOPE_TAIL,
};

// The ranges the settings answer is read against.
CVNParamColor::Ranges FullRanges()
{
    // Only the upper ends are set; the lower ends keep the defaults of Ranges. Against these, the
    // sample's contrast of 255 is at the top and its sharpness of 5 is half the maximum.
    CVNParamColor::Ranges r;
    r.brightness.max = 255;
    r.saturation.max = 255;
    r.contrast.max = 255;
    r.sharpness.max = 10;
    return r;
}

template <typename Proxy>
void Feed(Proxy& proxy, std::istringstream& in)
{
    // Only the address of the stream is stored, so the stream must live until the answer has been
    // received.
    proxy.soap->is = &in;
    proxy.soap->recv_maxlength = kSoapMaxAnswerBytes;
}

} // namespace

const char* SampleMapperAnswer(int which)
{
    // As in the reader, the number is taken modulo the count of kinds and must not be negative.
    return kAnswers[which % kMapperAnswerKinds];
}

int ReadMapperAnswer(int which, const std::string& text, MapperReadout& out)
{
    // Declared before any proxy, so it is destroyed after them and no proxy is left with a dead
    // stream. Each answer is mapped inside its case, while the proxy that holds its data still
    // exists.
    std::istringstream in(text);
    switch (which % kMapperAnswerKinds) {
    case 0: {
        ImagingBindingProxy proxy;
        Feed(proxy, in);
        _timg__GetImagingSettingsResponse answer;
        const int result = proxy.recv_GetImagingSettings(&answer);
        // An answer can be read without error and still lack the settings element, so the pointer
        // is checked before it is followed. In that case out.read is not touched although SOAP_OK
        // is returned.
        if (result == SOAP_OK && answer.ImagingSettings != nullptr) {
            CVNParamImageControl::FillRecord(*answer.ImagingSettings, out.camera);
            // Uses the fixed ranges and not out.ranges, because one call reads one answer and no
            // options answer need have come before.
            CVNParamColor::FillRecord(*answer.ImagingSettings, FullRanges(), out.colour);
            out.read = true;
        }
        return result;
    }
    case 1: {
        ImagingBindingProxy proxy;
        Feed(proxy, in);
        _timg__GetOptionsResponse answer;
        const int result = proxy.recv_GetOptions(&answer);
        if (result == SOAP_OK && answer.ImagingOptions != nullptr) {
            CVNParamColor::StoreRanges(*answer.ImagingOptions, out.ranges);
            out.read = true;
        }
        return result;
    }
    case 2: {
        RuleEngineBindingProxy proxy;
        Feed(proxy, in);
        _tan__GetRulesResponse answer;
        const int result = proxy.recv_GetRules(&answer);
        if (result == SOAP_OK) {
            // An empty rule list is passed on with its count, so ReadRules has to cope with zero
            // rules, and its result decides out.read.
            out.read = CVNParamMotion::ReadRules(answer.Rule, answer.__sizeRule, out.motion.mask);
        }
        return result;
    }
    default: {
        RuleEngineBindingProxy proxy;
        Feed(proxy, in);
        _tan__GetAnalyticsModulesResponse answer;
        const int result = proxy.recv_GetAnalyticsModules(&answer);
        // Index 0 exists only if the count is above zero and the array is set. Further modules are
        // ignored.
        if (result == SOAP_OK && answer.__sizeAnalyticsModule > 0 && answer.AnalyticsModule != nullptr) {
            out.read = CVNParamMotion::ReadModule(answer.AnalyticsModule[0], out.motion);
        }
        return result;
    }
    }
}

// Byte 0 picks the sample, byte 1 the place and byte 2 the cut. What follows is used twice:
// spliced into the answer, and then alone as cell text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const int which = data[0] % kMapperAnswerKinds;
    std::string text = kAnswers[which];
    // Times 11, one byte reaches up to 2805 characters, more than 255 alone would; the remainder
    // keeps the place inside the text.
    const std::size_t at = size > 1 ? (std::size_t(data[1]) * 11) % text.size() : 0;
    const std::size_t cut = size > 2 ? std::size_t(data[2]) % 16 : 0;
    // For inputs under three bytes this equals size, so the tail is empty and the pointer goes no
    // further than the end of the data.
    const std::size_t head = std::min<std::size_t>(size, 3);
    text.replace(at, std::min(cut, text.size() - at), std::string(reinterpret_cast<const char*>(data) + head, size - head));
    MapperReadout out;
    ReadMapperAnswer(which, text, out);
    // The cell texts on their own, as the rules carry them.
    const std::string cells(reinterpret_cast<const char*>(data) + head, size - head);
    // Called directly because spliced bytes often break the XML and then never get to the decoder.
    // c_str makes the text end at the first zero byte, so anything after one is not seen here.
    CVNParamMotion::DecodeCells(cells.c_str(), out.motion.mask);
    int columns = 0;
    int rows = 0;
    // The sizes start at zero and are not looked at afterwards; the call only has to cope with the
    // text.
    CVNParamMotion::ReadCellLayout(cells.c_str(), columns, rows);
    return 0;
}
