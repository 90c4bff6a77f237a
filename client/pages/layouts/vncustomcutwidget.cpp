/*
 * Keeps two copies of a custom layout in step: the entry in the shared list m_CustomWidgets and
 * the one drawn on the canvas, CustomWidget. Choosing a row copies its entry onto the canvas,
 * while Merge, Unmerge and the size chooser change only the canvas. The canvas goes back into an
 * entry when the list moves to another row, when a layout is added or through SaveCurLayout.
 * ExportInfo writes the entries, so SaveCurLayout has to run before it or the latest drawing is
 * not in the file. List rows and entries share one index, so both must be inserted and removed
 * together.
 */
#include "vncustomcutwidget.h"

#include "Dialog_Base.h"
#include "GlobalArg.h"
#include "Model_MsgHelper.h"
#include "VNAddCustomLayout.h"
#include "VNCustomLayoutFile.h"
#include "VNVideoScreenLayout.h"
#include "VNVideoScreenLayoutManager.h"
#include "Widget_ConfirmBox.h"
#include "XmlLanguage.h"
#include "vnCustomScreen.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kEditorWidthPx = 896;
constexpr int kEditorHeightPx = 582;
constexpr int kButtonMinWidthPx = 90;
constexpr int kListWidthPx = 200;
constexpr int kListHeightPx = 500;
constexpr int kNameLabelMinWidthPx = 100;
constexpr int kSizeBoxMinWidthPx = 150;
constexpr int kAddedItemHeightPx = 25;
constexpr int kNameRowBottomMarginPx = 4;

constexpr int kAddTextId = 767;
constexpr int kDeleteTextId = 771;
constexpr int kNameTextId = 1289;
constexpr int kMergeTextId = 1288;
constexpr int kUnmergeTextId = 1287;
constexpr int kAddTitleId = 1286;
constexpr int kDeleteQuestionId = 1290;
constexpr int kDeleteTitleId = 1291;
constexpr int kWriteFailedTextId = 481;
// "The custom layouts file could not be read; it was kept as %1 ..."
constexpr int kKeptAsideTextId = 1770;

QString& configuredPath()
{
    static QString path;
    return path;
}

}  // namespace

QList<vnCustomScreen*> vncustomcutwidget::m_CustomWidgets;

// Leaves the slots strictly ascending, gaps allowed. A slot at or below the one before it moves to
// the next number: 0, 3, -1 becomes 0, 3, 4, and -1, -1 becomes 0, 1. A slot already past its
// neighbour stays, so a second call changes nothing.
void vncustomcutwidget::settleSlots()
{
    int previous = -1;
    for (vnCustomScreen* entry : qAsConst(m_CustomWidgets)) {
        if (entry->m_slot <= previous) {
            entry->m_slot = previous + 1;
        }
        previous = entry->m_slot;
    }
}

int vncustomcutwidget::entryOnSlot(int k)
{
    settleSlots();
    for (int i = 0; i < m_CustomWidgets.size(); ++i) {
        if (m_CustomWidgets[i]->m_slot == k) {
            return i;
        }
    }
    return -1;
}

void vncustomcutwidget::setScreenFilePath(const QString& path)
{
    configuredPath() = path;
}

QString vncustomcutwidget::screenFilePath()
{
    if (!configuredPath().isEmpty()) {
        return configuredPath();
    }
    // The folder the start-up took the executable from, which holds the program's files.
    QString folder = GlobalArg::programFolder();
    // The file name is joined on without a separator, so programFolder has to end with a slash.
    // The fallback keeps its own: /opt/app/client gives /opt/app/.
    if (folder.isEmpty()) {
        const QString program = QCoreApplication::applicationFilePath();
        folder = program.left(program.lastIndexOf(QLatin1Char('/')) + 1);
    }
    return folder + QStringLiteral("screen.xml");
}

