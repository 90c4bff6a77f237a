#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class AlarmGrpWidget;
class DeviceIteminfo;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidgetItem;
class QWidget;
class vnAttendanceCompareWidget;

// Whom the attendance page rates: whole face groups of the current device (chosen in the
// group popup, their faces fetched by id page by page) or single persons (chosen in the
// person picker), shown as face tiles six to a page. It owns the group popup (a child of the
// page, object name "AlarmAttendance") and the selection state; the page owns the widgets it
// is given and the waiting dialog, which it ends when the grid reports addPicFinish().
//
// The helper connects the widgets it is given to itself: the chooser button, the paging
// buttons, Return/Enter in the page box, the check-all box, the delete button and the grid's
// picSelReq. Replies come from the current device's face request engine on the GUI thread,
// inside the page's waiting loop. GUI thread only; devices are not owned.
class AttendanceSelection : public QObject
{
    Q_OBJECT
public:
    // The page's widgets the selection drives; all are required and outlive the helper.
    struct Widgets
    {
        QWidget* page = nullptr;               // parent of the group popup, toasts' owner
        QComboBox* modeBox = nullptr;          // m_pComBoxGroup: strings 1333 / 1334
        QAbstractButton* chooserButton = nullptr;  // m_pBtnSelGroup
        QWidget* rightFrame = nullptr;         // frame_2: the popup's left edge
        QWidget* timeButton = nullptr;         // m_pBtnPopUpTime: the popup's bottom edge
        QWidget* rulesPanel = nullptr;         // the FaceOption: the popup's height rule
        vnAttendanceCompareWidget* grid = nullptr;  // m_pComparePic
        QAbstractButton* first = nullptr;      // m_pBtnFirst
        QAbstractButton* prev = nullptr;       // m_pBtnPrev
        QAbstractButton* next = nullptr;       // m_pBtnNext
        QAbstractButton* last = nullptr;       // m_pBtnLast
        QLineEdit* pageBox = nullptr;          // m_pLinePage
        QLabel* pageLabel = nullptr;           // m_pLabPage
        QCheckBox* checkAll = nullptr;         // m_pCheckAll
        QAbstractButton* deleteButton = nullptr;  // m_pBtnDeleteSel
        QAbstractButton* searchButton = nullptr;  // m_pBtnSearch
    };

    // `startWait` runs the page's modal wait (60 s guard) and returns when it has ended.
    AttendanceSelection(const Widgets& widgets, std::function<void()> startWait, QObject* parent = nullptr);
    ~AttendanceSelection() override;

    // The device the page chose in its tree (never null here): a device of another name than
    // the last one empties the group items; the engine's group refresh is connected once;
    // the tiles are removed, check-all unticked, paging hidden and search disabled. The picked
    // persons, the group face ids and the group page are kept.
    void setCurrentDevice(DeviceIteminfo* device);
    DeviceIteminfo* currentDevice() const { return m_pDevice; }

    // Shows or hides the paging group (the four buttons, the page box and the page label).
    void pageBtnShow(bool shown);

    AlarmGrpWidget* groupChooser() const { return m_pGroupChooser; }
    const QList<QJsonObject>& pickedPersons() const { return m_lsPickedPersons; }
    const QJsonArray& groupFaceIds() const { return m_groupFaceIds; }
    const QList<QJsonObject>& groupPage() const { return m_lsGroupPage; }
    const QList<QListWidgetItem*>& groupItems() const { return m_lsGroupItems; }
    int pickedCount() const { return m_nPickedCount; }
    bool isGroupMode() const { return m_lsPickedPersons.isEmpty(); }

    // Return or Enter in the page box: jumps to the typed page, or toasts 195 for a page
    // outside 1 .. the page count. True when the key was one of them.
    bool pageKeyPressed(QKeyEvent* event);

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void JudgeGroupOrPerson();
    void openGroup();
    void openPerson();
    void showGroup(QList<QListWidgetItem*> items);
    void OnAttendanceGroupPicAdd(QList<QJsonObject> groups, QList<DeviceIteminfo*> devices, QString msgId);
    void faceIdsToPic();
    void faceIDToPersen();
    void getPicReq();
    void OnAddGroupPicFinish();
    void OnPageBtnClick();
    void setSelAllChkBoxStatus(int state);
    void OnDelBtnClick();
    void OnupdateGroup();
    void OnupdateAlarmGrpReq(qulonglong id);

private:
    // Empties the popup, refills it from the device's groups ("Stranger" left out) and takes
    // its rows as the group items.
    void refillGroupChooser();
    void placeGroupChooser();
    void connectEngine();
    void showPageCount();
    void setCheckAll(Qt::CheckState state);
    int typedPage(bool* ok = nullptr) const;

    Widgets m_w;
    std::function<void()> m_startWait;
    AlarmGrpWidget* m_pGroupChooser = nullptr;
    DeviceIteminfo* m_pDevice = nullptr;
    QString m_strDevName;
    QList<QJsonObject> m_lsPickedPersons;
    QJsonArray m_groupFaceIds;
    QList<QListWidgetItem*> m_lsGroupItems;
    QList<QJsonObject> m_lsGroupPage;
    int m_nPickedCount = 0;
};
