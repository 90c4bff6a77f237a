#include "SoapSchemaSet.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlschemas.h>

namespace onviftest {

namespace {

constexpr const char* kXsdNs = "http://www.w3.org/2001/XMLSchema";
constexpr const char* kOnvifSchemaNs = "http://www.onvif.org/ver10/schema";
// onvif.xsd and metadatastream.xsd share the ONVIF schema namespace, and libxml2 reads only
// the first import of a namespace: the WSDLs' imports of either are served this one schema,
// which includes both.
constexpr const char* kOnvifSchemaAll = "urn:vn-schema-test:onvif-all.xsd";

// The WSDLs whose type sections hold the messages, by target namespace.
const std::pair<const char*, const char*> kWsdls[] = {
    {"http://www.onvif.org/ver10/device/wsdl", "ver10/device/wsdl/devicemgmt.wsdl"},
    {"http://www.onvif.org/ver10/media/wsdl", "ver10/media/wsdl/media.wsdl"},
    {"http://www.onvif.org/ver20/media/wsdl", "ver20/media/wsdl/media.wsdl"},
    {"http://www.onvif.org/ver20/imaging/wsdl", "ver20/imaging/wsdl/imaging.wsdl"},
    {"http://www.onvif.org/ver20/ptz/wsdl", "ver20/ptz/wsdl/ptz.wsdl"},
    {"http://www.onvif.org/ver10/events/wsdl", "ver10/events/wsdl/event.wsdl"},
    {"http://www.onvif.org/ver20/analytics/wsdl", "ver20/analytics/wsdl/analytics.wsdl"},
};

// Published schema addresses and their local stand-ins.
const std::pair<const char*, const char*> kStandIns[] = {
    {"http://docs.oasis-open.org/wsn/b-2.xsd", "b-2.xsd"},
    {"http://docs.oasis-open.org/wsn/t-1.xsd", "t-1.xsd"},
    {"http://www.w3.org/2005/08/addressing/ws-addr.xsd", "ws-addr.xsd"},
    {"https://www.w3.org/2005/05/xmlmime", "xmlmime.xsd"},
    {"https://www.w3.org/2003/05/soap-envelope", "soap-envelope.xsd"},
    {"https://www.w3.org/2004/08/xop/include", "xop-include.xsd"},
    {"http://www.w3.org/2001/xml.xsd", "xml.xsd"},
};

// ONVIF schemas that the published set imports but does not hold, by file name.
const std::pair<const char*, const char*> kMissingOnvif[] = {
    {"humanface.xsd", "humanface.xsd"},
    {"humanbody.xsd", "humanbody.xsd"},
};

// The standard's schemas break the unique particle attribution rule of XSD 1.0 in a few
// places: an optional repeated element followed by a wildcard that also matches it. libxml2
// refuses such a content model, so the wildcard is narrowed in memory to other namespaces,
// which keeps every element the SDK and the camera exchange under the same check.
struct Narrowing {
    const char* file;    // path below the schema folder
    const char* typeName; // the complex type whose wildcard is narrowed
};
const Narrowing kNarrowings[] = {
    {"ver10/schema/onvif.xsd", "VideoSourceConfigurationOptionsExtension2"},
};

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The file's text with the wildcards of the listed types narrowed; empty when none applies.
std::string Narrowed(const std::string& dir, const std::string& path)
{
    std::string text;
    for (const Narrowing& n : kNarrowings) {
        if (path != dir + "/" + n.file) {
            continue;
        }
        if (text.empty()) {
            text = ReadFile(path);
        }
        const std::size_t type = text.find(std::string("<xs:complexType name=\"") + n.typeName + "\"");
        const std::size_t end = type == std::string::npos ? type : text.find("</xs:complexType>", type);
        const std::string wildcard = "namespace=\"##targetNamespace\"";
        const std::size_t at = end == std::string::npos ? end : text.find(wildcard, type);
        if (at != std::string::npos && at < end) {
            text.replace(at, wildcard.size(), "namespace=\"##other\"");
        }
    }
    return text;
}

bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string BaseName(const std::string& url)
{
    const std::size_t slash = url.find_last_of('/');
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

std::string PathOf(const std::string& url)
{
    return url.rfind("file://", 0) == 0 ? url.substr(7) : url;
}

std::string Serialize(xmlDocPtr doc)
{
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpMemory(doc, &text, &size);
    std::string out(reinterpret_cast<const char*>(text), text != nullptr ? std::size_t(size) : 0);
    xmlFree(text);
    return out;
}

// The schema of a WSDL's types section as a document of its own: every namespace in scope
// is declared on it, since its type references are prefixed names in attribute values.
// Its imports of the ONVIF schema namespace go to kOnvifSchemaAll.
std::string WsdlTypes(const std::string& path, std::string& error)
{
    // Read from memory: a file read would come back through the entity loader.
    const std::string bytes = ReadFile(path);
    xmlDocPtr wsdl = bytes.empty() ? nullptr
                                   : xmlReadMemory(bytes.data(), int(bytes.size()), path.c_str(), nullptr, XML_PARSE_NONET);
    if (wsdl == nullptr) {
        error = "cannot read " + path;
        return std::string();
    }
    xmlNodePtr schema = nullptr;
    for (xmlNodePtr types = xmlDocGetRootElement(wsdl)->children; types != nullptr && schema == nullptr;
         types = types->next) {
        if (types->type != XML_ELEMENT_NODE || std::strcmp(reinterpret_cast<const char*>(types->name), "types") != 0) {
            continue;
        }
        for (xmlNodePtr child = types->children; child != nullptr; child = child->next) {
            if (child->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(child->name), "schema") == 0) {
                schema = child;
                break;
            }
        }
    }
    if (schema == nullptr) {
        error = "no schema in the types of " + path;
        xmlFreeDoc(wsdl);
        return std::string();
    }
    xmlDocPtr out = xmlNewDoc(BAD_CAST "1.0");
    xmlNodePtr root = xmlDocCopyNode(schema, out, 1);
    xmlDocSetRootElement(out, root);
    if (xmlNsPtr* inScope = xmlGetNsList(wsdl, schema)) {
        for (xmlNsPtr* ns = inScope; *ns != nullptr; ++ns) {
            if (xmlSearchNs(out, root, (*ns)->prefix) == nullptr) {
                xmlNewNs(root, (*ns)->href, (*ns)->prefix);
            }
        }
        xmlFree(inScope);
    }
    for (xmlNodePtr child = root->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || std::strcmp(reinterpret_cast<const char*>(child->name), "import") != 0) {
            continue;
        }
        xmlChar* ns = xmlGetProp(child, BAD_CAST "namespace");
        if (ns != nullptr && std::strcmp(reinterpret_cast<const char*>(ns), kOnvifSchemaNs) == 0) {
            xmlSetProp(child, BAD_CAST "schemaLocation", BAD_CAST kOnvifSchemaAll);
        }
        xmlFree(ns);
    }
    std::string text = Serialize(out);
    xmlFreeDoc(out);
    xmlFreeDoc(wsdl);
    return text;
}

// The one schema set being loaded or used; libxml2's entity loader is process-wide.
std::mutex g_loaderLock;
std::string g_dir;
std::string* g_loadErrors = nullptr;
xmlExternalEntityLoader g_defaultLoader = nullptr;

xmlParserInputPtr MemoryInput(xmlParserCtxtPtr ctxt, const std::string& text, const std::string& baseUrl)
{
    xmlParserInputBufferPtr buffer =
        xmlParserInputBufferCreateMem(text.data(), int(text.size()), XML_CHAR_ENCODING_NONE);
    if (buffer == nullptr) {
        return nullptr;
    }
    xmlParserInputPtr input = xmlNewIOInputStream(ctxt, buffer, XML_CHAR_ENCODING_NONE);
    if (input == nullptr) {
        xmlFreeParserInputBuffer(buffer);
        return nullptr;
    }
    // Relative imports of the document resolve against this address.
    input->filename = reinterpret_cast<char*>(xmlStrdup(BAD_CAST baseUrl.c_str()));
    return input;
}

xmlParserInputPtr LocalLoader(const char* url, const char* id, xmlParserCtxtPtr ctxt)
{
    const std::string address = url != nullptr ? url : "";
    for (const auto& standIn : kStandIns) {
        if (address == standIn.first) {
            const std::string path = g_dir + "/stand-ins/" + standIn.second;
            return g_defaultLoader(path.c_str(), id, ctxt);
        }
    }
    if (address == kOnvifSchemaAll) {
        const std::string text = std::string("<?xml version=\"1.0\"?><xs:schema xmlns:xs=\"") + kXsdNs +
                                 "\" targetNamespace=\"" + kOnvifSchemaNs +
                                 "\" elementFormDefault=\"qualified\"><xs:include schemaLocation=\"" + g_dir +
                                 "/ver10/schema/onvif.xsd\"/><xs:include schemaLocation=\"" + g_dir +
                                 "/ver10/schema/metadatastream.xsd\"/></xs:schema>";
        return MemoryInput(ctxt, text, g_dir + "/ver10/schema/onvif-all.xsd");
    }
    const std::string path = PathOf(address);
    if (path.size() > 5 && path.compare(path.size() - 5, 5, ".wsdl") == 0 && FileExists(path)) {
        std::string error;
        const std::string text = WsdlTypes(path, error);
        if (text.empty()) {
            if (g_loadErrors != nullptr) {
                *g_loadErrors += error + "\n";
            }
            return nullptr;
        }
        return MemoryInput(ctxt, text, path);
    }
    if (!path.empty() && path[0] == '/' && FileExists(path)) {
        const std::string narrowed = Narrowed(g_dir, path);
        if (!narrowed.empty()) {
            return MemoryInput(ctxt, narrowed, path);
        }
        return g_defaultLoader(path.c_str(), id, ctxt);
    }
    for (const auto& missing : kMissingOnvif) {
        if (BaseName(path) == missing.first) {
            const std::string local = g_dir + "/stand-ins/" + missing.second;
            return g_defaultLoader(local.c_str(), id, ctxt);
        }
    }
    if (g_loadErrors != nullptr) {
        *g_loadErrors += "no local file for the schema address " + address + "\n";
    }
    return nullptr;
}

void CollectError(void* user, xmlErrorPtr error)
{
    if (error == nullptr || error->level < XML_ERR_ERROR) {
        return;
    }
    auto* out = static_cast<std::vector<std::string>*>(user);
    std::string message = error->message != nullptr ? error->message : "?";
    while (!message.empty() && message.back() == '\n') {
        message.pop_back();
    }
    out->push_back("line " + std::to_string(error->line) + ": " + message);
}

std::string QualifiedName(xmlNodePtr node)
{
    const std::string ns = node->ns != nullptr ? reinterpret_cast<const char*>(node->ns->href) : "";
    return "{" + ns + "}" + reinterpret_cast<const char*>(node->name);
}

// The element children of the envelope's Body, or none when there is no Body.
std::vector<xmlNodePtr> BodyChildren(xmlDocPtr doc, bool& hasBody)
{
    std::vector<xmlNodePtr> out;
    hasBody = false;
    xmlNodePtr root = xmlDocGetRootElement(doc);
    if (root == nullptr) {
        return out;
    }
    for (xmlNodePtr child = root->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(child->name), "Body") == 0) {
            hasBody = true;
            for (xmlNodePtr item = child->children; item != nullptr; item = item->next) {
                if (item->type == XML_ELEMENT_NODE) {
                    out.push_back(item);
                }
            }
        }
    }
    return out;
}

} // namespace

