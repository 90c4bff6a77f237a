/*
 * Walks the user through a device upgrade on three stacked pages: a prompt with Yes and No, a
 * plain message with OK, and a progress page. SetLabel and SetInfo fill one of the first two pages
 * and bring it to the front. Yes starts the upgrade, either directly on the device object or
 * through postUpgradeToDev, and moves on to the progress page. From then on upgradeStatusResp
 * turns the device's JSON reports into status text and reveals the last OK button on completion.
 * No and both OK buttons end in doneRequest, which carries the result code to the receiver.
 */
#include "VNDeviceUpdateWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <iterator>

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "PlainText.h"
#include "XmlLanguage.h"
#include "vnUpgrade.h"

namespace {

constexpr int kConsentTextId = 517;
constexpr int kOkTextId = 754;
constexpr int kYesTextId = 762;
constexpr int kNoTextId = 763;
constexpr int kButtonMinWidth = 80;

// Status text per "UpgradeStatus" 0 to 3.
constexpr int kStatusTextIds[] = {520, 1025, 519, 518};
// Also an index into kStatusTextIds, so a finished upgrade shows text 520.
constexpr int kStatusDone = 0;

QPushButton* makeButton(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setMinimumWidth(kButtonMinWidth);
    button->setObjectName(QStringLiteral("tablebtn"));
    return button;
}

// Equal stretches on both sides keep the buttons in the middle; without b the row holds a single
// centred button. The row has no parent until the caller's addLayout takes ownership of it.
QHBoxLayout* centredRow(QWidget* a, QWidget* b = nullptr)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(a);
    if (b != nullptr) {
        row->addWidget(b);
    }
    row->addStretch(1);
    return row;
}

}  // namespace

// setupUi must run first, because Init and CreateConnection dereference the widgets it creates.
VNDeviceUpdateWidget::VNDeviceUpdateWidget(bool ftp, QWidget* parent) : Widget_DialogBase(nullptr, parent), m_ftp(ftp)
{
    setupUi();
    Init();
    CreateConnection();
}

VNDeviceUpdateWidget::~VNDeviceUpdateWidget() = default;

void VNDeviceUpdateWidget::setupUi()
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    resize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(this);
    m_pStack = new QStackedWidget(this);
    layout->addWidget(m_pStack);

    auto* prompt = new QWidget(m_pStack);
    auto* promptLayout = new QVBoxLayout(prompt);
    // The loop variable is a reference to the pointer, so each new label lands in the member array
    // that SetLabel later writes to.
    for (QLabel*& label : m_pLabels) {
        label = new QLabel(prompt);
        PlainText::labels({label});
        promptLayout->addWidget(label);
    }
    m_pLabels[3]->setWordWrap(true);
    m_pBtnYes = makeButton(prompt);
    m_pBtnNo = makeButton(prompt);
    promptLayout->addLayout(centredRow(m_pBtnYes, m_pBtnNo));
    // QStackedWidget numbers its pages in the order they are added, so the three addWidget calls
    // must stay in step with the kPage constants.
    m_pStack->addWidget(prompt);

    auto* info = new QWidget(m_pStack);
    auto* infoLayout = new QVBoxLayout(info);
    m_pInfo = new QLabel(info);
    PlainText::labels({m_pInfo});
    m_pInfo->setWordWrap(true);
    m_pInfo->setAlignment(Qt::AlignCenter);
    infoLayout->addWidget(m_pInfo, 1);
    m_pBtnInfoOK = makeButton(info);
    infoLayout->addLayout(centredRow(m_pBtnInfoOK));
    m_pStack->addWidget(info);

    auto* progress = new QWidget(m_pStack);
    auto* progressLayout = new QVBoxLayout(progress);
    m_pProgress = new QProgressBar(progress);
    progressLayout->addWidget(m_pProgress);
    m_pStatus = new QLabel(progress);
    m_pStatus->setWordWrap(true);
    m_pStatus->setAlignment(Qt::AlignCenter);
    progressLayout->addWidget(m_pStatus, 1);
    m_pBtnProgressOK = makeButton(progress);
    progressLayout->addLayout(centredRow(m_pBtnProgressOK));
    m_pStack->addWidget(progress);
}

void VNDeviceUpdateWidget::Init()
{
    m_pProgress->hide();
    // Stays hidden until upgradeStatusResp receives status 0.
    m_pBtnProgressOK->hide();
    m_pBtnInfoOK->setText(LoadStringFromID(kOkTextId));
    m_pBtnYes->setText(LoadStringFromID(kYesTextId));
    m_pBtnNo->setText(LoadStringFromID(kNoTextId));
    m_pBtnProgressOK->setText(LoadStringFromID(kOkTextId));
    m_pStack->setCurrentIndex(kPagePrompt);
}

void VNDeviceUpdateWidget::CreateConnection()
{
    connect(m_pBtnYes, &QPushButton::clicked, this, &VNDeviceUpdateWidget::OnBtnYesClicked);
    connect(m_pBtnNo, &QPushButton::clicked, this, &VNDeviceUpdateWidget::OnBtnNoClicked);
    connect(m_pBtnInfoOK, &QPushButton::clicked, this, &VNDeviceUpdateWidget::OnBtnOKClicked);
    connect(m_pBtnProgressOK, &QPushButton::clicked, this, &VNDeviceUpdateWidget::OnBtnOKClicked);
    // The device is looked up once, at construction; if there is none, the buttons still work but
    // no status reports are connected.
    if (DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin()) {
        connect(dev, &DeviceIteminfo::updateProcessBar, this, &VNDeviceUpdateWidget::upgradeStatusResp);
    }
}

void VNDeviceUpdateWidget::SetLabel(const QString& a, const QString& b, const QString& c, const QString& d)
{
    const QString lines[] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        m_pLabels[i]->setText(lines[i]);
    }
    m_pStack->setCurrentIndex(kPagePrompt);
}

void VNDeviceUpdateWidget::SetInfo(const QString& text)
{
    m_pInfo->setText(text);
    m_pStack->setCurrentIndex(kPageInfo);
}

void VNDeviceUpdateWidget::OnBtnYesClicked()
{
    // With login type 1 the client calls the device object itself; for other types the request
    // goes out as a signal for the receiver to handle.
    if (Model_ServiceLocator::vn_nLoginType == 1) {
        if (DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin()) {
            dev->upgradeDevice(m_ftp);
        }
    } else {
        emit postUpgradeToDev(m_ftp);
    }
    // This text stands until the first valid status report replaces it.
    m_pStatus->setText(LoadStringFromID(kConsentTextId));
    m_pStack->setCurrentIndex(kPageProgress);
}

void VNDeviceUpdateWidget::OnBtnNoClicked()
{
    emit doneRequest(kResultCancelled, nullptr);
}

void VNDeviceUpdateWidget::OnBtnOKClicked()
{
    emit doneRequest(kResultConfirmed, nullptr);
}

void VNDeviceUpdateWidget::upgradeStatusResp(QJsonObject report)
{
    // A missing or wrong-typed status is no status: it must never read as 0, "done".
    int status = -1;
    // The upper bound keeps the table index valid: with four texts, a status of 4 is dropped and
    // the previous text stays.
    if (!vnUpgrade::checkedInt(report.value(QStringLiteral("UpgradeStatus")), status) || status < 0 ||
        status >= int(std::size(kStatusTextIds))) {
        return;
    }
    m_pStatus->setText(LoadStringFromID(kStatusTextIds[status]));
    if (status == kStatusDone) {
        m_pBtnProgressOK->show();
    }
}
