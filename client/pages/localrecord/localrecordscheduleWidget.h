#pragma once

#include <QPoint>
#include <QWidget>

class LocalRecShowModel;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class VNAlarmConfigDelege;
class VNLocalRecordStrategy;
class VnTreeView;
class WaitingDialog;
class vnScheduleFrame;
class vnTreeModelProxy;

// The schedule tab of the local-record window: at most ten strategies, each a week plan with a
// stream type and a file-switch interval; the channels ticked in the tree belong to the
// strategy shown once it is saved. The table below lists the channels that have a strategy.
class localrecordscheduleWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxStrategies = 10;
    static constexpr int kTextBaseName = 274;
    static constexpr int kTextTooMany = 554;
    static constexpr int kTextNothingToSave = 1072;
    static constexpr int kTextSaved = 1073;
    static constexpr int kTextNotSaved = 1074;
    static constexpr int kTextZeroInterval = 1079;
    static constexpr int kTextShortInterval = 1080;
    static constexpr int kTextDeleteQuestion = 1071;
    static constexpr int kTextDeleteTitle = 45;

    explicit localrecordscheduleWidget(QWidget* parent = nullptr);
    ~localrecordscheduleWidget() override;

    // The next strategy name: the base name followed by one more than the largest number that
    // ends an existing name.
    static QString nextStrategyName(const QStringList& names, const QString& base);
    QPoint getCenterPos() const;
    void startWaitForDialg(int x, int y);
    void stopWaitForDialg();
    VNLocalRecordStrategy* currentStrategy() const { return m_pCurStrategy; }
    WaitingDialog* waitingDialog() const { return m_pWaitingDlg; }

    VnTreeView* m_plocalrecordTreeView = nullptr;
    QListWidget* listWidget = nullptr;
    QPushButton* m_pNewStartrgy = nullptr;
    QPushButton* m_pDelStrategy = nullptr;
    QLabel* m_pSwitchVideoNotify = nullptr;
    QSpinBox* m_pSwitchVideoTime = nullptr;
    QLabel* m_pMinute = nullptr;
    QLabel* label_2 = nullptr;
    QComboBox* m_ComStream = nullptr;
    QRadioButton* radioNormal = nullptr;
    QRadioButton* radioAlarm = nullptr;
    vnScheduleFrame* Schedulesframe = nullptr;
    QPushButton* m_strategyClear = nullptr;
    QPushButton* m_strategySave = nullptr;
    QFrame* frame = nullptr;
    QTableView* m_pTableInfoShow = nullptr;

private slots:
    void itemClickRes(QListWidgetItem* item);
    void clickTreeItemRes(const QModelIndex& index);
    void addStrategy();
    void delStraTegy();
    void SaveConcreteStrategy();
    void RecordNormal();
    void RecordAlarm();
    void ClearSchedule();
    void StopWaiting(int type, bool ok);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupUi();
    void InitWidget();
    void CreateConnect();
    void refuseInterval(int textId);
    void onUserChanged();

    VNLocalRecordStrategy* m_pCurStrategy = nullptr;
    quint64 m_nLastStrategyId = 0;
    vnTreeModelProxy* m_pProxyModel = nullptr;
    VNAlarmConfigDelege* m_pCheckDelegate = nullptr;
    LocalRecShowModel* m_pShowModel = nullptr;
    WaitingDialog* m_pWaitingDlg = nullptr;
};
