/*
 * Search panel shared by the picture and video tabs. A tree click is remembered as group and
 * channel ids; the search button checks the times and that choice, builds a request and emits it,
 * and the files found come back through updatePicureView() into the grid. Paging bar and grid
 * drive each other through signals. For delete and copy the panel keeps a pending list, filled
 * from the selection before the page starts the worker and, after a removal, compared with the
 * disk to drop the cells of files that are gone.
 */
#include "Widget_FileSearch.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QPalette>
#include <QTime>

#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PlainText.h"
#include "VNAppSettings.h"
#include "VNFileDialog.h"
#include "VNPictureView.h"
#include "Widget_FileSearch_Paging.h"
#include "XmlLanguage.h"
#include "ui_Widget_FileSearch.h"
#include "vnChannelData.h"
#include "vnGroupData.h"
#include "vnItemData.h"
#include "vnTreeModel.h"

namespace {

constexpr int kSearchInText = 805;
constexpr int kStartTimeText = 798;
constexpr int kEndTimeText = 799;
constexpr int kTypeText = 793;
constexpr int kSearchText = 764;
constexpr int kDeviceText = 807;
constexpr int kChannelText = 808;
constexpr int kNoPlanText = 158;
constexpr int kNoChannelText = 643;
constexpr int kChosenChannelsText = 639;
constexpr int kDeletedChannelsText = 640;
constexpr int kAllKindsText = 14;
constexpr int kManualText = 133;
constexpr int kDownloadText = 73;
constexpr int kAlarmText = 1;

// Without an AM/PM marker "hh" counts 24 hours, so 23:59:59 keeps its form; milliseconds are cut
// off.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// A device's or operator's name as a tool tip: always rich text with the name escaped, so that
// it shows as typed.
QString plainTip(const QString& name)
{
    // An empty name gives an empty string, which means no tool tip. The "pre" style keeps runs of
    // blanks, which rich text would otherwise fold into one.
    return name.isEmpty() ? QString() : QStringLiteral("<p style='white-space:pre'>%1</p>").arg(name.toHtmlEscaped());
}

}  // namespace

Widget_FileSearch::Widget_FileSearch(QWidget* parent) : QWidget(parent), ui(new Ui::Widget_FileSearch)
{
    ui->setupUi(this);
    PlainText::labels({ui->m_pLabDevice, ui->m_pLabChannel});
    fillBackground();
    ui->m_pLabSearchIn->setText(LoadStringFromID(kSearchInText));
    ui->m_pLabStartTime->setText(LoadStringFromID(kStartTimeText));
    ui->m_pLabEndTime->setText(LoadStringFromID(kEndTimeText));
    ui->m_pLabSearchIn_2->setText(LoadStringFromID(kTypeText));
    ui->m_pBtnSearch->setText(LoadStringFromID(kSearchText));
    ui->m_pBtnSearch->setObjectName(QStringLiteral("tablebtn"));
    ui->m_pLabDevice->setText(LoadStringFromID(kDeviceText));
    ui->m_pLabChannel->setText(LoadStringFromID(kChannelText));

    // The mode travels as item data, so the code that reads it does not depend on the position or
    // the text of an entry.
    ui->m_pComSearch->addItem(LoadStringFromID(kChosenChannelsText), kSearchChosen);
    ui->m_pComSearch->addItem(LoadStringFromID(kDeletedChannelsText), kSearchDeleted);
    ui->m_pComSearch->setCurrentIndex(0);

    // The default range is the whole current day, from 00:00:00 to 23:59:59.
    const QDate today = QDate::currentDate();
    ui->m_pDateTimeEditStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    ui->m_pDateTimeEditEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));

    // Connected after the combo box is filled, so that setting it up emits no
    // searchDelItemRequest. Grid and paging bar form a loop: the grid reports its page count to
    // the bar, and the bar asks the grid for a page.
    connect(ui->m_pPaging, &Widget_FileSearch_Paging::openPage, ui->m_pPictureView, &VNPictureView::setCurPage);
    connect(ui->m_pPictureView, &VNPictureView::pageCountChanged, ui->m_pPaging, &Widget_FileSearch_Paging::setPages);
    connect(ui->m_pComSearch, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Widget_FileSearch::searchInCurIndexChanged);
    connect(ui->m_pBtnSearch, &QAbstractButton::clicked, this, &Widget_FileSearch::doBtnSearchClicked);
    connect(ui->m_pPictureView, &VNPictureView::mouseDoubleClicked, this,
            [this](const QString& path) { openSelectedFile(path); });
    connect(ui->m_pPictureView, &VNPictureView::ActionDelFileTrigger, this, &Widget_FileSearch::deleteSelectFiles);
    connect(ui->m_pPictureView, &VNPictureView::ActionCopyFileTrigger, this, &Widget_FileSearch::copySelectFiles);
}

