// The comparison pictures of a device's engine under arbitrary traffic: pictures waiting for
// their upload's answer, answers with any "Result", "FaceInfo" and "Count" (pairs past either
// array, records that are no objects, slots of any type), the stored list changed from
// outside between lookups, and the strip's lookups, ticks, additions and deletions with
// pictures of any slot. Each lookup must give what a plain walk of the stored list gives,
// the pairing must store exactly one record per answered picture, and the attendance
// persons of the same engine are never touched.

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "DeviceIteminfo.h"
#include "FaceMessages.h"
#include "FaceOperateObj.h"
#include "FuzzFaceSupport.h"
#include "vnDev.h"

namespace {

class SilentFacade : public vnDev
{
public:
    SilentFacade() : vnDev(0, nullptr) {}
    int sendHumanFaceParam(void*, const char*, int) override { return 0; }
};

using fuzzface::Bytes;

const char* const kTags[] = {FaceMsg::kTagAddComparePic, FaceMsg::kTagManualCompare, FaceMsg::kTagRepeatVisitors,
                             FaceMsg::kTagVms, ""};

QJsonObject pic(Bytes& in)
{
    QJsonObject p{{FaceMsg::kId, int(in.next() % 4)}};
    // Cases 1 to 3 are slots that toInt() reads as 0: text, a fraction and a number beyond int.
    // For sameSlot() they therefore equal a real slot 0, and the small range of the other slots
    // makes duplicates common.
    switch (in.next() % 8) {
    case 0: break;  // no slot
    case 1: p.insert(FaceMsg::kUIid, QStringLiteral("1")); break;
    case 2: p.insert(FaceMsg::kUIid, 1.5); break;
    case 3: p.insert(FaceMsg::kUIid, 1e12); break;
    default: p.insert(FaceMsg::kUIid, int(in.next() % 6)); break;
    }
    if (in.next() % 3 == 0) p.insert(FaceMsg::kSelOnUi, in.next() % 2 == 0);
    return p;
}

QList<QJsonObject> pics(Bytes& in)
{
    QList<QJsonObject> out;
    const int n = int(in.next() % 9);
    for (int i = 0; i < n && in.more(); ++i) out.append(pic(in));
    return out;
}

// The slot a plain walk compares: none without "UIid", else its value read as an int.
bool sameSlot(const QJsonObject& a, const QJsonObject& b)
{
    const bool hasA = a.contains(FaceMsg::kUIid);
    const bool hasB = b.contains(FaceMsg::kUIid);
    if (hasA != hasB) return false;
    // Two pictures without a slot count as the same; a slot of 0 and no slot do not.
    return !hasA || a.value(FaceMsg::kUIid).toInt() == b.value(FaceMsg::kUIid).toInt();
}

int firstMatch(const QList<QJsonObject>& list, const QJsonObject& p)
{
    for (int i = 0; i < list.size(); ++i) {
        if (sameSlot(list.at(i), p)) return i;
    }
    return -1;
}

QJsonObject answer(Bytes& in, int& paired, int pending, bool& repeat)
{
    const char* tag = kTags[in.next() % (sizeof kTags / sizeof *kTags)];
    repeat = QString::fromLatin1(tag) == QLatin1String(FaceMsg::kTagRepeatVisitors);
    QJsonObject data{{FaceMsg::kMsgId, tag}};
    int results = 0;
    if (in.next() % 6 != 0) {
        QJsonArray result;
        results = int(in.next() % 10);
        for (int i = 0; i < results; ++i) result.append(int(in.next() % 3) * 3);
        data.insert(FaceMsg::kResult, result);
    }
    QJsonArray faces;
    const int n = int(in.next() % 10);
    for (int i = 0; i < n && in.more(); ++i) {
        if (in.next() % 7 == 0) {
            faces.append(int(i));
        } else {
            faces.append(pic(in));
        }
    }
    data.insert(FaceMsg::kFaceInfo, faces);
    // From -100 to 155 and unrelated to the length of "FaceInfo", so a parser that relied on it
    // would run past the array or below zero.
    data.insert(FaceMsg::kCount, int(in.next()) - 100);
    // One record is expected per result that has a waiting picture, whatever the length of
    // "FaceInfo": 7 results, 4 waiting pictures and 2 faces still make 4 records. Without a result
    // array none is expected.
    paired = std::min(results, pending);
    return QJsonObject{{FaceMsg::kMsgType, FaceMsg::kAddCompareFaces}, {FaceMsg::kData, data}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzface::EnsureApplication();
    static DeviceIteminfo* device = fuzzface::MakeDevice(4, new SilentFacade);

    // The device serves the whole run, but the engine is new for each input, so its picture lists
    // don't carry over.
    FaceOperateObj engine(device);
    Bytes in(data, size);
    const QList<QJsonObject> attendance = pics(in);
    engine.m_attendLibFaces = attendance;

    for (int step = 0; step < 48 && in.more(); ++step) {
        // A reference to the engine's own list: case 2 edits the engine through it, and after a
        // call it shows what the engine left there. Cases that compare take their copy or size
        // before the call.
        QList<QJsonObject>& stored = engine.m_comparePics;
        switch (in.next() % 8) {
        case 0:
            engine.m_uploadComparePics = pics(in);
            break;
        case 1: {
            int paired = 0;
            bool repeat = false;
            const int before = stored.size();
            const QList<QJsonObject> pending = engine.m_uploadComparePics;
            const QByteArray text =
                QJsonDocument(answer(in, paired, pending.size(), repeat)).toJson(QJsonDocument::Compact);
            engine.ParseJsonData(text.constData(), text.size(), device);
            if (repeat) {
                // An answer with the repeat visitors tag must leave both the stored and the
                // waiting pictures as they were.
                if (stored.size() != before || engine.m_uploadComparePics != pending) std::abort();
                break;
            }
            if (stored.size() != before + paired || engine.m_uploadedPics.size() != paired) std::abort();
            if (!engine.m_uploadComparePics.isEmpty()) std::abort();
            for (int i = 0; i < paired; ++i) {
                const QJsonObject& r = stored.at(before + i);
                // Record i belongs to waiting picture i and takes its slot as an int, so a slot of
                // 1.5 is stored as 0. Pictures without a slot are not checked for one.
                if (pending.at(i).contains(FaceMsg::kUIid) &&
                    r.value(FaceMsg::kUIid) != QJsonValue(pending.at(i).value(FaceMsg::kUIid).toInt())) {
                    std::abort();
                }
                if (!r.value(FaceMsg::kUpload).isBool() || r.value(FaceMsg::kSelOnUi) != QJsonValue(false)) std::abort();
            }
            break;
        }
        case 2: {
            // Changed behind the lookups' back.
            const unsigned how = in.next() % 4;
            if (how == 0) stored.append(pic(in));
            if (how == 1 && !stored.isEmpty()) stored.removeAt(int(in.next() % unsigned(stored.size())));
            // Replacing a record keeps the list's size, so a lookup that noticed outside changes
            // by size alone would give a stale answer later.
            if (how == 2 && !stored.isEmpty()) stored[int(in.next() % unsigned(stored.size()))] = pic(in);
            if (how == 3) stored = pics(in);
            break;
        }
        case 3: {
            const QJsonObject p = pic(in);
            QList<QJsonObject> expected = stored;
            const int at = firstMatch(expected, p);
            const QJsonObject got = engine.getSelComparePic(p);
            if (!p.contains(FaceMsg::kUIid)) {
                // The quick compare's record is its own entry and changes nothing.
                if (got != p || stored != expected) std::abort();
                break;
            }
            if (at < 0) {
                if (!got.isEmpty() || stored != expected) std::abort();
                break;
            }
            // Looking a picture up also selects it: the first match gets the flag, both in the
            // stored list and in the record returned. Later records of the same slot stay as they
            // are.
            expected[at].insert(FaceMsg::kSelOnUi, true);
            if (got != expected.at(at) || stored != expected) std::abort();
            break;
        }
        case 4: {
            const QList<QJsonObject> strip = pics(in);
            // The list handed in already holds an entry, which must stay in front:
            // checkPiclsExist() appends and does not clear. A missing picture that stands twice in
            // the strip is expected twice.
            QList<QJsonObject> expected{QJsonObject{{"kept", 1}}};
            for (const QJsonObject& p : strip) {
                if (firstMatch(stored, p) < 0) expected.append(p);
            }
            QList<QJsonObject> missing{QJsonObject{{"kept", 1}}};
            engine.checkPiclsExist(strip, missing);
            if (missing != expected) std::abort();
            break;
        }
        case 5: {
            const QList<QJsonObject> chosen = pics(in);
            const QList<QJsonObject> before = stored;
            engine.switchComparePicSel(chosen);
            if (stored.size() != before.size()) std::abort();
            for (int i = 0; i < stored.size(); ++i) {
                bool want = false;
                // The flag is written to each stored record, true or false, so an empty choice
                // deselects them all. A chosen slot selects all records that share it.
                for (const QJsonObject& c : chosen) want = want || sameSlot(before.at(i), c);
                QJsonObject expected = before.at(i);
                expected.insert(FaceMsg::kSelOnUi, want);
                if (stored.at(i) != expected) std::abort();
            }
            break;
        }
        case 6: {
            // The removal walk, done plainly on a copy.
            const QList<QJsonObject> removed = pics(in);
            QList<QJsonObject> expected = stored;
            for (const QJsonObject& p : removed) {
                for (int pos = 0; pos < expected.size(); ++pos) {
                    // pos moves on after a removal, so the record that slides into the gap is not
                    // compared: of two equal records with slot 2, removing slot 2 once leaves one.
                    // indexOf() takes the first equal record, which can lie before pos. The
                    // engine's result must match this walk, order included.
                    if (sameSlot(expected.at(pos), p)) expected.removeAt(expected.indexOf(expected.at(pos)));
                }
            }
            engine.delSelComparePic(removed);
            if (stored != expected) std::abort();
            break;
        }
        default: {
            const QList<QJsonObject> added = pics(in);
            QList<QJsonObject> expected = stored;
            for (const QJsonObject& p : added) {
                // Whole records are compared, not slots, so the same slot with another id is
                // added. As expected grows in the loop, a picture given twice goes in once.
                if (!expected.contains(p)) expected.append(p);
            }
            engine.AddComparePicInfo(added);
            if (stored != expected) std::abort();
            break;
        }
        }
        if (engine.m_attendLibFaces != attendance) std::abort();
    }
    return 0;
}
