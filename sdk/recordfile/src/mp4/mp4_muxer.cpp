/*
 * Writes media frames into an MP4 file and keeps a record of each frame head, so that the demuxer
 * can restore the frames. The first frame of a kind creates its track, and the first track writes
 * the file's opening boxes; samples are then appended as they come, noted in memory and listed in
 * a sidecar. Closing trims the tables to what reached the disk, writes the movie box, patches the
 * media size and adds the frame index, and the sidecar goes after that. An interrupted recording
 * can be completed by resume, which refills the same tables from sidecar entries and goes through
 * the same close.
 */
#include "mp4_muxer.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

#include "FrameHeadRules.h"
#include "Mp4Boxes.h"
#include "Mp4CodecConfig.h"
#include "Mp4ByteWriter.h"
#include "Mp4NalFraming.h"
#include "SpeechCodecLibrary.h"

namespace {

// Codecs whose frames are cut at their start codes and stored as length-prefixed units. The
// demuxer holds the same list to reverse this, so a change here has to be made there too.
bool IsNalCodec(int code)
{
    return code == 1 || code == 2 || code == 7 || code == 8 || code == 9 || code == 10;
}

// Folds the codec aliases so that 9 is stored as H.264 and 10 as H.265.
int FoldVideoCodec(int code)
{
    return code == VN_VCODEC_H264_ALIAS ? VN_VCODEC_H264 : code == VN_VCODEC_H265_ALIAS ? VN_VCODEC_H265 : code;
}

// Asks for seven bytes because that is how much WriteFrame cuts off. The second byte is tested by
// its upper half: 0xF1 passes, since 0xF1 & 0xF0 is 0xF0.
bool HasAdtsSync(const uint8_t* p, std::size_t n) { return n >= 7 && p[0] == 0xFF && (p[1] & 0xF0) == 0xF0; }

// The gap between two frames of a track: jumps over 3 s count as 40 ms.
int64_t GapUs(uint64_t last, uint64_t now)
{
    // The unsigned difference wraps and the cast makes it signed: from 3000 to 1000 gives -2000.
    // Steps back of more than 3 s count as 40 ms as well.
    const int64_t gap = int64_t(now - last);
    return gap > 3000000 || gap < -3000000 ? 40000 : gap;
}

// Microseconds in time-scale units, rounded to the nearest.
uint64_t RoundedUnits(int64_t us, uint32_t timeScale)
{
    // The product may exceed 64 bits, hence the wide type; adding 500000 rounds. At 90000 units
    // per second, 33333 us is 2999.97 units and becomes 3000. `us` must not be negative, which
    // note_sample sees to by replacing backward gaps.
    return uint64_t((static_cast<unsigned __int128>(uint64_t(us)) * timeScale + 500000) / 1000000);
}

} // namespace

mp4_muxer::mp4_muxer(const char* path)
{
    if (path != nullptr) {
        open(path);
    }
}

// A recording that was not closed is still finished here, but the result of close is lost.
mp4_muxer::~mp4_muxer() { close(); }

// A recording still in progress is finished first. A non-zero code from the file layer is returned
// as it is, and the sidecar is not touched then.
int mp4_muxer::open(const char* path)
{
    close();
    const int rc = m_file.open(path, false);
    if (rc != 0) {
        return rc;
    }
    m_path = path;
    // Without a sidecar the recording still works; only the power-loss rescue is lost.
    m_sidecar.open(m_path);
    return 0;
}

// m_h264 is set before build_root_atom because that call chooses the 'ftyp' bytes by it, and it
// does so just once per file. Track ids follow the order in which the tracks are created.
void mp4_muxer::add_video_track(uint32_t timeScale, uint32_t width, uint32_t height, int codec)
{
    m_h264 = codec != 7 && codec != 8 && !vn::IsMjpegCodec(codec);
    build_root_atom();
    m_video = std::make_unique<Mp4Track>();
    m_video->kind = VN_TRAK_VIDEO;
    m_video->trackId = m_nextTrackId++;
    m_video->codec = codec;
    m_video->timeScale = timeScale;
    m_video->width = width;
    m_video->height = height;
    m_order.push_back(m_video.get());
}

