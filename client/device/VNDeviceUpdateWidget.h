#pragma once

#include <QJsonObject>
#include <QString>

#include "Widget_DialogBase.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

// The firmware upgrade dialog's content (in a Dialog_Base titled 568): an offer of four lines
// with Yes and No, or one information text with OK; Yes asks the device to upgrade itself and
// turns to the progress page, which follows the device's progress reports. The route flag
// (true: FTP, false: HTTP) is handed on with the consent. GUI thread only.
class VNDeviceUpdateWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    enum Page { kPagePrompt = 0, kPageInfo = 1, kPageProgress = 2 };
    static constexpr int kWidth = 284;
    static constexpr int kHeight = 178;

    explicit VNDeviceUpdateWidget(bool ftp, QWidget* parent = nullptr);
    ~VNDeviceUpdateWidget() override;

    // The offer's four lines, on the prompt page.
    void SetLabel(const QString& a, const QString& b, const QString& c, const QString& d);
    // One information text, on the information page.
    void SetInfo(const QString& text);

    bool isFtp() const { return m_ftp; }

    QStackedWidget* m_pStack = nullptr;
    QLabel* m_pLabels[4] = {};
    QPushButton* m_pBtnYes = nullptr;
    QPushButton* m_pBtnNo = nullptr;
    QLabel* m_pInfo = nullptr;
    QPushButton* m_pBtnInfoOK = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QLabel* m_pStatus = nullptr;
    QPushButton* m_pBtnProgressOK = nullptr;

signals:
    void postUpgradeToDev(bool ftp);

public slots:
    void OnBtnYesClicked();
    void OnBtnNoClicked();
    void OnBtnOKClicked();
    // A progress report: "UpgradeStatus" 0 done (OK shows), 1 downloading, 2 writing,
    // 3 failed; a missing, wrong-typed or other status changes nothing.
    void upgradeStatusResp(QJsonObject report);

private:
    void setupUi();
    void Init();
    void CreateConnection();

    bool m_ftp = false;
};
