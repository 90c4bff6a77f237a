/*
 * Turns an MP4 recording back into media frames, each a stored frame head followed by its payload.
 * Opening probes both ends of the file, walks the box tree into per-track tables, expands these
 * into sample positions and pairs each sample with a record from the private frame index; where
 * that does not work out, the sidecar can supply samples and records instead. Both routes end in
 * do_after_read_all, which checks the pairing and builds the playing order and the key frame list.
 * ReadFrame and the seek methods share that order through m_next, so they deliver nothing until an
 * open has succeeded.
 */
#include "mp4_demuxer.h"

#include <algorithm>
#include <cstring>

#include "FrameHeadRules.h"
#include "Mp4ByteWriter.h"
#include "Mp4NalFraming.h"
#include "Mp4Sidecar.h"

namespace {
// Bounds the recursion of read_atom_tag: the top level runs at depth 0, so levels down to 16 are
// walked and a call at depth 17 fails the parse instead of using up the stack.
constexpr int kMaxDepth = 16;
// No table or index of a real recording comes near this (a month of frames); a larger one is
// refused before anything is allocated for it.
constexpr uint64_t kMaxTableBytes = uint64_t(1) << 30;

// Codecs whose samples lie in the file as length-prefixed units. The muxer keeps the same list; if
// the two differed, ReadFrame would hand out length fields where start codes belong, or rewrite
// payload that has none.
bool IsNalCodec(int code)
{
    return code == 1 || code == 2 || code == 7 || code == 8 || code == 9 || code == 10;
}

// A byte search rather than a string search, because the buffer has no terminator and may hold
// zeros. `tag` must supply four bytes; with n below 4 the loop does not run and the answer is
// false.
bool Contains(const uint8_t* p, std::size_t n, const char* tag)
{
    for (std::size_t i = 0; i + 4 <= n; ++i) {
        if (std::memcmp(p + i, tag, 4) == 0) {
            return true;
        }
    }
    return false;
}
} // namespace

// Raw tables of one 'trak' box, held until build_chunks_read turns them into track.samples. The
// boxes may come in any order, so nothing is combined while they are being read. m_traks keeps
// each object behind a pointer, so its address stays valid for the recursion and for m_video,
// m_audio and m_lone while the vector grows.
struct mp4_demuxer::TrakTables {
    Mp4Track track;
    // Tells a missing size table from one that lists zero samples; build_chunks_read fails a video
    // or sound track on the first but not on the second.
    bool haveStsz = false;
    // Non-zero when all samples share one size; `sizes` then stays empty and must not be indexed.
    uint32_t constantSize = 0;
    uint32_t sampleCount = 0;
    std::vector<uint32_t> sizes;
    std::vector<std::pair<uint32_t, uint32_t>> stsc; // first chunk, samples per chunk
    std::vector<uint64_t> stco;
    std::vector<uint64_t> co64;
    bool haveStco = false;
};

// The result of open is not passed on from here. After a failure no samples are left, so ReadFrame
// answers -1.
mp4_demuxer::mp4_demuxer(const char* path)
{
    if (path != nullptr) {
        open(path);
    }
}

mp4_demuxer::~mp4_demuxer() { close(); }

// Both open calls start with this, so one demuxer can serve several files in turn.
int mp4_demuxer::close()
{
    resetTables();
    m_fileSize = 0;
    m_file.close();
    return 0;
}

int mp4_demuxer::open(const char* path)
{
    close();
    const int rc = m_file.open(path, true);
    if (rc != 0) {
        return rc;
    }
    return openStreams(nullptr, Mp4Sidecar::PathFor(path));
}

// There is no path to derive a sidecar name from, so the empty string leaves `sidecar` as the sole
// fallback; null there means there is none.
int mp4_demuxer::open(std::FILE* mp4, std::FILE* sidecar)
{
    close();
    if (m_file.attach(mp4) != 0) {
        return -1;
    }
    return openStreams(sidecar, std::string());
}

// Looks at the first 64 bytes for the other format's tag and at the last 64 for a frame head. The
// muxer writes the frame index last, so a finished file has its final record, which begins with
// the frame magic, close to the end. Files under 64 bytes give -6.
int mp4_demuxer::get_mp4_file_type()
{
    uint8_t buf[64];
    int result = -6;
    const int64_t size = m_file.size();
    if (size >= 64 && m_file.read(buf, 64) == 1) {
        if (Contains(buf, 64, "IMKH")) {
            result = -5;
        } else if (m_file.fseek(size - 64, SEEK_SET) == 0 && m_file.read(buf, 64) == 1) {
            result = Contains(buf, 64, VN_FRAME_MAGIC) ? 0 : -6;
        }
    }
    m_file.fseek(0, SEEK_SET);
    return result;
}