vncustomcutwidget::vncustomcutwidget(QWidget* parent) : Widget_DialogBase(parent)
{
    setupUi();
    connect(CutLayOutBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &vncustomcutwidget::SwitchScreen);
    connect(mergebtn, &QPushButton::clicked, this, &vncustomcutwidget::MergeScreen);
    connect(Unmergebtn, &QPushButton::clicked, this, &vncustomcutwidget::UnmergeScreen);
    connect(listWidget, &QListWidget::currentItemChanged, this, &vncustomcutwidget::listSwitched);
    connect(addBtn, &QPushButton::clicked, this, &vncustomcutwidget::AddLayout);
    connect(deleteBtn, &QPushButton::clicked, this, &vncustomcutwidget::DelLayout);

    CustomWidget->initLayout();
    if (m_CustomWidgets.isEmpty()) {
        enableEditing(false);
        CustomWidget->setLayout(0);
        return;
    }
    for (const vnCustomScreen* entry : m_CustomWidgets) {
        listWidget->addItem(entry->m_name);
    }
    // The signals are connected by now, so this already runs listSwitched; with no previous item
    // it stores nothing, and the blank canvas cannot overwrite an entry.
    listWidget->setCurrentRow(0);
    ChangeLayout(0);
    if (m_CustomWidgets.size() >= kMaxLayouts) {
        addBtn->setEnabled(false);
    }
}

vncustomcutwidget::~vncustomcutwidget() = default;

void vncustomcutwidget::setupUi()
{
    setObjectName(QStringLiteral("vncustomcutwidget"));
    resize(kEditorWidthPx, kEditorHeightPx);
    auto* gridLayout = new QGridLayout(this);

    auto* horizontalLayout_3 = new QHBoxLayout;
    auto* horizontalLayout_2 = new QHBoxLayout;
    addBtn = new QPushButton(LoadStringFromID(kAddTextId), this);
    addBtn->setMinimumWidth(kButtonMinWidthPx);
    deleteBtn = new QPushButton(LoadStringFromID(kDeleteTextId), this);
    deleteBtn->setMinimumWidth(kButtonMinWidthPx);
    horizontalLayout_2->addWidget(addBtn);
    horizontalLayout_2->addWidget(deleteBtn);
    horizontalLayout_3->addLayout(horizontalLayout_2);
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    gridLayout->addLayout(horizontalLayout_3, 0, 0, 1, 2);

    listWidget = new QListWidget(this);
    listWidget->setFixedSize(kListWidthPx, kListHeightPx);
    gridLayout->addWidget(listWidget, 1, 0);

    auto* verticalLayout = new QVBoxLayout;
    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->setContentsMargins(0, 0, 0, kNameRowBottomMarginPx);
    CutName = new QLabel(LoadStringFromID(kNameTextId), this);
    CutName->setMinimumWidth(kNameLabelMinWidthPx);
    CutNameEdit = new QLineEdit(this);
    CutNameEdit->setReadOnly(true);
    CutLayOutBox = new QComboBox(this);
    CutLayOutBox->setMinimumWidth(kSizeBoxMinWidthPx);
    {
        const QSignalBlocker blocker(CutLayOutBox);
        // Box index i means kMinGrid + i rows here, while setLayout reads the same index as i + 3,
        // so the smallest size must stay equal in both.
        for (int n = VNCustomLayoutFile::kMinGrid; n <= VNCustomLayoutFile::kMaxGrid; ++n) {
            CutLayOutBox->addItem(QStringLiteral("%1*%1").arg(n));
        }
        CutLayOutBox->setCurrentIndex(0);
    }
    mergebtn = new QPushButton(LoadStringFromID(kMergeTextId), this);
    Unmergebtn = new QPushButton(LoadStringFromID(kUnmergeTextId), this);
    horizontalLayout->addWidget(CutName);
    horizontalLayout->addWidget(CutNameEdit);
    horizontalLayout->addWidget(CutLayOutBox);
    horizontalLayout->addWidget(mergebtn);
    horizontalLayout->addWidget(Unmergebtn);
    verticalLayout->addLayout(horizontalLayout);
    CustomWidget = new vnCustomScreen(this);
    // A minimum size also enlarges a smaller widget at once, so initLayout in the constructor gets
    // a picture of at least this size before the dialog is laid out.
    CustomWidget->setMinimumSize(vnCustomScreen::kCanvasWidth, vnCustomScreen::kCanvasHeight);
    verticalLayout->addWidget(CustomWidget);
    gridLayout->addLayout(verticalLayout, 1, 1);

    auto* horizontalLayout_4 = new QHBoxLayout;
    horizontalLayout_4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    gridLayout->addLayout(horizontalLayout_4, 2, 0, 1, 2);

    for (QPushButton* button : {addBtn, deleteBtn, mergebtn, Unmergebtn}) {
        button->setObjectName(QStringLiteral("tablebtn"));
    }
}

