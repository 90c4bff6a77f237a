#pragma once

#include <QEvent>

// The one table of custom event numbers. A session's event type is also its session kind,
// so a receiver can tell from the type alone which job answered. Numbers not listed here are
// not used.
namespace VNEvent {

constexpr QEvent::Type DevConnect = QEvent::Type(1000);          // device connection status
constexpr QEvent::Type DevSearch = QEvent::Type(1001);           // one device found on the LAN
constexpr QEvent::Type Preview = QEvent::Type(1003);             // preview status
constexpr QEvent::Type RecordByDay = QEvent::Type(1004);         // record search by day: a QDevDataBatchEvent a reply
constexpr QEvent::Type RecordByMonth = QEvent::Type(1005);       // record search by month
constexpr QEvent::Type RemotePlay = QEvent::Type(1006);          // remote or synchronised playback
constexpr QEvent::Type DevAlarm = QEvent::Type(1007);            // fixed-layout alarm report
constexpr QEvent::Type Upgrade = QEvent::Type(1008);             // upgrade progress
constexpr QEvent::Type DownloadByFile = QEvent::Type(1009);
constexpr QEvent::Type DownloadByTime = QEvent::Type(1010);
constexpr QEvent::Type TalkToDev = QEvent::Type(1013);
constexpr QEvent::Type TalkToChannel = QEvent::Type(1014);
constexpr QEvent::Type DbThreadStopped = QEvent::Type(1026);
constexpr QEvent::Type ParamQuery = QEvent::Type(1027);          // parameter query answer
constexpr QEvent::Type ParamSet = QEvent::Type(1028);            // parameter set answer
constexpr QEvent::Type SimpleCommand = QEvent::Type(1029);       // simple command answer
constexpr QEvent::Type DbDevice = QEvent::Type(1030);            // device table operation
constexpr QEvent::Type DbGroup = QEvent::Type(1031);             // group table operation
constexpr QEvent::Type DbGroupChannel = QEvent::Type(1032);      // group channel table operation
constexpr QEvent::Type FaceAlarm = QEvent::Type(1033);           // one face alarm report
constexpr QEvent::Type FaceRequest = QEvent::Type(1034);         // face request answer or status
constexpr QEvent::Type FileConvert = QEvent::Type(1035);         // file conversion progress
constexpr QEvent::Type LocalPlay = QEvent::Type(1036);           // local file play status
constexpr QEvent::Type Picture = QEvent::Type(1037);             // a rendered picture
constexpr QEvent::Type RemoteTest = QEvent::Type(1038);          // remote test result
constexpr QEvent::Type ModelsLoaded = QEvent::Type(1039);
constexpr QEvent::Type LogQuery = QEvent::Type(1040);
constexpr QEvent::Type DevJsonAlarm = QEvent::Type(1043);        // JSON alarm message
constexpr QEvent::Type WebJsonAnswer = QEvent::Type(1044);
constexpr QEvent::Type DbRecordSchedule = QEvent::Type(1045);
constexpr QEvent::Type LocalIndexA = QEvent::Type(1046);
constexpr QEvent::Type LocalIndexB = QEvent::Type(1047);
constexpr QEvent::Type DbEmap = QEvent::Type(1048);
constexpr QEvent::Type DbEmapObject = QEvent::Type(1049);
constexpr QEvent::Type P2PStatus = QEvent::Type(1050);           // P2P network status

}  // namespace VNEvent