// Tries the boxes first and the sidecar second. m_fileSize has to be set before either, because
// readAt and the sidecar loader check against it. A -5 from the probe ends the attempt at once,
// while -6 skips the boxes but still gives the sidecar a chance.
int mp4_demuxer::openStreams(std::FILE* sidecar, const std::string& sidecarPath)
{
    const int64_t size = m_file.size();
    if (size < 0) {
        return -1;
    }
    m_fileSize = uint64_t(size);
    const int probe = get_mp4_file_type();
    if (probe == -5) {
        return probe;
    }
    // A finished file is read from its boxes. When they do not read (a close cut off in its
    // frame index, a file never finished), the sidecar left by the writer lists the samples.
    if (probe == 0 && readBoxes() == 0) {
        return 0;
    }
    // readBoxes may have failed halfway, with some tracks and index records already entered; they
    // must not mix with what the sidecar lists.
    resetTables();
    if (loadSidecar(sidecar, sidecarPath) == 0 && do_after_read_all() == 0) {
        return 0;
    }
    resetTables();
    // A file that passed the probe but could be read neither way is reported as malformed (-1);
    // otherwise the probe's own -6 is kept.
    return probe == 0 ? -1 : probe;
}

// The whole tree is read before any samples are built, since build_chunks_read needs the sizes,
// chunk offsets and chunk runs of a track together.
int mp4_demuxer::readBoxes()
{
    m_root = std::make_unique<atom_basic>(nullptr);
    if (read_atom_tag(m_root.get(), 0, m_fileSize, nullptr, 0) != 0) {
        return -1;
    }
    for (auto& t : m_traks) {
        if (build_chunks_read(*t) != 0) {
            return -1;
        }
    }
    return do_after_read_all();
}

// Clears all that was learned from a file but leaves m_file and m_fileSize alone, so openStreams
// can use it between two attempts. m_video, m_audio and m_lone point into m_traks or the sidecar
// tracks and must be dropped along with them.
void mp4_demuxer::resetTables()
{
    if (m_root) {
        m_root->delete_child_atom();
        m_root.reset();
    }
    m_traks.clear();
    m_index.clear();
    m_haveIndex = false;
    m_video = nullptr;
    m_audio = nullptr;
    m_sidecarVideo.reset();
    m_sidecarAudio.reset();
    m_order.clear();
    m_videoSlot.clear();
    m_lone = nullptr;
    m_keys.clear();
    m_next = 0;
    m_pending = false;
    m_markDone = true;
    m_fromSidecar = false;
    // No valid offset equals this value, so the next readAt seeks first.
    m_streamPos = UINT64_MAX;
}

// Reads exactly `length` bytes or fails. The bounds are tested by subtraction so that the sum
// cannot wrap: in a file of 100 bytes, offset 90 with length 20 fails because 20 > 10. m_streamPos
// remembers where the last read ended, which spares a seek when samples are read one after
// another.
bool mp4_demuxer::readAt(uint64_t offset, void* buffer, std::size_t length)
{
    if (offset > m_fileSize || length > m_fileSize - offset) {
        return false;
    }
    if (m_streamPos != offset && m_file.fseek(int64_t(offset), SEEK_SET) != 0) {
        // After a failed seek or read the real position is unknown, so it is forgotten and the
        // next call seeks again.
        m_streamPos = UINT64_MAX;
        return false;
    }
    if (m_file.read(buffer, length) != 1) {
        m_streamPos = UINT64_MAX;
        return false;
    }
    m_streamPos = offset + length;
    return true;
}