void mp4_muxer::add_audio_track(uint32_t timeScale, uint32_t channels, uint32_t bits, int codec)
{
    build_root_atom();
    m_audio = std::make_unique<Mp4Track>();
    m_audio->kind = VN_TRAK_AUDIO;
    m_audio->trackId = m_nextTrackId++;
    m_audio->codec = codec;
    // Codes 4 to 7 are stored decoded, as codec 0. Code 4 means 2 bits per sample and 16000 bit/s,
    // code 7 means 5 bits and 40000 bit/s. If the codec library is not there, m_g726 stays null
    // and WriteFrame stores empty samples.
    if (codec >= 4 && codec <= 7) {
        m_g726Bits = codec - 2;
        if (const auto* codecs = vn::platform::SpeechCodecLibrary::get()) {
            m_g726 = codecs->g726Init(nullptr, 8000 * m_g726Bits, G726_ENCODING_LINEAR, G726_PACKING_RIGHT);
        }
        m_audio->codec = 0;
    }
    m_audio->timeScale = timeScale;
    m_audio->channels = channels == 0 ? 1 : channels;
    m_audio->bits = bits == 0 ? 16 : bits;
    m_order.push_back(m_audio.get());
}

// Creates the tree and writes 'ftyp' and the media prologue on the first call; later calls return
// at once. m_prologueAt is the length of 'ftyp' and so the place of the prologue, which close
// needs for patching the size.
bool mp4_muxer::build_root_atom()
{
    if (m_root) {
        return true;
    }
    m_root = std::make_unique<atom_basic>(nullptr);
    atom_basic* ftyp = m_root->add_child("ftyp");
    ftyp->set_own_bytes(Mp4Boxes::Ftyp(m_h264));
    atom_basic* mdat = m_root->add_child("mdat");
    mdat->set_own_bytes(Mp4Boxes::MdatPrologue());
    m_prologueAt = ftyp->own_bytes().size();
    // When resuming, both boxes are already on disk, so they are just marked with their positions.
    if (m_resuming) {
        ftyp->mark_written(0);
        mdat->mark_written(m_prologueAt);
        return true;
    }
    return m_root->write_to_file(m_file);
}

// Enters a stored sample with its record, one of each, which is the pairing the demuxer insists
// on. A duration is known only when the next frame arrives, so each call completes the sample
// before it, and close fills in the last one.
void mp4_muxer::note_sample(Mp4Track& t, uint64_t offset, uint32_t size, uint64_t time, bool key, const uint8_t* record)
{
    if (t.haveLast && !t.samples.empty()) {
        // The previous sample lasts until this one; a step back repeats the gap before it.
        int64_t gap = GapUs(t.lastTime, time);
        if (gap < 0) {
            gap = t.lastGapUs;
        }
        t.lastGapUs = gap;
        t.elapsedUs += gap;
        // The running total is rounded rather than each gap, so errors do not add up. Three gaps
        // of 33333 us at 1000 units per second give totals of 33, 67 and 100, thus durations 33,
        // 34 and 33; rounding each alone would end at 99.
        const uint64_t units = RoundedUnits(t.elapsedUs, t.timeScale);
        t.samples.back().duration = units - t.elapsedUnits;
        t.elapsedUnits = units;
    }
    t.lastTime = time;
    t.haveLast = true;
    Mp4Sample s;
    s.offset = offset;
    s.size = size;
    s.key = key;
    t.samples.push_back(s);
    if (key) {
        ++t.hasKeyframes;
    }
    t.records.insert(t.records.end(), record, record + kMp4RecordSize);
}

