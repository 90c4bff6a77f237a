// Paged picture playback of the remote playback page: the picture search, the paging
// controls and the hand-over of each page to the picture pane.

#include <QIntValidator>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLayout>

#include "DeviceIteminfo.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "VNDevParamWrap.h"
#include "VNPicOperateObj.h"
#include "VNPicPlayBackWidget.h"
#include "VNPlayBackModelDelege.h"
#include "VnCalendar.h"
#include "VnTreeView.h"
#include "Widget_Playback.h"
#include "Widget_Playback_SearchConfig.h"
#include "XmlLanguage.h"
#include "ui_Widget_Playback.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"

namespace {
constexpr int kPicturesPerPage = 30;
// Upper bound for the validator on the page box only. The real limit is m_nPicPageCount, which
// changes with each search and is checked in pageNumberEntered.
constexpr int kPageNumberMax = 666666666;
constexpr int kNoPicturesText = 1224;
constexpr int kBadPageText = 195;
constexpr int kNoPictureDeviceText = 1225;
constexpr int kNoPicturePlaybackText = 1226;
constexpr int kNoPictureChannelText = 626;

// The six paging controls, hidden until the first page count arrives.
QList<QWidget*> pagingControls(const Ui::Widget_Playback* ui)
{
    return {ui->m_pBtnFirst, ui->m_pBtnPrev, ui->m_pEditPage, ui->m_pLabPage, ui->m_pBtnNext, ui->m_pBtnLast};
}
}  // namespace

// Has to run before connectPicturePaging, which connects to the picture pane created here. The
// picture tree gets its proxy model only when the page is not in device-login mode; in that mode
// the tree is hidden and m_pPicTreeProxy is not set here.
void Widget_Playback::initPicturePaging()
{
    if (!m_bDevLogin) {
        m_pPicTreeProxy = new vnTreeModelProxy(true, nullptr);
        m_pPicTreeProxy->setRexType(1);
        m_pPicTreeProxy->setSourceModel(Model_ServiceLocator::getGroupModel());
        m_pPicTreeProxy->setDynamicSortFilter(true);
        m_pPicTreeView->setModel(m_pPicTreeProxy);
        m_pPicTreeView->setProxyModel(m_pPicTreeProxy);
        m_pPicTreeView->setItemDelegate(new VNPlayBackModelDelege(0, m_pPicTreeView));
    } else {
        m_pPicTreeView->hide();
    }
    m_pSearchPlayBackPic = new VNPicPlayBackWidget(ui->scrollAreaWidgetContents_3);
    ui->scrollAreaWidgetContents_3->layout()->addWidget(m_pSearchPlayBackPic);
    // Placeholder text; updatePicPageCountRsp overwrites it with the real count before the label
    // is first shown.
    ui->m_pLabPage->setText(QStringLiteral("/999999"));
    // The lower bound of 1 does not keep an empty box or a 0 from being typed, because
    // QIntValidator treats both as unfinished input. That is why pageNumberEntered checks the
    // number again.
    m_pPageValidator = new QIntValidator(1, kPageNumberMax, this);
    ui->m_pEditPage->setValidator(m_pPageValidator);
    const std::pair<SSToolButton*, const char*> looks[] = {{ui->m_pBtnFirst, "faceID/first"},
                                                           {ui->m_pBtnPrev, "faceID/prev"},
                                                           {ui->m_pBtnNext, "faceID/next"},
                                                           {ui->m_pBtnLast, "faceID/last"}};
    for (const auto& look : looks) {
        look.first->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(look.second), true, QStringLiteral("svg")),
                                   3, 16, 6, 0);
    }
    for (QWidget* control : pagingControls(ui)) control->hide();
}

void Widget_Playback::connectPicturePaging()
{
    if (m_pPicOperate != nullptr) {
        connect(m_pPicOperate, &VNPicOperateObj::updatePicPageCountReq, this, &Widget_Playback::updatePicPageCountRsp);
        connect(m_pPicOperate, &VNPicOperateObj::updatePlayBackPicForPageReq, this,
                &Widget_Playback::updatePlayBackPicForPageRsp);
    }
    // Closes the waiting dialog that searchPictures and requestPicturePage open, once the pane
    // reports that it has added the pictures.
    connect(m_pSearchPlayBackPic, &VNPicPlayBackWidget::addPicPlayBackFinish, this,
            &Widget_Playback::StopWaitForDialg);
}