// Walks the boxes in [start, start + available) and recurses into containers. `consumed` counts
// headers and payloads of this level and never passes `available`, which keeps the subtraction
// below from wrapping. `track` is the enclosing 'trak', or null outside one. Box types it does not
// know are stepped over by their size.
int mp4_demuxer::read_atom_tag(atom_basic* parent, uint64_t start, uint64_t available, TrakTables* track, int depth)
{
    if (depth > kMaxDepth) {
        return -1;
    }
    uint64_t consumed = 0;
    // Up to seven stray bytes at the end of a level are too short for a box header and are
    // ignored.
    while (available >= 8 && consumed + 8 <= available) {
        const uint64_t at = start + consumed;
        uint8_t head[16];
        if (!readAt(at, head, 8)) {
            return 0; // end of file
        }
        consumed += 8;
        uint64_t boxSize = Mp4ReadU32(head);
        uint64_t headerSize = 8;
        // A 32-bit size of 1 means that the real size follows as 64 bits, which makes the header
        // 16 bytes long.
        if (boxSize == 1) {
            if (!readAt(at + 8, head + 8, 8)) {
                return -1;
            }
            consumed += 8;
            headerSize = 16;
            boxSize = Mp4ReadU64(head + 8);
            if (consumed > available) {
                return -1;
            }
        }
        // The size includes the header, so a smaller value would wrap payloadSize. This also
        // refuses a size of 0, the form that means "up to the end of the file".
        if (boxSize < headerSize) {
            return -1;
        }
        const uint64_t payloadSize = boxSize - headerSize;
        const uint64_t payloadAt = at + headerSize;
        if (payloadSize > available - consumed) {
            return -1;
        }
        char type[5] = {char(head[4]), char(head[5]), char(head[6]), char(head[7]), 0};
        const std::string t(type);
        // Boxes without payload get no node and no table read; only their header is counted.
        if (payloadSize > 0) {
            if (t == "moov" || t == "mdia" || t == "minf" || t == "stbl" || t == "trak" || t == "dinf") {
                auto box = std::make_unique<atom_basic>(type);
                box->set_position(payloadAt);
                box->set_payload_size(payloadSize);
                atom_basic* node = parent->add_child(std::move(box));
                // Tables found inside a 'trak' fill that track's own entry; for other containers
                // the enclosing track is handed down unchanged.
                TrakTables* inner = track;
                if (t == "trak") {
                    m_traks.push_back(std::make_unique<TrakTables>());
                    inner = m_traks.back().get();
                }
                // 'dinf' is entered in the tree but not walked, since none of its contents are
                // needed for reading frames.
                if (t != "dinf" && read_atom_tag(node, payloadAt, payloadSize, inner, depth + 1) != 0) {
                    return -1;
                }
            } else if (t == "tkhd" || t == "hdlr" || t == "stts" || t == "stss" || t == "stsc" || t == "stsz"
                       || t == "stco" || t == "co64" || t == "free" || t == "mdat" || t == "ftyp" || t == "mvhd"
                       || t == "mdhd" || t == "vmhd" || t == "smhd" || t == "stsd") {
                auto box = std::make_unique<atom_basic>(type);
                box->set_position(payloadAt);
                box->set_payload_size(payloadSize);
                parent->add_child(std::move(box));
                if (read_table(type, payloadAt, payloadSize, track) != 0) {
                    return -1;
                }
            }
        }
        consumed += payloadSize;
    }
    return 0;
}

