#pragma once

#include <QDateTime>
#include <QFrame>
#include <QMap>

class DeviceIteminfo;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QModelIndex;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;
class QWidget;
class SSToolButton;
class VNLocalLogsModel;
class VNLogBaseClass;
class VNLogSearchDelege;
class QLineDelegate;
class VNRemoteLogObj;
class VNXPComboBox;
class VnDateTimeEdit;
class VnTreeView;
class WaitingDialog;
class vnTreeModel;
class vnTreeModelProxy;

// The log page: the local tab searches the client's own alarm, operation and system logs for
// a time span, an account, a kind and subtype and, for channel-bound kinds, the channels
// ticked in the group tree; the device tab searches the log of one logged-in device. Results
// arrive as one posted QlogEvent and are shown 30 a page; a waiting dialog covers a search
// for at most 30 seconds. The result can be backed up to an .xlsx file, and entries can be
// read from an XML file. GUI thread only.
class VNLogPage : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 30;
    static constexpr int kWaitMs = 30000;
    // A result this large was cut by the query; the operator is told when the wait ends.
    static constexpr int kTruncatedResult = 4000;
    static constexpr int kAllDeviceTypes = 255;

    static constexpr int kTextAll = 14;
    static constexpr int kTextPageOutOfRange = 195;
    static constexpr int kTextBackupFailed = 481;
    static constexpr int kTextItems = 483;
    static constexpr int kTextBadTimeSpan = 484;
    static constexpr int kTextNoDevice = 485;
    static constexpr int kTextNoChannel = 626;
    static constexpr int kTextTruncated = 1322;
    static constexpr int kTextNoLogDevice = 1842;

    explicit VNLogPage(QWidget* parent = nullptr);
    ~VNLogPage() override;

    // The length of the wait for a result; kWaitMs unless a test shortens it.
    void setWaitIntervalMs(int ms) { m_nWaitMs = ms; }
    // Enables the filters and buttons by the current user's log right.
    void LogRightCheck();
    void pageChange();

    QLabel* m_pLabUser = nullptr;
    VNXPComboBox* m_pComUser = nullptr;
    QLabel* m_pLabMainType = nullptr;
    VNXPComboBox* m_pComMainType = nullptr;
    QLabel* m_pLabSubType = nullptr;
    VNXPComboBox* m_pComSubType = nullptr;
    QLabel* m_pLabStart = nullptr;
    VnDateTimeEdit* m_pDateStart = nullptr;
    QLabel* m_pLabEnd = nullptr;
    VnDateTimeEdit* m_pDateEnd = nullptr;
    QPushButton* m_pBtnSearch = nullptr;
    QPushButton* m_pBtnBackup = nullptr;
    QPushButton* m_pBtnImport = nullptr;
    QTabWidget* m_pTabWidget = nullptr;
    QWidget* m_pTabLocalLog = nullptr;
    QWidget* m_pTabRemoteLog = nullptr;
    VnTreeView* m_pTreeGrp = nullptr;
    QListWidget* m_pListDev = nullptr;
    QLabel* m_pLabNoDevice = nullptr;
    QTableView* m_pTableLog = nullptr;
    QLabel* m_pLabItems = nullptr;
    SSToolButton* m_pBtnFrist = nullptr;
    SSToolButton* m_pBtnPrev = nullptr;
    QLineEdit* m_pEditPage = nullptr;
    QLabel* m_pLabPages = nullptr;
    SSToolButton* m_pBtnNext = nullptr;
    SSToolButton* m_pBtnLast = nullptr;

    int m_nCurPage = 1;
    int m_nPageSize = kPageSize;
    int m_nPageCount = 0;
    WaitingDialog* m_pWaitingDlg = nullptr;
    QTimer* m_pWaitTimer = nullptr;
    VNLocalLogsModel* m_pLogsModel = nullptr;
    VNRemoteLogObj* m_pRemoteLogObj = nullptr;
    QMap<QListWidgetItem*, DeviceIteminfo*> m_devItems;
    vnTreeModelProxy* m_pProxyModel = nullptr;
    vnTreeModel* m_pGroupModel = nullptr;

private slots:
    void searchBtnOnClicked();
    void backupBtnOnClicked();
    void importBtnOnClicked();
    void doTreeItemClicked(const QModelIndex& index);
    void logTypeCurrentIndexChangedRes(int index);
    void subTypeCurrentIndexChangedRes(int index);
    void firstPage();
    void prevPage();
    void nextPage();
    void lastPage();
    void InitRemoteLogDevList();
    void stopWaitForDialg();
    void startWaitForDialg(QWidget* pParent = nullptr);
    void tabBarClicked(int index);

protected:
    void customEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setupUi();
    void Init();
    void CreateConnect();
    void SetMainTypeForIndex(int kind);
    void SetVisbleForIndex(int visble);
    void setTabIcons(bool deviceTab);
    bool OnSearchLocalLog();
    bool OnSearchRemoteLog();
    bool deviceTabCurrent() const;
    // Shows page 1 of a new result or import and sets the count, the backup button and the
    // page count by it.
    void showNewResult(QList<VNLogBaseClass*> logs, bool fromSearch);
    void showPage(int page);
    void stepPage(int delta);

    VNLogSearchDelege* m_pTreeDelegate = nullptr;
    QLineDelegate* m_pLineDelegate = nullptr;
    int m_nWaitMs = kWaitMs;
};
