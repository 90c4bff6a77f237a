// Fuzz entry of the picture server's request-line reader: the bytes as one read, cut in two
// at a point the input picks (each half is a read of its own), with a line end after them,
// and grown to a megabyte. An accepted read always holds "action?" and ",end" before its
// first line end.
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "vnWebServer.h"

namespace {

void read(const QByteArray& bytes)
{
    vnWebServer::Request request;
    if (!vnWebServer::readRequest(bytes, request)) {
        return;
    }
    const int end = bytes.indexOf("\r\n");
    if (end < 0 || !bytes.left(end).contains("action?") || !bytes.left(end).contains(",end")
        || bytes.left(end + 2).contains('\0')) {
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
    const int cut = size > 0 ? data[0] % (int(size) + 1) : 0;
    read(bytes.left(cut));
    read(bytes.mid(cut));
    if (size > 0 && data[size - 1] == 'M') {
        read("GET /action?" + bytes.repeated((1 << 20) / int(size) + 1) + ",end\r\n");
    }
    return 0;
}