// Parses one leaf box into `track`. Types without a use here return 0 unread, so the media bytes
// of an 'mdat' are not loaded. The counts in a table are checked against the payload length before
// a vector is sized by them.
int mp4_demuxer::read_table(const char* type, uint64_t payloadAt, uint64_t payloadSize, TrakTables* track)
{
    const std::string t(type);
    if (t == "free") {
        // The first 'free' box that holds an index wins; later ones are not looked at.
        return m_haveIndex ? 0 : read_free(payloadAt, payloadSize);
    }
    const bool isTable = t == "tkhd" || t == "hdlr" || t == "stts" || t == "stss" || t == "stsc" || t == "stsz"
                         || t == "stco" || t == "co64";
    if (!isTable || track == nullptr) {
        return 0;
    }
    // Tables are small next to the media; the file's own bytes back this allocation.
    if (payloadSize > kMaxTableBytes) {
        return -1;
    }
    std::vector<uint8_t> p(payloadSize);
    if (!readAt(payloadAt, p.data(), p.size())) {
        return -1;
    }
    const uint64_t n = p.size();
    if (t == "tkhd") {
        if (n < 4) {
            return -1;
        }
        // Version 1 stores two 64-bit times before the track id and version 0 two 32-bit ones, so
        // the id sits at byte 20 or at byte 12.
        const std::size_t idAt = p[0] == 1 ? 4 + 16 : 4 + 8;
        if (n < idAt + 4) {
            return -1;
        }
        track->track.trackId = Mp4ReadU32(&p[idAt]);
        return 0;
    }
    if (t == "hdlr") {
        if (n < 12) {
            return -1;
        }
        // The handler type follows four bytes of version and flags and four reserved ones. With
        // any other handler, `kind` stays at its default and the track is not played.
        if (std::memcmp(&p[8], "vide", 4) == 0) {
            track->track.kind = VN_TRAK_VIDEO;
        } else if (std::memcmp(&p[8], "soun", 4) == 0) {
            track->track.kind = VN_TRAK_AUDIO;
        }
        return 0;
    }
    if (t == "stsz") {
        if (n < 12) {
            return -1;
        }
        track->haveStsz = true;
        track->constantSize = Mp4ReadU32(&p[4]);
        track->sampleCount = Mp4ReadU32(&p[8]);
        if (track->constantSize == 0) {
            // With a constant size the count has no table behind it, so it is not used to allocate
            // here; build_chunks_read limits it by the file size.
            if (uint64_t(track->sampleCount) * 4 > n - 12) {
                return -1;
            }
            track->sizes.resize(track->sampleCount);
            for (uint32_t i = 0; i < track->sampleCount; ++i) {
                track->sizes[i] = Mp4ReadU32(&p[12 + 4 * std::size_t(i)]);
            }
        }
        return 0;
    }
    if (n < 8) {
        return -1;
    }
    const uint32_t count = Mp4ReadU32(&p[4]);
    // Entry width in bytes for the tables that share one layout: version and flags, a count at
    // byte 4, entries from byte 8. Three 'stsc' entries, for example, need 36 bytes after those
    // eight.
    const uint64_t width = t == "stsc" ? 12 : t == "co64" ? 8 : t == "stts" ? 8 : 4;
    if (uint64_t(count) * width > n - 8) {
        return -1;
    }
    const uint8_t* e = p.data() + 8;
    if (t == "stsc") {
        track->stsc.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            // The third field of an entry, the sample description index, is left out.
            track->stsc[i] = {Mp4ReadU32(e + 12 * std::size_t(i)), Mp4ReadU32(e + 12 * std::size_t(i) + 4)};
        }
    } else if (t == "stco") {
        track->haveStco = true;
        track->stco.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            track->stco[i] = Mp4ReadU32(e + 4 * std::size_t(i));
        }
    } else if (t == "co64") {
        track->co64.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            track->co64[i] = Mp4ReadU64(e + 8 * std::size_t(i));
        }
    } else if (t == "stss") {
        // Just the count is kept; which samples are key frames is taken from the frame heads in
        // do_after_read_all.
        track->track.hasKeyframes = count;
    }
    // "stts" durations are not needed to read frames: the frame heads carry the times.
    return 0;
}

// Reads the private frame index: an 8-byte start with the number of tracks, then for each track a
// 24-byte entry (track id first, byte length of the records at byte 8) and the records themselves.
// The layout must stay in step with write_free_tag in the muxer. Once a non-zero track count is
// seen, a damaged entry fails the whole parse.
int mp4_demuxer::read_free(uint64_t payloadAt, uint64_t payloadSize)
{
    uint8_t head[24];
    if (payloadSize < 8 || !readAt(payloadAt, head, 8)) {
        return 0; // not an index (the prologue's empty "free" box has no payload)
    }
    const uint32_t entries = Mp4ReadU32(head);
    if (entries == 0) {
        return 0;
    }
    m_haveIndex = true;
    uint64_t total = 8;
    for (uint32_t i = 0; i < entries; ++i) {
        if (total + 24 > payloadSize || !readAt(payloadAt + total, head, 24)) {
            return -1;
        }
        const uint32_t trackId = Mp4ReadU32(head);
        const uint32_t bytes = Mp4ReadU32(head + 8);
        total += 24;
        // The records must fit in what is left of the box and be whole: with a payload of 1000
        // bytes and `total` at 32, at most 968 are accepted.
        if (uint64_t(bytes) > payloadSize - total || bytes % kMp4RecordSize != 0 || bytes > kMaxTableBytes) {
            return -1;
        }
        std::vector<uint8_t> records(bytes);
        if (!readAt(payloadAt + total, records.data(), bytes)) {
            return -1;
        }
        total += bytes;
        m_index.emplace_back(trackId, std::move(records));
    }
    return 0;
}

