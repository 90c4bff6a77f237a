// A writer killed mid-recording (SIGKILL, no close, no flush of what the stream still
// buffers): the file on disk plays every frame that reached it whole.

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include "CVNPrivateRecordFile.h"
#include "PrivateTestSupport.h"

namespace {

using namespace vn::rftest;

constexpr uint64_t kT0 = 1700000000000000ULL;
constexpr uint64_t kStep = 40000;
constexpr int kFrames = 400;
// Stands for "kill during the close" and is negative so that it cannot be mistaken for a number of
// frames.
constexpr int kClosing = -1;

std::vector<Bytes> Recording()
{
    std::vector<Bytes> frames;
    uint32_t key = 1;
    for (uint32_t no = 1; no <= uint32_t(kFrames); ++no) {
        const uint64_t t = kT0 + no * kStep;
        // Each group of 25 opens with an 'I', and its thirteenth frame is a 'V' that stores its
        // distance to that key frame: frame 38 gives 38 - 26 = 12. Neither position is a multiple
        // of 5, so the sound frames do not displace them.
        if (no % 25 == 1) {
            key = no;
            // The size grows with the frame number, so frames of one type differ in length and a
            // reader that loses its place is noticed.
            frames.push_back(MakeFrame('I', no, t, 6000 + no));
        } else if (no % 25 == 13) {
            frames.push_back(MakeFrame('V', no, t, 1500 + no, uint16_t(no - key)));
        } else if (no % 5 == 0) {
            frames.push_back(MakeFrame('A', no, t, 320));
        } else {
            frames.push_back(MakeFrame('P', no, t, 700 + 3 * no));
        }
    }
    return frames;
}

// Writes the recording in a child, reporting each frame written on a pipe; the parent
// kills it once `killAfter` frames (or the start of the close) have been reported.
void RecordAndKill(const std::string& path, const std::vector<Bytes>& frames, int killAfter)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        CVNPrivateRecordFile writer;
        if (writer.Open(path.c_str(), false, nullptr, true, nullptr) != 0) {
            // The child is a copy of the test process, so it leaves through _exit, which skips the
            // exit handlers and stream buffers inherited from the parent.
            _exit(2);
        }
        for (const Bytes& frame : frames) {
            Bytes copy = frame;
            int size = int(copy.size());
            if (writer.WriteFrame(copy.data(), size) != 0) {
                _exit(3);
            }
            // A tick means that WriteFrame returned, not that the bytes are on disk, since some
            // may still be buffered.
            const char tick = 'f';
            if (write(fds[1], &tick, 1) != 1) {
                _exit(4);
            }
        }
        // Sent before Close begins, so the kill may land before, during or after the work of
        // closing.
        const char closing = 'c';
        if (write(fds[1], &closing, 1) != 1) {
            _exit(4);
        }
        writer.Close();
        // Staying alive here keeps the writer's destructor from running and makes the kill the
        // sole way for the child to end.
        for (;;) {
            pause(); // wait for the kill
        }
    }
    // The parent must drop its copy of the write end, otherwise read would wait forever if the
    // child exited early.
    close(fds[1]);
    int reported = 0;
    char tick = 0;
    while (read(fds[0], &tick, 1) == 1) {
        if (tick == 'f') {
            ++reported;
        }
        if ((killAfter >= 0 && reported >= killAfter) || (killAfter == kClosing && tick == 'c')) {
            break;
        }
    }
    // The child keeps writing until the signal arrives, so it may have got further than killAfter
    // frames.
    kill(child, SIGKILL);
    int status = 0;
    // Waiting until the child is gone ensures that the file no longer changes when the test
    // measures it.
    waitpid(child, &status, 0);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed on its own: " << status;
}

TEST(PrivateRecordPowerLoss, KilledWriterLeavesAFileThatPlaysEveryCompleteFrame)
{
    const std::vector<Bytes> frames = Recording();
    for (int killAfter : {1, 3, 40, 137, 260, kFrames, kClosing}) {
        SCOPED_TRACE(killAfter);
        TempFolder folder;
        const std::string path = folder.File("cut.rf");
        RecordAndKill(path, frames, killAfter);

        // Which frames lie whole in the file.
        const uint64_t fileSize = ReadAll(path).size();
        std::size_t complete = 0;
        // The first frame starts at byte 56. What survived is worked out from the file's length,
        // because buffering and the timing of the kill make killAfter useless as a count.
        uint64_t offset = 56;
        for (const Bytes& frame : frames) {
            // Compares the frame without its padding but moves on by the padded size, so a last
            // frame that lacks nothing but padding still counts as complete.
            if (offset + frame.size() > fileSize) {
                break;
            }
            offset += Padded(frame).size();
            ++complete;
        }
        CVNPrivateRecordFile reader;
        const int opened = reader.Open(path.c_str(), true, nullptr, true, nullptr);
        if (complete == 0) {
            // With no whole frame on disk there is nothing to play, and Open must refuse the file.
            EXPECT_EQ(opened, -1);
            continue;
        }
        ASSERT_EQ(opened, 0) << complete << " complete frames in " << fileSize << " bytes";
        std::vector<Bytes> read;
        Bytes buffer(1 << 16);
        for (;;) {
            int size = int(buffer.size());
            if (reader.ReadFrame(buffer.data(), size) != 0) {
                break;
            }
            read.emplace_back(buffer.begin(), buffer.begin() + size);
        }
        ASSERT_GE(read.size(), complete);
        // The reader may also hand out the frame that was cut, but nothing beyond it.
        ASSERT_LE(read.size(), complete + 1) << "at most one frame cut short";
        for (std::size_t i = 0; i < complete; ++i) {
            ASSERT_EQ(read[i], Padded(frames[i])) << i;
        }
        unsigned long long start = 0;
        unsigned long long end = 0;
        reader.GetTimeRange(start, end);
        EXPECT_EQ(start, Head(frames[0])->TimeStamp);
        // The reported end must not come from the cut frame, so it is no later than the last
        // complete one.
        EXPECT_LE(end, Head(frames[complete - 1])->TimeStamp);
        // Seeking to the end lands on a key frame that is whole in the file.
        ASSERT_EQ(reader.SeekByTime(~0ULL), 0);
        int size = int(buffer.size());
        ASSERT_EQ(reader.ReadFrame(buffer.data(), size), 0);
        EXPECT_EQ(reinterpret_cast<const __VN_FRAME_S__*>(buffer.data())->FrameType, 'I');
    }
}

} // namespace
