// Thumbnail sessions against the simulated device: pictures stored as the device sent them
// and reported in entry order, later rounds asking only for the entries not yet answered,
// names that never repeat, the folder checks of the start, and a device that answers
// wrongly.

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "ThumbnailPairing.h"
#include "TransferSessionTestSupport.h"
#include "VNNet.h"

namespace {

using devsim::SimThumbnail;
using nettest::Eventually;
using nettest::StopAtEnd;
using nettest::ReadFile;

// One report, copied out during the callback so that the test can examine it after the session has
// gone on or ended.
struct Delivery {
    uint32_t status = 0;
    std::string path;  // empty: none
    uint32_t key = 0;  // the answered entry's key (playback: from the record's copy of the entry)
    std::vector<uint8_t> file;
};

// Records what a thumbnail session reports, up to its final null callback.
class ThumbnailRecorder {
public:
    // The session passes the recorder back as the user pointer. A null decode is the end mark and
    // becomes an empty Delivery with the end flag set.
    static void OnPlayback(ThumbnailsDecode* decode, void* user)
    {
        Delivery d;
        if (decode != nullptr) {
            d.status = decode->status;
            if (decode->path != nullptr) d.path = decode->path;
            // The key is copied bytewise from offset 24 of the entry, which needs neither
            // alignment nor a field of that meaning.
            std::memcpy(&d.key, reinterpret_cast<const uint8_t*>(&decode->rsp->entry) + 24, sizeof d.key);
        }
        static_cast<ThumbnailRecorder*>(user)->Add(decode == nullptr, std::move(d));
    }
    // No key is read here, so it stays 0 and the channel test tells its reports apart by their
    // order.
    static void OnChannel(ChannelThumbnailsDecode* decode, void* user)
    {
        Delivery d;
        if (decode != nullptr) {
            d.status = decode->status;
            if (decode->path != nullptr) d.path = decode->path;
        }
        static_cast<ThumbnailRecorder*>(user)->Add(decode == nullptr, std::move(d));
    }

    // Returns false after ten seconds, so a session that never ends fails the test instead of
    // hanging it. The condition is tested before waiting, so an end that came earlier is not
    // missed.
    bool WaitForEnd()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_ends > 0; });
    }
    // Returns a copy made under the lock, so the caller can walk through it while further reports
    // arrive.
    std::vector<Delivery> Deliveries()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_deliveries;
    }
    std::vector<uint32_t> Statuses()
    {
        std::vector<uint32_t> out;
        // The lock is taken inside Deliveries(). Taking it here as well would lock a non-recursive
        // mutex twice on one thread.
        for (const auto& d : Deliveries()) out.push_back(d.status);
        return out;
    }
    // Ends are counted rather than flagged, so that a second final callback would show up as 2.
    int Ends()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ends;
    }

private:
    void Add(bool end, Delivery d)
    {
        // The file is read during the call: it must be complete under its name by then.
        if (!d.path.empty()) d.file = ReadFile(d.path);
        // Taken only after the file has been read, so a slow disk does not keep the test thread
        // waiting for the lock.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (end) {
            ++m_ends;
        } else {
            // A late report fails the test but is still recorded, which leaves it visible in the
            // later comparisons.
            EXPECT_EQ(m_ends, 0) << "a report after the end";
            m_deliveries.push_back(std::move(d));
        }
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Delivery> m_deliveries;
    int m_ends = 0;
};

// Makes contents that can be computed again for the comparison. Byte i is i * 7 + key * 13 modulo
// 256, so key 1 starts 13, 20, 27 and key 2 starts 26, 33, 40. A picture stored under the wrong
// entry therefore differs from its first byte.
std::vector<uint8_t> PictureBytes(uint32_t key, std::size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 7 + key * 13);
    return bytes;
}

// `count` playback entries whose keys (their u32 at 24) are 1 to count.
std::vector<NewRecordDetailRsp> PlaybackEntries(int count)
{
    std::vector<NewRecordDetailRsp> entries(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        entries[std::size_t(i)].StructSize = sizeof(NewRecordDetailRsp);
        entries[std::size_t(i)].size = uint32_t(i + 1);
    }
    return entries;
}