// Expands the chunk tables into one offset and size per sample. Samples of a chunk lie back to
// back, so just the chunk's start is looked up and each size moves the offset on.
int mp4_demuxer::build_chunks_read(TrakTables& t)
{
    Mp4Track& track = t.track;
    // A track that is neither video nor sound may lack its sizes; it simply gets no samples.
    if (!t.haveStsz) {
        return track.kind < 0 ? 0 : -1;
    }
    const std::vector<uint64_t>& chunks = t.haveStco ? t.stco : t.co64;
    // Only samples the chunk tables describe are entered, so this reserve is bounded by them.
    track.samples.clear();
    track.samples.reserve(std::min<uint64_t>(t.sampleCount, m_fileSize));
    std::size_t entry = 0;
    for (std::size_t j = 0; j < chunks.size() && track.samples.size() < t.sampleCount; ++j) {
        // Runs name their first chunk counting from 1, while j counts from 0. With runs (1, 10)
        // and (4, 3), chunks j = 0 to 2 hold ten samples each, and at j = 3 the test 4 <= 4 moves
        // on to three.
        while (entry + 1 < t.stsc.size() && t.stsc[entry + 1].first <= j + 1) {
            ++entry;
        }
        // Without 'stsc' no samples are placed, and the count test at the end fails unless the
        // track is empty.
        const uint32_t perChunk = t.stsc.empty() ? 0 : t.stsc[entry].second;
        uint64_t offset = chunks[j];
        for (uint32_t k = 0; k < perChunk && track.samples.size() < t.sampleCount; ++k) {
            const std::size_t i = track.samples.size();
            const uint64_t size = t.constantSize != 0 ? t.constantSize : t.sizes[i];
            // Each sample has to lie inside the file, so ReadFrame can rely on it. It also stops a
            // huge sample count with a constant size, as the offset soon passes the end.
            if (offset > m_fileSize || size > m_fileSize - offset) {
                return -1;
            }
            Mp4Sample s;
            s.offset = offset;
            s.size = uint32_t(size);
            track.samples.push_back(s);
            offset += size;
        }
    }
    // Chunks that run out before the announced count mean a damaged table.
    return track.samples.size() == t.sampleCount ? 0 : -1;
}

// Builds the tracks straight from the sidecar entries, each of which brings position, size and
// frame record together. An empty list counts as a failure, so the caller reports the file as
// unreadable.
int mp4_demuxer::loadSidecar(std::FILE* sidecar, const std::string& sidecarPath)
{
    std::vector<Mp4SidecarEntry> entries;
    bool ok = false;
    if (sidecar != nullptr) {
        ok = Mp4Sidecar::Load(sidecar, m_fileSize, entries);
    } else if (!sidecarPath.empty()) {
        // This form of Load is given the path without the six characters at its end.
        ok = Mp4Sidecar::Load(sidecarPath.substr(0, sidecarPath.size() - 6), m_fileSize, entries);
    }
    if (!ok || entries.empty()) {
        return -1;
    }
    for (const Mp4SidecarEntry& e : entries) {
        // Whatever is not video goes to the sound track, which takes its kind from the first such
        // entry.
        std::unique_ptr<Mp4Track>& t = e.kind == VN_TRAK_VIDEO ? m_sidecarVideo : m_sidecarAudio;
        if (!t) {
            t = std::make_unique<Mp4Track>();
            t->kind = e.kind;
        }
        Mp4Sample s;
        s.offset = e.offset;
        s.size = e.size;
        t->samples.push_back(s);
        t->records.insert(t->records.end(), e.record, e.record + kMp4RecordSize);
    }
    m_video = m_sidecarVideo.get();
    m_audio = m_sidecarAudio.get();
    // Tells do_after_read_all that the records are already with their tracks and need no matching
    // by track id.
    m_fromSidecar = true;
    return 0;
}