struct SoapSchemaSet::Impl {
    xmlSchemaPtr schema = nullptr;
    std::string loadErrors;
    mutable std::mutex lock; // guards the use of schema by one validation at a time
};

SoapSchemaSet::SoapSchemaSet(const std::string& dir) : m_impl(std::make_unique<Impl>())
{
    std::string master = std::string("<?xml version=\"1.0\"?><xs:schema xmlns:xs=\"") + kXsdNs +
                         "\" targetNamespace=\"urn:vn-schema-test:all\">";
    for (const auto& wsdl : kWsdls) {
        master += std::string("<xs:import namespace=\"") + wsdl.first + "\" schemaLocation=\"" + dir + "/" +
                  wsdl.second + "\"/>";
    }
    master += "<xs:import namespace=\"http://docs.oasis-open.org/wsn/b-2\" "
              "schemaLocation=\"http://docs.oasis-open.org/wsn/b-2.xsd\"/>"
              "<xs:import namespace=\"http://www.w3.org/2003/05/soap-envelope\" "
              "schemaLocation=\"https://www.w3.org/2003/05/soap-envelope\"/></xs:schema>";

    std::lock_guard<std::mutex> lock(g_loaderLock);
    g_dir = dir;
    g_loadErrors = &m_impl->loadErrors;
    g_defaultLoader = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(&LocalLoader);
    std::vector<std::string> errors;
    xmlDocPtr masterDoc = xmlReadMemory(master.data(), int(master.size()), (dir + "/all.xsd").c_str(), nullptr, 0);
    xmlSchemaParserCtxtPtr parser = masterDoc != nullptr ? xmlSchemaNewDocParserCtxt(masterDoc) : nullptr;
    if (parser != nullptr) {
        xmlSchemaSetParserStructuredErrors(parser, &CollectError, &errors);
        m_impl->schema = xmlSchemaParse(parser);
        xmlSchemaFreeParserCtxt(parser);
    }
    if (masterDoc != nullptr) {
        xmlFreeDoc(masterDoc);
    }
    xmlSetExternalEntityLoader(g_defaultLoader);
    g_loadErrors = nullptr;
    for (const std::string& error : errors) {
        m_impl->loadErrors += error + "\n";
    }
    if (m_impl->schema == nullptr && m_impl->loadErrors.empty()) {
        m_impl->loadErrors = "the schemas did not load";
    }
}

