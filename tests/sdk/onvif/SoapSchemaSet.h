#ifndef VN_ONVIF_SOAP_SCHEMA_SET_H
#define VN_ONVIF_SOAP_SCHEMA_SET_H

// The ONVIF standard's schemas for the services the SDK speaks, loaded once with libxml2:
// the type sections of the device, media, media 2, imaging, PTZ, event and analytics
// WSDLs, the schemas they import, and local stand-ins for the W3C and OASIS schemas whose
// published addresses cannot be reached here (WS-BaseNotification, WS-Addressing, SOAP 1.2
// envelope, xmlmime, XOP). Nothing is ever fetched from the network: a schema address
// without a local file is a load error.
//
// Checks the body of a SOAP message: every element child of the envelope's Body is
// validated as a global element of those schemas.

#include <memory>
#include <string>
#include <vector>

namespace onviftest {

class SoapSchemaSet {
public:
    // dir: the folder with the standard's ver10/ver20 trees and the stand-ins/ folder.
    explicit SoapSchemaSet(const std::string& dir);
    ~SoapSchemaSet();
    SoapSchemaSet(const SoapSchemaSet&) = delete;
    SoapSchemaSet& operator=(const SoapSchemaSet&) = delete;

    // Whether every schema loaded; otherwise LoadErrors says what failed.
    bool Loaded() const;
    const std::string& LoadErrors() const;

    // The problems of the SOAP envelope's body elements, each "<element>: line n: text";
    // empty when every body element is valid. An envelope that does not parse, or has no
    // Body, is a problem too.
    std::vector<std::string> CheckBody(const std::string& envelope) const;

    // The qualified names ("{namespace}local") of the envelope's body elements.
    static std::vector<std::string> BodyElements(const std::string& envelope);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace onviftest

#endif