// Names starting with a dot are left out, which covers "." and ".." but also any hidden file. A
// folder that cannot be opened gives an empty list. The order is whatever readdir yields, so the
// tests compare only the count.
std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.') names.push_back(entry->d_name);
        }
        closedir(dir);
    }
    return names;
}

class ThumbnailSessionTest : public nettest::TransferSessionFixture {
protected:
    // Returns the session, or null when the start is refused; the caller has to stop it. The
    // recorder's address goes into the callbacks, so the recorder must outlive the session.
    void* StartPlayback(std::vector<NewRecordDetailRsp>& entries, ThumbnailRecorder& recorder, const std::string& folder)
    {
        VNNetPlaybackThumbnailsParam p{};
        p.list_param = entries.data();
        p.list_param_size = int32_t(entries.size());
        p.callback = &ThumbnailRecorder::OnPlayback;
        p.userData = &recorder;
        p.folder = folder.c_str();
        return VNNetStartGetPlaybackThumbnails(m_connection, &p);
    }
    // Pictures for keys 1 to count except `without`: JPEG for odd keys, PNG for even ones.
    void ServePictures(uint32_t count, uint32_t without)
    {
        // Keys start at 1, so passing 0 for `without` leaves none out. Sizes grow with the key,
        // from 1100 bytes for key 1 to 5600 for key 10, so a mixed-up length shows too.
        for (uint32_t key = 1; key <= count; ++key) {
            if (key == without) continue;
            SimThumbnail t;
            t.type = key % 2 == 1 ? 1 : 2;
            t.picture = PictureBytes(key, 600 + key * 500);
            m_sim->Thumbnails().SetPicture(key, t);
        }
    }
};

TEST_F(ThumbnailSessionTest, PicturesArriveInEntryOrderAsTheDeviceSentThem)
{
    ServePictures(10, 3);
    auto entries = PlaybackEntries(10);
    ThumbnailRecorder recorder;
    void* session = StartPlayback(entries, recorder, scratch.path());
    ASSERT_NE(session, nullptr);
    // Declared after the recorder and so destroyed before it: if an ASSERT leaves the test early,
    // the session is stopped while its callback target still exists.
    StopAtEnd stop_session(session, &VNNetStopGetPlaybackThumbnails);
    ASSERT_TRUE(recorder.WaitForEnd());

    const auto deliveries = recorder.Deliveries();
    ASSERT_EQ(deliveries.size(), 10u);
    for (uint32_t i = 0; i < 10; ++i) {
        const Delivery& d = deliveries[i];
        const uint32_t key = i + 1;
        EXPECT_EQ(d.key, key) << "entry order";
        if (key == 3) {
            // An entry without a picture is still reported, with status 3 and no path, which is
            // why nine pictures give ten deliveries.
            EXPECT_EQ(d.status, 3u);
            EXPECT_TRUE(d.path.empty());
            continue;
        }
        const bool png = key % 2 == 0;
        // Status 5 goes with a stored JPEG and 6 with a stored PNG.
        EXPECT_EQ(d.status, png ? 6u : 5u) << key;
        EXPECT_EQ(d.path.substr(d.path.size() - 4), png ? ".png" : ".jpg") << d.path;
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(d.path.rfind(scratch.path() + "/", 0), 0u) << d.path;
        EXPECT_EQ(d.file, PictureBytes(key, 600 + key * 500)) << key;
    }
    // All ten entries fit in one round, so there is a single request.
    EXPECT_EQ(m_sim->Requests(811).size(), 1u);
    // Nine pictures and no temporary file left beside them.
    EXPECT_EQ(FolderNames(scratch.path()).size(), 9u);
    VNNetStopGetPlaybackThumbnails(&session);
    EXPECT_EQ(session, nullptr);
    // Stopping a session that has already ended must not send a second final callback.
    EXPECT_EQ(recorder.Ends(), 1);
}