// Stores one frame: checks it, takes its record, reduces the payload to what the file keeps,
// writes that, and enters it in the tables once the write has succeeded. A failed write is rolled
// back, so the tables and the file stay in step.
int mp4_muxer::WriteFrame(const void* frame, int size)
{
    if (!m_file.isOpen() || !vn::IsWellFormedFrame(frame, size < 0 ? 0 : std::size_t(size))) {
        return -1;
    }
    __VN_FRAME_S__ head;
    std::memcpy(&head, frame, sizeof head);
    const uint8_t* payload = static_cast<const uint8_t*>(frame) + VN_FRAME_HEAD_SIZE;
    std::size_t length = head.FrameSize;
    if (length == 0) {
        return 0; // a control frame carries no media
    }
    // Set after a lost video sample. 'V' frames wait too, as they build on an earlier picture;
    // sound goes on.
    if (m_videoWaitsForKey && head.FrameType != VN_FRAME_A && head.FrameType != VN_FRAME_I) {
        return -1; // it refers to a picture that is not in the file
    }
    const bool nal = head.FrameType != VN_FRAME_A && IsNalCodec(head.EncodeType);
    if (nal) {
        m_units = Mp4SplitUnits(payload, length);
        if (m_units.empty()) {
            return -1; // no 4-byte start code: nothing of it could be stored
        }
    }

    uint8_t record[kMp4RecordSize] = {};
    // Taken from the untouched frame, before block heads or an ADTS header are removed, because
    // the demuxer restores them from these bytes. A payload shorter than eight bytes leaves zeros
    // behind it.
    std::memcpy(record, &head, VN_FRAME_HEAD_SIZE);
    std::memcpy(record + VN_FRAME_HEAD_SIZE, payload, std::min<std::size_t>(8, length));

    Mp4Track* track = nullptr;
    const uint8_t* data = payload;
    int64_t offset = 0;
    int64_t written = 0;
    std::size_t expected = 0;
    bool key = false;

    if (head.FrameType == VN_FRAME_A) {
        if (!m_audio) {
            add_audio_track(head.AudioHead.SampleRate, head.AudioHead.Channels, head.AudioHead.BitsPerSample, head.EncodeType);
        }
        track = m_audio.get();
        // Asked for after the track exists: creating the first track writes the opening boxes and
        // moves the position.
        offset = m_file.ftell();
        if (head.EncodeType != VN_ACODEC_AAC) {
            vn::AudioBlockLayout layout;
            if (vn::GetAudioBlockLayout(head, payload, length, &layout) && layout.dataOffset != 0) {
                // Every block head the frame header's test finds is left out; the reader puts
                // them back from the record.
                m_scratch.resize(std::size_t(layout.blockCount) * layout.dataLength);
                // Two blocks of 164 bytes with 160 data bytes at offset 4 become 320 bytes; block
                // 1 is taken from 168 and placed at 160.
                for (uint32_t b = 0; b < layout.blockCount; ++b) {
                    std::memcpy(&m_scratch[std::size_t(b) * layout.dataLength],
                                payload + std::size_t(b) * layout.blockSize + layout.dataOffset, layout.dataLength);
                }
                data = m_scratch.data();
                length = m_scratch.size();
            }
        }
        if (m_g726Bits != 0) {
            // Without the codec the frame keeps its place as an empty sample: its code bytes
            // would play as noise.
            m_pcm.resize(length * 8 / std::size_t(m_g726Bits) + 8);
            // Each code gives one 16-bit sample: 40 bytes at 2 bits make 160 samples, or 320
            // bytes. A negative result from the decoder is stored as an empty sample.
            const int samples = m_g726 != nullptr
                                    ? vn::platform::SpeechCodecLibrary::get()->g726Decode(m_g726, m_pcm.data(), data, int(length))
                                    : 0;
            data = reinterpret_cast<const uint8_t*>(m_pcm.data());
            length = std::size_t(samples < 0 ? 0 : samples) * 2;
            record[5] = 0;
            // The saved bytes were codes, and the stored sound is no longer made of them.
            std::memset(record + VN_FRAME_HEAD_SIZE, 0, 8);
        } else if (track->codec == VN_ACODEC_AAC && HasAdtsSync(data, length)) {
            // The demuxer notices the missing header by the stored size being seven less than the
            // recorded FrameSize.
            data += 7;
            length -= 7;
        }
        // Copied from `payload`, not `data`, so that the ADTS header is still in it.
        if (track->codec == VN_ACODEC_AAC && track->firstFrameCopy.empty()) {
            track->firstFrameCopy.assign(payload, payload + std::min<std::size_t>(head.FrameSize, kMp4FirstFrameCopyLimit));
        }
        expected = length;
        written = length == 0 ? 0 : m_file.write(data, length);
    } else {
        const int codec = FoldVideoCodec(head.EncodeType);
        if (!m_video) {
            add_video_track(kMp4VideoTimeScale, head.VideoHead.Width, head.VideoHead.Height, codec);
        }
        track = m_video.get();
        offset = m_file.ftell();
        // A 'V' frame is not marked as key, since it needs an earlier 'I' frame to decode.
        key = head.FrameType == VN_FRAME_I;
        if (nal) {
            if (key && track->firstFrameCopy.empty()) {
                track->firstFrameCopy.assign(payload, payload + std::min<std::size_t>(length, kMp4FirstFrameCopyLimit));
            }
            // Bytes before the first start code belong to no unit and are not stored.
            expected = 0;
            // Each unit gets a 4-byte length in front: units of 20 and 1000 bytes must come to
            // 1028 written bytes.
            for (const auto& u : m_units) {
                expected += 4 + u.second;
            }
            written = Mp4WriteUnits(payload, m_units, m_file);
        } else {
            expected = length;
            written = length == 0 ? 0 : m_file.write(payload, length);
        }
    }
    // The sign is tested first, because a negative result would turn into a huge number in the
    // comparison.
    bool ok = written >= 0 && uint64_t(written) == expected && !m_file.failed();
    // A key frame goes to the disk at once, so that the sidecar never lists bytes that are
    // not in the file.
    if (ok && key) {
        ok = m_file.flush() == 0;
    }
    if (!ok) {
        // The torn sample leaves the file again; what was buffered before it stays and goes
        // out with a later write. Video goes on at the next key frame.
        m_file.rollback(offset);
        if (track->kind == VN_TRAK_VIDEO) {
            m_videoWaitsForKey = true;
        }
        return -1;
    }
    if (key) {
        m_videoWaitsForKey = false;
    }
    note_sample(*track, uint64_t(offset), uint32_t(written), head.TimeStamp, key, record);
    // Entries are added for each sample but pushed out at key frames, together with how far the
    // file itself has been committed.
    m_sidecar.add(record, uint64_t(offset), uint32_t(written), track->kind);
    if (key) {
        m_sidecar.flush(uint64_t(m_file.committed()));
    }
    return 0;
}

