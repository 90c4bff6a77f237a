#pragma once

#include <QJsonObject>
#include <QList>
#include <QListWidget>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class DeviceIteminfo;
class FaceOperateObj;
class PreViewFaceListItem;
class QAction;
class QMenu;
class QTimer;

// The column of face-alarm cards in the live view's face panel, newest on top, at most 200.
// A press pauses the intake of new alarms until 3 s after the last press and reads the
// pressed card's whole record back from its file; the card's menu works on that record.
class PreViewFaceList : public QListWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxCards = 200;
    static constexpr int kResumeMs = 3000;

    // Reads face-alarm files and calls back with the records read, in path order, only when
    // there is at least one; the callback may run on any thread. Tests install their own;
    // without one the files are read on the face-alarm disk thread.
    using ReadCallback = std::function<void(QList<QJsonObject>)>;
    using FileReader = std::function<void(QStringList paths, ReadCallback callback)>;
    static void setFileReader(FileReader reader);

    // The card menu's dialogs live with the face detail pages; they are installed here so
    // that the list does not depend on them. Each runs its dialog modally and returns true
    // when the operator accepted it.
    struct Dialogs {
        // FaceItemInfo in `mode` (0 modify, 1 add, 2 show a face, 3 show an object) for the
        // device and the record, in a dialog frame titled `title`; `arg` is the group id for
        // mode 1 and 1 for a matched face in modes 2 and 3.
        std::function<bool(int mode, DeviceIteminfo* dev, QJsonObject* record, qint64 arg, const QString& title)>
            faceItemInfo;
        // AddFaceToGrpWidget for the device in a dialog frame titled `title`; sets the chosen
        // group id.
        std::function<bool(DeviceIteminfo* dev, const QString& title, qint64* grpId)> addFaceToGroup;
    };
    static void setDialogs(Dialogs dialogs);

    explicit PreViewFaceList(QWidget* parent = nullptr);
    ~PreViewFaceList() override;

    void init();
    void addFaceItem(PreViewFaceListItem* item);

    // Tests shorten the resume delay.
    void setResumeInterval(int ms);
    PreViewFaceListItem* currentFaceItem() const;
    bool hasCurrentRecord() const { return m_hasRecord; }
    QJsonObject currentRecord() const { return m_curRecord; }
    QMenu* menu() const { return m_menu; }
    PreViewFaceListItem* card(int row) const;

signals:
    void diskReadFinishReq(QList<QJsonObject> obj);
    void mouseMoveinList();
    void mouseMoveoutList();

public slots:
    void slotModifyInfo();
    void slotShowInfo();
    void slotAdd();
    void receiveFaceAlarm(QJsonObject* obj);
    void diskReadFinishResp(QList<QJsonObject> obj);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    struct ReadBackGate;

    void readBack(PreViewFaceListItem* card);
    void openMenu(const QPoint& globalPos);
    void slotPlayback();

    QPointer<PreViewFaceListItem> m_curItem;
    QJsonObject m_curRecord;
    bool m_hasRecord = false;
    // A menu asked for before the pressed card's record was read back opens on its arrival.
    bool m_readPending = false;
    bool m_menuPending = false;
    QPoint m_menuPos;
    QPointer<FaceOperateObj> m_engine;
    QTimer* m_resumeTimer = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_playbackAction = nullptr;
    QAction* m_modifyAction = nullptr;
    QAction* m_addAction = nullptr;
    QAction* m_showAction = nullptr;
    std::shared_ptr<ReadBackGate> m_gate;
};
