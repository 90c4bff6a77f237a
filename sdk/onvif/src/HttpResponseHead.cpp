/*
 * Classifies the bytes received so far as an HTTP response head that is incomplete, failed, a
 * login error, a body to read or a challenge to answer. Nothing is kept between calls: check scans
 * the whole buffer from its start each time, so the caller can append bytes and ask again. The
 * status line is read first, then each header line, and the result kind is set only after the last
 * header. The small helpers work on views into the received string, which therefore has to outlive
 * them.
 */
#include "HttpResponseHead.h"

#include <cstdlib>
#include <string_view>

#include <boost/algorithm/string/predicate.hpp>

namespace http_client {

namespace {

constexpr std::string_view kHeadEnd = "\r\n\r\n";
constexpr std::string_view kLoginError = "Login error";

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool all_digits(std::string_view text)
{
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// "HTTP/x.y NNN reason": the three-digit status, or 0 when the line is not a status line.
int status_of(std::string_view line)
{
    if (!boost::algorithm::starts_with(line, "HTTP/")) return 0;
    const auto space = line.find(' ');
    if (space == std::string_view::npos) return 0;
    const std::string_view code = line.substr(space + 1, 3);
    if (code.size() != 3 || !all_digits(code)) return 0;
    // A fourth character must be a space: "HTTP/1.1 2000" gives 0, while "HTTP/1.1 200" with no
    // reason text is accepted.
    if (line.size() > space + 4 && line[space + 4] != ' ') return 0;
    return (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
}

response_head failed()
{
    response_head head;
    head.result = response_head::kind::failed;
    return head;
}

} // namespace

response_head response_head::check(const std::string& received)
{
    response_head head;
    const auto end = received.find(kHeadEnd);
    if (end == std::string::npos) {
        // Without a blank line the head may still be growing, so this waits until the size limit
        // is passed.
        return received.size() > kMaxHeadBytes ? failed() : head;
    }
    if (end > kMaxHeadBytes) return failed();
    // Tested before the status line is parsed, so this text decides the result whatever the status
    // is.
    if (received.find(kLoginError) != std::string::npos) {
        head.result = kind::login_error;
        return head;
    }
    head.bodyStart = end + kHeadEnd.size();

    // The view stops before the blank line, so the last header has no line break after it; find
    // then returns npos, which ends the loop below.
    std::string_view rest(received.data(), end);
    auto lineEnd = rest.find("\r\n");
    head.status = status_of(rest.substr(0, lineEnd));
    if (head.status == 0) return failed();

    bool haveLength = false;
    bool haveChallenge = false;
    while (lineEnd != std::string_view::npos) {
        rest.remove_prefix(lineEnd + 2);
        lineEnd = rest.find("\r\n");
        const std::string_view line = rest.substr(0, lineEnd);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = trimmed(line.substr(0, colon));
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (boost::algorithm::iequals(name, "Content-Length")) {
            // Nine digits at most keep the value below 1000000000, so the conversion to 32 bits
            // cannot overflow.
            if (!all_digits(value) || value.size() > 9) return failed();
            const auto length = static_cast<uint32_t>(std::strtoul(std::string(value).c_str(), nullptr, 10));
            // A repeated Content-Length is accepted only if it gives the same number.
            if (length > kMaxBodyBytes || (haveLength && length != head.contentLength)) return failed();
            head.contentLength = length;
            haveLength = true;
        } else if (boost::algorithm::iequals(name, "WWW-Authenticate")) {
            // Cameras offering both schemes are answered with Digest, which sends no password.
            const bool digest = boost::algorithm::istarts_with(value, "Digest");
            // The first challenge is kept until a Digest one replaces it; a later Digest does not
            // replace an earlier one.
            if (!haveChallenge || (digest && !boost::algorithm::istarts_with(head.challenge, "Digest"))) {
                head.challenge = std::string(value);
                haveChallenge = true;
            }
        }
    }

    // A 200 without Content-Length fails, since the end of its body would be unknown.
    if (head.status == 200 && haveLength) {
        head.result = kind::body;
    } else if (head.status == 401 && haveChallenge) {
        head.result = kind::challenge;
    } else {
        return failed();
    }
    return head;
}

} // namespace http_client