SoapSchemaSet::~SoapSchemaSet()
{
    if (m_impl->schema != nullptr) {
        xmlSchemaFree(m_impl->schema);
    }
}

bool SoapSchemaSet::Loaded() const
{
    return m_impl->schema != nullptr && m_impl->loadErrors.empty();
}

const std::string& SoapSchemaSet::LoadErrors() const
{
    return m_impl->loadErrors;
}

std::vector<std::string> SoapSchemaSet::CheckBody(const std::string& envelope) const
{
    std::vector<std::string> problems;
    if (m_impl->schema == nullptr) {
        problems.push_back("no schemas loaded");
        return problems;
    }
    xmlDocPtr doc = xmlReadMemory(envelope.data(), int(envelope.size()), "message.xml", nullptr, XML_PARSE_NONET);
    if (doc == nullptr) {
        problems.push_back("the message is not well-formed XML");
        return problems;
    }
    bool hasBody = false;
    const std::vector<xmlNodePtr> elements = BodyChildren(doc, hasBody);
    if (!hasBody) {
        problems.push_back("the message has no Body");
    }
    std::lock_guard<std::mutex> lock(m_impl->lock);
    for (xmlNodePtr element : elements) {
        std::vector<std::string> errors;
        xmlSchemaValidCtxtPtr validator = xmlSchemaNewValidCtxt(m_impl->schema);
        xmlSchemaSetValidStructuredErrors(validator, &CollectError, &errors);
        const int rc = xmlSchemaValidateOneElement(validator, element);
        xmlSchemaFreeValidCtxt(validator);
        if (rc != 0 && errors.empty()) {
            errors.push_back("invalid (validator result " + std::to_string(rc) + ")");
        }
        for (const std::string& error : errors) {
            problems.push_back(QualifiedName(element) + ": " + error);
        }
    }
    xmlFreeDoc(doc);
    return problems;
}

std::vector<std::string> SoapSchemaSet::BodyElements(const std::string& envelope)
{
    std::vector<std::string> names;
    xmlDocPtr doc = xmlReadMemory(envelope.data(), int(envelope.size()), "message.xml", nullptr, XML_PARSE_NONET);
    if (doc == nullptr) {
        return names;
    }
    bool hasBody = false;
    for (xmlNodePtr element : BodyChildren(doc, hasBody)) {
        names.push_back(QualifiedName(element));
    }
    xmlFreeDoc(doc);
    return names;
}

} // namespace onviftest
