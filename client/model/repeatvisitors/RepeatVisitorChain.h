#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

#include "VNRepeatVisitorsObj.h"

class DeviceIteminfo;
class FaceOperateObj;
class QTimer;

// The repeat-visitor search of one device: a chain of face-analytics requests, each sent when
// the answer of the one before has come (exactly one outstanding at any time). It fetches the
// library faces of the device's groups, searches the snapped faces of the ticked channels
// (the engine fetches their feature ids), then repeatedly lets the device group the pending
// snaps around the first one (the filter pass), matches that group against the chosen face
// groups and fetches the group's snapped faces in steps; each group becomes one visitor.
//
// Owned by the repeat-visitor page, which shows what the chain reports. Every pass takes at
// least its subject out of the pending lists, so a search ends after at most as many passes
// as snaps were found, whatever the device answers. Answers that arrive for no step the
// chain waits for (an earlier search's, a doubled one) are ignored; a step without an answer
// for the step guard ends the search. GUI thread only.
class RepeatVisitorChain : public QObject
{
    Q_OBJECT
public:
    static constexpr int kLibraryBatch = 20;
    static constexpr int kStepBatch = 30;
    static constexpr int kStepGuardMs = 60000;
    // Toasts of the ends that are no success.
    static constexpr int kToastNothing = 1278;
    static constexpr int kToastNoChannel = 626;
    static constexpr int kToastUnequal = 1279;
    static constexpr int kToastFail = 229;

    struct Criteria
    {
        // The period, in local time as the operator set it.
        QDateTime start;
        QDateTime end;
        int similarity = 50;
        int minInterval = 0;
        // Numbers of the search device's ticked channels, in tick order.
        QList<int> channels;
        // The face groups chosen for the match; none: every visitor is kept.
        QList<qint64> groupIds;
    };

    explicit RepeatVisitorChain(QObject* parent = nullptr);
    ~RepeatVisitorChain() override;

    // Starts a search on `device` (which must have a face request object): forgets the last
    // search's visitors and library faces, listens to this device's answers only and asks for
    // the library face ids of its groups. False, with nothing changed, without an engine.
    bool start(DeviceIteminfo* device, const Criteria& criteria);
    // Asks the search device to stop its searches; answers still under way are ignored.
    void stop();
    bool isRunning() const { return m_step != Step::Idle; }
    DeviceIteminfo* device() const;
    FaceOperateObj* engine() const;

    // The step guard; tests shorten it. The default applies to chains made later.
    void setStepGuardMs(int ms);
    static void setDefaultStepGuardMs(int ms);

    // Every visitor kept, in the order completed; the chain owns them until the next start.
    QList<VNRepeatVisitorsObj*>& visitors() { return m_visitors; }
    // The UUIds of the group filed under `subject` (a visitor's UUId); empty when none.
    QJsonArray clusterOf(qint64 subject) const { return m_clusterMap.value(subject); }
    bool groupsChosen() const { return m_bGroupsChosen; }
    const QList<qint64>& pendingUUIds() const { return m_pendingUUIds; }
    const QList<qint64>& pendingFtIds() const { return m_pendingFtIds; }
    const QList<QJsonObject>& libraryFaces() const { return m_libraryFaces; }
    // Requests sent since the last start.
    int requestsSent() const { return m_nRequests; }
    // The search kept fewer snaps than the device found (the bound of one search).
    bool cut() const { return m_bCut; }
    // The first library face whose "Id" is `id`.
    bool faceIdToJsonObj(qint64 id, QJsonObject& out) const;

public slots:
    void OngetFaceIdsOk();
    void getFaceInfoByPage(int n);
    void OnRepeatVisitorsFaceInfo();
    void StartRepeatVisitorSearch();
    void OnTotalSearchFinish();
    void OnFilterLoopReq();
    void OnFilterFinish(int total);
    void DelMatchedUUIds(QJsonArray matched);
    void MatchAddFace();
    void OnMatchedFinish();
    void ReqSnapFaceInfoByStep();
    void OnGetSnapedFaceFinish(int total);
    void OnSearchFail();
    void OnSearchNothing();

signals:
    // The search ended without a result to show; the page shows the toast and enables its
    // criteria. Visitors kept so far stay.
    void ended(int toastId);
    // A visitor is complete and more passes follow.
    void progress();
    // Every snap is grouped: the search is over.
    void finished();

private:
    enum class Step { Idle, LibraryIds, LibraryFaces, Search, Filter, Match, Snaps };

    void send(const char* type, QJsonObject data, Step next);
    void end(int toastId);
    void nextLibraryBatch();
    void completeVisitor();
    void connectEngine();
    void disconnectEngine();

    QPointer<DeviceIteminfo> m_pDev;
    QPointer<FaceOperateObj> m_pEngine;
    Criteria m_criteria;
    Step m_step = Step::Idle;
    QTimer* m_pGuard = nullptr;
    int m_nRequests = 0;

    QJsonArray m_libraryIds;
    int m_libraryCursor = 0;
    int m_libraryRemaining = 0;
    QList<QJsonObject> m_libraryFaces;
    QList<qint64> m_pendingUUIds;
    QList<qint64> m_pendingFtIds;
    QJsonArray m_cluster;
    QMap<qint64, QJsonArray> m_clusterMap;
    QJsonArray m_matchIds;
    std::unique_ptr<VNRepeatVisitorsObj> m_pCurrent;
    QList<QJsonObject> m_snapedFaces;
    int m_stepCursor = 0;
    bool m_bGroupsChosen = false;
    bool m_bCut = false;
    std::vector<std::unique_ptr<VNRepeatVisitorsObj>> m_owned;
    QList<VNRepeatVisitorsObj*> m_visitors;

    static int s_defaultStepGuardMs;
};