TEST_F(ThumbnailSessionTest, ALaterRoundAsksOnlyForTheEntriesNotYetAnswered)
{
    ServePictures(10, 0);
    // Ten entries at four a round are answered as 4, 4 and 2, so the three requests carry 10, 6
    // and 2 entries.
    m_sim->Thumbnails().SetEntriesPerRound(4);
    auto entries = PlaybackEntries(10);
    ThumbnailRecorder recorder;
    void* session = StartPlayback(entries, recorder, scratch.path());
    ASSERT_NE(session, nullptr);
    StopAtEnd stop_session(session, &VNNetStopGetPlaybackThumbnails);
    ASSERT_TRUE(recorder.WaitForEnd());

    const auto requests = m_sim->Requests(811);
    ASSERT_EQ(requests.size(), 3u);
    const std::size_t slot = sizeof(NewRecordDetailRsp);
    EXPECT_EQ(requests[0].body.size(), 10 * slot);
    EXPECT_EQ(requests[1].body.size(), 6 * slot);
    EXPECT_EQ(requests[2].body.size(), 2 * slot);
    // The second round starts with the fifth entry.
    EXPECT_EQ(std::vector<uint8_t>(requests[1].body.begin(), requests[1].body.begin() + long(slot)),
              std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&entries[4]), reinterpret_cast<uint8_t*>(&entries[5])));
    std::vector<uint32_t> keys;
    for (const auto& d : recorder.Deliveries()) keys.push_back(d.key);
    // The seams between rounds do not show in the reports: no key is missing, repeated or out of
    // order.
    EXPECT_EQ(keys, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    VNNetStopGetPlaybackThumbnails(&session);
}

TEST_F(ThumbnailSessionTest, TwoSessionsAtOnceNeverShareAName)
{
    ServePictures(10, 0);
    // Both sessions use the same keys and the same folder, so a name built from the entry alone
    // would collide.
    auto first = PlaybackEntries(10);
    auto second = PlaybackEntries(10);
    ThumbnailRecorder a;
    ThumbnailRecorder b;
    void* one = StartPlayback(first, a, scratch.path());
    void* two = StartPlayback(second, b, scratch.path());
    // Both guards are in place before the null checks, so if one start fails the other session is
    // still stopped.
    StopAtEnd stopOne(one, &VNNetStopGetPlaybackThumbnails);
    StopAtEnd stopTwo(two, &VNNetStopGetPlaybackThumbnails);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    ASSERT_TRUE(a.WaitForEnd());
    ASSERT_TRUE(b.WaitForEnd());
    std::set<std::string> names;
    for (auto* recorder : {&a, &b}) {
        for (const auto& d : recorder->Deliveries()) {
            // insert() reports false in `second` when the name is already in the set. Comparing
            // the contents as well shows that neither session wrote over the other's file.
            EXPECT_TRUE(names.insert(d.path).second) << d.path;
            EXPECT_EQ(d.file, PictureBytes(d.key, 600 + d.key * 500)) << d.path;
        }
    }
    EXPECT_EQ(names.size(), 20u);
    VNNetStopGetPlaybackThumbnails(&one);
    VNNetStopGetPlaybackThumbnails(&two);
}

