/*
 * Turns a track's sample list into the header bytes of an MP4 file. Moov assembles the movie tree:
 * the static helpers and table builders write boxes with Mp4ByteWriter, and Box wraps those bytes
 * in an atom that is hung under its parent. BuildChunks has to run on a track before that, since
 * Stsc and Stco read the chunk numbers and counts it stores in the samples, and Moov takes its
 * tracks const. Run it again whenever the samples change.
 */
#include "Mp4Boxes.h"

#include <algorithm>

#include "Mp4ByteWriter.h"
#include "Mp4CodecConfig.h"
#include "atom_basic.h"

namespace Mp4Boxes {

namespace {

void Matrix(Mp4ByteWriter& w)
{
    const uint32_t m[9] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000};
    for (uint32_t v : m) {
        w.u32(v);
    }
}

// Expects bytes that already start with the box's own size and type fields; the type is passed
// again for the atom itself.
std::unique_ptr<atom_basic> Box(const char* type, std::vector<uint8_t> bytes)
{
    auto a = std::make_unique<atom_basic>(type);
    a->set_own_bytes(std::move(bytes));
    return a;
}

std::vector<uint8_t> Mvhd(uint64_t durationMs, uint32_t nextTrackId)
{
    // An all-ones 32-bit duration means unknown in the format, so that value goes to version 1
    // along with larger ones. 0xFFFFFFFE still fits version 0.
    const bool v1 = durationMs >= 0xFFFFFFFFULL;
    Mp4ByteWriter w;
    const auto at = w.beginFull("mvhd", v1 ? 1 : 0, 0);
    if (v1) {
        w.u64(0);
        w.u64(0);
        w.u32(1000);
        w.u64(durationMs);
    } else {
        w.u32(0);
        w.u32(0);
        w.u32(1000);
        w.u32(uint32_t(durationMs));
    }
    w.u32(0x00010000);
    w.u16(0x0100);
    w.zeros(10);
    Matrix(w);
    w.zeros(24);
    w.u32(nextTrackId);
    w.end(at);
    return w.bytes();
}

std::vector<uint8_t> Tkhd(const Mp4Track& t, uint64_t durationMs)
{
    // Switches to 64-bit fields earlier than mvhd, so a version 0 duration never has its top bit
    // set. Mdhd uses the same limit.
    const bool v1 = durationMs >= 0x7FFFFFFFULL;
    Mp4ByteWriter w;
    const auto at = w.beginFull("tkhd", v1 ? 1 : 0, 3);
    if (v1) {
        w.u64(0);
        w.u64(0);
        w.u32(t.trackId);
        w.u32(0);
        w.u64(durationMs);
    } else {
        w.u32(0);
        w.u32(0);
        w.u32(t.trackId);
        w.u32(0);
        w.u32(uint32_t(durationMs));
    }
    w.zeros(8);
    w.u16(0);
    w.u16(0);
    w.u16(t.kind == VN_TRAK_AUDIO ? 0x0100 : 0);
    w.u16(0);
    Matrix(w);
    w.u32(t.kind == VN_TRAK_VIDEO ? t.width << 16 : 0);
    w.u32(t.kind == VN_TRAK_VIDEO ? t.height << 16 : 0);
    w.end(at);
    return w.bytes();
}

std::vector<uint8_t> Mdhd(const Mp4Track& t, uint64_t duration)
{
    const bool v1 = duration >= 0x7FFFFFFFULL;
    Mp4ByteWriter w;
    const auto at = w.beginFull("mdhd", v1 ? 1 : 0, 0);
    if (v1) {
        w.u64(0);
        w.u64(0);
        w.u32(t.timeScale);
        w.u64(duration);
    } else {
        w.u32(0);
        w.u32(0);
        w.u32(t.timeScale);
        w.u32(uint32_t(duration));
    }
    w.u16(0x55C4);
    w.u16(0);
    w.end(at);
    return w.bytes();
}

std::vector<uint8_t> Hdlr(bool video)
{
    Mp4ByteWriter w;
    const auto at = w.beginFull("hdlr", 0, 0);
    w.u32(0);
    w.fourcc(video ? "vide" : "soun");
    w.zeros(12);
    const char* name = video ? "VideoHandler" : "SoundHandler";
    w.raw(name, 13);
    w.end(at);
    return w.bytes();
}

std::vector<uint8_t> MediaHeader(bool video)
{
    Mp4ByteWriter w;
    if (video) {
        const auto at = w.beginFull("vmhd", 0, 1);
        w.zeros(8);
        w.end(at);
    } else {
        const auto at = w.beginFull("smhd", 0, 0);
        w.zeros(4);
        w.end(at);
    }
    return w.bytes();
}

std::vector<uint8_t> Dref()
{
    Mp4ByteWriter w;
    const auto at = w.beginFull("dref", 0, 0);
    w.u32(1);
    const auto url = w.beginFull("url ", 0, 1);
    w.end(url);
    w.end(at);
    return w.bytes();
}

std::vector<uint8_t> StsdHead()
{
    Mp4ByteWriter w;
    // The box is left open: there is no end() call, so the size field stays 0 here. Moov attaches
    // the one entry that the count announces.
    w.beginFull("stsd", 0, 0);
    w.u32(1);
    return w.bytes();
}

// The sample entry type of an audio track.
void AudioEntryType(int codec, char out[4])
{
    // These types hold zero bytes, so they are four-byte arrays copied by count, not strings. A
    // codec without a case gets four zero bytes.
    static const char pcm[4] = {'m', 's', 0, 1};
    static const char ima[4] = {'m', 's', 0, 0x61};
    static const char none[4] = {0, 0, 0, 0};
    const char* src = none;
    switch (codec) {
    case 0: src = pcm; break;
    case 1: src = "alaw"; break;
    case 2: src = "ulaw"; break;
    case 3: src = ima; break;
    case 10: src = "mp4a"; break;
    default: break;
    }
    for (int i = 0; i < 4; ++i) {
        out[i] = src[i];
    }
}

// The configuration children come from the track's copy of its first frame, so that frame has to
// carry the parameter sets or the ADTS header. If no H.264 or H.265 record can be made, the entry
// is built without its configuration child.
std::unique_ptr<atom_basic> SampleEntry(const Mp4Track& t)
{
    Mp4ByteWriter w;
    if (t.kind == VN_TRAK_VIDEO) {
        const bool mjpeg = t.codec == 4 || t.codec == 5;
        const bool hevc = t.codec == 7 || t.codec == 8;
        const char* type = mjpeg ? "jpeg" : hevc ? "hvc1" : "avc1";
        w.begin(type);
        w.zeros(6);
        w.u16(1);
        w.zeros(16);
        w.u16(t.width);
        w.u16(t.height);
        w.u32(0x00480000);
        w.u32(0x00480000);
        w.u32(0);
        w.u16(1);
        w.zeros(32);
        w.u16(0x18);
        w.u16(0xFFFF);
        auto entry = Box(type, w.bytes());
        if (!mjpeg) {
            const auto& c = t.firstFrameCopy;
            std::vector<uint8_t> record = hevc ? vn_extra_data_h265(c.data(), c.size()) : vn_extra_data_h264(c.data(), c.size());
            if (!record.empty()) {
                Mp4ByteWriter cw;
                cw.begin(hevc ? "hvcC" : "avcC");
                cw.raw(record.data(), record.size());
                entry->add_child(Box(hevc ? "hvcC" : "avcC", cw.bytes()));
            }
        }
        return entry;
    }
    char type[5] = {};
    AudioEntryType(t.codec, type);
    w.u32(0);
    w.raw(type, 4);
    w.zeros(6);
    w.u16(1);
    w.u16(0); // version 0 for every code: no version-1 fields follow
    w.u16(0);
    w.u32(0);
    w.u16(t.channels);
    w.u16(t.bits);
    w.u16(0);
    w.u16(0);
    // The rate is 16.16 fixed point with 16 bits for the integer part: 48000 becomes 0xBB800000,
    // while 65536 and above are written as 0.
    w.u32(t.timeScale >= 65536 ? 0 : t.timeScale << 16);
    auto entry = std::make_unique<atom_basic>(nullptr);
    entry->set_own_bytes(w.bytes());
    if (t.codec == 10) {
        const auto& c = t.firstFrameCopy;
        entry->add_child(Box("esds", Mp4BuildEsds(uint16_t(t.trackId), Mp4AdtsToAudioSpecificConfig(c.data(), c.size()))));
    }
    return entry;
}

} // namespace