// Switches what needs a selected layout. Add is left out, since it is the way out of an empty
// list; its own limit is kMaxLayouts.
void vncustomcutwidget::enableEditing(bool enable)
{
    mergebtn->setEnabled(enable);
    Unmergebtn->setEnabled(enable);
    deleteBtn->setEnabled(enable);
    CustomWidget->setEnabled(enable);
}

// The box is set with its signal blocked: otherwise SwitchScreen would run and put a plain grid
// over the layout being shown. A size outside the box's range leaves the old choice.
void vncustomcutwidget::selectGridSize(int rows)
{
    if (rows >= VNCustomLayoutFile::kMinGrid && rows <= VNCustomLayoutFile::kMaxGrid) {
        const QSignalBlocker blocker(CutLayOutBox);
        CutLayOutBox->setCurrentIndex(rows - VNCustomLayoutFile::kMinGrid);
    }
}

// Replaces whatever is drawn on the canvas, so a drawing to be kept has to be stored first. An
// index outside the list, such as -1 without a current row, changes nothing.
void vncustomcutwidget::ChangeLayout(int index)
{
    if (index < 0 || index >= m_CustomWidgets.size()) {
        return;
    }
    vnCustomScreen* entry = m_CustomWidgets[index];
    int rows = 0;
    int columns = 0;
    entry->getdimension(rows, columns);
    selectGridSize(rows);
    CustomWidget->loadLayout(entry->m_screens, entry->m_name, rows, columns, entry->m_selScreens);
    CutNameEdit->setText(entry->m_name);
}

void vncustomcutwidget::storeCanvasInto(int row)
{
    if (row < 0 || row >= m_CustomWidgets.size()) {
        return;
    }
    int rows = 0;
    int columns = 0;
    CustomWidget->getdimension(rows, columns);
    m_CustomWidgets[row]->loadLayout(CustomWidget->m_screens, CustomWidget->m_name, rows, columns,
                                     CustomWidget->m_selScreens);
}

void vncustomcutwidget::SaveCurLayout()
{
    storeCanvasInto(listWidget->currentRow());
}

// Store first, load second: both steps use the one canvas, and the other order would save the new
// layout into the old row. A null item, as previous is on the first selection, skips its half.
void vncustomcutwidget::listSwitched(QListWidgetItem* current, QListWidgetItem* previous)
{
    const int previousRow = previous != nullptr ? listWidget->row(previous) : -1;
    if (previousRow >= 0 && previousRow < listWidget->count()) {
        selectGridSize(CustomWidget->m_rows);
        storeCanvasInto(previousRow);
    }
    const int currentRow = current != nullptr ? listWidget->row(current) : -1;
    if (currentRow >= 0) {
        ChangeLayout(currentRow);
    }
}

void vncustomcutwidget::SwitchScreen(int index)
{
    CustomWidget->initLayout();
    CustomWidget->setLayout(index);
}

void vncustomcutwidget::MergeScreen()
{
    CustomWidget->mergeLayout();
}

void vncustomcutwidget::UnmergeScreen()
{
    CustomWidget->unmergeLayout();
}

void vncustomcutwidget::AddLayout()
{
    auto* nameDialog = new VNAddCustomLayout(m_CustomWidgets, nullptr);
    std::unique_ptr<Dialog_Base> frame(new Dialog_Base(nameDialog, LoadStringFromID(kAddTitleId), window(), true, 0));
    frame->activateWindow();
    if (frame->exec() != kResultFinished) {
        return;
    }
    SaveCurLayout();
    auto* entry = new vnCustomScreen(nullptr);
    entry->m_name = nameDialog->getName();
    entry->initLayout();
    entry->setLayout(CutLayOutBox->currentIndex());
    // The lowest empty slot; the list stays in slot order.
    settleSlots();
    // Row and slot are equal up to the first gap. With slots 0, 1 and 3 the loop stops at row 2,
    // whose slot is 3, so the new layout gets row 2 and slot 2; without a gap it goes to the end.
    int row = 0;
    while (row < m_CustomWidgets.size() && m_CustomWidgets[row]->m_slot == row) {
        ++row;
    }
    entry->m_slot = row;
    // The entry goes in before the list item, because setCurrentItem runs listSwitched, which uses
    // list rows as entry indexes: the previous row has already moved down if it lay at or after
    // row.
    m_CustomWidgets.insert(row, entry);

    auto* item = new QListWidgetItem(entry->m_name);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // A size hint needs a valid width too; the list is one column as wide as itself.
    item->setSizeHint(QSize(kListWidthPx, kAddedItemHeightPx));
    listWidget->insertItem(row, item);
    listWidget->setCurrentItem(item);

    enableEditing(true);
    if (listWidget->count() >= kMaxLayouts) {
        addBtn->setEnabled(false);
    }
}

