#pragma once

#include <QString>

class ChannelNameSource;
class DevMsgDistributor;
class DeviceIteminfo;
class FaceOperateObj;
class Model_MsgHelper;
class VNAppSettings;
class VNEquipmentModel;
class VNPicOperateObj;
class VNStyleSheet;
class vnChannelData;
class vnTreeModel;

// Registry of the client's shared models and services. Holds the login type that decides
// between the account folders and the device folders of the settings.
class Model_ServiceLocator
{
public:
    // 0 after a login with a local account, non-zero after a login straight to one device.
    static int vn_nLoginType;

    // The settings object of the run.
    static VNAppSettings* getSettings();

    // The style-sheet provider of the widget kit. The provider lives above this layer, so the
    // code that creates the user services builds it and stores it here once; it stays for the
    // whole run. Null until then.
    static VNStyleSheet* getWidgetStyleSheet();
    static void setWidgetStyleSheet(VNStyleSheet* styleSheet);

    // Shared models and services, created by the start-up on the GUI thread and kept for the
    // whole run; null until then. The device list and the tree exist only in account mode.
    static VNEquipmentModel* vn_equipmentModel;
    static vnTreeModel* vn_treeModel;
    static DevMsgDistributor* vn_msgDistributor;
    static FaceOperateObj* vn_faceOperateObj;
    static VNPicOperateObj* vn_PicOprateObj;
    static DeviceIteminfo* vn_DevForDevLogin;
    static Model_MsgHelper* vn_msgHelper;

    static VNEquipmentModel* getDevicesModel();
    static vnTreeModel* getGroupModel();
    static DevMsgDistributor* getMsgDistributor();
    static FaceOperateObj* getFaceOperateObj();
    static VNPicOperateObj* getPicOperateObj();
    static DeviceIteminfo* getDevForDevLogin();
    static Model_MsgHelper* getMsgHelper();

    // A channel's display name: text 1161 and the number counted from 1 for an analog
    // channel, text 1162 and the number counted from 1 among the IP channels otherwise.
    // Empty (and logged) for a channel without device or before a name source is installed.
    static QString getChName(vnChannelData* channel);
    static void setChannelNameSource(ChannelNameSource* source);

    static constexpr int kAnalogChannelTextId = 1161;
    static constexpr int kIpChannelTextId = 1162;

private:
    static VNStyleSheet* s_widgetStyleSheet;
    static ChannelNameSource* s_channelNameSource;
};
