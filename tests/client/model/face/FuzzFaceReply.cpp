// Device replies to face requests are untrusted. The bytes are parsed as a reply as they
// are, and then drive a run of well-formed replies built from the engine's own message
// types and tags (counts off their arrays or written as text or fractions, odd ids, no tag,
// arrays where objects belong, pictures or none) interleaved with page turns at arbitrary
// starts and orders. Whatever comes, the engine ends, its counters stay within their bounds
// and a page served without asking holds at most 30 records.

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

#include "DeviceIteminfo.h"
#include "FaceMessages.h"
#include "FaceOperateObj.h"
#include "FuzzFaceSupport.h"
#include "vnDev.h"

namespace {

class CountingFacade : public vnDev
{
public:
    CountingFacade() : vnDev(0, nullptr) {}
    int sendHumanFaceParam(void*, const char*, int size) override
    {
        ++sent;
        bytes += size;
        return 0;
    }
    int sent = 0;
    qint64 bytes = 0;
};

// pick() takes a byte modulo the table's length, so adding or moving an entry here or in the
// tables below changes what a saved input means.
const char* const kTypes[] = {
    FaceMsg::kSearchSnapedFaces, FaceMsg::kGetSnapedFaces, FaceMsg::kGetSnapedFacesById, FaceMsg::kGetSnapedFeaturesId,
    FaceMsg::kFilterSnapedFaces, FaceMsg::kMatchAddedFaces, FaceMsg::kAddCompareFaces, FaceMsg::kGetAddedFacesId,
    FaceMsg::kGetAddedFacesById, FaceMsg::kGetGroupConfig, FaceMsg::kSearchAddedFaces, FaceMsg::kGetAddedFaces,
    FaceMsg::kSearchSnapedObjects, FaceMsg::kGetSnapedObjects, FaceMsg::kGetSnapedObjectsById, FaceMsg::kGetExtraFaces,
    FaceMsg::kAddExtraFaces, FaceMsg::kDeleteExtraFaces, FaceMsg::kAddGroup, FaceMsg::kAddFaces, FaceMsg::kModifyFaces,
    FaceMsg::kDeleteFaces, FaceMsg::kMaintainDB, FaceMsg::kStopSearchSnapedFaces, FaceMsg::kStopSearchSnapedObjects,
    "AI_unknown", "getFtpUpgradeInfo"};
const char* const kTags[] = {
    FaceMsg::kTagVms, FaceMsg::kTagAddComparePic, FaceMsg::kTagManualCompare, FaceMsg::kTagAttendanceSearch,
    FaceMsg::kTagAttendanceGet, FaceMsg::kTagAttendance, FaceMsg::kTagByPerson, FaceMsg::kTagAddGroupPic,
    FaceMsg::kTagFaceConfig, FaceMsg::kTagSelDev, FaceMsg::kTagGetOneFace, FaceMsg::kTagRepeatVisitorsSearch,
    FaceMsg::kTagRepeatVisitorsGetInfo, FaceMsg::kTagRepeatVisitorsDoubleClicked, FaceMsg::kTagReadyDownLoad,
    FaceMsg::kTagRepeatVisitors, FaceMsg::kTagAddRepeatVisitorGroupPic, FaceMsg::kTagRepeatSearch,
    FaceMsg::kTagRepeatModifyFaces, FaceMsg::kTagRepeatAddFaces, FaceMsg::kTagRepeatAddExtra,
    FaceMsg::kTagRepeatDelAddFace, FaceMsg::kTagDataBaseGet, FaceMsg::kTagDataBaseBackup,
    FaceMsg::kTagDataBaseStartUpload, FaceMsg::kTagDataBaseDoingImport, FaceMsg::kTagDataBaseStopImport, "",
    "Alarm_VMS", "PicPlayBack"};
const char* const kArrays[] = {FaceMsg::kSnapedFaceInfo, FaceMsg::kSnapedObjInfo, FaceMsg::kFaceInfo,
                               FaceMsg::kExtFaceInfo,    FaceMsg::kGroup,         FaceMsg::kUUIds,
                               FaceMsg::kFtIds,          FaceMsg::kFaceIds,       FaceMsg::kResult,
                               FaceMsg::kMatchedIds,     FaceMsg::kCounting,      FaceMsg::kId};
// 29, 30 and 31 lie around the page limit of 30; 2147483647 and 2147483648 lie on either side of
// int's upper limit, and -2147483648 is its lowest value.
const qint64 kCounts[] = {0, 1, 2, 29, 30, 31, 45, 200, 201, -1, 2147483647LL, 2147483648LL, -2147483648LL};

using fuzzface::Bytes;

QJsonValue idValue(Bytes& in)
{
    switch (in.next() % 5) {
    case 0: return QJsonValue(qint64(in.next()));
    // Beyond 32 bits, so an id cut down to int would lose its upper part: 2^40 + 7 would become 7.
    case 1: return QJsonValue((qint64(1) << 40) + in.next());
    case 2: return QJsonValue(QString::number(in.next()));
    case 3: return QJsonValue(-1);
    default: return QJsonValue(QJsonArray{1});
    }
}

QJsonValue record(Bytes& in)
{
    const unsigned shape = in.next() % 8;
    if (shape == 0) return QJsonValue(int(in.next()));
    if (shape == 1) return QJsonValue(QJsonArray{1, 2});
    QJsonObject r{{"UUId", idValue(in)}, {"Id", idValue(in)}, {"Chn", int(in.next() % 4)}, {"Name", "n"}};
    // Objects have shapes 2 to 7: 2 and 3 carry the face image, 4 and 5 the object image, 6 and 7
    // both.
    if (shape & 2) r.insert(FaceMsg::kFaceImage, "AAAA");
    if (shape & 4) r.insert(FaceMsg::kObjectImage, "AAAA");
    if (in.next() % 4 == 0) r.insert(FaceMsg::kSimilarity, 50);
    return r;
}

// "Count" as devices should write it, or as text, a fraction or far beyond 64 bits.
QJsonValue countValue(Bytes& in)
{
    switch (in.next() % 8) {
    case 0: return QJsonValue(QString::number(in.pick(kCounts)));
    case 1: return QJsonValue(1e300);
    case 2: return QJsonValue(-0.5);
    default: return QJsonValue(in.pick(kCounts));
    }
}

QJsonObject reply(Bytes& in)
{
    QJsonObject data{{FaceMsg::kCount, countValue(in)}};
    // Now and then no tag at all.
    if (in.next() % 8 != 0) data.insert(FaceMsg::kMsgId, in.pick(kTags));
    // Up to two arrays under names drawn from kArrays; if both draw the same name, the second
    // replaces the first. With up to 39 records an array can be longer than a page.
    const int arrays = int(in.next() % 3);
    for (int a = 0; a < arrays; ++a) {
        QJsonArray array;
        const int n = int(in.next() % 40);
        for (int i = 0; i < n && in.more(); ++i) array.append(record(in));
        data.insert(in.pick(kArrays), array);
    }
    // FaceMsg::kResult is also among the array names, so this number can take the place of an
    // array put in above.
    if (in.next() % 5 == 0) data.insert(FaceMsg::kResult, int(in.next() % 3));
    const char* type = in.pick(kTypes);
    // An array where the object belongs.
    if (in.next() % 9 == 0) return QJsonObject{{FaceMsg::kMsgType, type}, {FaceMsg::kData, QJsonArray{data}}};
    return QJsonObject{{FaceMsg::kMsgType, type}, {FaceMsg::kData, data}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzface::EnsureApplication();
    static DeviceIteminfo* device = fuzzface::MakeDevice(3, new CountingFacade);
    // The device outlives the input, so groups left by earlier replies are dropped; otherwise a
    // failure might not repeat from its input alone.
    device->m_faceGroups.clear();
    device->m_faceGroupNames.clear();

    FaceOperateObj engine(device);
    // A static shared by all engines, so it is chosen from the first byte and set back to 0 at the
    // end. That byte is read again as the start of the raw reply and of the steps.
    FaceOperateObj::s_EngineType = size > 0 && data[0] == 0xEE ? 1 : 0;
    engine.ParseJsonData(reinterpret_cast<const char*>(data), int(size), device);

    Bytes in(data, size);
    for (int step = 0; step < 64 && in.more(); ++step) {
        const unsigned what = in.next() % 4;
        if (what == 0) {
            engine.m_faceSortOrder = int(in.next() % 3);
            engine.m_objectSortOrder = engine.m_faceSortOrder;
            // The signed byte gives starts from -3840 to 3816, negative ones included, and the
            // added 0 to 6 moves the start off a page boundary: -1 and 2 give -30 + 2 = -28.
            const int start = int(int8_t(in.next())) * 30 + int(in.next() % 7);
            const bool asked = engine.getPicForPage(start);
            // False means the page was served without asking the device, and then the limit of 30
            // applies. The face list is held to it in engine type 0, the object list in both
            // types.
            if (!asked && FaceOperateObj::s_EngineType == 0 && engine.m_pageFaces.size() > 30) std::abort();
            const bool askedObjects = engine.getHVPicForPage(start);
            if (!askedObjects && engine.m_pageObjects.size() > 30) std::abort();
        } else {
            const QByteArray text = QJsonDocument(reply(in)).toJson(QJsonDocument::Compact);
            engine.ParseJsonData(text.constData(), text.size(), device);
        }
        for (const FaceRecordWalk* walk : {&engine.m_attendWalk, &engine.m_featureWalk, &engine.m_pickerWalk}) {
            // Checked after page turns and replies alike: a walk must not start below zero nor
            // keep more than its bound, whatever "Count" a reply claimed.
            if (walk->startIndex() < 0 || walk->kept() > walk->bound()) std::abort();
        }
        // The two id lists must stay equally long after a reply, even one whose records are not
        // objects or whose ids are odd.
        if (engine.m_repeatUUIds.size() != engine.m_repeatFtIds.size()) std::abort();
    }
    FaceOperateObj::s_EngineType = 0;
    return 0;
}