std::vector<uint8_t> Ftyp(bool h264)
{
    Mp4ByteWriter w;
    const auto at = w.begin("ftyp");
    w.fourcc("isom");
    w.u32(512);
    w.fourcc("isom");
    w.fourcc("iso2");
    if (h264) {
        w.fourcc("avc1");
    }
    w.fourcc("mp41");
    w.end(at);
    return w.bytes();
}

std::vector<uint8_t> MdatPrologue()
{
    Mp4ByteWriter w;
    w.u32(8);
    w.fourcc("free");
    // Size 0 tells readers that mdat runs to the end of the file, which holds until the patch is
    // applied. The free box reserves the 8 bytes a 64-bit size needs.
    w.u32(0);
    w.fourcc("mdat");
    return w.bytes();
}

std::vector<uint8_t> MdatSizePatch(uint64_t total, uint32_t* offsetInPrologue)
{
    Mp4ByteWriter w;
    // The test includes the 8-byte header. From 4 GiB on, 16 bytes replace the whole prologue,
    // free box included, and size 1 announces the 64-bit size behind the type. Below that, 4 bytes
    // fill the mdat size field: 1000 media bytes give 1008. Either way the media starts at
    // prologue offset 16, so sample offsets stay valid.
    if (total + 8 >= (uint64_t(1) << 32)) {
        *offsetInPrologue = 0;
        w.u32(1);
        w.fourcc("mdat");
        w.u64(total + 16);
    } else {
        *offsetInPrologue = 8;
        w.u32(uint32_t(total + 8));
    }
    return w.bytes();
}

