/*
 * Builds Digest Authorization values and checks the server's answer to them, with a DigestContext
 * carrying the values from step to step. challenge2auth stores the request's values, parses the
 * challenge into the same map and lets build_answer compute the response; given an empty
 * challenge, it takes a context from the per-host cache instead. The caller passes that context on
 * to Auth_Info with the response header, because nonce, nc and cnonce are needed again there. A
 * match caches the context with its next nc, ready for one further request.
 */
#include "HttpDigest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string_view>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include "MD5.h"

namespace {

constexpr const char* kFirstNc = "00000001";
// Hexadecimal, so 32 uses of a nonce. It is compared as text, which relies on nc keeping its
// eight-digit form.
constexpr const char* kLastCachedNc = "00000020";

// Contexts verified by Authentication-Info, per host, oldest first.
struct DigestCache {
    std::mutex lock; // guards hosts
    std::map<std::string, std::deque<DigestContext>> hosts;
};

// Allocated on first use and never destroyed, so threads still running at process exit can go on
// using it.
DigestCache& digest_cache()
{
    static DigestCache* cache = new DigestCache();
    return *cache;
}

void report_illegal(std::size_t where)
{
    std::printf("illegal param!!!!!!!!!!!!!!!!!!!!!%zu\n", where);
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

bool is_separator(char c)
{
    // strchr also finds the terminating zero, so a NUL character counts as a separator.
    return std::strchr("()<>@,;:\\\"/[]?={}", c) != nullptr;
}

bool is_printable(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u <= 0x7E;
}

std::string value_of(const DigestContext& context, const char* key)
{
    const auto it = context.find(key);
    return it == context.end() ? std::string() : it->second;
}

std::string trimmed(std::string_view text)
{
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// The qop of the answer: "auth" when the challenge lists it (alone or among others, such as
// "auth,auth-int"), empty when the challenge offers no qop. False when it offers qop values
// but not "auth": the body-covering form is not supported.
bool choose_qop(const DigestContext& context, std::string& qop)
{
    const auto it = context.find("qop");
    qop.clear();
    if (it == context.end()) return true;
    std::string_view list = it->second;
    while (true) {
        const auto comma = list.find(',');
        // Whole items are compared, so "auth-int" does not pass for "auth". For the last item
        // comma is npos and substr takes the rest of the list.
        if (boost::algorithm::iequals(trimmed(list.substr(0, comma)), "auth")) {
            qop = "auth";
            return true;
        }
        if (comma == std::string_view::npos) return false;
        list.remove_prefix(comma + 1);
    }
}

// A challenge that names no algorithm means MD5. The value is trimmed because parseDetails keeps
// blanks at the end of an unquoted value; "MD5-sess" does not match.
bool algorithm_supported(const DigestContext& context)
{
    const auto it = context.find("algorithm");
    return it == context.end() || boost::algorithm::iequals(trimmed(it->second), "MD5");
}

// Builds the Authorization value from a context that holds the credentials, the request
// and the challenge; a new cnonce each time, nc from the context (00000001 if absent).
void build_answer(std::string& out, DigestContext& context)
{
    out = "Digest ";
    for (const char* key : {"username", "realm", "nonce", "uri"}) append_Details(out, key, context);
    const bool withQop = context.count("qop") != 0;
    if (withQop) {
        append_Details(out, "qop", context);
        const std::string cnonce = boost::uuids::to_string(boost::uuids::random_generator()());
        // cnonce and nc must be in the context before the response is computed below:
        // Makeup_MD5Response reads them from there, and Auth_Info needs the same values later.
        context["cnonce"] = cnonce;
        out += "cnonce=\"" + cnonce + "\",";
        auto nc = context.find("nc");
        if (nc == context.end()) nc = context.emplace("nc", kFirstNc).first;
        out += "nc=" + nc->second + ",";
    }
    std::string a1;
    std::string a2;
    std::string response;
    Makeup_A1(a1, context);
    Makeup_A2(a2, context);
    Makeup_MD5Response(a1, a2, response, context);
    out += "response=\"" + response + "\"";
    if (context.count("opaque")) out += ",opaque=\"" + context["opaque"] + "\"";
    if (context.count("algorithm")) out += ",algorithm=" + context["algorithm"];
}

void set_request(DigestContext& context, const std::string& user, const std::string& password,
                 const std::string& uri, const std::string& method)
{
    context["username"] = user;
    context["pwd"] = password;
    context["uri"] = uri;
    context["method"] = method;
}

int answer_from_cache(const std::string& host, const std::string& user, const std::string& password,
                      const std::string& uri, const std::string& method, std::string& out, DigestContext& context)
{
    DigestContext cached;
    {
        DigestCache& cache = digest_cache();
        std::lock_guard<std::mutex> guard(cache.lock);
        const auto it = cache.hosts.find(host);
        if (it == cache.hosts.end()) {
            std::printf("host not match\n");
            return 0;
        }
        // Taken out under the lock, so two requests cannot answer with the same nonce count.
        // front() is valid because a host's entry is erased as soon as its queue is empty.
        cached = std::move(it->second.front());
        it->second.pop_front();
        if (it->second.empty()) cache.hosts.erase(it);
    }
    // Replaces the previous request's values; realm, nonce, qop and the advanced nc stay as
    // cached.
    set_request(cached, user, password, uri, method);
    build_answer(out, cached);
    context = cached;
    return 1;
}

} // namespace

bool parseDetails(const std::string& text, DigestContext& context)
{
    const std::size_t end = text.size();
    std::size_t i = 0;
    const auto skip_blanks = [&] {
        while (i < end && is_blank(text[i])) ++i;
    };
    const auto fail = [&] {
        report_illegal(i);
        return false;
    };
    while (i < end) {
        skip_blanks();
        const std::size_t keyStart = i;
        while (i < end && !is_blank(text[i]) && text[i] != '=') {
            if (!is_printable(text[i]) || is_separator(text[i])) return fail();
            ++i;
        }
        if (i == keyStart) return fail();
        std::string key = text.substr(keyStart, i - keyStart);
        skip_blanks();
        if (i >= end || text[i] != '=') return fail();
        ++i;
        skip_blanks();
        std::string value;
        if (i < end && text[i] == '"') {
            ++i;
            while (i < end && text[i] != '"') {
                // A backslash is dropped and the character after it taken as it is, so a\"b inside
                // quotes yields a"b and the escaped quote does not end the value.
                if (text[i] == '\\') {
                    if (++i >= end) break;
                } else if (text[i] != '\t' && !is_printable(text[i])) {
                    return fail();
                }
                value += text[i++];
            }
            if (i < end) ++i; // the closing quote
        } else {
            while (i < end && text[i] != ',') {
                if (!is_blank(text[i]) && (!is_printable(text[i]) || is_separator(text[i]))) return fail();
                value += text[i++];
            }
        }
        skip_blanks();
        if (i < end) {
            if (text[i] != ',') return fail();
            ++i;
        }
        context.emplace(std::move(key), std::move(value));
    }
    return true;
}

void Makeup_A1(std::string& out, const DigestContext& context)
{
    out = value_of(context, "username") + ":" + value_of(context, "realm") + ":" + value_of(context, "pwd");
}

void Makeup_A2(std::string& out, const DigestContext& context)
{
    out = value_of(context, "method") + ":" + value_of(context, "uri");
}

void Makeup_MD5Response(const std::string& a1, const std::string& a2, std::string& out, const DigestContext& context)
{
    // With qop the hashed text is md5(a1):nonce:nc:cnonce:qop:md5(a2), without it
    // md5(a1):nonce:md5(a2).
    std::string covered = md5(a1) + ":" + value_of(context, "nonce") + ":";
    if (context.count("qop")) {
        covered += value_of(context, "nc") + ":" + value_of(context, "cnonce") + ":" + value_of(context, "qop") + ":";
    }
    out = md5(covered + md5(a2));
}

void append_Details(std::string& out, const std::string& key, const DigestContext& context)
{
    const auto it = context.find(key);
    if (it != context.end()) out += key + "=\"" + it->second + "\",";
}

int challenge2auth(const std::string& challenge, const std::string& user, const std::string& password,
                   const std::string& host, const std::string& uri, const std::string& method, std::string& out,
                   DigestContext& context)
{
    out.clear();
    if (challenge.empty()) return answer_from_cache(host, user, password, uri, method, out, context);

    // Must come before parsing: parseDetails keeps keys already present, so a challenge that
    // carries its own uri or username cannot replace the request's values.
    set_request(context, user, password, uri, method);
    const auto scheme = boost::algorithm::ifind_first(challenge, "Digest");
    if (scheme.empty()) {
        report_illegal(0);
        return 0;
    }
    // Parsing starts right behind the scheme name, at offset 6 when the text begins with "Digest";
    // whatever stands before the name is skipped.
    const auto offset = static_cast<std::size_t>(scheme.end() - challenge.begin());
    if (!parseDetails(challenge.substr(offset), context)) return 0;
    std::string qop;
    if (!choose_qop(context, qop) || !algorithm_supported(context)) {
        report_illegal(offset);
        return 0;
    }
    if (qop.empty()) {
        context.erase("qop");
    } else {
        // Narrows the offered list to the chosen value, "auth,auth-int" to "auth", since both the
        // header text and the hash take qop from the context.
        context["qop"] = qop;
    }
    build_answer(out, context);
    return 1;
}

int Auth_Info(const std::string& header, const std::string& host, DigestContext& context)
{
    const auto colon = header.find(':');
    if (colon == std::string::npos) return 0;
    if (!parseDetails(header.substr(colon + 1), context)) return 0;

    std::string a1;
    std::string expected;
    Makeup_A1(a1, context);
    // The server's proof uses an A2 with an empty method, hence the leading colon. Because parsing
    // kept existing keys, nonce, nc and cnonce are still those sent with the request.
    Makeup_MD5Response(a1, ":" + value_of(context, "uri"), expected, context);
    const auto rspauth = context.find("rspauth");
    if (rspauth == context.end() || rspauth->second != expected) return 0;
    // Left in place, the old value would win over the one in the next Authentication-Info, and
    // that check would fail.
    context.erase(rspauth);

    const auto nc = context.find("nc");
    // Without qop there is no nc to advance; the answer is still verified, but the context is not
    // cached.
    if (nc == context.end() || nc->second == kLastCachedNc) return 1;
    char next[16];
    // Counts in hexadecimal with eight upper-case digits: 00000009 becomes 0000000A, and 0000001F
    // becomes 00000020, the last one stored.
    std::snprintf(next, sizeof next, "%08lX", std::strtoul(nc->second.c_str(), nullptr, 16) + 1);
    nc->second = next;
    DigestCache& cache = digest_cache();
    std::lock_guard<std::mutex> guard(cache.lock);
    cache.hosts[host].push_back(context);
    return 1;
}
