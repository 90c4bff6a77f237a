// Fuzz entry of the picture server's request-line reader: the bytes as one read, cut in two
// at a point the input picks (each half is a read of its own), with a line end after them,
// with and without the secret, and grown to a megabyte. An accepted read always holds
// "action?", ",end" and the secret's item before its first line end; a read whose first line
// lacks the secret is never accepted.
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "vnWebServer.h"

namespace {

const QByteArray kSecret = "00112233445566778899aabbccddeeff";

void read(const QByteArray& bytes)
{
    vnWebServer::Request request;
    const vnWebServer::Reading reading = vnWebServer::readRequest(bytes, kSecret, request);
    const int end = bytes.indexOf("\r\n");
    const QByteArray line = end < 0 ? QByteArray() : bytes.left(end);
    const bool keyed = line.contains(",key=" + kSecret + ",") || line.contains("?key=" + kSecret + ",");
    if (reading == vnWebServer::Reading::Accepted
        && (end < 0 || !line.contains("action?") || !line.contains(",end") || !keyed || bytes.left(end + 2).contains('\0'))) {
        std::abort();
    }
    if (reading == vnWebServer::Reading::Refused && (end < 0 || keyed)) {
        std::abort();
    }
    // No secret at all: nothing is ever accepted.
    if (vnWebServer::readRequest(bytes, QByteArray(), request) == vnWebServer::Reading::Accepted) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    read(bytes);
    read(bytes + "\r\n");
    read("GET /action?" + bytes + ",end HTTP/1.1\r\n\r\n");
    read("GET /action?" + bytes + ",key=" + kSecret + ",end HTTP/1.1\r\n\r\n");
    read("GET /action?ch=1,key=" + kSecret + "," + bytes + "\r\n");
    const int cut = size > 0 ? data[0] % (int(size) + 1) : 0;
    read(bytes.left(cut));
    read(bytes.mid(cut));
    if (size > 0 && data[size - 1] == 'M') {
        read("GET /action?key=" + kSecret + "," + bytes.repeated((1 << 20) / int(size) + 1) + ",end\r\n");
    }
    return 0;
}
