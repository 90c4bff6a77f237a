// XML texts as cameras send them, converted to the JSON the event readers walk.

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "xml2json.h"

namespace {

// These tests pin down the exact JSON text that xml2json makes of an XML text, and the error it
// raises for a broken one. convert copies the text into a writable, zero-terminated buffer, as the
// overload without a size finds the end by the terminator; failureOf builds on it and turns a
// std::runtime_error into its message. Tables drive the mapping and the syntax errors, while the
// nesting limit and the overload with a size have tests of their own.
std::string convert(const std::string& xml)
{
    std::vector<char> buffer(xml.begin(), xml.end());
    buffer.push_back('\0');
    return xml2json(buffer.data());
}

// Any other exception type passes through and fails the test.
std::string failureOf(const std::string& xml)
{
    try {
        const std::string json = convert(xml);
        // The prefix makes an unexpected success show up in the comparison, together with the JSON
        // that came out.
        return "converted: " + json;
    } catch (const std::runtime_error& e) {
        return e.what();
    }
}

struct Case {
    const char* name;
    const char* xml;
    const char* json;
};

// The comparison is by text, so member order counts. Attributes get an @, an element with nothing
// but plain text becomes a string, and text beside attributes or children goes to #text. A
// repeated name is folded into an array that is placed where the latest repeat stands: b=1, c=2,
// b=3 gives c first, then b as ["1","3"]. White space between elements vanishes, as the indented
// notification shows, but is kept around real text.
const Case kCases[] = {
    {"attributes, repeated items and an empty element",
     R"(<Root x="1"><Item>one</Item><Item>two</Item><Empty/></Root>)",
     R"({"Root":{"@x":"1","Item":["one","two"],"Empty":null}})"},
    {"single text child with and without attributes", R"(<a><b k="v">t</b><c>u</c></a>)",
     R"({"a":{"b":{"#text":"t","@k":"v"},"c":"u"}})"},
    {"CDATA child gives #text, never a plain string", "<a><![CDATA[x<y]]></a>", R"({"a":{"#text":"x<y"}})"},
    {"three of one name make one array", "<a><b>1</b><b>2</b><b>3</b></a>", R"({"a":{"b":["1","2","3"]}})"},
    {"a folded member moves to the end", "<a><b>1</b><c>2</c><b>3</b></a>", R"({"a":{"c":"2","b":["1","3"]}})"},
    {"prefixes are dropped from element names, kept on attributes",
     R"(<x:a xmlns:x="urn:x"><p:Data>1</p:Data><q:Data>2</q:Data></x:a>)",
     R"({"a":{"@xmlns:x":"urn:x","Data":["1","2"]}})"},
    {"entities decoded, JSON escapes only where needed", "<a>&lt;&amp;&#65;&quot;\\\t\xC3\xA9</a>",
     "{\"a\":\"<&A\\\"\\\\\\t\xC3\xA9\"}"},
    {"escapes inside and across long runs of plain text",
     "<a>0123456789abcdefghij&quot;0123456789abcdef\x01" "0123456789abcdefghij\\</a>",
     "{\"a\":\"0123456789abcdefghij\\\"0123456789abcdef\\u0001" "0123456789abcdefghij\\\\\"}"},
    {"byte-order mark, declaration, comment and document type skipped",
     "\xEF\xBB\xBF<?xml version=\"1.0\"?><!DOCTYPE a [<!ELEMENT a ANY>]><!-- c --><a>1</a>", R"({"a":"1"})"},
    {"names are escaped like values, an attribute's after its @",
     "<p:n\x01m q\"r=\"1\" s\\t='x\"y'>z</p:n\x01m>",
     "{\"n\\u0001m\":{\"#text\":\"z\",\"@q\\\"r\":\"1\",\"@s\\\\t\":\"x\\\"y\"}}"},
    {"a value that runs into the text's last bytes", "<a x=\"0123456789abcdefghij\x03\"/>",
     R"({"a":{"@x":"0123456789abcdefghij\u0003"}})"},
    {"mixed text keeps its white space", "<a> x <b/> y </a>", R"({"a":{"b":null,"#text":[" x "," y "]}})"},
    {"motion notification as a camera posts it",
     R"(<?xml version="1.0" encoding="UTF-8"?>
<env:Envelope xmlns:env="http://www.w3.org/2003/05/soap-envelope" xmlns:wsnt="http://docs.oasis-open.org/wsn/b-2" xmlns:tt="http://www.onvif.org/ver10/schema">
 <env:Body>
  <wsnt:Notify>
   <wsnt:NotificationMessage>
    <wsnt:Topic Dialect="http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet">tns1:RuleEngine/CellMotionDetector/Motion</wsnt:Topic>
    <wsnt:Message>
     <tt:Message UtcTime="2020-01-01T00:00:00Z" PropertyOperation="Changed">
      <tt:Source><tt:SimpleItem Name="VideoSourceConfigurationToken" Value="vsc"/></tt:Source>
      <tt:Data><tt:SimpleItem Name="IsMotion" Value="true"/></tt:Data>
     </tt:Message>
    </wsnt:Message>
   </wsnt:NotificationMessage>
  </wsnt:Notify>
 </env:Body>
</env:Envelope>)",
     R"({"Envelope":{"@xmlns:env":"http://www.w3.org/2003/05/soap-envelope","@xmlns:wsnt":"http://docs.oasis-open.org/wsn/b-2",)"
     R"("@xmlns:tt":"http://www.onvif.org/ver10/schema","Body":{"Notify":{"NotificationMessage":{)"
     R"("Topic":{"#text":"tns1:RuleEngine/CellMotionDetector/Motion","@Dialect":"http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet"},)"
     R"("Message":{"Message":{"@UtcTime":"2020-01-01T00:00:00Z","@PropertyOperation":"Changed",)"
     R"("Source":{"SimpleItem":{"@Name":"VideoSourceConfigurationToken","@Value":"vsc"}},)"
     R"("Data":{"SimpleItem":{"@Name":"IsMotion","@Value":"true"}}}}}}}}})"},
};

TEST(Xml2Json, ConvertsTable)
{
    for (const Case& c : kCases) {
        EXPECT_EQ(convert(c.xml), c.json) << c.name;
    }
}

TEST(Xml2Json, MalformedXmlRaisesTheParsersError)
{
    // The message tells where parsing stopped: "<a" ends inside a tag and misses its >, while
    // "<a><b>" ends between tags with elements still open. The numeric entity is refused because
    // 0xFFFFFFFF lies above U+10FFFF, the last Unicode code point.
    const struct {
        const char* xml;
        const char* error;
    } cases[] = {
        {"  x<a/>", "expected <"},
        {"<a><b>", "unexpected end of data"},
        {"<a", "expected >"},
        {"<>", "expected element name or prefix"},
        {"<a:/>", "expected element local name"},
        {"<a b/>", "expected ="},
        {"<a b=c/>", "expected ' or \""},
        {"<a>&#xFFFFFFFF;</a>", "invalid numeric character entity"},
        {"<!-- open", "unexpected end of data"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf(c.xml), c.error) << c.xml;
    }
}

TEST(Xml2Json, RefusesNestingBeyondTheLimitWithoutRecursing)
{
    // A depth of 2 gives <a><a></a></a>.
    auto nested = [](int depth) {
        std::string xml;
        for (int i = 0; i < depth; ++i) {
            xml += "<a>";
        }
        for (int i = 0; i < depth; ++i) {
            xml += "</a>";
        }
        return xml;
    };
    // Builds the expected text from the outside in, one opening per level, then null for the empty
    // innermost element and one brace per level. A depth of 2 would give {"a":{"a":null}}.
    std::string deepest;
    for (int i = 0; i < kXml2JsonMaxDepth; ++i) {
        deepest = "{\"a\":" + deepest;
    }
    deepest += "null" + std::string(kXml2JsonMaxDepth, '}');
    EXPECT_EQ(convert(nested(kXml2JsonMaxDepth)), deepest);
    // The limit is inclusive: exactly kXml2JsonMaxDepth levels convert, one more is refused.
    EXPECT_EQ(failureOf(nested(kXml2JsonMaxDepth + 1)), "nesting too deep");
    // Far past any stack: refused by the scan, not by a crash.
    EXPECT_EQ(failureOf(nested(2000000)), "nesting too deep");
    // Closing tags hidden in comments, CDATA and attribute values do not lower the count.
    std::string hidden = "<a x='</a></a>'><!-- </a></a> --><![CDATA[</a></a>]]>" + nested(kXml2JsonMaxDepth);
    // The outer element adds one level to the nested ones, which makes the limit plus one. If the
    // six false closing tags were counted, the depth would seem to stay below the limit.
    EXPECT_EQ(failureOf(hidden), "nesting too deep");
}

TEST(Xml2Json, UnterminatedBufferIsReadOnlyToItsSize)
{
    // There is no terminator here, so the size argument alone marks the end.
    const char bytes[] = {'<', 'a', '>', '1', '<', '/', 'a', '>', '<', 'b'};
    // The first 8 bytes are exactly <a>1</a>; the start of a second element behind them must not
    // be looked at.
    EXPECT_EQ(xml2json(bytes, 8), R"({"a":"1"})");
    // The source is unchanged after the conversion, so the caller may go on using the buffer.
    EXPECT_EQ(std::string(bytes, sizeof bytes), "<a>1</a><b");
    // With all 10 bytes the text ends inside the tag <b, which is an error and no reason to read
    // on.
    EXPECT_THROW(xml2json(bytes, sizeof bytes), std::runtime_error);
}

} // namespace
