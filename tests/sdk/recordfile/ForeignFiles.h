#ifndef VN_FOREIGN_FILES_H
#define VN_FOREIGN_FILES_H

// Files of another program: the test media's H.264 stream and G.711 sound put into an AVI or
// MP4 by Debian's ffmpeg, made once per run as seeds of the record-file fuzz tests.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "MediaTools.h"
#include "TestMedia.h"

namespace rftest {

// The bytes of a short recording that ffmpeg wrote as `extension` ("avi", "mp4"); empty
// when ffmpeg could not make it.
inline std::vector<uint8_t> FfmpegFile(const std::string& extension)
{
    vn::testmedia::StreamSpec spec;
    spec.frames = 10;
    spec.gop = 5;
    const std::string video = vn::testmedia::ElementaryStreamPath(spec);
    const std::string audio = vn::testmedia::G711AudioPath(400);
    const std::string path = "/tmp/vn-foreign-" + std::to_string(::getpid()) + "." + extension;
    const auto run = vn::testmedia::RunCommand("ffmpeg -nostdin -v error -y -f h264 -r 25 -i '" + video
                                               + "' -f alaw -ar 8000 -ac 1 -i '" + audio + "' -c:v copy -c:a "
                                               + (extension == "mp4" ? "aac" : "copy") + " '" + path + "'");
    std::vector<uint8_t> bytes;
    if (run.status == 0) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove(path.c_str());
    return bytes;
}

} // namespace rftest

#endif