// Last step of both ways of opening. It attaches the index records to the tracks (boxes only),
// checks them, then builds the playing order, the lookup from video sample to place in that order,
// and the key frame list.
int mp4_demuxer::do_after_read_all()
{
    if (!m_fromSidecar) {
        if (!m_haveIndex) {
            return -1;
        }
        // If a file has several tracks of one kind, the last one is played.
        for (auto& t : m_traks) {
            if (t->track.kind == VN_TRAK_VIDEO) {
                m_video = &t->track;
            } else if (t->track.kind == VN_TRAK_AUDIO) {
                m_audio = &t->track;
            }
        }
        for (Mp4Track* t : {m_video, m_audio}) {
            if (t == nullptr) {
                continue;
            }
            // Records are moved, not copied, and the first non-empty set for a track id is the one
            // that stays.
            for (auto& [id, records] : m_index) {
                if (id == t->trackId && t->records.empty()) {
                    t->records = std::move(records);
                }
            }
            if (t->records.empty()) {
                return -1;
            }
        }
    }
    for (Mp4Track* t : {m_video, m_audio}) {
        if (t == nullptr) {
            continue;
        }
        // One record per sample, each a frame head.
        if (t->records.size() != t->samples.size() * kMp4RecordSize) {
            return -1;
        }
        for (std::size_t i = 0; i + kMp4RecordSize <= t->records.size(); i += kMp4RecordSize) {
            if (std::memcmp(&t->records[i], VN_FRAME_MAGIC, 4) != 0) {
                return -1;
            }
        }
    }
    if (m_video == nullptr && m_audio == nullptr) {
        return -1;
    }
    // Every sample in file order; video first where offsets tie.
    auto offsetOf = [this](const Slot& s) {
        return (s.kind == VN_TRAK_VIDEO ? m_video : m_audio)->samples[s.index].offset;
    };
    auto inFileOrder = [](const Mp4Track* t) {
        return t == nullptr || std::is_sorted(t->samples.begin(), t->samples.end(),
                                               [](const Mp4Sample& a, const Mp4Sample& b) { return a.offset < b.offset; });
    };
    const std::size_t videoCount = m_video != nullptr ? m_video->samples.size() : 0;
    const std::size_t audioCount = m_audio != nullptr ? m_audio->samples.size() : 0;
    if ((m_video == nullptr || m_audio == nullptr) && inFileOrder(m_video) && inFileOrder(m_audio)) {
        // One track in file order (the usual recording without sound): the order is the
        // track's own, with no table of a slot per frame to build and keep.
        m_lone = m_video != nullptr ? m_video : m_audio;
    } else if (inFileOrder(m_video) && inFileOrder(m_audio)) {
        m_order.reserve(videoCount + audioCount);
        // Each track already lies in file order, as a writer leaves it: merging the two gives
        // what the stable sort below gives, without sorting a sample per frame of the file.
        std::size_t v = 0;
        std::size_t a = 0;
        while (v < videoCount || a < audioCount) {
            // `<=` puts video first on a tie. Video at 100 and 300 with sound at 100 and 200 gives
            // video 100, sound 100, sound 200, video 300. The tests on the counts come first so
            // that a finished track is not indexed.
            if (a == audioCount || (v < videoCount && m_video->samples[v].offset <= m_audio->samples[a].offset)) {
                m_order.push_back(Slot{m_video->kind, v++});
            } else {
                m_order.push_back(Slot{m_audio->kind, a++});
            }
        }
    } else {
        // Video goes in first, so the stable sort leaves it ahead of sound at the same offset.
        for (Mp4Track* t : {m_video, m_audio}) {
            if (t != nullptr) {
                for (std::size_t i = 0; i < t->samples.size(); ++i) {
                    m_order.push_back(Slot{t->kind, i});
                }
            }
        }
        std::stable_sort(m_order.begin(), m_order.end(),
                         [&](const Slot& a, const Slot& b) { return offsetOf(a) < offsetOf(b); });
    }
    if (m_video != nullptr) {
        if (m_lone == nullptr) {
            m_videoSlot.resize(m_video->samples.size());
            // The reverse of m_order, used by the seeks to turn a video sample number into a value
            // for m_next.
            for (std::size_t k = 0; k < m_order.size(); ++k) {
                if (m_order[k].kind == VN_TRAK_VIDEO) {
                    m_videoSlot[m_order[k].index] = k;
                }
            }
        }
        bool haveKey = false;
        std::size_t lastKey = 0;
        m_keys.reserve(m_video->samples.size());
        for (std::size_t i = 0; i < m_video->samples.size(); ++i) {
            const uint8_t* r = &m_video->records[i * kMp4RecordSize];
            __VN_FRAME_S__ h;
            std::memcpy(&h, r, sizeof h);
            // An 'I' frame is its own reference; a 'V' frame refers to the latest 'I' before it.
            // With 'I' at sample 0 and 'V' at sample 25, the second entry has sample 25 and
            // reference 0. A 'V' with no 'I' before it gets hasReference = false.
            if (h.FrameType == VN_FRAME_I) {
                m_keys.push_back(KeyEntry{h.TimeStamp, i, i, true, false});
                haveKey = true;
                lastKey = i;
            } else if (h.FrameType == VN_FRAME_V) {
                m_keys.push_back(KeyEntry{h.TimeStamp, i, lastKey, haveKey, false});
            }
        }
    }
    m_next = 0;
    return 0;
}

