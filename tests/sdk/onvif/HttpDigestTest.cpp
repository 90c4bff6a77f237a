// HTTP Digest answers: the qop "auth" form and the form without qop against the RFC 7616 and
// RFC 2069 examples, the parameter-list grammar, and reuse after Authentication-Info.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HttpDigest.h"
#include "MD5.h"

namespace {

// The key=value pairs of an answer in the order sent, quotes kept.
std::vector<std::string> pairs_of(const std::string& answer)
{
    std::vector<std::string> pairs;
    std::string rest = answer.substr(std::string("Digest ").size());
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t i = 0; i <= rest.size(); ++i) {
        if (i == rest.size() || (rest[i] == ',' && !quoted)) {
            pairs.push_back(rest.substr(start, i - start));
            start = i + 1;
        } else if (rest[i] == '"') {
            quoted = !quoted;
        }
    }
    return pairs;
}

std::string key_of(const std::string& pair)
{
    return pair.substr(0, pair.find('='));
}

TEST(HttpDigestTest, ResponsesMatchTheRfcExamples)
{
    DigestContext withQop{{"username", "Mufasa"}, {"pwd", "Circle of Life"}, {"realm", "http-auth@example.org"},
                          {"nonce", "7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v"}, {"uri", "/dir/index.html"},
                          {"method", "GET"}, {"qop", "auth"}, {"nc", "00000001"},
                          {"cnonce", "f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ"}};
    DigestContext withoutQop{{"username", "Mufasa"}, {"pwd", "CircleOfLife"}, {"realm", "testrealm@host.com"},
                             {"nonce", "dcd98b7102dd2f0e8b11d0f600bfb0c093"}, {"uri", "/dir/index.html"},
                             {"method", "GET"}};
    const std::pair<DigestContext*, const char*> cases[] = {
        {&withQop, "8ca523f5e9506fed4657c9700eebdbec"},
        {&withoutQop, "1949323746fe6a43ef61f9606e7febea"},
    };
    for (const auto& c : cases) {
        std::string a1;
        std::string a2;
        std::string response;
        Makeup_A1(a1, *c.first);
        Makeup_A2(a2, *c.first);
        Makeup_MD5Response(a1, a2, response, *c.first);
        EXPECT_EQ(response, c.second);
    }
}

