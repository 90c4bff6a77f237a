#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QMap>

#include <functional>

#include "vnChannelData.h"
#include "vnGroupData.h"

class DeviceIteminfo;
class VNLocalRecordPlan;

// The one tree of groups and channels of the client, with one column. The invisible root
// holds the top group (the group with ID 1) and, once the channel-add dialog has been
// opened, the device view's device nodes. Every page reaches a group or channel by its ID
// through the maps here and shows the tree through its own filter proxy; each selection
// page keeps its ticks in a check role of its own. Owned by the service locator for the
// whole run; owns every node through the root. GUI thread only: the loaders fill the maps
// on the database thread before their load event arrives, and the model copies their
// nodes before anything else reads them.
class vnTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // What a live view installs so that a device's login restarts the previews of its
    // channels: starts every video window that shows the channel.
    using OpenPreviewHook = std::function<void(vnChannelData*)>;

    // The login answer carries the channel count in one byte.
    static constexpr quint32 kMaxDeviceChannels = 256;
    static constexpr quint64 kTopGroupID = 1;

    explicit vnTreeModel(QObject* parent = nullptr);
    ~vnTreeModel() override;

    // Item model. index() makes indexes only for existing rows of column 0.
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Node access. Type 8 and null for an invalid index.
    int objectTypeFromIndex(const QModelIndex& index) const;
    vnItemData* objectPointFromIndex(const QModelIndex& index) const;
    QModelIndex indexFromObject(vnItemData* node) const;
    // Recomputes and stores the node's index from its place under its parent.
    QModelIndex getModelIndex(vnItemData* node);
    vnGroupData* getRoot() const { return m_root; }
    void SetItemDisable(bool disable) { m_bItemDisable = disable; }
    // The node at that address when it is one of this model's live nodes (root, groups,
    // channels, device view nodes), else null. Drops carry node addresses as bytes; the
    // drag kind follows the row's depth in the dragging page, so a reader checks the node's
    // type before it treats the node as a channel.
    vnItemData* liveNodeFromAddress(quintptr address) const;

    // Building; each change is announced to views.
    void InitRootChild(vnItemData* top);
    // A null parent is the top group.
    void addChild(vnItemData* parent, vnItemData* child);
    void addChild(const QModelIndex& parent, vnItemData* child);
    // A null parent is the root. The list form is for parents without children.
    void addDeviceChild(vnItemData* child, vnItemData* parent);
    void addDeviceChild(QList<vnItemData*> children, vnItemData* parent);
    // Takes the node out of its parent's children; destroy deletes it with its subtree,
    // otherwise its QObject parent is cleared.
    void delChild(vnItemData* node, bool destroy);

    // Loading.
    void InitData(QObject* receiver);
    void copyGroupData(QMap<quint64, vnGroupData*>& groups, bool copy);
    void copyChannelData();
    void initModel();
    // Gives every channel of a loaded schedule row its strategy and the row's checked and
    // started flags (cleared where the user may not schedule the channel).
    void initTreeForRecordStategyIDs(QList<VNLocalRecordPlan*> plans);
    void insertGroupAndChsData(QMap<quint64, vnGroupData*>& groups, bool fromImport);
    void insertChannelData(vnGroupData* group, bool fromImport);
    void initDeviceModel();

    // Channels the device runtime keeps in step with a device's channel count: removes the
    // device's channels numbered chNum or higher and maps every other channel number of the
    // device to true. A count below one tells nothing: it removes nothing.
    QMap<int, bool> updateChannels(quint64 deviceID, int chNum);
    // Places a stored channel under its group; false when the group is unknown.
    bool addChannel(vnChannelData* ch, bool toDatabase);
    // Places channels whose rows are stored under their groups; unknown groups are skipped.
    void addChannel(QList<vnChannelData*> channels);
    // Writes the channel's TGroupChannel row (waits); the tree is not changed.
    bool modChannel(vnChannelData* ch);

    // Groups. addGroup with toDatabase stores the row first (false when that fails), then
    // maps the group and shows it under its parent when the parent is known. modGroup writes
    // name and parent (waits); the caller changes the node.
    bool addGroup(vnGroupData* group, bool toDatabase);
    bool modGroup(vnGroupData* group);
    // Takes the group with its subtree out of the tree and the map and deletes it, without
    // any statement: the device deletion deletes the rows itself.
    void delGroup(quint64 id, bool);
    // The group page's deletions: queue the row's delete, log it and take the node (with
    // its subtree) out of the tree and the map. The caller deletes a group's contents first.
    void delGroup(quint64 id);
    void delChannel(quint64 id);
    // One queued job for the rows (event 1032, operation 2 to receiver), then the nodes.
    void delChannels(QList<quint64> ids, QObject* receiver);

    // Import of a device list file. The caller fills m_impGroupMap, m_impDevMap and
    // m_impChannelMap with nodes that carry the file's IDs (the model owns them from then
    // on) and calls importDev: one job on the database thread stores, in one transaction,
    // the groups reached from the top group, the devices of stored groups and the channels
    // of stored groups and devices, with new IDs, alarm linkage and every user's rights.
    // Then impModelData puts them into the tree and the device list and importFinished
    // follows. A second import must wait for it: importDev refuses while one runs.
    bool importDev();
    bool isImporting() const { return m_bImporting; }
    void clearImportData();

    // Device deletion. Remove every channel node of the device, respectively of one of the
    // groups, appending their IDs to deletedIDs; Synctogroup removes the device's nodes of the
    // device view.
    void delChnByDevID(quint64 deviceID, QList<quint64>& deletedIDs);
    void delChnByGroupID(QList<quint64>& deletedIDs, QList<quint64>& groupIDs);
    void Synctogroup(quint64 deviceID);
    // After each removal the schedule ticks are recounted over the whole tree. A deletion of
    // many devices holds the recount, and the last release runs it once, if a removal asked
    // for it: the ticks end as they would after one recount per removal.
    void holdScheduleRecount();
    void releaseScheduleRecount();

    // Lookups; none changes the tree. Null for unknown IDs.
    vnGroupData* getGroupByGrpID(quint64 id) const;
    vnChannelData* getChForID(quint64 id) const;
    QMap<quint64, vnChannelData*> getmChannel() const { return m_channelMap; }
    QList<vnGroupData*> getAllGroup() const { return m_groupMap.values(); }
    // Append in ascending channel ID order (chNo -1: every channel of the device).
    void getChsForDev(quint64 deviceID, QList<vnChannelData*>& out, int chNo);
    // The same over the device view's channel nodes, in list order.
    void getChsForRealDev(quint64 deviceID, QList<vnChannelData*>& out, int chNo);
    QList<vnChannelData*> getChannelbyDevID(quint64 deviceID);
    void getChnsByGroupID(QList<vnChannelData*>& out, quint64 groupID);
    // Channels of the subtree whose group and device are known, with their names filled.
    QList<vnChannelData*> getAllChannel(vnItemData* node);
    // Adds the IDs of the group's descendant groups and then its own to m_groupIDMap.
    void getAllGroupID(quint64 groupID);
    // Collects in m_streamChnList the subtree's channels with open previews or playbacks.
    bool hasSteramForCurGroup(vnItemData* node);
    void ClearInitTree();

    // Device states.
    void updateChStates(DeviceIteminfo* dev, int chNo, bool connected, int reportKind);
    void updateChStatesForRealDev(DeviceIteminfo* dev, int chNo, bool connected);
    void updateItemIcon(vnItemData* node);
    void updateGrpIconStatusForDev(DeviceIteminfo* dev);
    void openPreviewForChLogin(DeviceIteminfo* dev);
    void updateChannelInMap(QList<quint64> channelIDs);
    void updateChannelhotSpot(vnChannelData* ch);
    // Installed by the live view; without it a login restarts no preview.
    static void setOpenPreviewHook(OpenPreviewHook hook);

    // The remote playback page's ticks. getPlaybackCheckLs copies the ticked channels in
    // tick order. The resets untick without any notification: resetPlaybackCheckLs the
    // listed channels (and empties the list), resetImagePlaybackCheckLs every channel's
    // picture tick. removePbCkChannel takes one entry out of the list for a window that let
    // its channel go: the first entry whose channel number is chNo or, failing that, whose
    // device ID (narrowed to int) is deviceID; chNo -1 stands for every channel of the
    // device. The channel keeps its tick and no signal is emitted.
    QList<vnChannelData*> getPlaybackCheckLs() const { return m_pbCheckList; }
    // The face search page's ticks (role 361) and its human-and-vehicle ticks (role 370), in
    // tick order.
    QList<vnChannelData*> getFaceCheckLs() const { return m_faceCheckList; }
    QList<vnChannelData*> getHVCheckLs() const { return m_hvCheckList; }
    // Channels ticked on the attendance page, in the order they were ticked.
    QList<vnChannelData*> getAttendanceCheckLs() const { return m_attendanceCheckList; }
    // Channels ticked on the repeat-visitor page (role 374), all of one device.
    QList<vnChannelData*> getRepeatVisitorsCheckLs() const { return m_repeatVisitorsCheckList; }
    void resetPlaybackCheckLs();
    void resetImagePlaybackCheckLs();
    void removePbCkChannel(int deviceID, int chNo);
    // Picture playback keeps the channels of one device ticked. getSelPicDev answers the
    // device of the first picture-ticked channel in ascending ID order (null when none is
    // ticked or its device is gone); getPicChNoList appends the ticked channels' numbers in
    // the same order without emptying `out`.
    DeviceIteminfo* getSelPicDev() const;
    void getPicChNoList(QList<int>& out) const;

    // Local-record strategies of the schedule page. updateTreeForLocalRecordStategyID selects
    // a strategy: the schedule ticks (role 365) are cleared and exactly its channels are ticked.
    // SaveCurRecordStategy makes the ticked channels members of the selected strategy and drops
    // the members that lost their tick (their recording stops); it appends to changedIDs every
    // channel that left a strategy or moved from one, and to savedChannels every ticked one.
    // delTreeForLocalRecordStategyID empties a deleted strategy and clears the schedule ticks.
    // AddOrDelChnForPermission re-applies the schedule ticks and the record engine's channels
    // after a change of user.
    void updateTreeForLocalRecordStategyID(quint64 strategyID);
    void SaveCurRecordStategy(QList<quint64>& changedIDs, QMap<quint64, vnChannelData*>& savedChannels);
    void delTreeForLocalRecordStategyID(quint64 strategyID);
    void AddOrDelChnForPermission();

    // The local playback page's ticks, in tick order; the reset unticks them silently.
    QList<vnChannelData*> getLocalPlaybackCheckLs() const { return m_localPbCheckList; }
    void resetLocalPlaybackCheckLs();

    // The face-device part of the tree below the root: one node per face-capable device with
    // "Snapped faces" and the device's face groups below it. A second init adds only devices
    // without a node; del removes and deletes all of it.
    void initFaceDevModel();
    void delFaceDevModel();

    // Per-device check pages: face (361) and human-and-vehicle (370) search, attendance (372)
    // and repeat visitors (374). The propagation steps announce what they change; the
    // clearing operations below untick silently.
    void updateItemChildChkStateForFD(vnItemData* node, int role);
    void updateItemParentChkStateForFD(vnItemData* parent, int role);
    void updateChildChkStateForAttendance(vnItemData* node, int role);
    void updateParentChkStateForAttendance(vnItemData* parent);
    void updateChildChkStateForRepeatVisitors(vnItemData* node, int role);
    void updateParentChkStateForRepeatVisitors(vnItemData* parent);
    // Gives the node's face (isFace) or human-and-vehicle state to its whole subtree.
    void updateChildChkStateForFace(vnItemData* node, bool isFace);
    void ClearTreeForFaceOrVehicle(bool isFace);
    void updateTreeForface(vnItemData* node, bool isFace);
    // Takes the channel out of the face, human-and-vehicle and log-search lists.
    void DelFaceIDAndHVCheckLs(vnChannelData* ch);
    void updataAttendanceState(vnItemData* node);
    void clearChkForAttendance();
    void clearChkForRepeatVisitors();
    // Drops the device's channels from the repeat-visitor list; their ticks stay.
    void removeRepeatvisitorsChForDev(quint64 deviceID);

    // Check-role propagation steps.
    void updateChildChkStateForRights(vnItemData* node);
    void updateParentChkStateForRights(vnItemData* node);
    void updateChildChkStateForAlarmConfigs(vnItemData* node, bool setStrategy);
    void updateParentChkStateForAlarmConfigs(vnItemData* node);
    void updateChildChkStateForLocalRecord(vnItemData* node, bool setStrategy);
    void updateParentChkStateForLocalRecord(vnItemData* node);
    void updateChildChkStateForLogSearch(vnItemData* node);
    void updateParentChkStateForLogSearch(vnItemData* node);
    void AllChannelCheck();
    void clearChkForLogSearch();

    // Called by every node's destructor: each live model drops the node from its maps and
    // lists (entries holding that very pointer only), then emits nodeDestroyed.
    static void onNodeDestroyed(vnItemData* node);

    bool m_bItemDisable = false;
    bool m_bDropAllowed = false;
    bool m_bHoverTop = true;
    bool m_bNeedInitTree = true;
    QModelIndex m_dragIndex;
    QModelIndex m_hoverIndex;
    // Layout numbers of the group editing tree's row delegate; the model does not use them.
    int m_nItemHeight = 20;
    int m_nIconSize = 20;
    int m_nItemSpacing = 3;
    int m_nIndentMargin = 2;
    bool m_bNeedInitDevice = true;
    QMap<quint64, vnGroupData*> m_groupMap;
    QMap<quint64, vnChannelData*> m_channelMap;
    QMap<quint64, vnGroupData*> m_devNodeMap;
    QList<vnChannelData*> m_devChnList;
    QMap<quint64, quint64> m_groupIDMap;
    QMap<quint64, vnGroupData*> m_impGroupMap;
    QMap<quint64, vnChannelData*> m_impChannelMap;
    QMap<quint64, DeviceIteminfo*> m_impDevMap;
    QMap<quint64, vnGroupData*> m_faceDevNodeMap;
    QList<vnChannelData*> m_faceChnList;
    quint64 m_nCurAlarmStrategyID = quint64(-1);
    // 0 until a strategy is selected; no strategy has ID 0.
    quint64 m_nCurLocalRecordStrategyID = 0;
    vnGroupData* m_root = nullptr;
    struct ImportIDs
    {
        quint64 newGroupID = 0;
        quint64 newDeviceID = 0;
    };
    QMap<quint64, ImportIDs> m_impIDMap;
    QHash<quint64, QList<vnGroupData*>*> m_childGroupHash;
    QList<vnChannelData*> m_pbCheckList;
    QList<vnChannelData*> m_faceCheckList;
    QList<vnChannelData*> m_attendanceCheckList;
    QList<vnChannelData*> m_repeatVisitorsCheckList;
    QList<vnItemData*> m_streamChnList;
    QList<vnChannelData*> m_localPbCheckList;
    QList<vnChannelData*> m_hvCheckList;
    QList<vnChannelData*> m_logSearchCheckList;