// Rebuilds one frame from its record and its stored sample, undoing what WriteFrame left out or
// changed. A capacity below the head size, negative values included, is refused before it is
// converted to unsigned. m_next moves on just at the end, so a failed call can be repeated with a
// larger buffer, though `frame` may already be partly overwritten.
int mp4_demuxer::ReadFrame(void* frame, int& size, int capacity)
{
    if (frame == nullptr || m_next >= orderSize() || capacity < VN_FRAME_HEAD_SIZE) {
        return -1;
    }
    const Slot slot = slotAt(m_next);
    const Mp4Track& t = slot.kind == VN_TRAK_VIDEO ? *m_video : *m_audio;
    const Mp4Sample& s = t.samples[slot.index];
    const uint8_t* record = &t.records[slot.index * kMp4RecordSize];
    __VN_FRAME_S__ head;
    std::memcpy(&head, record, sizeof head);
    auto* out = static_cast<uint8_t*>(frame);
    const uint64_t room = uint64_t(capacity);
    uint64_t total = 0;

    if (slot.kind == VN_TRAK_VIDEO) {
        total = VN_FRAME_HEAD_SIZE + uint64_t(s.size);
        if (total > room || !readAt(s.offset, out + VN_FRAME_HEAD_SIZE, s.size)) {
            return -1;
        }
        // Turns the 4-byte lengths back into start codes in place, so the payload keeps its size.
        if (IsNalCodec(head.EncodeType) && !ff_avc_unparse_nal_units(out + VN_FRAME_HEAD_SIZE, s.size)) {
            return -1;
        }
        // The first video frame after a seek to a 'V' frame is there for decoding alone; the mark
        // is used up by one frame.
        if (!m_markDone) {
            head.DecodeOnly = 1;
            m_markDone = true;
        }
        head.FrameSize = s.size;
    } else {
        uint16_t first = 0;
        uint16_t second = 0;
        std::memcpy(&first, record + 40, 2);
        std::memcpy(&second, record + 42, 2);
        const uint32_t packLen = head.AudioHead.PackLen;
        // The ADTS header was left out only when the stored size shows it.
        const bool adts = head.EncodeType == VN_ACODEC_AAC && record[40] == 0xFF && (record[41] & 0xF0) == 0xF0
                          && uint64_t(s.size) + 7 == head.FrameSize;
        bool heads = false;
        uint64_t blocks = 0;
        // Block heads were left out if the record shows one and the sizes agree. With PackLen 164
        // the second value must be 80, since 164 / 2 = 80 + 2; a FrameSize of 328 then means two
        // blocks, stored as 328 - 8 = 320 bytes.
        if (!adts && head.EncodeType != VN_ACODEC_AAC && first == VN_AUDIO_BLOCK_HEAD_MARK && packLen > 4
            && packLen / 2 == uint32_t(second) + 2 && head.FrameSize % packLen == 0) {
            blocks = head.FrameSize / packLen;
            heads = uint64_t(s.size) == uint64_t(head.FrameSize) - blocks * 4;
        }
        if (adts) {
            total = VN_FRAME_HEAD_SIZE + 7 + uint64_t(s.size);
            if (total > room || !readAt(s.offset, out + VN_FRAME_HEAD_SIZE + 7, s.size)) {
                return -1;
            }
            // The record holds the frame's own first payload bytes, so the seven header bytes are
            // the original ones.
            std::memcpy(out + VN_FRAME_HEAD_SIZE, record + 40, 7);
        } else if (heads) {
            total = VN_FRAME_HEAD_SIZE + uint64_t(head.FrameSize);
            if (total > room || !readAt(s.offset, out + VN_FRAME_HEAD_SIZE, s.size)) {
                return -1;
            }
            // Spread the blocks back out from the end, putting each block head in front.
            const uint32_t data = packLen - 4;
            // Going forwards would destroy data: with 160 data bytes per block, moving block 0 to
            // bytes 4-163 overwrites the start of block 1 at 160. From the end, block 1 first goes
            // to 168 and block 0 then to 4. Source and target overlap, hence memmove.
            for (uint64_t b = blocks; b-- > 0;) {
                uint8_t* dst = out + VN_FRAME_HEAD_SIZE + b * packLen;
                std::memmove(dst + 4, out + VN_FRAME_HEAD_SIZE + b * data, data);
                std::memcpy(dst, record + 40, 4);
            }
        } else {
            total = VN_FRAME_HEAD_SIZE + uint64_t(s.size);
            if (total > room || !readAt(s.offset, out + VN_FRAME_HEAD_SIZE, s.size)) {
                return -1;
            }
            if (head.FrameSize != s.size) {
                // Sound stored decoded (G.726 as PCM): one block of the stored length.
                head.AudioHead.PackLen = uint16_t(s.size <= 0xFFFF ? s.size : 0);
            }
        }
        // The caller gets the length really delivered, which differs from the recorded one when
        // sound was stored decoded.
        head.FrameSize = uint32_t(total - VN_FRAME_HEAD_SIZE);
    }
    std::memcpy(out, &head, sizeof head);
    size = int(total);
    ++m_next;
    // After a seek to a 'V' frame, the frame just delivered was its reference; reading now jumps
    // over everything between the two.
    if (m_pending && slot.kind == VN_TRAK_VIDEO) {
        m_next = m_pendingSlot;
        m_pending = false;
    }
    return 0;
}

