// Fuzz target: bytes spliced into well-formed overlay and encoder answers, read by the
// generated readers and then by the live overlay and stream encoder mappers' readers.

#include "ParamAnswerReader.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "soapMediaBindingProxy.h"

#include "SoapLimits.h"
#include "VNParamLive.h"
#include "VNParamMainStream.h"
#include "VNParamSubStream.h"

namespace {

// Splices fuzz bytes into one of the sample SOAP answers and reads the result as if a camera had
// sent it. ReadParamAnswer puts the text behind a string stream that the gSOAP context takes as
// its input, lets the generated recv call parse it, and passes the parsed tree to a mapper only
// after SOAP_OK. What the mappers report comes back in a ParamAnswerResult, which the fuzz entry
// ignores because there only a crash counts. The kind number picks both the sample and the reader,
// so the two must stay in step.
#define VN_ENVELOPE_HEAD                                                                                           \
    "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\" "                      \
    "xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\" xmlns:tt=\"http://www.onvif.org/ver10/schema\"><e:Body>"
#define VN_ENVELOPE_TAIL "</e:Body></e:Envelope>"

// The kind is the index here and also the switch value in ReadParamAnswer, so the entries must
// keep the order of the kind constants: OSD options, OSDs, encoder options, profiles, encoder
// configuration. An entry short of kParamAnswerKinds would leave a null pointer, from which the
// fuzz entry would then build a std::string.
const char* const kAnswers[kParamAnswerKinds] = {
    VN_ENVELOPE_HEAD
    "<trt:GetOSDOptionsResponse><trt:OSDOptions><tt:MaximumNumberOfOSDs Total=\"4\"/><tt:Type>Text</tt:Type>"
    "<tt:PositionOption>Custom</tt:PositionOption><tt:TextOption><tt:Type>Plain</tt:Type><tt:DateFormat>MM/dd/yyyy"
    "</tt:DateFormat><tt:DateFormat>yyyy-MM-dd</tt:DateFormat><tt:TimeFormat>HH:mm:ss</tt:TimeFormat></tt:TextOption>"
    "</trt:OSDOptions></trt:GetOSDOptionsResponse>" VN_ENVELOPE_TAIL,

    VN_ENVELOPE_HEAD
    "<trt:GetOSDsResponse><trt:OSDs token=\"t\"><tt:VideoSourceConfigurationToken>V</tt:VideoSourceConfigurationToken>"
    "<tt:Type>Text</tt:Type><tt:Position><tt:Type>Custom</tt:Type><tt:Pos x=\"0\" y=\"0\"/></tt:Position>"
    "<tt:TextString><tt:Type>DateAndTime</tt:Type><tt:DateFormat>yyyy-MM-dd</tt:DateFormat><tt:TimeFormat>"
    "hh:mm:ss tt</tt:TimeFormat></tt:TextString></trt:OSDs><trt:OSDs token=\"n\"><tt:VideoSourceConfigurationToken>"
    "V</tt:VideoSourceConfigurationToken><tt:Type>Text</tt:Type><tt:Position><tt:Type>Custom</tt:Type><tt:Pos "
    "x=\"-1\" y=\"-1\"/></tt:Position><tt:TextString><tt:Type>Plain</tt:Type><tt:PlainText>Gate</tt:PlainText>"
    "<tt:Extension><tt:ChannelName>true</tt:ChannelName></tt:Extension></tt:TextString></trt:OSDs>"
    "</trt:GetOSDsResponse>" VN_ENVELOPE_TAIL,

    VN_ENVELOPE_HEAD
    "<trt:GetVideoEncoderConfigurationOptionsResponse><trt:Options><tt:QualityRange><tt:Min>1</tt:Min><tt:Max>6"
    "</tt:Max></tt:QualityRange><tt:H264><tt:ResolutionsAvailable><tt:Width>1920</tt:Width><tt:Height>1080"
    "</tt:Height></tt:ResolutionsAvailable><tt:ResolutionsAvailable><tt:Width>1280</tt:Width><tt:Height>720"
    "</tt:Height></tt:ResolutionsAvailable><tt:GovLengthRange><tt:Min>1</tt:Min><tt:Max>300</tt:Max>"
    "</tt:GovLengthRange><tt:FrameRateRange><tt:Min>1</tt:Min><tt:Max>30</tt:Max></tt:FrameRateRange>"
    "<tt:EncodingIntervalRange><tt:Min>1</tt:Min><tt:Max>1</tt:Max></tt:EncodingIntervalRange>"
    "<tt:H264ProfilesSupported>Baseline</tt:H264ProfilesSupported><tt:H264ProfilesSupported>Main"
    "</tt:H264ProfilesSupported><tt:H264ProfilesSupported>High</tt:H264ProfilesSupported></tt:H264><tt:Extension>"
    "<tt:H264><tt:BitrateRange><tt:Min>256</tt:Min><tt:Max>4096</tt:Max></tt:BitrateRange></tt:H264></tt:Extension>"
    "</trt:Options></trt:GetVideoEncoderConfigurationOptionsResponse>" VN_ENVELOPE_TAIL,

    VN_ENVELOPE_HEAD
    "<trt:GetProfilesResponse><trt:Profiles token=\"P1\"><tt:Name>m</tt:Name><tt:VideoEncoderConfiguration token=\"E\">"
    "<tt:Name>e</tt:Name><tt:UseCount>1</tt:UseCount><tt:Encoding>H264</tt:Encoding><tt:Resolution><tt:Width>1280"
    "</tt:Width><tt:Height>720</tt:Height></tt:Resolution><tt:Quality>4</tt:Quality><tt:RateControl>"
    "<tt:FrameRateLimit>25</tt:FrameRateLimit><tt:EncodingInterval>1</tt:EncodingInterval><tt:BitrateLimit>2048"
    "</tt:BitrateLimit></tt:RateControl><tt:H264><tt:GovLength>50</tt:GovLength><tt:H264Profile>Main"
    "</tt:H264Profile></tt:H264></tt:VideoEncoderConfiguration></trt:Profiles><trt:Profiles token=\"P2\"><tt:Name>s"
    "</tt:Name></trt:Profiles></trt:GetProfilesResponse>" VN_ENVELOPE_TAIL,

    VN_ENVELOPE_HEAD
    "<trt:GetVideoEncoderConfigurationResponse><trt:Configuration token=\"E\"><tt:Name>e</tt:Name><tt:UseCount>1"
    "</tt:UseCount><tt:Encoding>JPEG</tt:Encoding><tt:Resolution><tt:Width>640</tt:Width><tt:Height>360</tt:Height>"
    "</tt:Resolution><tt:Quality>3</tt:Quality><tt:RateControl><tt:FrameRateLimit>12</tt:FrameRateLimit>"
    "<tt:EncodingInterval>1</tt:EncodingInterval><tt:BitrateLimit>512</tt:BitrateLimit></tt:RateControl>"
    "<tt:Multicast><tt:Address><tt:Type>IPv4</tt:Type><tt:IPv4Address>0.0.0.0</tt:IPv4Address></tt:Address>"
    "<tt:Port>0</tt:Port><tt:TTL>1</tt:TTL><tt:AutoStart>false</tt:AutoStart></tt:Multicast><tt:SessionTimeout>PT60S"
    "</tt:SessionTimeout></trt:Configuration></trt:GetVideoEncoderConfigurationResponse>" VN_ENVELOPE_TAIL,
};

// The record a page would write back: the second entry, 1280 x 720, at 20 fps, Main.
VNNetNew_StreamEncodeSet_t WrittenStream()
{
    VNNetNew_StreamEncodeSet_t record{};
    record.Resolution[0].ResolutionWidth = 1920;
    record.Resolution[0].ResolutionHight = 1080;
    record.Resolution[1].ResolutionWidth = 1280;
    record.Resolution[1].ResolutionHight = 720;
    record.ResolutionsetIndex = 1;
    record.Fps = 20;
    record.IFrameInterval = 40;
    record.ProfileLevel = 0xB1;
    return record;
}

// Reads the OSD list, then plays a page's write onto the time and channel name entries of the same
// parsed answer. ReadOSDs runs before either change, so out.live shows what the camera sent and
// not the written record.
void ReadOsds(MediaBindingProxy& proxy, ParamAnswerResult& out)
{
    _trt__GetOSDsResponse answer;
    out.soapResult = proxy.recv_GetOSDs(&answer);
    if (out.soapResult != SOAP_OK) {
        return;
    }
    CVNParamLive mapper;
    mapper.ReadOSDs(answer, out.live);
    VNNetNew_SoleLivingset_t written{};
    written.DateTimePos_X = 176;
    written.DateTimePos_Y = 144;
    // Copies the four letters without a terminator; the zero after them comes from the
    // value-initialised record.
    std::memcpy(written.ChnName, "Door", 4);
    // The result is an index into answer.OSDs, negative when no entry shows the time.
    const int t = CVNParamLive::have_Time(answer);
    if (t >= 0) {
        tt__OSDConfiguration& osd = answer.OSDs[t];
        mapper.ChangeTimeOSD(proxy.soap, osd, written);
        // Read back after ChangeTimeOSD, so these are the changed coordinates. Position, Pos, x
        // and y are all pointers that have to be set once that call returns.
        out.osdX = *osd.Position->Pos->x;
        out.osdY = *osd.Position->Pos->y;
    }
    const int c = CVNParamLive::have_ChannelName(answer);
    if (c >= 0) {
        mapper.ChangeChannelNameOSD(proxy.soap, answer.OSDs[c], written);
    }
    // One of the two entries is enough; an answer with neither reports read as false although it
    // parsed.
    out.read = t >= 0 || c >= 0;
}

// Runs the sub stream and main stream mappers over one parsed answer; only the main stream's
// findings go into the result.
void ReadProfiles(MediaBindingProxy& proxy, ParamAnswerResult& out)
{
    _trt__GetProfilesResponse answer;
    out.soapResult = proxy.recv_GetProfiles(&answer);
    if (out.soapResult != SOAP_OK) {
        return;
    }
    CVNParamSubStream sub;
    // A record of its own, so that nothing the sub stream reader changes can show up in
    // out.stream.
    VNNetNew_StreamEncodeSet_t subRecord = WrittenStream();
    sub.ReadProfile(answer, 2, subRecord);
    CVNParamMainStream main;
    // The reader starts from a filled record, so a field it leaves alone still holds the written
    // value, such as 20 fps.
    out.stream = WrittenStream();
    out.read = main.ReadProfile(answer, 2, out.stream);
    // Asked whatever ReadProfile returned, so width, height and frame rate are taken from the
    // mapper even when read is false.
    main.GetParams(out.width, out.height, out.frameRate);
}

// Applies the written record to a parsed encoder configuration and reports the values that stand
// in the tree afterwards.
void ReadEncoderConfig(MediaBindingProxy& proxy, ParamAnswerResult& out)
{
    _trt__GetVideoEncoderConfigurationResponse answer;
    out.soapResult = proxy.recv_GetVideoEncoderConfiguration(&answer);
    // SOAP_OK does not promise a Configuration, because the pointer stays null when the element is
    // absent. The caller then gets SOAP_OK with none of the values below filled in.
    if (out.soapResult != SOAP_OK || answer.Configuration == nullptr) {
        return;
    }
    tt__VideoEncoderConfiguration& config = *answer.Configuration;
    CVNParamMainStream main;
    out.read = main.ChangeConfiguration(proxy.soap, config, WrittenStream());
    // The sample is a JPEG configuration without an H264 element, so config.H264 may be followed
    // only once the change has reported success.
    if (out.read) {
        out.width = config.Resolution->Width;
        out.height = config.Resolution->Height;
        out.frameRate = config.RateControl->FrameRateLimit;
        out.govLength = config.H264->GovLength;
    }
}

} // namespace