// The first sample of a chunk gets a 1-based chunk number and the sample count; its followers keep
// 0 in both. Sizes 100, 50 and 10 at offsets 16, 116 and 200 give chunk 1 with two samples and
// chunk 2 with one, because 200 is not 166. A sample above the limit still gets a chunk of its
// own.
void BuildChunks(Mp4Track& t)
{
    t.chunkCount = 0;
    Mp4Sample* first = nullptr;
    uint64_t running = 0;
    for (auto& s : t.samples) {
        s.samplesInChunk = 0;
        s.chunkNumber = 0;
        if (first != nullptr && s.offset == first->offset + running && running + s.size <= kMp4MaxChunkBytes) {
            ++first->samplesInChunk;
            running += s.size;
            continue;
        }
        first = &s;
        s.chunkNumber = ++t.chunkCount;
        s.samplesInChunk = 1;
        running = s.size;
    }
}

std::vector<uint8_t> Stts(const Mp4Track& t)
{
    std::vector<std::pair<uint32_t, uint32_t>> entries;
    for (const auto& s : t.samples) {
        const uint32_t d = uint32_t(s.duration);
        // Run-length coding: durations 40, 40, 40, 20 become (3, 40), (1, 20).
        if (!entries.empty() && entries.back().second == d) {
            ++entries.back().first;
        } else {
            entries.emplace_back(1, d);
        }
    }
    Mp4ByteWriter w;
    w.reserve(16 + 8 * entries.size());
    const auto at = w.beginFull("stts", 0, 0);
    w.u32(uint32_t(entries.size()));
    for (const auto& [n, d] : entries) {
        w.u32(n);
        w.u32(d);
    }
    w.end(at);
    return w.bytes();
}

std::vector<uint8_t> Stss(const Mp4Track& t)
{
    uint32_t keys = 0;
    for (const auto& s : t.samples) {
        keys += s.key ? 1 : 0;
    }
    // Readers take a missing stss to mean that each sample is a sync sample, so the table is
    // redundant when all are keys. Moov omits the box on an empty result.
    if (t.kind != VN_TRAK_VIDEO || keys == 0 || keys == t.samples.size()) {
        return {};
    }
    Mp4ByteWriter w;
    w.reserve(16 + 4 * keys);
    const auto at = w.beginFull("stss", 0, 0);
    w.u32(keys);
    for (std::size_t i = 0; i < t.samples.size(); ++i) {
        if (t.samples[i].key) {
            w.u32(uint32_t(i + 1));
        }
    }
    w.end(at);
    return w.bytes();
}

std::vector<uint8_t> Stsc(const Mp4Track& t)
{
    Mp4ByteWriter w;
    const auto at = w.beginFull("stsc", 0, 0);
    w.u32(0);
    uint32_t entries = 0;
    uint32_t last = 0;
    for (const auto& s : t.samples) {
        if (s.chunkNumber == 0) {
            continue;
        }
        // An entry holds until the next one, so it is written just when the count changes: chunks
        // of 10, 10 and 4 samples give (1, 10, 1) and (3, 4, 1). The final 1 selects the single
        // entry in stsd.
        if (entries == 0 || s.samplesInChunk != last) {
            w.u32(s.chunkNumber);
            w.u32(s.samplesInChunk);
            w.u32(1);
            ++entries;
            last = s.samplesInChunk;
        }
    }
    auto& b = w.bytes();
    // Fills in the entry count written as 0 above. It follows 8 bytes of box header and 4 of
    // version and flags.
    b[12] = uint8_t(entries >> 24);
    b[13] = uint8_t(entries >> 16);
    b[14] = uint8_t(entries >> 8);
    b[15] = uint8_t(entries);
    w.end(at);
    return w.bytes();
}