TEST(HttpDigestTest, AnswersChallengesInTheFormTheyOffer)
{
    struct Case {
        const char* challenge;
        std::vector<std::string> keys;   // in the order sent
        const char* qop;                 // in the answer and the hash; empty: no qop form
        std::vector<std::string> echoed; // pairs copied from the challenge
    };
    const Case cases[] = {
        {"Digest realm=\"cam\", nonce=\"n1\", qop=\"auth\"",
         {"username", "realm", "nonce", "uri", "qop", "cnonce", "nc", "response"}, "auth", {}},
        {"Digest realm=\"cam\",nonce=\"n1\",qop=\"auth-int, auth\"",
         {"username", "realm", "nonce", "uri", "qop", "cnonce", "nc", "response"}, "auth", {}},
        {"digest realm=\"cam\", nonce=\"n1\"", {"username", "realm", "nonce", "uri", "response"}, "", {}},
        {"Digest realm=\"cam\", nonce=\"n1\", qop=auth, opaque=\"op 1\", algorithm=MD5",
         {"username", "realm", "nonce", "uri", "qop", "cnonce", "nc", "response", "opaque", "algorithm"}, "auth",
         {"opaque=\"op 1\"", "algorithm=MD5"}},
        {"Digest realm=\"cam\", nonce=\"n1\", opaque=\"xyz\"", {"username", "realm", "nonce", "uri", "response", "opaque"},
         "", {"opaque=\"xyz\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.challenge);
        std::string out;
        DigestContext context;
        ASSERT_EQ(challenge2auth(c.challenge, "u", "p", "10.0.0.1", "/snap.jpg", "GET", out, context), 1);
        ASSERT_EQ(out.rfind("Digest ", 0), 0u);
        const auto pairs = pairs_of(out);
        std::vector<std::string> keys;
        for (const auto& pair : pairs) keys.push_back(key_of(pair));
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(pairs[0], "username=\"u\"");
        EXPECT_EQ(pairs[3], "uri=\"/snap.jpg\"");
        for (const auto& echoed : c.echoed) EXPECT_NE(std::find(pairs.begin(), pairs.end(), echoed), pairs.end());

        const std::string ha1 = md5("u:cam:p");
        const std::string ha2 = md5("GET:/snap.jpg");
        std::string expected;
        if (*c.qop) {
            EXPECT_EQ(pairs[4], std::string("qop=\"") + c.qop + "\"");
            const std::string cnonce = pairs[5].substr(8, pairs[5].size() - 9);
            EXPECT_EQ(cnonce.size(), 36u);
            EXPECT_EQ(pairs[6], "nc=00000001");
            expected = md5(ha1 + ":n1:00000001:" + cnonce + ":" + c.qop + ":" + ha2);
        } else {
            expected = md5(ha1 + ":n1:" + ha2);
        }
        const auto response = std::find_if(pairs.begin(), pairs.end(),
                                           [](const std::string& p) { return key_of(p) == "response"; });
        EXPECT_EQ(*response, "response=\"" + expected + "\"");
    }
}

TEST(HttpDigestTest, RefusesWhatItCannotAnswer)
{
    const char* const challenges[] = {
        "Basic realm=\"cam\"",
        "Digest realm=\"cam\", nonce=\"n1\", qop=\"auth-int\"",
        "Digest realm=\"cam\", nonce=\"n1\", algorithm=MD5-sess",
        "Digest realm=\"cam\", nonce=\"n1\", algorithm=SHA-256",
        "Digest realm=\"cam\" nonce=\"n1\"",
    };
    for (const char* challenge : challenges) {
        std::string out = "stale";
        DigestContext context;
        EXPECT_EQ(challenge2auth(challenge, "u", "p", "h", "/", "GET", out, context), 0) << challenge;
        EXPECT_TRUE(out.empty()) << challenge;
    }
}

TEST(HttpDigestTest, ParameterListGrammar)
{
    struct Case {
        const char* text;
        bool ok;
        DigestContext parsed; // what the context holds afterwards
    };
    const Case cases[] = {
        {"", true, {}},
        {"a=1", true, {{"a", "1"}}},
        {" a = \"x,y\" ,\tb=tok en\t", true, {{"a", "x,y"}, {"b", "tok en\t"}}},
        {"a=\"q\\\"uo\\te\"", true, {{"a", "q\"uote"}}},
        {"a=\"open", true, {{"a", "open"}}},
        {"a=1,a=2", true, {{"a", "1"}}},
        {"a=1,", true, {{"a", "1"}}},
        {"a=1, ", false, {{"a", "1"}}},
        {"a=1,b", false, {{"a", "1"}}},
        {"=1", false, {}},
        {"a:b=1", false, {}},
        {"a=x/y", false, {}},
        {"a=\"x\" y", false, {}},
        {"a=\"caf\xC3\xA9\"", false, {}},
        {"b\x7F=1", false, {}},
    };
    for (const Case& c : cases) {
        DigestContext context;
        EXPECT_EQ(parseDetails(c.text, context), c.ok) << c.text;
        EXPECT_EQ(context, c.parsed) << c.text;
    }
}

TEST(HttpDigestTest, VerifiedAnswerIsReusedWithTheNextNonceCount)
{
    DigestContext empty;
    std::string out;
    EXPECT_EQ(challenge2auth("", "u", "p", "cam.reuse", "/a", "GET", out, empty), 0); // nothing cached yet

    DigestContext context{{"nc", "00000009"}};
    ASSERT_EQ(challenge2auth("Digest realm=\"cam\", nonce=\"n1\", qop=\"auth\"", "u", "p", "cam.reuse", "/a", "GET",
                             out, context),
              1);
    const std::string rspauth =
        md5(md5("u:cam:p") + ":n1:00000009:" + context["cnonce"] + ":auth:" + md5(":/a"));
    DigestContext wrong = context;
    EXPECT_EQ(Auth_Info("Authentication-Info: rspauth=\"0123\"", "cam.reuse", wrong), 0);
    EXPECT_EQ(Auth_Info("Authentication-Info rspauth", "cam.reuse", wrong), 0);
    ASSERT_EQ(Auth_Info("Authentication-Info: rspauth=\"" + rspauth + "\"", "cam.reuse", context), 1);
    EXPECT_EQ(context["nc"], "0000000A");

    DigestContext reused;
    ASSERT_EQ(challenge2auth("", "u", "p", "cam.reuse", "/b", "GET", out, reused), 1);
    EXPECT_NE(out.find("nc=0000000A,"), std::string::npos);
    EXPECT_NE(out.find("uri=\"/b\""), std::string::npos);
    EXPECT_EQ(reused["nonce"], "n1");
    EXPECT_EQ(challenge2auth("", "u", "p", "cam.reuse", "/c", "GET", out, reused), 0); // used up
}

} // namespace