// Wraps the kind into the table, so it must not be negative. The text is static and the caller
// must not free it.
const char* SampleParamAnswer(int kind)
{
    return kAnswers[kind % kParamAnswerKinds];
}

ParamAnswerResult ReadParamAnswer(int kind, const std::string& text)
{
    ParamAnswerResult out;
    // Declared before the proxy so that it is destroyed after it; the gSOAP context keeps a bare
    // pointer to this stream.
    std::istringstream in(text);
    MediaBindingProxy proxy;
    proxy.soap->is = &in;
    // gSOAP gives up with an error on a message longer than this, so the limit also holds for long
    // fuzz inputs.
    proxy.soap->recv_maxlength = kSoapMaxAnswerBytes;
    switch (kind % kParamAnswerKinds) {
    case kOsdOptionsAnswer: {
        _trt__GetOSDOptionsResponse answer;
        out.soapResult = proxy.recv_GetOSDOptions(&answer);
        if (out.soapResult == SOAP_OK) {
            CVNParamLive::ReadOSDOptions(answer, out.live);
        }
        break;
    }
    case kOsdsAnswer:
        ReadOsds(proxy, out);
        break;
    case kEncoderOptionsAnswer: {
        _trt__GetVideoEncoderConfigurationOptionsResponse answer;
        out.soapResult = proxy.recv_GetVideoEncoderConfigurationOptions(&answer);
        if (out.soapResult == SOAP_OK) {
            out.offered = CVNParamMainStream::ReadOptions(answer, out.stream);
        }
        break;
    }
    case kProfilesAnswer:
        ReadProfiles(proxy, out);
        break;
    // After the modulo only the encoder configuration kind is left to land here; a new kind needs
    // its own case above.
    default:
        ReadEncoderConfig(proxy, out);
        break;
    }
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const int kind = data[0] % kParamAnswerKinds;
    std::string text = kAnswers[kind];
    // The factor lets one byte reach offsets up to 255 * 13 = 3315, in steps of 13, and the modulo
    // keeps them inside the text. A byte of 10 gives offset 130.
    const std::size_t at = size > 1 ? (std::size_t(data[1]) * 13) % text.size() : 0;
    const std::size_t cut = size > 2 ? std::size_t(data[2]) % 32 : 0;
    // Up to three bytes steer the splice and the rest is the spliced text. With one or two bytes
    // the sample stays unchanged; with exactly three it can only lose bytes.
    const std::size_t head = std::min<std::size_t>(size, 3);
    // Input 0, 10, 5, 'x' takes the OSD options sample, removes five bytes at offset 130 and puts
    // the one 'x' there, so the text ends up four bytes shorter.
    text.replace(at, std::min(cut, text.size() - at), std::string(reinterpret_cast<const char*>(data) + head, size - head));
    ReadParamAnswer(kind, text);
    return 0;
}
