/*
 * Cuts one RTSP response off the front of a receive buffer and offers lookups over its headers.
 * Read finds the blank line that ends the head, splits the head into status and header lines, then
 * uses Content-Length to find the end of the body. It keeps no state between calls: after NeedMore
 * the caller passes the same bytes again with more behind them, and after Done it drops the
 * consumed bytes.
 */
#include "RtspResponse.h"

#include <cstring>
#include <strings.h>

namespace vnonvif {

namespace {

std::string Trim(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) {
        ++begin;
    }
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// A plain decimal number no larger than `limit`; false for anything else.
bool ReadBoundedNumber(const std::string& text, std::size_t limit, std::size_t& value)
{
    // Ten characters bound the work before the limit is compared; signs and spaces are refused,
    // and leading zeros count towards the ten.
    if (text.empty() || text.size() > 10) {
        return false;
    }
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + std::size_t(c - '0');
    }
    return value <= limit;
}

} // namespace

RtspResponse::Parse RtspResponse::Read(const uint8_t* data, std::size_t size, RtspResponse& out,
                                       std::size_t& consumed)
{
    const std::size_t scan = size < kMaxHeadBytes ? size : kMaxHeadBytes;
    const char* text = reinterpret_cast<const char*>(data);
    std::size_t headEnd = std::string::npos;
    for (std::size_t i = 0; i + 3 < scan; ++i) {
        if (text[i] == '\r' && text[i + 1] == '\n' && text[i + 2] == '\r' && text[i + 3] == '\n') {
            headEnd = i;
            break;
        }
    }
    if (headEnd == std::string::npos) {
        // Once the limit is reached without a blank line, more data cannot help, so the wait ends.
        return size >= kMaxHeadBytes ? Parse::Bad : Parse::NeedMore;
    }
    // Fields are collected in a local object, so the caller's response and consumed count change
    // only on Done.
    RtspResponse response;
    const std::string head(text, headEnd);
    std::size_t lineStart = 0;
    bool first = true;
    // The head excludes its closing line break, so the last line ends at head.size() and the next
    // start lies beyond it, which ends the loop.
    while (lineStart <= head.size()) {
        std::size_t lineEnd = head.find("\r\n", lineStart);
        if (lineEnd == std::string::npos) {
            lineEnd = head.size();
        }
        const std::string line = head.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;
        if (first) {
            first = false;
            // "RTSP/1.0 200 OK"
            if (line.compare(0, 5, "RTSP/") != 0) {
                return Parse::Bad;
            }
            const std::size_t space = line.find(' ');
            // In the example the space is at 8, the three status digits are at 9 to 11, and index
            // 12 must be a space or the end of the line. The reason may be missing.
            if (space == std::string::npos || space + 4 > line.size()) {
                return Parse::Bad;
            }
            int status = 0;
            for (std::size_t i = space + 1; i < space + 4; ++i) {
                if (line[i] < '0' || line[i] > '9') {
                    return Parse::Bad;
                }
                status = status * 10 + (line[i] - '0');
            }
            if (space + 4 < line.size() && line[space + 4] != ' ') {
                return Parse::Bad;
            }
            response.status = status;
            response.reason = space + 5 <= line.size() ? Trim(line.substr(space + 4)) : std::string();
            continue;
        }
        if (line.empty()) {
            continue;
        }
        // A line that starts with a blank continues the previous header and is joined to it with
        // one space.
        if ((line[0] == ' ' || line[0] == '\t') && !response.headers.empty()) {
            response.headers.back().second += " " + Trim(line);
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) {
            return Parse::Bad;
        }
        response.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }

    std::size_t bodyLength = 0;
    bool lengthSeen = false;
    for (const auto& header : response.headers) {
        if (strcasecmp(header.first.c_str(), "Content-Length") != 0) {
            continue;
        }
        std::size_t value = 0;
        // A repeated Content-Length is accepted only with the same value, since differing lengths
        // would leave the start of the next response unclear. Without the header the body is
        // empty.
        if (!ReadBoundedNumber(header.second, kMaxBodyBytes, value) || (lengthSeen && value != bodyLength)) {
            return Parse::Bad;
        }
        bodyLength = value;
        lengthSeen = true;
    }
    const std::size_t total = headEnd + 4 + bodyLength;
    if (size < total) {
        return Parse::NeedMore;
    }
    response.body.assign(text + headEnd + 4, bodyLength);
    out = std::move(response);
    consumed = total;
    return Parse::Done;
}

std::string RtspResponse::Header(const std::string& name) const
{
    for (const auto& header : headers) {
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0) {
            return header.second;
        }
    }
    return std::string();
}

std::vector<std::string> RtspResponse::Headers(const std::string& name) const
{
    std::vector<std::string> values;
    for (const auto& header : headers) {
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0) {
            values.push_back(header.second);
        }
    }
    return values;
}

int RtspResponse::CSeq() const
{
    std::size_t value = 0;
    // A missing header yields an empty string, which the number reader refuses, so it gives -1
    // like a malformed one. The limit keeps the value within int.
    return ReadBoundedNumber(Header("CSeq"), 0x7fffffff, value) ? int(value) : -1;
}

} // namespace vnonvif