// Drops samples that reach past `end` from the tail of each track and returns where the kept media
// ends, at least the end of the prologue. With `end` at 1000, a sample at 900 of 200 bytes goes,
// while one at 700 of 200 bytes stays and gives 900. Offsets grow within a track, so checking from
// the tail is enough.
uint64_t mp4_muxer::trim_to(uint64_t end)
{
    uint64_t kept = m_prologueAt + 16;
    for (Mp4Track* t : m_order) {
        std::size_t keep = t->samples.size();
        while (keep > 0 && t->samples[keep - 1].offset + t->samples[keep - 1].size > end) {
            --keep;
        }
        if (keep < t->samples.size()) {
            t->samples.resize(keep);
            // Records are cut by the same number of entries, and the key frame count is taken
            // again from what is left.
            t->records.resize(keep * kMp4RecordSize);
            t->hasKeyframes = 0;
            for (const auto& s : t->samples) {
                t->hasKeyframes += s.key ? 1 : 0;
            }
        }
        if (keep > 0) {
            kept = std::max(kept, t->samples[keep - 1].offset + t->samples[keep - 1].size);
        }
    }
    return kept;
}

// Writes the frame index that the demuxer's read_free parses. The box size comes first, so it is
// summed up beforehand: two tracks with 4800 and 2400 bytes of records give 16 + 2 * 24 + 7200 =
// 7264. Without any records nothing is written, and that counts as success.
bool mp4_muxer::write_free_tag()
{
    std::vector<const Mp4Track*> tracks;
    for (const Mp4Track* t : {m_video.get(), m_audio.get()}) {
        if (t != nullptr && !t->records.empty()) {
            tracks.push_back(t);
        }
    }
    if (tracks.empty()) {
        return true;
    }
    uint64_t total = 16;
    for (const Mp4Track* t : tracks) {
        total += 24 + t->records.size();
    }
    Mp4ByteWriter w;
    w.u32(uint32_t(total));
    w.fourcc("free");
    w.u32(uint32_t(tracks.size()));
    w.u32(0);
    bool ok = m_file.write(w.bytes().data(), w.size()) == int64_t(w.size());
    for (const Mp4Track* t : tracks) {
        Mp4ByteWriter e;
        e.u32(t->trackId);
        e.u32(uint32_t(t->samples.size()));
        e.u32(uint32_t(t->records.size()));
        e.u32(0);
        // The position at which this entry itself starts.
        e.u64(uint64_t(m_file.ftell()));
        ok = m_file.write(e.bytes().data(), e.size()) == int64_t(e.size()) && ok;
        ok = m_file.write(t->records.data(), t->records.size()) == int64_t(t->records.size()) && ok;
    }
    return ok;
}