signals:
    void impUpdateModel(vnGroupData* group);
    void importDBEnd();
    void SendCkBoxChangeToPB(vnChannelData* ch);
    void UpdataImagePlayView();
    void UpdataConfig();
    void localPbMonthSearchReq(vnChannelData* ch, bool add);
    void deleteItemForhotSpotDeleted(QList<quint64> ids);
    void createFaceDevBtnReq(bool create);
    void createHVObjDevBtnReq(bool create);
    void delDevByIDSig(qulonglong deviceID);
    void UpdataAttendance(DeviceIteminfo* dev);
    void UpdataRepeatVisitors(DeviceIteminfo* dev);
    // A node left every map and list of the model; the pointer must not be dereferenced.
    void nodeDestroyed(vnItemData* node);
    // impModelData has put the last import's nodes into the tree and the device list.
    void importFinished();

public slots:
    void dragInModRes(QModelIndex from, QModelIndex to);
    void dragItemRes(QModelIndex from, QModelIndex to);
    void updatatoGroup(vnGroupData* group);

private slots:
    void impModelData();

private:
    // The check roles' part of data(): the state, or "UnShowCheckBox"; invalid for roles
    // that are only written.
    QVariant checkRoleData(vnItemData* node, int role) const;
    bool isCheckRole(int role) const;
    QVariant toolTipData(vnItemData* node) const;
    void dropNode(vnItemData* node);
    // Moves the node under newParent to stand at pos among newParent's other children.
    void moveNode(vnItemData* node, vnItemData* newParent, int pos);
    // The drag of a group onto a group, or of a channel with a stored group change onto a
    // group at pos (-1: the sorted place); false when the database refused the change.
    bool moveToGroup(vnItemData* node, vnItemData* dest, int pos);
    // Takes a deleted channel out of every list and map and deletes it.
    void dropDeletedChannel(vnChannelData* ch);
    struct ImportJob;
    // The import job's result on the GUI thread (null: nothing was stored): gives the
    // stored nodes their new IDs, deletes the others and runs impModelData.
    void takeImport(const ImportJob* job);
    void collectChannels(vnItemData* node, QList<vnChannelData*>& out);
    void collectStreamChannels(vnItemData* node);
    void collectGroupIDs(vnItemData* node);
    // The top group among the root's children, or null.
    vnGroupData* topGroup() const;
    // Whether the node hangs below the root, so that views know it.
    bool isInTree(const vnItemData* node) const;
    // The node's index, recomputed when the stored one no longer points at it.
    QModelIndex freshIndex(vnItemData* node);
    // Inserts at the sorted position, announced when the parent is in the tree.
    void insertSorted(vnItemData* parent, vnItemData* child);
    // The channels of m_channelMap of one device in ascending channel ID order.
    QList<vnChannelData*> channelsOfDevice(quint64 deviceID) const;
    // Unticks, in a field of the one-device pages, every channel whose device ID is not
    // deviceID, and answers the others in ascending channel ID order. Goes by the device
    // index, so a tick does not walk the channel map.
    QList<vnChannelData*> keepOneDevice(quint64 deviceID, quint16 vnItemData::*field);
    // Roles 372 and 374 of setData.
    bool setOneDeviceCheck(vnItemData* node, quint16 value, int role);
    // Removes one channel node of a deleted device or group: its recording, log entry, check
    // lists, node and map entry.
    void removeDeletedChannel(vnChannelData* ch, QList<quint64>& deletedIDs);
    // The schedule ticks' recount after a removal, or a note for the release while held.
    void recountScheduleTicks();
    int m_scheduleRecountHolds = 0;
    bool m_scheduleRecountPending = false;

    // Device index of m_channelMap. m_indexedChannels is a shallow copy of the map taken when
    // the index was built: any change of m_channelMap detaches the two, which marks the index
    // stale without any caller having to say so.
    mutable QMap<quint64, vnChannelData*> m_indexedChannels;
    mutable QHash<quint64, QList<vnChannelData*>> m_chByDevice;
    mutable bool m_bDeviceIndexBuilt = false;
    // Channels of m_channelMap by group ID, only while insertGroupAndChsData builds the tree.
    QHash<quint64, QList<vnChannelData*>>* m_pChByGroup = nullptr;
    static OpenPreviewHook s_openPreviewHook;
    bool m_bImporting = false;
};
