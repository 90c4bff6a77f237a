// What the snapshot client makes of a response head, and how a snapshot URI is split.

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "HttpResponseHead.h"
#include "SnapshotUri.h"

namespace {

using http_client::response_head;
using kind = response_head::kind;

TEST(HttpResponseHeadTest, ReadsStatusHeadersAndContentLength)
{
    struct Case {
        std::string received;
        kind result;
        uint32_t length;
        std::string challenge;
    };
    const std::string big(response_head::kMaxHeadBytes + 1, 'x');
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n", kind::incomplete, 0, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc", kind::body, 3, ""},
        {"HTTP/1.0 200 Fine\r\ncontent-length:\t16777216 \r\n\r\n", kind::body, 16777216, ""},
        {"HTTP/1.1 200 OK\r\nCONTENT-LENGTH: 0\r\n\r\n", kind::body, 0, ""},
        {"HTTP/1.1 200 OK\r\n\r\nabc", kind::failed, 0, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 16777217\r\n\r\n", kind::failed, 0, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", kind::failed, 0, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 12ab\r\n\r\n", kind::failed, 0, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n", kind::failed, 0, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\n", kind::failed, 0, ""},
        {"HTTP/1.1 404 Not Found\r\nX-Note: 200 OK\r\nContent-Length: 3\r\n\r\n", kind::failed, 0, ""},
        {"HTTP/1.1 2000 OK\r\nContent-Length: 3\r\n\r\n", kind::failed, 0, ""},
        {"ICY 200 OK\r\nContent-Length: 3\r\n\r\n", kind::failed, 0, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\nLogin error", kind::login_error, 0, ""},
        {"HTTP/1.1 401 Unauthorized\r\nwww-authenticate: Basic realm=\"a\"\r\n\r\n", kind::challenge, 0,
         "Basic realm=\"a\""},
        {"HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"a\"\r\nWWW-Authenticate: Digest realm=\"b\"\r\n\r\n",
         kind::challenge, 0, "Digest realm=\"b\""},
        {"HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate:\r\n\r\n", kind::challenge, 0, ""},
        {"HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n", kind::failed, 0, ""},
        {big, kind::failed, 0, ""},
        {"HTTP/1.1 200 OK\r\nX: " + big + "\r\n\r\n", kind::failed, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.received.substr(0, 80));
        const response_head head = response_head::check(c.received);
        EXPECT_EQ(head.result, c.result);
        EXPECT_EQ(head.contentLength, c.length);
        EXPECT_EQ(head.challenge, c.challenge);
    }
    const response_head head = response_head::check("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.bodyStart, 38u);
}

TEST(SnapshotUriTest, SplitsHostPortAndPath)
{
    struct Case {
        const char* uri;
        int result;
        int port;
        const char* host;
        const char* path;
    };
    const std::string longHost = "http://" + std::string(32, 'h') + "/a";
    const std::string longPath = "http://10.0.0.1/" + std::string(127, 'p');
    const std::string fullPath = "http://10.0.0.1/" + std::string(126, 'p');
    const Case cases[] = {
        {"http://192.168.1.64/onvif/Snapshot.JPG", 0, 80, "192.168.1.64", "/onvif/Snapshot.JPG"},
        {"HTTP://10.1.2.3:8080/cgi-bin/snap.cgi?Channel=1&Res=High", 0, 8080, "10.1.2.3",
         "/cgi-bin/snap.cgi?Channel=1&Res=High"},
        {"http://Camera-7.local:81/Snap", 0, 81, "Camera-7.local", "/Snap"},
        {"http://admin:secret@10.0.0.9/s.jpg", 0, 80, "10.0.0.9", "/s.jpg"},
        {"http://[fe80::1]:8000/s", 0, 8000, "fe80::1", "/s"},
        {"http://10.0.0.9", 0, 80, "10.0.0.9", "/"},
        {"http://10.0.0.9?x=1#frag", 0, 80, "10.0.0.9", "/?x=1"},
        {"http://10.0.0.9:/s", 0, 80, "10.0.0.9", "/s"},
        {"rtsp://10.0.0.9/s", -1, 0, "", ""},
        {"http://:80/s", -1, 0, "", ""},
        {"http://10.0.0.9:0/s", -1, 0, "", ""},
        {"http://10.0.0.9:65536/s", -1, 0, "", ""},
        {"http://10.0.0.9:8o/s", -1, 0, "", ""},
        {longHost.c_str(), -1, 0, "", ""},
        {longPath.c_str(), -1, 0, "", ""},
        {fullPath.c_str(), 0, 80, "10.0.0.1", fullPath.c_str() + 15},
    };
    for (const Case& c : cases) {
        _VN_MEDIAINFO_ record;
        std::memset(&record, 0x55, sizeof record);
        EXPECT_EQ(ONVIF_ParseSnapShotUri(c.uri, record), c.result) << c.uri;
        EXPECT_EQ(record.port, c.port) << c.uri;
        EXPECT_STREQ(record.host, c.host) << c.uri;
        EXPECT_STREQ(record.path, c.path) << c.uri;
    }
}

TEST(SnapshotUriTest, LogFormDropsUserInfo)
{
    EXPECT_EQ(UriWithoutUserInfo("http://admin:secret@10.0.0.9:80/a@b"), "http://10.0.0.9:80/a@b");
    EXPECT_EQ(UriWithoutUserInfo("http://10.0.0.9/a@b"), "http://10.0.0.9/a@b");
    EXPECT_EQ(UriWithoutUserInfo("x"), "x");
}

} // namespace
