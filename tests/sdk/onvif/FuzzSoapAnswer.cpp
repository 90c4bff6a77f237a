// Fuzz target: bytes spliced into well-formed login answers, read by the generated readers
// and by the session's answer readers, as the device session reads them from a camera.

#include "SoapAnswerReader.h"

#include <sstream>
#include <string>

#include "ClVNDevice.h"
#include "SoapProxyGuard.h"
#include "soapDeviceBindingProxy.h"
#include "soapMedia2BindingProxy.h"
#include "soapMediaBindingProxy.h"

namespace {

// Splices fuzz bytes into a sample login answer, parses it with the matching gSOAP proxy and lets
// a ClVNDevice take in the result. The number modulo 3 selects both the sample and the branch of
// ReadLoginAnswer, so the entries must stay in the order media profiles, capabilities, Media2
// profiles. The device sees an answer only after the parse returned SOAP_OK.
const char* const kAnswers[] = {
    "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\" "
    "xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\" xmlns:tt=\"http://www.onvif.org/ver10/schema\"><e:Body>"
    "<trt:GetProfilesResponse><trt:Profiles token=\"P1\"><tt:Name>m</tt:Name><tt:VideoSourceConfiguration "
    "token=\"V\"><tt:Name>v</tt:Name><tt:UseCount>1</tt:UseCount><tt:SourceToken>S</tt:SourceToken><tt:Bounds "
    "x=\"0\" y=\"0\" width=\"640\" height=\"480\"/></tt:VideoSourceConfiguration><tt:VideoEncoderConfiguration "
    "token=\"E\"><tt:Name>e</tt:Name><tt:UseCount>1</tt:UseCount><tt:Encoding>H264</tt:Encoding><tt:Resolution>"
    "<tt:Width>640</tt:Width><tt:Height>480</tt:Height></tt:Resolution><tt:Quality>1</tt:Quality><tt:RateControl>"
    "<tt:FrameRateLimit>25</tt:FrameRateLimit><tt:EncodingInterval>1</tt:EncodingInterval><tt:BitrateLimit>512"
    "</tt:BitrateLimit></tt:RateControl></tt:VideoEncoderConfiguration><tt:PTZConfiguration token=\"Z\"><tt:Name>"
    "z</tt:Name><tt:UseCount>1</tt:UseCount><tt:NodeToken>N</tt:NodeToken></tt:PTZConfiguration></trt:Profiles>"
    "</trt:GetProfilesResponse></e:Body></e:Envelope>",
    "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\" "
    "xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" xmlns:tt=\"http://www.onvif.org/ver10/schema\"><e:Body>"
    "<tds:GetCapabilitiesResponse><tds:Capabilities><tt:Device><tt:XAddr>http://h/onvif/device_service</tt:XAddr>"
    "<tt:Network><tt:IPFilter>true</tt:IPFilter></tt:Network><tt:System><tt:DiscoveryResolve>true"
    "</tt:DiscoveryResolve></tt:System></tt:Device><tt:Media><tt:XAddr>http://h/onvif/Media</tt:XAddr>"
    "<tt:StreamingCapabilities><tt:RTP_TCP>true</tt:RTP_TCP></tt:StreamingCapabilities></tt:Media>"
    "</tds:Capabilities></tds:GetCapabilitiesResponse></e:Body></e:Envelope>",
    "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\" "
    "xmlns:tr2=\"http://www.onvif.org/ver20/media/wsdl\" xmlns:tt=\"http://www.onvif.org/ver10/schema\"><e:Body>"
    "<tr2:GetProfilesResponse><tr2:Profiles token=\"P1\"><tr2:Name>m</tr2:Name><tr2:Configurations>"
    "<tr2:VideoEncoder token=\"E\"><tt:Name>e</tt:Name><tt:UseCount>1</tt:UseCount><tt:Encoding>H265"
    "</tt:Encoding><tt:Resolution><tt:Width>1</tt:Width><tt:Height>2</tt:Height></tt:Resolution><tt:RateControl>"
    "<tt:FrameRateLimit>12.5</tt:FrameRateLimit><tt:BitrateLimit>3</tt:BitrateLimit></tt:RateControl>"
    "<tt:Quality>1</tt:Quality></tr2:VideoEncoder></tr2:Configurations></tr2:Profiles></tr2:GetProfilesResponse>"
    "</e:Body></e:Envelope>",
};

// A template because the three generated proxies are separate classes that merely share a soap
// member. The context keeps a pointer to the stream, so the stream must outlive the recv call.
template <typename Proxy>
void Feed(Proxy& proxy, std::istringstream& in)
{
    proxy.soap->is = &in;
    proxy.soap->recv_maxlength = kSoapMaxAnswerBytes;
}

} // namespace

// The 3 is the number of samples and is repeated in ReadLoginAnswer and the fuzz entry; a further
// sample means changing all of them. The number must not be negative.
const char* SampleLoginAnswer(int which)
{
    return kAnswers[which % 3];
}

// Returns gSOAP's result code and changes the device only on SOAP_OK. A capabilities answer
// without its Capabilities element also returns SOAP_OK, but leaves the device as it was.
int ReadLoginAnswer(int which, const std::string& text, ClVNDevice& device)
{
    std::istringstream in(text);
    int result;
    if (which % 3 == 0) {
        MediaBindingProxy proxy;
        Feed(proxy, in);
        _trt__GetProfilesResponse answer;
        result = proxy.recv_GetProfiles(&answer);
        if (result == SOAP_OK) {
            // Called while the proxy is still in scope, because what gSOAP parsed into the answer
            // lives in that proxy's context.
            device.get_MediaProfiles(answer);
        }
    } else if (which % 3 == 1) {
        DeviceBindingProxy proxy;
        Feed(proxy, in);
        _tds__GetCapabilitiesResponse answer;
        result = proxy.recv_GetCapabilities(&answer);
        // Capabilities is a pointer that stays null when the spliced bytes destroyed or renamed
        // the element.
        if (result == SOAP_OK && answer.Capabilities != nullptr) {
            device.get_Caps(*answer.Capabilities);
        }
    } else {
        Media2BindingProxy proxy;
        Feed(proxy, in);
        // Media2 has its own response type and namespace, so this branch cannot share the first
        // one's reader even though both calls are named recv_GetProfiles.
        _tr2__GetProfilesResponse answer;
        result = proxy.recv_GetProfiles(&answer);
        if (result == SOAP_OK) {
            device.get_Media2Profiles(answer);
        }
    }
    return result;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const int which = data[0] % 3;
    std::string text = kAnswers[which];
    // Offsets come in steps of 7, up to 255 * 7 = 1785 before the modulo wraps them into the text.
    const std::size_t at = size > 1 ? (std::size_t(data[1]) * 7) % text.size() : 0;
    const std::size_t cut = size > 2 ? std::size_t(data[2]) % 16 : 0;
    // Input 1, 20, 4, 'z' takes the capabilities sample and replaces four bytes at offset 140 with
    // 'z'. Inputs of up to three bytes insert nothing, and the two std::min calls keep the source
    // pointer and length inside the input.
    text.replace(at, std::min(cut, text.size() - at),
                 std::string(reinterpret_cast<const char*>(data) + std::min<std::size_t>(size, 3),
                             size - std::min<std::size_t>(size, 3)));
    // Each input gets a new device, so nothing stored by one run can alter the next and a finding
    // can be repeated from its input alone.
    std::shared_ptr<ClVNDevice> device = ClVNDevice::CreateIdle();
    ReadLoginAnswer(which, text, *device);
    return 0;
}
