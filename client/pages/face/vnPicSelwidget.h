#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

class DeviceIteminfo;
class FaceOperateObj;
class QListWidgetItem;
class VNFaceImageWidget;
class VNRepeatVisitorsFaceImage;
class VNRepeatVisitorsObj;

namespace Ui {
class vnPicSelwidget;
}

// A one-row strip of face pictures with a scroll button at each end, shared by the face
// pickers and the face database and repeat-visitor dialogs in three ways of use:
// - chosen pictures: the faces a picker's operator ticked (AddPicWidget, delPicById,
//   getSelPic, m_picList);
// - head pictures: the comparison faces of the snapshot picker (AddHeadPicByMore,
//   AddHeadPicBySingle, HeadPicClickReq, HeadPicSelReq);
// - extra pictures of one library person: tiles with delete buttons and an add tile; the
//   strip adds and deletes them on the device with "AI_addExtraFaces" and
//   "AI_deleteExtraFaces" through the device's own face request object and tells its host
//   with AddPicFinish and DelPicFinish.
// Records are the whole JSON objects the caller hands in; pictures in them are Base64 text.
// GUI thread only; the device is not owned.
class vnPicSelwidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxLocalFiles = 30;
    static constexpr int kItemWidth = 160;
    static constexpr int kItemHeight = 200;

    explicit vnPicSelwidget(QWidget* parent = nullptr);
    ~vnPicSelwidget() override;

    // Chosen pictures: one checked tile per record not yet shown, titled by its number.
    void AddPicWidget(QList<QJsonObject> records);
    // Head pictures: replaces every face tile by one checked tile per record.
    void AddHeadPicByMore(QList<QJsonObject> records);
    // Head pictures: adds the only record of a one-record list, else the second one, unless
    // an equal record is shown already.
    void AddHeadPicBySingle(QList<QJsonObject> records);
    // Extra pictures of a person: mode 1 shows them only; any other mode adds delete buttons
    // and the add tile. A device, when given, carries the add and delete requests; a visitor,
    // when given, names the person (its library record).
    void RepeatAddPicWidget(QList<QJsonObject> records, int mode, DeviceIteminfo* device, VNRepeatVisitorsObj* visitor);
    // Editable extra pictures of a face-database person.
    void FaceConfigAddEtrFace(QList<QJsonObject> records, DeviceIteminfo* device, QJsonObject person);

    // Disables (true) or enables both scroll buttons.
    void setBtn(bool disable);
    // The records of the checked face tiles, in the order of the tile map.
    void getSelPic(QList<QJsonObject>& out);
    // Removes the first face tile whose record equals `record`.
    void delSelPic(QJsonObject record);
    // Removes the first face tile whose record has the same "Id" as `record`.
    void delPicById(QJsonObject record);
    // Gives `tile` the selected look and takes it from every other tile.
    void SetSelPicEffect(VNFaceImageWidget* tile);
    // Removes the add tile, or with `all` every extra-picture tile.
    void DelAddPic(bool all);
    // Remembers the device and appends the add tile.
    void AdditionalPic(DeviceIteminfo* device);
    // Lets the operator choose 1 to 30 local pictures; appends one extra-picture record per
    // file to `out`. Any other count shows a notice and appends nothing.
    void selPicByLocal(QList<QJsonObject>& out);
    // Lets the operator choose snapshots of the device; appends one extra-picture record per
    // snapshot to `out`. False when the operator confirmed without choosing any.
    bool selPicByDevCapture(QList<QJsonObject>& out);
    // Asks the operator, then sends the records to the device as new extra pictures.
    void OnAddExtrPicJson(QList<QJsonObject> records);

    // What the strip shows, in screen order: the face tiles and the extra-picture tiles
    // (the add tile last).
    QList<VNFaceImageWidget*> faceTiles() const;
    QList<VNRepeatVisitorsFaceImage*> extraTiles() const;
    // The person whose extra pictures are shown, and the device that carries its requests.
    QJsonObject person() const { return m_person; }
    DeviceIteminfo* device() const;

    // Face tile to the record it shows (the pickers read it to tick their grids).
    QMap<VNFaceImageWidget*, QJsonObject> m_picWidgetMap;
    // Records added as chosen pictures, in the order added.
    QList<QJsonObject> m_picList;
    // Extra-picture records of the operator's last choice; while AddPicFinish is emitted it
    // holds the pictures the device took (with the ids it gave them), and it is emptied
    // after each answer.
    QList<QJsonObject> m_addPicList;
    // The extra picture last deleted; the host reads it after DelPicFinish.
    QJsonObject m_delPicObj;

public slots:
    // Checks or unchecks every face tile.
    void selPic(bool checked);
    // Removes every checked face tile.
    void delSelPic();
    void OnDelPicReq(qint64 id);
    void OnPicIsClickReq(qint64 id);
    void OnDelFaceFinish(QJsonObject data);
    void RepeatAddExtraFaceFinish(QJsonObject data);
    void on_btn_forward_clicked();
    void on_btn_backward_clicked();

signals:
    void HeadPicSelReq(int state);
    void HeadPicClickReq(qint64 id);
    void AddPicFinish();
    void DelPicFinish();

private:
    // An extra picture taken off the strip while its deletion is out, with its row, so that
    // a refusal puts it back.
    struct PendingDelete {
        QJsonObject record;
        int row = -1;
    };

    VNFaceImageWidget* makeHeadTile(const QJsonObject& record, int number);
    void placeFaceTile(VNFaceImageWidget* tile, const QJsonObject& record);
    void removeFaceTile(VNFaceImageWidget* tile);
    VNRepeatVisitorsFaceImage* makeExtraTile(const QJsonObject& record, bool deletable);
    // At `row`, or last when the row is not in the strip.
    void placeExtraTile(VNRepeatVisitorsFaceImage* tile, const QJsonObject& record, int row = -1);
    void removeExtraTile(VNRepeatVisitorsFaceImage* tile);
    void highlightRow(int row);
    FaceOperateObj* engine() const;
    void sendToDevice(const QJsonObject& request);

    Ui::vnPicSelwidget* ui = nullptr;
    QMap<VNFaceImageWidget*, QListWidgetItem*> m_picItemMap;
    QMap<VNRepeatVisitorsFaceImage*, QJsonObject> m_extraWidgetMap;
    QMap<VNRepeatVisitorsFaceImage*, QListWidgetItem*> m_extraItemMap;
    QJsonObject m_person;
    QPointer<DeviceIteminfo> m_pDevice;
    // The face request object whose add and delete answers reach this strip.
    QPointer<FaceOperateObj> m_pConnectedEngine;
    // Deletions sent and not answered yet, oldest first (the device answers in order).
    QList<PendingDelete> m_pendingDeletes;
    // The pictures of the add request that is out; answers of other strips are not ours.
    QList<QJsonObject> m_sentPicList;
    bool m_bAddPending = false;
};
