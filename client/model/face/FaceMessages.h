/*
 * Gives request builders and reply handlers one shared set of names, as compile-time character
 * arrays, together with the batch and page sizes of the retrieval code. A request carries its type
 * at the top level and its tag inside the data object; the reply is sorted first by type and then
 * by the tag it echoes. One tag can therefore serve several request types, and one type can serve
 * several pages, so a new request needs a pair that no existing branch already handles
 * differently.
 */
#pragma once

// The names of the face-analytics messages exchanged on a device's face session: request
// types ("msgType"), the request tags ("MsgId") that tell the engine which page and step a
// reply belongs to, and the keys the client reads or writes. They are wire contract:
// spelled exactly as the devices expect them, misspellings included.

namespace FaceMsg {

// Envelope.
constexpr char kMsgType[] = "msgType";
// Holds the nested object with the tag and all other fields, as in {"msgType":
// "AI_getSnapedFaces", "data": {"MsgId": "VMS"}}. A tag placed beside the type would not be found
// by the dispatch.
constexpr char kData[] = "data";
constexpr char kMsgId[] = "MsgId";
constexpr char kStatus[] = "status";

// Request types.
constexpr char kSearchSnapedFaces[] = "AI_searchSnapedFaces";
constexpr char kGetSnapedFaces[] = "AI_getSnapedFaces";
constexpr char kGetSnapedFacesById[] = "AI_getSnapedFacesById";
// This and the next two types are the steps whose refusal ends the repeat-visitor search even when
// the reply has no tag.
constexpr char kGetSnapedFeaturesId[] = "AI_getSnapedFeaturesId";
constexpr char kFilterSnapedFaces[] = "AI_filterSnapedFaces";
constexpr char kMatchAddedFaces[] = "AI_matchAddedFaces";
constexpr char kAddCompareFaces[] = "AI_addCompareFaces";
constexpr char kGetAddedFacesId[] = "AI_getAddedFacesId";
constexpr char kGetAddedFacesById[] = "AI_getAddedFacesById";
constexpr char kGetGroupConfig[] = "AI_getGroupConfig";
constexpr char kSearchAddedFaces[] = "AI_searchAddedFaces";
constexpr char kGetAddedFaces[] = "AI_getAddedFaces";
constexpr char kSearchSnapedObjects[] = "AI_searchSnapedObjects";
constexpr char kGetSnapedObjects[] = "AI_getSnapedObjects";
constexpr char kGetSnapedObjectsById[] = "AI_getSnapedObjectsById";
constexpr char kGetExtraFaces[] = "AI_getExtraFaces";
constexpr char kAddExtraFaces[] = "AI_addExtraFaces";
constexpr char kDeleteExtraFaces[] = "AI_deleteExtraFaces";
constexpr char kAddGroup[] = "AI_addGroup";
constexpr char kAddFaces[] = "AI_addFaces";
constexpr char kModifyFaces[] = "AI_modifyFaces";
constexpr char kDeleteFaces[] = "AI_deleteFaces";
constexpr char kMaintainDB[] = "AI_maintainDB";
constexpr char kStopSearchSnapedFaces[] = "AI_stopSearchSnapedFaces";
constexpr char kStopSearchSnapedObjects[] = "AI_stopSearchSnapedObjects";

// Request tags.
constexpr char kTagVms[] = "VMS";
// This tag and the next lead to the same list updates in the reply handler; they differ in the
// signal sent at the end.
constexpr char kTagAddComparePic[] = "Add_ComparePic_VMS";
constexpr char kTagManualCompare[] = "Manual_Compare_VMS";
// Marks the search that opens the attendance walk; the batches of that walk are requested under
// the next tag.
constexpr char kTagAttendanceSearch[] = "On_AttendanceSearch_VMS";
constexpr char kTagAttendanceGet[] = "On_Attendanceget_VMS";
constexpr char kTagAttendance[] = "On_Attendance_VMS";
// Used for two steps: the reply with the id list and the reply with the faces themselves. The
// message type tells them apart.
constexpr char kTagByPerson[] = "By_Person_VMS";
constexpr char kTagAddGroupPic[] = "Add_GroupPic_VMS";
constexpr char kTagFaceConfig[] = "Face_Config_VMS";
constexpr char kTagSelDev[] = "selDev_VMS";
constexpr char kTagGetOneFace[] = "getOneFace_VMS";
constexpr char kTagRepeatVisitorsSearch[] = "On_RepeatVisitorsSearch_VMS";
constexpr char kTagRepeatVisitorsGetInfo[] = "On_RepeatVisitorsGetInfo_VMS";
constexpr char kTagRepeatVisitorsDoubleClicked[] = "On_RepeatVisitorsDoubleClicked_VMS";
constexpr char kTagReadyDownLoad[] = "On_ReadyDownLoad_VMS";
// A separate tag from the longer ones that begin with the same words; tags are compared whole, not
// by prefix.
constexpr char kTagRepeatVisitors[] = "On_RepeatVisitors_VMS";
constexpr char kTagAddRepeatVisitorGroupPic[] = "Add_RepeatVisitorGroupPic_VMS";
constexpr char kTagRepeatSearch[] = "On_RepeatSearch_VMS";
constexpr char kTagRepeatModifyFaces[] = "Repeat_modifyFaces_VMS";
constexpr char kTagRepeatAddFaces[] = "Repeat_AddFaces_VMS";
constexpr char kTagRepeatAddExtra[] = "On_RepeatAddExtr_VMS";
constexpr char kTagRepeatDelAddFace[] = "On_RepeatDelAddFace_VMS";
constexpr char kTagDataBaseGet[] = "DataBase_Get_VMS";
constexpr char kTagDataBaseBackup[] = "DataBase_Backup_VMS";
constexpr char kTagDataBaseStartUpload[] = "DataBase_StartUpload_VMS";
constexpr char kTagDataBaseDoingImport[] = "DataBase_DoingImport_VMS";
constexpr char kTagDataBaseStopImport[] = "DataBase_StopImport_VMS";

// Request fields.
constexpr char kStartTime[] = "StartTime";
constexpr char kEndTime[] = "EndTime";
constexpr char kChn[] = "Chn";
constexpr char kSimilarity[] = "Similarity";
constexpr char kWithRecord[] = "WithRecord";
constexpr char kEngine[] = "Engine";
// Lower case, unlike kCount: JSON names are case-sensitive, so the two are different keys.
constexpr char kCompareCount[] = "count";
constexpr char kMatchedFaces[] = "MatchedFaces";
constexpr char kStartIndex[] = "StartIndex";
constexpr char kCount[] = "Count";
constexpr char kSimpleInfo[] = "SimpleInfo";
constexpr char kWithImage[] = "WithImage";
constexpr char kWithFaceImage[] = "WithFaceImage";
constexpr char kWithBodyImage[] = "WithBodyImage";
constexpr char kWithBackgroud[] = "WithBackgroud";
constexpr char kWithObjectImage[] = "WithObjectImage";
constexpr char kWithFeature[] = "WithFeature";
constexpr char kWithInternal[] = "WithInternal";
constexpr char kNeedMD5[] = "NeedMD5";
constexpr char kDefaultVal[] = "DefaultVal";
constexpr char kTypeFlags[] = "TypeFlags";
constexpr char kUUIds[] = "UUIds";
constexpr char kFtIds[] = "FtIds";
// The request spells its id list this way, while replies use kFaceIds; reading a reply with the
// wrong one gives an empty array.
constexpr char kFacesId[] = "FacesId";
constexpr char kType[] = "Type";

// Reply fields and record keys.
constexpr char kResult[] = "Result";
constexpr char kTotalCount[] = "TotalCount";
constexpr char kSnapedFaceInfo[] = "SnapedFaceInfo";
constexpr char kSnapedObjInfo[] = "SnapedObjInfo";
constexpr char kFaceInfo[] = "FaceInfo";
constexpr char kExtFaceInfo[] = "ExtFaceInfo";
constexpr char kGroup[] = "Group";
constexpr char kFaceIds[] = "FaceIds";
constexpr char kMatchedIds[] = "MatchedIds";
constexpr char kCounting[] = "Counting";
constexpr char kUUId[] = "UUId";
// A single id inside a face or group record, but an array of ids in the reply to kAddFaces.
constexpr char kId[] = "Id";
constexpr char kName[] = "Name";
constexpr char kFaceImage[] = "FaceImage";
constexpr char kObjectImage[] = "ObjectImage";
constexpr char kMatchedId[] = "MatchedId";
// The slot number of a comparison picture; it is copied from the uploaded picture to the record
// the device returns.
constexpr char kUIid[] = "UIid";
constexpr char kUpload[] = "bUpload";
constexpr char kSelOnUi[] = "bSelOnUi";

// Sizes.
constexpr int kPageSize = 30;
constexpr int kSnapBatch = 200;
// Batch limit of the feature-id walk; the attendance and picker walks use kSnapBatch.
constexpr int kFeatureBatch = 50;

}  // namespace FaceMsg
