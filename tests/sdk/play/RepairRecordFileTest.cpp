// The repair export finishes, in place, a recording whose writer was killed: a child process
// records and is killed with SIGKILL, the file stays cut, the export finishes it and ffprobe
// then reads it. Files it cannot finish are answered -1 and left byte for byte as they were.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "KilledRecording.h"
#include "MediaTools.h"
#include "ScratchDir.h"
#include "TestMedia.h"
#include "VNPlay.h"

namespace media = vn::testmedia;

namespace {

std::vector<uint8_t> BytesOnDisk(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

std::vector<media::Frame> Recording()
{
    media::StreamSpec spec;
    spec.frames = 75;
    spec.gop = 25;
    return media::Interleave(media::VideoFrames(spec), media::AudioFrames(3000));
}

// Records the first count frames in a child that is then killed with the file still open.
void RecordAndKill(const std::string& path, std::vector<media::Frame> frames, std::size_t count)
{
    frames.resize(count);
    ASSERT_TRUE(vntest::RecordAndKill(path, std::move(frames)));
}

} // namespace

TEST(RepairRecordFile, CutRecordingsAreFinishedInPlace)
{
    for (const char* extension : {"mp4", "avi"}) {
        SCOPED_TRACE(extension);
        vntest::ScratchDir dir;
        const std::string path = dir.file(std::string("cut.") + extension);
        RecordAndKill(path, Recording(), 140);
        if (std::string(extension) == "mp4") {
            ASSERT_TRUE(Exists(path + ".vnidx"));
        }

        ASSERT_EQ(VNPlayRepairRecordFile(path.c_str()), 0);
        EXPECT_FALSE(Exists(path + ".vnidx"));
        auto v = media::ProbeStream(path, "v:0");
        EXPECT_EQ(v["codec_name"], "h264") << v["error"];
        EXPECT_GT(std::atof(v["duration"].c_str()), 1.0) << v["duration"];
        // A finished file is left finished.
        const auto finished = BytesOnDisk(path);
        EXPECT_EQ(VNPlayRepairRecordFile(path.c_str()), 0);
        EXPECT_EQ(BytesOnDisk(path), finished);
    }
}

TEST(RepairRecordFile, WhatCannotBeFinishedIsAnsweredMinusOneAndLeftAlone)
{
    vntest::ScratchDir dir;
    const std::string cutNoSidecar = dir.file("nosidecar.mp4");
    RecordAndKill(cutNoSidecar, Recording(), 140);
    // The real sidecar goes to a file shorter than what it lists.
    const std::string shorter = dir.file("shorter.mp4");
    ASSERT_EQ(::rename((cutNoSidecar + ".vnidx").c_str(), (shorter + ".vnidx").c_str()), 0);
    {
        const auto cut = BytesOnDisk(cutNoSidecar);
        std::ofstream(shorter, std::ios::binary).write(reinterpret_cast<const char*>(cut.data()),
                                                       std::streamsize(cut.size() / 2));
    }
    const std::string foreign = dir.file("foreign.mp4");
    const std::string foreignAvi = dir.file("foreign.avi");
    const std::string empty = dir.file("empty.mp4");
    for (const auto& p : {foreign, foreignAvi}) {
        std::ofstream(p, std::ios::binary) << std::string(4096, 'x');
    }
    std::ofstream(empty, std::ios::binary).close();

    for (const auto& p : {cutNoSidecar, foreign, foreignAvi, empty}) {
        SCOPED_TRACE(p);
        const auto before = BytesOnDisk(p);
        EXPECT_EQ(VNPlayRepairRecordFile(p.c_str()), -1);
        EXPECT_EQ(BytesOnDisk(p), before);
    }
    // A file shorter than its sidecar is finished with the frames it still holds.
    EXPECT_EQ(VNPlayRepairRecordFile(shorter.c_str()), 0);
    EXPECT_EQ(media::ProbeStream(shorter, "v:0")["codec_name"], "h264");
    EXPECT_FALSE(Exists(shorter + ".vnidx"));
    EXPECT_EQ(VNPlayRepairRecordFile(nullptr), -1);
    EXPECT_EQ(VNPlayRepairRecordFile(""), -1);
    EXPECT_EQ(VNPlayRepairRecordFile(dir.file("missing.mp4").c_str()), -1);
    EXPECT_EQ(VNPlayRepairRecordFile(dir.file("missing.rf").c_str()), -1);
    EXPECT_EQ(VNPlayRepairRecordFile(dir.file("noextension").c_str()), -1);
}

TEST(RepairRecordFile, PrivateFilesNeedNothing)
{
    vntest::ScratchDir dir;
    const std::string path = dir.file("cut.rf");
    RecordAndKill(path, Recording(), 140);
    const auto before = BytesOnDisk(path);
    EXPECT_EQ(VNPlayRepairRecordFile(path.c_str()), 0);
    EXPECT_EQ(BytesOnDisk(path), before);
}