void vncustomcutwidget::DelLayout()
{
    const int row = listWidget->currentRow();
    if (!Widget_ConfirmBox::confirmed(LoadStringFromID(kDeleteQuestionId), LoadStringFromID(kDeleteTitleId), window())) {
        return;
    }
    if (row >= 0 && row < m_CustomWidgets.size()) {
        settleSlots();
        // Taking the item can change the current row and run listSwitched, which still needs the
        // entries at their old indexes; the entry therefore goes second. takeItem and takeAt both
        // hand over ownership, so each result is deleted here.
        delete listWidget->takeItem(row);
        delete m_CustomWidgets.takeAt(row);
        // Settled slots rise strictly, so each later slot is at least 1 and taking 1 away keeps
        // the order. Gaps stay: deleting the middle one of 0, 2, 4 leaves 0 and 3.
        for (int i = row; i < m_CustomWidgets.size(); ++i) {
            --m_CustomWidgets[i]->m_slot;
        }
    }
    if (listWidget->count() == 0) {
        enableEditing(false);
    } else {
        addBtn->setEnabled(true);
        ChangeLayout(listWidget->currentRow());
    }
}

void vncustomcutwidget::ImportInfo()
{
    VNVideoScreenLayoutManager* manager = VNVideoScreenLayoutManager::instance();
    QString aside;
    QList<VNCustomLayoutFile::Layout> layouts = VNCustomLayoutFile::read(screenFilePath(), &aside);
    Model_MsgHelper* msg = Msg();
    if (!aside.isEmpty() && msg != nullptr) {
        *msg << ToastKind::Failure << LoadStringFromID(kKeptAsideTextId).arg(QDir::toNativeSeparators(aside));
    }
    for (VNCustomLayoutFile::Layout& layout : layouts) {
        // Entries are appended to whatever the list holds, so a second call would add the layouts
        // again until the limit is reached.
        if (m_CustomWidgets.size() >= kMaxLayouts) {
            break;
        }
        auto* entry = new vnCustomScreen(nullptr);
        entry->initLayout();
        entry->loadLayout(layout.cells, layout.name, layout.rows, layout.columns, layout.blocks);
        entry->m_slot = layout.slot;
        m_CustomWidgets.append(entry);
        settleSlots();
        // Taken after settling, which may have raised the slot: a layout saved on slot 1 behind an
        // entry on slot 1 moves to 2 and goes to layout index 22.
        const int slot = VNVideoScreenLayoutManager::kFirstCustomSlot + entry->m_slot;
        VNVideoScreenLayout* installed = manager != nullptr ? manager->getLayout(slot) : nullptr;
        if (installed != nullptr) {
            installed->SetScreens(layout.cells, layout.rows, layout.columns);
        }
    }
}

void vncustomcutwidget::ExportInfo()
{
    // The slot is saved with each layout, so entries without one must get it first.
    settleSlots();
    QList<VNCustomLayoutFile::Layout> layouts;
    for (vnCustomScreen* entry : m_CustomWidgets) {
        VNCustomLayoutFile::Layout layout;
        layout.slot = entry->m_slot;
        layout.name = entry->m_name;
        entry->getdimension(layout.rows, layout.columns);
        layout.cells = entry->m_screens;
        layout.blocks = entry->m_selScreens;
        layouts.append(layout);
    }
    const QString path = screenFilePath();
    if (!VNCustomLayoutFile::write(path, layouts)) {
        qWarning() << "custom layouts: could not write" << path;
        *Msg() << ToastKind::Failure << LoadStringFromID(kWriteFailedTextId);
    }
}