// Starts a new picture search from the device and channels picked in the group tree. The three
// checks run before any search state is touched, so a refused search leaves the page count and
// current page of the previous one usable. Only the playback mode has already changed by then.
void Widget_Playback::searchPictures()
{
    m_nPlaybackMode = 1;
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    DeviceIteminfo* device = tree != nullptr ? tree->getSelPicDev() : nullptr;
    if (device == nullptr) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kNoPictureDeviceText);
        return;
    }
    if (device->m_paramWrap == nullptr || !device->m_paramWrap->isSupportPicPlayBack()) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kNoPicturePlaybackText);
        return;
    }
    QList<int> numbers;
    tree->getPicChNoList(numbers);
    if (numbers.isEmpty()) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kNoPictureChannelText);
        return;
    }
    const QDate* selected = m_pPicCalendar->getSelectDate();
    const QString day = selected != nullptr ? selected->toString(QStringLiteral("yyyy-MM-dd")) : QString();
    QJsonArray channels;
    for (int number : qAsConst(numbers)) channels.append(number);
    // Tells updatePicPageCountRsp that the next page count belongs to a new search. It is set
    // before the request goes out, so the answer cannot arrive ahead of the flag.
    m_bPicSearch = true;
    if (m_pPicOperate != nullptr) {
        // The parameters must be set before page 0 is requested, since the page request itself
        // carries only an index. Start and end are the selected day, a space and the time from the
        // search options, so both lie on the same day.
        m_pPicOperate->SetPicPlayBackParam(day + QLatin1Char(' ') + m_pSearchConfig->getStartTime(),
                                           day + QLatin1Char(' ') + m_pSearchConfig->getEndTime(), channels,
                                           m_pSearchConfig->getRecordType(device->isIPCDevice()), device);
        m_pPicOperate->getPlayBackPicForPage(0);
    }
    StartWaitForDialg();
}

// Accepts one count per search: the flag set by searchPictures is cleared at the end, and a count
// that arrives without it is dropped. Otherwise a late or repeated count would throw the user back
// to the first page while paging.
void Widget_Playback::updatePicPageCountRsp(int total)
{
    if (!m_bPicSearch) return;
    for (QWidget* control : pagingControls(ui)) control->show();
    // Rounds up to whole pages, and a negative total counts as 0. For example, 60 pictures give 2
    // pages, 61 give 2 plus 1 for the remainder, so 3, and 0 gives 0.
    const int pages = qMax(0, total) / kPicturesPerPage + (qMax(0, total) % kPicturesPerPage != 0 ? 1 : 0);
    m_nPicPageCount = pages;
    ui->m_pLabPage->setText(QLatin1Char('/') + QString::number(pages));
    // The stored page is zero-based while the box shows it one-based, so 0 here matches the "1"
    // written below.
    m_nCurPicPage = 0;
    ui->m_pEditPage->setText(QStringLiteral("1"));
    m_bPicSearch = false;
}

// Reads the total and the current page's pictures from m_pPicOperate, as the signal itself carries
// no data. With a total of 0 the notice is shown and the list is still handed to the pane.
void Widget_Playback::updatePlayBackPicForPageRsp()
{
    if (m_pPicOperate == nullptr) return;
    if (m_pPicOperate->m_nPicTotal == 0) *Msg() << ToastKind::Notice << LoadStringFromID(kNoPicturesText);
    const QList<QJsonObject> pictures = m_pPicOperate->m_lstPicture;
    m_pSearchPlayBackPic->AddPlayBackPicWidget(pictures);
}

// Expects a zero-based page that the caller has already checked against m_nPicPageCount. The
// current page changes at the time of the request, not of the answer, so a further click on next
// or previous counts from the page last asked for.
void Widget_Playback::requestPicturePage(int page)
{
    m_nCurPicPage = page;
    if (m_pPicOperate != nullptr) m_pPicOperate->getPlayBackPicForPage(page);
    m_nPlaybackMode = 1;
    StartWaitForDialg();
}

// Shared slot of the four paging buttons, told apart by sender(). It therefore works only through
// a signal connection; a direct call finds no matching button and returns.
void Widget_Playback::OnPicPageBtnClick()
{
    // Without this check the last-page button would compute page -1.
    if (m_nPicPageCount == 0) {
        *Msg() << ToastKind::Notice << LoadStringFromID(kNoPicturesText);
        return;
    }
    const QObject* button = sender();
    int page = m_nCurPicPage;
    if (button == ui->m_pBtnFirst) {
        page = 0;
    } else if (button == ui->m_pBtnLast) {
        page = m_nPicPageCount - 1;
    } else if (button == ui->m_pBtnPrev) {
        // At either end the click is dropped before a request is made, so no waiting dialog opens
        // for a page already on show.
        if (page == 0) return;
        --page;
    } else if (button == ui->m_pBtnNext) {
        if (page >= m_nPicPageCount - 1) return;
        ++page;
    } else {
        return;
    }
    ui->m_pEditPage->setText(QString::number(page + 1));
    requestPicturePage(page);
}

bool Widget_Playback::pageNumberEntered(QKeyEvent* event)
{
    // The box is hidden until a page count has arrived, so before that Return and Enter are left
    // to the caller, as they are outside image mode.
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) || !ui->m_pEditPage->isVisible() ||
        !ui->m_pRadioImage->isChecked()) {
        return false;
    }
    if (m_nPicPageCount == 0) {
        *Msg() << ToastKind::Notice << LoadStringFromID(kNoPicturesText);
        return true;
    }
    bool ok = false;
    const int number = ui->m_pEditPage->text().toInt(&ok, 10);
    // toInt also fails for an empty box and for a number too large for int, so both end in the
    // same message as 0.
    if (!ok || number == 0) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kBadPageText);
        return true;
    }
    // The key counts as handled although nothing is loaded: with 3 pages, entering 4 keeps the
    // current page. Entering 3 passes and requests index 2.
    if (number < 0 || number > m_nPicPageCount) return true;
    requestPicturePage(number - 1);
    return true;
}