// Takes the first usable entry of m_keys in file order whose time, compared as a signed number, is
// not before `time`. It only sets the position; a result of -1 leaves the old one in place.
int mp4_demuxer::SeekByTime(uint64_t time)
{
    if (m_video == nullptr || m_keys.empty()) {
        return -1;
    }
    const KeyEntry* target = nullptr;
    for (const KeyEntry& k : m_keys) {
        if (!k.skip && int64_t(k.time) >= int64_t(time)) {
            target = &k;
            break;
        }
    }
    if (target == nullptr) {
        return -1; // after the last key frame
    }
    // An 'I' frame, or a 'V' frame without a known reference, is read directly.
    if (!target->hasReference || target->reference == target->sample) {
        m_next = videoSlotOf(target->sample);
        m_pending = false;
        return 0;
    }
    // Reading starts at the reference; ReadFrame moves to m_pendingSlot once that frame is out.
    m_next = videoSlotOf(target->reference);
    m_pendingSlot = videoSlotOf(target->sample);
    m_pending = true;
    m_markDone = false;
    return 0;
}

// `index` counts 'I' and 'V' frames from 0. The seek itself goes by that frame's time, so an entry
// GetTimeRange marked as skipped gives way to the next key frame.
int mp4_demuxer::SeekByKeyFrameIndex(int index)
{
    if (m_video == nullptr || index < 0) {
        return -1;
    }
    int n = 0;
    for (std::size_t i = 0; i < m_video->samples.size(); ++i) {
        __VN_FRAME_S__ h;
        std::memcpy(&h, &m_video->records[i * kMp4RecordSize], sizeof h);
        if (h.FrameType == VN_FRAME_I || h.FrameType == VN_FRAME_V) {
            if (n == index) {
                return SeekByTime(h.TimeStamp);
            }
            ++n;
        }
    }
    return -1;
}

// Counts 'I' and 'V' frames, skipped ones included, which matches the range SeekByKeyFrameIndex
// accepts.
int mp4_demuxer::GetKeyFrameCount() const { return int(m_keys.size()); }

// Reports the times of the first and last video samples as stored, without searching for the
// extremes. It also changes state when the second sample is a 'V' frame: with 'I' at 1000 and 'V'
// at 5000, start becomes 5000 and the 'I' frame is no longer a seek target.
int mp4_demuxer::GetTimeRange(uint64_t& start, uint64_t& end)
{
    if (m_video == nullptr || m_video->samples.empty()) {
        return -1;
    }
    __VN_FRAME_S__ first;
    __VN_FRAME_S__ last;
    std::memcpy(&first, &m_video->records[0], sizeof first);
    std::memcpy(&last, &m_video->records[(m_video->samples.size() - 1) * kMp4RecordSize], sizeof last);
    start = first.TimeStamp;
    end = last.TimeStamp;
    if (m_video->samples.size() > 1) {
        __VN_FRAME_S__ second;
        std::memcpy(&second, &m_video->records[kMp4RecordSize], sizeof second);
        if (second.FrameType == VN_FRAME_V) {
            // The leading key frame only serves the 'V' frame after it.
            start = second.TimeStamp;
            // The first entry may already be the 'V' frame if sample 0 is no key frame; that one
            // must stay reachable.
            if (!m_keys.empty() && m_keys.front().sample == 0) {
                m_keys.front().skip = true;
            }
            // Nothing has been read yet, so the leading frame can still be delivered as
            // DecodeOnly.
            if (m_next == 0) {
                m_markDone = false;
            }
        }
    }
    return 0;
}