Widget_FileSearch::~Widget_FileSearch()
{
    delete ui;
}

VNPictureView* Widget_FileSearch::pictureView() const
{
    return ui->m_pPictureView;
}

Widget_FileSearch_Paging* Widget_FileSearch::paging() const
{
    return ui->m_pPaging;
}

void Widget_FileSearch::fillBackground()
{
    QColor background(245, 247, 248);
    if (const VNAppSettings* settings = Model_ServiceLocator::getSettings()) {
        if (settings->m_bLiveDarkTheme) {
            background = QColor(129, 130, 132);
        } else if (settings->m_bLiveGreyTheme) {
            background = QColor(185, 185, 185);
        }
    }
    // A plain child widget does not paint its palette's Window colour unless this is set.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    setPalette(pal);
}

// Depends on m_nFileKind, which must be set before the call. The codes are not positions: in a
// picture panel the last entry is at index 2 but still carries code 3, so the choice must be read
// through the item data.
void Widget_FileSearch::InitFileCombox()
{
    ui->m_pComSearchType->clear();
    ui->m_pComSearchType->addItem(LoadStringFromID(kAllKindsText), 0);
    ui->m_pComSearchType->addItem(LoadStringFromID(kManualText), 1);
    // Pictures are never downloaded: only record files have the download kind.
    if (m_nFileKind != 0) {
        ui->m_pComSearchType->addItem(LoadStringFromID(kDownloadText), 2);
    }
    ui->m_pComSearchType->addItem(LoadStringFromID(kAlarmText), 3);
}

void Widget_FileSearch::InitTabText(const QString& text)
{
    ui->m_pLabTab->setText(text);
}

// -1 means nothing chosen. The ids and the remembered nodes are reset together, since
// DeviceAvailable() looks at both.
void Widget_FileSearch::resetChoice()
{
    m_nGroupID = -1;
    m_nChannelID = -1;
    m_pGroup.clear();
    m_pChannel.clear();
}

// Expects an index of the shared group model, not of the page's proxy. An invalid index, or one
// without a node, keeps the previous choice.
void Widget_FileSearch::doTreeItemClicked(QModelIndex index)
{
    if (index.row() < 0 || index.column() < 0 || index.model() == nullptr) {
        return;
    }
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    vnItemData* node = tree != nullptr ? tree->objectPointFromIndex(index) : nullptr;
    if (node == nullptr) {
        return;
    }
    resetChoice();
    // The labels head the grid's columns and keep their texts; the chosen device and
    // channel show as their tool tips.
    QString device;
    QString channelName;
    // The type field decides which cast is valid. A group leaves the channel id at -1, which later
    // means all its channels; a channel sets both ids; for other nodes the choice stays reset, so
    // a search among chosen channels is refused.
    switch (node->m_nTreeItemType) {
    case vnItemData::kTypeGroup: {
        auto* group = static_cast<vnGroupData*>(node);
        m_pGroup = group;
        channelName = LoadStringFromID(kNoPlanText);
        device = group->itemName();
        // Stored as a signed number so that -1 can stand for none; it is cast back to unsigned for
        // the look-ups in the tree.
        m_nGroupID = qint64(group->m_nID);
        break;
    }
    case vnItemData::kTypeChannel: {
        auto* channel = static_cast<vnChannelData*>(node);
        m_pChannel = channel;
        m_nGroupID = qint64(channel->m_nGroupID);
        m_nChannelID = qint64(channel->m_nID);
        m_pGroup = tree->getGroupByGrpID(channel->m_nGroupID);
        channelName = channel->itemName();
        device = channel->getDeviceName();
        break;
    }
    default:
        channelName = LoadStringFromID(kNoChannelText);
        break;
    }
    ui->m_pLabDevice->setText(LoadStringFromID(kDeviceText));
    ui->m_pLabChannel->setText(LoadStringFromID(kChannelText));
    // A node without a device name gives an empty text here, which also removes the tool tip of
    // the previous choice.
    ui->m_pLabDevice->setToolTip(plainTip(device));
    ui->m_pLabChannel->setToolTip(plainTip(channelName));
}