// Finishes the file in a fixed order: flush and trim, movie box, media size, frame index, flush,
// then the sidecar. Without a track there is nothing to finish, and the sidecar is simply closed.
// The object is reset at the end and can be opened again.
int mp4_muxer::close()
{
    int result = 0;
    m_lastTime = 0;
    if (m_root) {
        bool ok = true;
        // resume has already cut the file behind the last listed sample and is not recording, so
        // neither trimming nor a new sidecar listing is needed.
        if (!m_resuming) {
            // Only whole samples that are in the file are listed; a torn one is cut off.
            if (m_file.flush() != 0) {
                m_file.discardBuffer();
                ok = false;
            }
            const uint64_t end = trim_to(uint64_t(m_file.committed()));
            ok = m_file.rollback(int64_t(end)) == 0 && ok;
            // From here on the sidecar lists every sample, until the frame index is written.
            m_sidecar.flush(end);
        }
        uint64_t total = 0;
        std::vector<const Mp4Track*> order;
        for (Mp4Track* t : m_order) {
            // The last sample has no successor to measure against, so it repeats the duration
            // before it; a single sample gets 0.
            if (t->samples.size() >= 2) {
                t->samples.back().duration = t->samples[t->samples.size() - 2].duration;
            } else if (!t->samples.empty()) {
                t->samples.back().duration = 0;
            }
            if (!t->records.empty()) {
                __VN_FRAME_S__ h;
                std::memcpy(&h, &t->records[t->records.size() - kMp4RecordSize], sizeof h);
                m_lastTime = std::max<uint64_t>(m_lastTime, h.TimeStamp);
            }
            Mp4Boxes::BuildChunks(*t);
            total += t->totalBytes();
            order.push_back(t);
        }
        std::unique_ptr<atom_basic> moov = Mp4Boxes::Moov(order, m_nextTrackId);
        moov->update_size();
        atom_basic* movie = m_root->add_child(std::move(moov));
        bool finished = movie->write_to_file(m_file);
        const int64_t end = m_file.ftell();
        uint32_t at = 0;
        const std::vector<uint8_t> patch = Mp4Boxes::MdatSizePatch(total, &at);
        // The media size is known only now, so its field near the start is overwritten in place.
        // The position must then go back to the end, or the frame index would land on the samples.
        finished = m_file.fseek(int64_t(m_prologueAt + at), SEEK_SET) == 0 && finished;
        finished = m_file.write(patch.data(), patch.size()) == int64_t(patch.size()) && finished;
        finished = m_file.fseek(end, SEEK_SET) == 0 && finished;
        finished = write_free_tag() && finished;
        finished = m_file.flush() == 0 && finished;
        finished = finished && !m_file.failed();
        // `ok` is false when buffered samples were lost before finishing. The caller hears of that
        // even though the file itself may be complete, in which case the sidecar still goes.
        result = ok && finished ? 0 : -1;
        // The sidecar goes only once the frame index is in the file: until then it is what
        // reads and repairs the file.
        m_sidecar.close(finished);
    } else {
        m_sidecar.close(true);
    }
    if (m_file.close() != 0) {
        result = -1;
    }
    reset();
    return result;
}

// Returns to the state before open, so that track ids start from 1 again and a new file gets its
// own opening boxes. m_lastTime is left alone, so the value set by close outlives it.
void mp4_muxer::reset()
{
    m_root.reset();
    m_video.reset();
    m_audio.reset();
    m_order.clear();
    m_h264 = true;
    m_nextTrackId = 1;
    m_prologueAt = 0;
    if (m_g726 != nullptr) {
        const auto* codecs = vn::platform::SpeechCodecLibrary::get();
        codecs->g726Release(m_g726);
        codecs->g726Free(m_g726);
        m_g726 = nullptr;
    }
    m_g726Bits = 0;
    m_pcm.clear();
    m_pcm.shrink_to_fit();
    m_videoWaitsForKey = false;
    m_resuming = false;
}