std::vector<uint8_t> Stsz(const Mp4Track& t)
{
    bool same = !t.samples.empty();
    for (const auto& s : t.samples) {
        same = same && s.size == t.samples.front().size;
    }
    Mp4ByteWriter w;
    w.reserve(20 + (same ? 0 : 4 * t.samples.size()));
    const auto at = w.beginFull("stsz", 0, 0);
    if (same) {
        const uint32_t size = t.samples.front().size;
        // A common size of 0 is written as 1, since 0 in this field announces a per-sample table
        // and none follows here.
        w.u32(size == 0 ? 1 : size);
        w.u32(uint32_t(t.samples.size()));
    } else {
        w.u32(0);
        w.u32(uint32_t(t.samples.size()));
        for (const auto& s : t.samples) {
            w.u32(s.size);
        }
    }
    w.end(at);
    return w.bytes();
}

std::vector<uint8_t> Stco(const Mp4Track& t)
{
    bool wide = false;
    for (const auto& s : t.samples) {
        wide = wide || (s.chunkNumber != 0 && s.offset >= (uint64_t(1) << 32));
    }
    Mp4ByteWriter w;
    w.reserve(16 + (wide ? 8 : 4) * std::size_t(t.chunkCount));
    const auto at = w.beginFull(wide ? "co64" : "stco", 0, 0);
    w.u32(t.chunkCount);
    for (const auto& s : t.samples) {
        if (s.chunkNumber == 0) {
            continue;
        }
        if (wide) {
            w.u64(s.offset);
        } else {
            w.u32(uint32_t(s.offset));
        }
    }
    w.end(at);
    return w.bytes();
}

uint64_t DurationMs(uint64_t duration, uint32_t timeScale)
{
    if (timeScale == 0) {
        return 0;
    }
    // Whole seconds and remainder are scaled apart so that duration * 1000 is not computed in one
    // overflowing step. 90001 at 90000 gives 1000 + (1000 + 89999) / 90000 = 1001.
    return duration / timeScale * 1000 + ((duration % timeScale) * 1000 + timeScale - 1) / timeScale;
}

std::unique_ptr<atom_basic> Moov(const std::vector<const Mp4Track*>& tracks, uint32_t nextTrackId)
{
    auto moov = std::make_unique<atom_basic>("moov");
    uint64_t longest = 0;
    for (const Mp4Track* t : tracks) {
        longest = std::max(longest, DurationMs(t->duration(), t->timeScale));
    }
    moov->add_child(Box("mvhd", Mvhd(longest, nextTrackId)));
    for (const Mp4Track* t : tracks) {
        if (t->samples.empty()) {
            continue;
        }
        const bool video = t->kind == VN_TRAK_VIDEO;
        const uint64_t duration = t->duration();
        atom_basic* trak = moov->add_child("trak");
        trak->add_child(Box("tkhd", Tkhd(*t, DurationMs(duration, t->timeScale))));
        atom_basic* mdia = trak->add_child("mdia");
        mdia->add_child(Box("mdhd", Mdhd(*t, duration)));
        mdia->add_child(Box("hdlr", Hdlr(video)));
        atom_basic* minf = mdia->add_child("minf");
        minf->add_child(Box(video ? "vmhd" : "smhd", MediaHeader(video)));
        atom_basic* dinf = minf->add_child("dinf");
        dinf->add_child(Box("dref", Dref()));
        atom_basic* stbl = minf->add_child("stbl");
        atom_basic* stsd = stbl->add_child(Box("stsd", StsdHead()));
        stsd->add_child(SampleEntry(*t));
        stbl->add_child(Box("stts", Stts(*t)));
        std::vector<uint8_t> stss = Stss(*t);
        if (!stss.empty()) {
            stbl->add_child(Box("stss", std::move(stss)));
        }
        stbl->add_child(Box("stsc", Stsc(*t)));
        stbl->add_child(Box("stsz", Stsz(*t)));
        std::vector<uint8_t> stco = Stco(*t);
        // Byte 4 is the first letter of the type Stco chose. It must be read before the bytes are
        // moved away on the next line.
        const char* type = stco[4] == 'c' ? "co64" : "stco";
        stbl->add_child(Box(type, std::move(stco)));
    }
    return moov;
}

} // namespace Mp4Boxes