TEST_F(ThumbnailSessionTest, TheStartMakesMissingFoldersAndRefusesOverlongOnes)
{
    ServePictures(1, 0);
    auto entries = PlaybackEntries(1);
    struct Case {
        std::string folder;
        bool starts;
    };
    std::string at240 = scratch.path();
    while (at240.size() + 50 < 240) at240 += "/" + std::string(49, 'd');
    // The loop adds 50 characters at a time and this last level fills the rest. From a path of 30
    // it goes to 80, 130, 180 and 230, then a slash and nine letters make 240. Splitting the
    // length keeps each added level short enough for a file name.
    at240 += "/" + std::string(240 - at240.size() - 1, 'e');
    ASSERT_EQ(at240.size(), 240u);
    const Case cases[] = {
        {scratch.path() + "/a/b/", true},  // neither level exists; trailing slash
        {at240, true},
        {at240 + "f", false},
    };
    // A length of 240 is the longest accepted and 241 is refused. The refused path is a sibling of
    // the 240 one, not the same folder, so the case before it cannot have created it.
    for (const Case& c : cases) {
        ThumbnailRecorder recorder;
        void* session = StartPlayback(entries, recorder, c.folder);
        EXPECT_EQ(session != nullptr, c.starts) << c.folder.size();
        struct stat info {};
        // Looks at the disk as well as the handle: a successful start has made the folder, and a
        // refused one has left nothing behind.
        const bool folder = stat(c.folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        EXPECT_EQ(folder, c.starts) << c.folder.size();
        if (session == nullptr) continue;
        EXPECT_TRUE(recorder.WaitForEnd());
        EXPECT_EQ(recorder.Statuses(), std::vector<uint32_t>{5});
        VNNetStopGetPlaybackThumbnails(&session);
    }
}

TEST_F(ThumbnailSessionTest, FramesThatDoNotBelongToTheirRecordReportStatusOneAndTheSessionGoesOn)
{
    ServePictures(5, 0);
    // Entries 2, 3 and 4 are replaced by one fault each, while 1 and 5 keep their good pictures,
    // so the test also shows that the session recovers after the faults.
    SimThumbnail withoutRecord{1, PictureBytes(2, 700), SimThumbnail::Fault::FrameWithoutRecord};
    SimThumbnail wrongLength{1, PictureBytes(3, 700), SimThumbnail::Fault::WrongLength};
    // In a playback session type 0 is reported as status 1 and not stored; the channel test below
    // stores the same type as JPEG.
    SimThumbnail typeZero{0, PictureBytes(4, 700), SimThumbnail::Fault::None};
    m_sim->Thumbnails().SetPicture(2, withoutRecord);
    m_sim->Thumbnails().SetPicture(3, wrongLength);
    m_sim->Thumbnails().SetPicture(4, typeZero);
    auto entries = PlaybackEntries(5);
    ThumbnailRecorder recorder;
    void* session = StartPlayback(entries, recorder, scratch.path());
    ASSERT_NE(session, nullptr);
    StopAtEnd stop_session(session, &VNNetStopGetPlaybackThumbnails);
    ASSERT_TRUE(recorder.WaitForEnd());

    // The frame without its record answers no entry, so a second round asks for the last
    // entry again.
    EXPECT_EQ(recorder.Statuses(), (std::vector<uint32_t>{5, 1, 1, 1, 5, 5}));
    for (const auto& d : recorder.Deliveries()) {
        if (d.status == 1) EXPECT_TRUE(d.path.empty());
    }
    // Entry 1 gives one file and entry 5 two, since it is answered in both rounds and each answer
    // gets its own name.
    EXPECT_EQ(FolderNames(scratch.path()).size(), 3u);
    VNNetStopGetPlaybackThumbnails(&session);
}

TEST_F(ThumbnailSessionTest, ChannelThumbnailsStoreEachPictureUnderItsOwnNameAndEndWithTheRound)
{
    m_sim->Thumbnails().SetPicture(1, SimThumbnail{2, PictureBytes(1, 900), SimThumbnail::Fault::None});
    m_sim->Thumbnails().SetPicture(2, SimThumbnail{0, PictureBytes(2, 800), SimThumbnail::Fault::None});
    // Three of the four entries are answered: a PNG, a type 0 picture and, for key 3, no picture.
    // Entry 4 is never reached.
    m_sim->Thumbnails().SetEntriesPerRound(3);
    std::vector<SnapPicForP2PReq> entries(4);
    for (uint32_t i = 0; i < 4; ++i) {
        entries[i].structSize = sizeof(SnapPicForP2PReq);
        const uint32_t key = i + 1;
        // For channel entries the key is the first four bytes of the data, unlike the playback
        // entries, which hold it at offset 24.
        std::memcpy(entries[i].data, &key, sizeof key);
    }
    ThumbnailRecorder recorder;
    VNNetChannelThumbnailsParam p{};
    p.list_param = entries.data();
    p.list_param_size = 4;
    p.callback = &ThumbnailRecorder::OnChannel;
    p.userData = &recorder;
    // A named string, because the parameter block keeps a bare pointer; c_str() of a temporary
    // would dangle before the start call.
    const std::string folder = scratch.path() + "/channels";
    p.folder = folder.c_str();
    void* session = VNNetStartGetChannelThumbnails(m_connection, &p);
    ASSERT_NE(session, nullptr);
    StopAtEnd stop_session(session, &VNNetStopGetChannelThumbnails);
    ASSERT_TRUE(recorder.WaitForEnd());

    // PNG (type 2) as ".png", any other type as JPEG; the two pictures come within a
    // millisecond or two and still keep their own files.
    const auto deliveries = recorder.Deliveries();
    ASSERT_EQ(deliveries.size(), 3u);
    EXPECT_EQ(deliveries[0].status, 6u);
    EXPECT_EQ(deliveries[0].path.substr(deliveries[0].path.size() - 4), ".png");
    EXPECT_EQ(deliveries[1].status, 5u);
    EXPECT_EQ(deliveries[1].path.substr(deliveries[1].path.size() - 4), ".jpg");
    EXPECT_EQ(deliveries[2].status, 3u);
    EXPECT_EQ(nettest::ReadFile(deliveries[0].path), PictureBytes(1, 900));
    EXPECT_EQ(nettest::ReadFile(deliveries[1].path), PictureBytes(2, 800));
    // The extensions are cut off first, since .png and .jpg would make the names differ even if
    // the rest were the same.
    EXPECT_NE(deliveries[0].path.substr(0, deliveries[0].path.size() - 4),
              deliveries[1].path.substr(0, deliveries[1].path.size() - 4));
    // The round's end packet ends the session although an entry is left.
    EXPECT_EQ(m_sim->Requests(812).size(), 1u);
    VNNetStopGetChannelThumbnails(&session);
    EXPECT_EQ(recorder.Ends(), 1);
}

// The pairing on its own: what each sequence of records and frames comes out as.
TEST(ThumbnailPairingTest, RecordsAndFramesPairOnlyWhenTheLengthsAgree)
{
    // Builds a 112-byte record with its own size at offset 0 and the picture length at offset 4.
    // The 0xAB filling makes it visible later which bytes were kept.
    auto record = [](uint32_t size, uint32_t pictureLength) {
        std::vector<uint8_t> r(112, 0xAB);
        std::memcpy(r.data(), &size, 4);
        std::memcpy(r.data() + 4, &pictureLength, 4);
        return r;
    };
    // A 40-byte header and 10 bytes of picture, with the 10 stored at offset 12. The matching
    // record length is 50, the whole frame and not just the picture.
    std::vector<uint8_t> frame(40 + 10, 0);
    const uint32_t frameSize = 10;
    std::memcpy(frame.data() + 12, &frameSize, 4);
    using Outcome = vnnet::CThumbnailPairing::Outcome;

    vnnet::CThumbnailPairing pairing(112, 4);
    EXPECT_EQ(pairing.TakeFrame(frame.data(), uint32_t(frame.size())), Outcome::Unpaired) << "no record";
    EXPECT_FALSE(pairing.UsedRecord());
    // A picture length of 0 means that no frame will follow, so the outcome is known at once and
    // no record is kept waiting.
    EXPECT_EQ(pairing.TakeRecord(record(112, 0).data(), 112), Outcome::NoPicture);
    auto r = record(112, 50);
    // Ignored here means nothing to report yet: the record is held, and the next frame decides the
    // outcome.
    EXPECT_EQ(pairing.TakeRecord(r.data(), 112), Outcome::Ignored);
    EXPECT_EQ(pairing.TakeFrame(frame.data(), uint32_t(frame.size())), Outcome::Picture);
    // The record stays readable after the pairing, so a report can still name the entry that the
    // picture answers.
    EXPECT_EQ(std::memcmp(pairing.Record(), r.data(), 112), 0);
    EXPECT_EQ(pairing.TakeFrame(frame.data(), uint32_t(frame.size())), Outcome::Unpaired) << "record used up";
    // One more than the 50 bytes of the frame. The mismatch uses the record up as well, which
    // UsedRecord() shows; a frame that comes with no record held leaves it false.
    r = record(112, 51);
    pairing.TakeRecord(r.data(), 112);
    EXPECT_EQ(pairing.TakeFrame(frame.data(), uint32_t(frame.size())), Outcome::Unpaired) << "length disagrees";
    EXPECT_TRUE(pairing.UsedRecord());
    // The picture length occupies bytes 4 to 7, so at least eight bytes are needed to read it.
    // Nothing is held afterwards.
    EXPECT_EQ(pairing.TakeRecord(r.data(), 7), Outcome::Ignored) << "too short for its length";
    EXPECT_FALSE(pairing.Holding());
    // A record that says it is short keeps only that much; the rest reads as zero.
    r = record(20, 50);
    pairing.TakeRecord(r.data(), 112);
    EXPECT_EQ(pairing.Record()[19], 0xAB);
    EXPECT_EQ(pairing.Record()[20], 0);
}

}  // namespace