// Completes a file that was never finished. `entries` must be in file order, because the end of
// the last one decides where the file is cut. The tables are refilled through note_sample, just as
// while recording, and close writes the remaining boxes.
int mp4_muxer::resume(const char* path, const std::vector<Mp4SidecarEntry>& entries)
{
    close();
    if (path == nullptr || entries.empty()) {
        return -1;
    }
    const uint64_t end = entries.back().offset + entries.back().size;
    if (m_file.openForUpdate(path) != 0) {
        return -1;
    }
    uint8_t head[48] = {};
    const int64_t have = m_file.size();
    // Reads enough for the longer opening, 32 + 16 = 48 bytes, or for the shorter one, 28 + 16 =
    // 44.
    const bool read = have >= 44 && m_file.read(head, have >= 48 ? 48 : 44) == 1;
    const uint32_t ftypSize = read ? Mp4ReadU32(head) : 0;
    // The expected start is 'ftyp', an empty 8-byte 'free' box and the 'mdat' header. The size is
    // tested first, which keeps the later comparisons inside `head`; a failed read leaves it 0 and
    // is refused too.
    if ((ftypSize != 28 && ftypSize != 32) || have < int64_t(ftypSize) + 16 || std::memcmp(head + 4, "ftyp", 4) != 0
        || std::memcmp(head + ftypSize + 4, "free", 4) != 0 || std::memcmp(head + ftypSize + 12, "mdat", 4) != 0
        || entries.front().offset < ftypSize + 16) {
        m_file.close();
        return -1;
    }
    // Only now that the file is known for ours: whatever follows the last listed sample (a
    // torn sample, a movie box or frame index cut short) goes.
    if (m_file.rollback(int64_t(end)) != 0) {
        m_file.close();
        return -1;
    }
    // Has to be set before build_root_atom, which would otherwise write the opening boxes again.
    m_resuming = true;
    m_h264 = ftypSize == 32;
    build_root_atom();
    m_prologueAt = ftypSize;
    for (const Mp4SidecarEntry& e : entries) {
        __VN_FRAME_S__ h;
        std::memcpy(&h, e.record, sizeof h);
        if (e.kind == VN_TRAK_VIDEO) {
            if (!m_video) {
                add_video_track(kMp4VideoTimeScale, h.VideoHead.Width, h.VideoHead.Height, FoldVideoCodec(h.EncodeType));
            }
            const bool key = h.FrameType == VN_FRAME_I;
            if (key && m_video->firstFrameCopy.empty() && IsNalCodec(h.EncodeType)) {
                // The configuration comes from the parameter sets at the start of the key frame.
                std::vector<uint8_t> copy(std::min<uint32_t>(e.size, 65536));
                if (m_file.fseek(int64_t(e.offset), SEEK_SET) == 0 && m_file.read(copy.data(), copy.size()) == 1) {
                    std::size_t pos = 0;
                    // Replaces each 4-byte length with the start code 00 00 00 01, the form
                    // WriteFrame copies from. The length is read before it is overwritten: a unit
                    // of 20 bytes at position 0 leads on to position 24.
                    while (pos + 4 <= copy.size()) {
                        const uint32_t n = Mp4ReadU32(&copy[pos]);
                        copy[pos] = copy[pos + 1] = copy[pos + 2] = 0;
                        copy[pos + 3] = 1;
                        // The copy may end inside a unit; its start code is in place by then, and
                        // there is no further length to find.
                        if (n > copy.size() - pos - 4) {
                            break;
                        }
                        pos += 4 + n;
                    }
                    copy.resize(std::min(copy.size(), kMp4FirstFrameCopyLimit));
                    m_video->firstFrameCopy = copy;
                }
            }
            note_sample(*m_video, e.offset, e.size, h.TimeStamp, key, e.record);
        } else {
            if (!m_audio) {
                // This sound was decoded before it was stored, so the track is created as codec 0
                // and no decoder is opened.
                const int codec = h.EncodeType >= 4 && h.EncodeType <= 7 ? 0 : h.EncodeType;
                add_audio_track(h.AudioHead.SampleRate, h.AudioHead.Channels, h.AudioHead.BitsPerSample, codec);
            }
            // The record still has the first eight payload bytes as they came in, ADTS header
            // included, so the file need not be read.
            if (m_audio->codec == VN_ACODEC_AAC && m_audio->firstFrameCopy.empty()) {
                m_audio->firstFrameCopy.assign(e.record + 40, e.record + 48);
            }
            note_sample(*m_audio, e.offset, e.size, h.TimeStamp, false, e.record);
        }
    }
    // Reading key frames moved the position; the movie box that close writes belongs behind the
    // last sample.
    m_file.fseek(0, SEEK_END);
    return close();
}