// The page reacts to the signal by enabling or disabling the tree and telling the worker the mode.
void Widget_FileSearch::searchInCurIndexChanged(int index)
{
    m_bSearchDeleted = ui->m_pComSearch->itemData(index).toUInt() != 0;
    emit searchDelItemRequest(m_bSearchDeleted);
}

// True only if something is chosen and each id that is set can still be found in the tree. The
// tree may have changed since the click, so the ids are looked up again at every call.
bool Widget_FileSearch::DeviceAvailable() const
{
    if (m_pGroup.isNull() && m_pChannel.isNull()) {
        return false;
    }
    if (m_nGroupID == -1 && m_nChannelID == -1) {
        return false;
    }
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    if (tree == nullptr) {
        return false;
    }
    if (m_nGroupID != -1 && tree->getGroupByGrpID(quint64(m_nGroupID)) == nullptr) {
        return false;
    }
    if (m_nChannelID != -1 && tree->getChForID(quint64(m_nChannelID)) == nullptr) {
        return false;
    }
    return true;
}

void Widget_FileSearch::doBtnSearchClicked()
{
    const QDateTime start = ui->m_pDateTimeEditStart->dateTime();
    const QDateTime end = ui->m_pDateTimeEditEnd->dateTime();
    // Equal times pass; only an end before the start is refused.
    if (end < start) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kEndBeforeStartText);
        return;
    }

    VNFileSearch request;
    request.fileKind = m_nFileKind;
    request.searchIn = ui->m_pComSearch->currentData().toInt();
    request.searchType = ui->m_pComSearchType->currentData().toInt();
    // Kept because the results arrive later, when updatePicureView() hands the code to the grid;
    // by then the combo box may show another type.
    m_nTypeCode = request.searchType;
    request.beginTime = Model_ServiceLocator::getDateTime(start.toString(kTimeFormat));
    request.endTime = Model_ServiceLocator::getDateTime(end.toString(kTimeFormat));

    // In the other mode the channel list leaves here empty, and the page fills it from the whole
    // tree.
    if (request.searchIn == kSearchChosen) {
        if (!DeviceAvailable()) {
            *Msg() << ToastKind::Failure << LoadStringFromID(kNoTargetText);
            return;
        }
        // The ids are read from the tree, not from the remembered nodes, which the check above
        // only proved to have live counterparts.
        vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
        // A chosen channel gives one id, a chosen group the id of each channel in it. The look-ups
        // are used without a null test because DeviceAvailable() has just found the same ids.
        if (m_nChannelID != -1) {
            request.addChannelID(tree->getChForID(quint64(m_nChannelID))->m_nID);
        } else {
            for (vnChannelData* channel : tree->getAllChannel(tree->getGroupByGrpID(quint64(m_nGroupID)))) {
                request.addChannelID(channel->m_nID);
            }
        }
    }

    // The old results must go before the request is sent, because updatePicureView() appends to
    // the grid. A refused search has returned by now and leaves them on show.
    ui->m_pPictureView->clear();
    ui->m_pPaging->resetWidget();
    emit searchFileRequest(request);
}

void Widget_FileSearch::updatePicureView(QStringList files)
{
    if (files.isEmpty()) {
        *Msg() << ToastKind::Notice << LoadStringFromID(kNothingFoundText);
        return;
    }
    // Must come before addFiles(): the view type decides whether the grid draws a file itself or
    // the cover of a record.
    ui->m_pPictureView->setViewType(m_nFileKind != 0 ? 1u : 0u, unsigned(m_nTypeCode));
    ui->m_pPictureView->addFiles(files);
}

// Tells whether files are selected in the grid, not whether the search found any; delete and
// save-as do nothing without a selection.
bool Widget_FileSearch::hasSearchFiles() const
{
    return !ui->m_pPictureView->getSelectedFiles().isEmpty();
}

// Only remembers the selection; the files are deleted by the page's worker. removePictures() needs
// this copy because the selection can change before the worker is done.
void Widget_FileSearch::removeSelectFile()
{
    m_pendingFiles = ui->m_pPictureView->getSelectedFiles();
}

void Widget_FileSearch::removePictures()
{
    // A file the worker could not remove (it named it in its toast) keeps its cell.
    QStringList gone;
    for (const QString& path : qAsConst(m_pendingFiles)) {
        if (!QFileInfo::exists(path)) gone.append(path);
    }
    ui->m_pPictureView->removePictures(gone);
}

// Moves the filter that equals the file's suffix to the front, ignoring case: "*.jpg", "*.bmp"
// with a file "a.BMP" becomes "*.bmp", "*.jpg". Without a suffix or an exact match the order
// stays.
QStringList Widget_FileSearch::suffixFirst(QStringList filters, const QString& file)
{
    const QString suffix = QFileInfo(file).suffix();
    if (suffix.isEmpty()) return filters;
    const QString own = QStringLiteral("*.") + suffix;
    for (int i = 0; i < filters.size(); ++i) {
        if (filters.at(i).compare(own, Qt::CaseInsensitive) == 0) {
            filters.move(i, 0);
            return filters;
        }
    }
    return filters;
}

// Asks for the target and leaves the job in m_pendingFiles, with the target as the last entry. One
// file gives two entries, source and target file; three files give four, the sources and then the
// folder. Each early return leaves the list empty, so nothing is copied.
void Widget_FileSearch::copySelectFile()
{
    m_pendingFiles.clear();
    const QStringList selected = ui->m_pPictureView->getSelectedFiles();
    if (selected.isEmpty()) {
        return;
    }
    VNFileDialog dialog(window());
    const QString& first = selected.first();
    // Everything before the last slash: "/data/pics/a.jpg" opens the dialog in "/data/pics".
    dialog.m_strDir = first.left(first.lastIndexOf(QLatin1Char('/')));
    dialog.m_filters = copyFilters();
    if (selected.size() == 1) {
        // The save starts as a plain copy: the source's own suffix is the chosen filter and its
        // name is filled in; another suffix is the operator's choice of a conversion.
        dialog.m_filters = suffixFirst(dialog.m_filters, first);
        dialog.m_strFile = QFileInfo(first).fileName();
        dialog.m_fileMode = QFileDialog::AnyFile;
        dialog.m_acceptMode = QFileDialog::AcceptSave;
    } else {
        // Several files keep no single name, so the operator chooses a folder instead of a file.
        dialog.m_fileMode = QFileDialog::Directory;
    }
    dialog.showDialog();
    // value(0) gives an empty string when the dialog was left without a choice, where at(0) would
    // be an invalid access.
    const QString target = dialog.m_files.value(0);
    if (target.isEmpty()) {
        return;
    }
    if (selected.size() == 1) {
        // Only a single copy has a name typed by the operator, so only there is the name checked.
        if (!isCopyName(target)) {
            *Msg() << ToastKind::Failure << LoadStringFromID(kBadCopyNameText);
            return;
        }
        m_pendingFiles = QStringList{first, target};
        return;
    }
    m_pendingFiles = selected;
    m_pendingFiles.append(target);
}
