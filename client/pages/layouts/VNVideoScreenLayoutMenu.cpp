/*
 * Fills a popup with layout buttons and turns a click into the index of the chosen layout. Each
 * preset button has its own slot, which emits currentIndexChanged with a fixed index. A custom
 * button takes a longer way: its slot emits CustomLayRes, and CustombtnResponse copies the stored
 * custom layout into the shared manager before it emits currentIndexChanged. The page tunes the
 * popup through setLayoutNums, which drops presets with too many windows, and ShowCustomLayout,
 * which reveals the edit button and the custom slots in use.
 */
#include "VNVideoScreenLayoutMenu.h"

#include "Dialog_Base.h"
#include "LazyIconEngine.h"
#include "PlainText.h"
#include "ResFun.h"
#include "VNVideoScreenLayout.h"
#include "VNVideoScreenLayoutManager.h"
#include "VNVideoScreenLayoutWalk.h"
#include "XmlLanguage.h"
#include "vnCustomScreen.h"
#include "vncustomcutwidget.h"

#include <QGridLayout>
#include <QIcon>
#include <QToolButton>

#include <memory>

namespace {

constexpr int kIconPx = 36;
constexpr int kFormWidthPx = 270;
constexpr int kFormHeightPx = 127;
constexpr int kButtonsPerRow = 6;
// Popup size per number of preset buttons left: six to a row of 45 pixels, rows of 64.
constexpr int kFullRowWidthPx = 290;
constexpr int kRowHeightPx = 64;
constexpr int kBaseHeightPx = 104;
constexpr int kButtonWidthPx = 45;
constexpr int kMarginWidthPx = 20;
constexpr int kEditTextId = 1010;
constexpr int kEditorTitleId = 1284;
constexpr int kMenuNameId = 119;
constexpr int kOneWindowId = 1421;
constexpr int kEvenWindowsId = 1422;
constexpr int kMixedWindowsId = 1423;

// One preset button. The value in windows has to equal the window count of the layout with the
// same index: setLayoutNums hides buttons by it, and presetDescription subtracts the large windows
// from it.
struct Preset
{
    const char* text;
    const char* icon;
    int windows;
};

// In layout index order; button i sits in row i / 6, column i % 6. A button shows the window
// count of its layout; where two layouts have the same count, it shows how many large and
// small windows make it up, so that the two can be told apart.
const Preset kPresets[VNVideoScreenLayoutMenu::kPickableLayouts] = {
    {"1", "preview/fullscreen_2", 1},  {"4", "preview/layout4_2", 4},   {"6", "preview/layout6", 6},
    {"8", "preview/layout8", 8},       {"9", "preview/layout9", 9},     {"2+8", "preview/layout10", 10},
    {"1+9", "preview/layout10_1", 10}, {"1+12", "preview/layout13", 13}, {"4+9", "preview/layout13_1", 13},
    {"14", "preview/layout14", 14},    {"16", "preview/layout16", 16},  {"17", "preview/layout17", 17},
    {"19", "preview/layout19", 19},    {"22", "preview/layout22", 22},  {"25", "preview/layout25", 25},
    {"32", "preview/layout32", 32},    {"64", "preview/layout64", 64},  {"128", "preview/layout128", 128},
};

QToolButton* makeButton(QWidget* parent, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setIconSize(QSize(kIconPx, kIconPx));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return button;
}

// What a preset button says in words: its window count and, where windows of more than one
// size make it up, how many are large and how many small.
QString presetDescription(int index)
{
    // Large windows are counted from the real layout, not from the label. Index 5 is a 4 x 4 grid
    // with two 2 x 2 squares, so 2 of its 10 windows are large and 10 - 2 = 8 are small. Without a
    // manager the count stays 0 and the text for even windows is used.
    const int windows = kPresets[index].windows;
    VNVideoScreenLayoutManager* manager = VNVideoScreenLayoutManager::instance();
    const VNVideoScreenLayout* layout = manager != nullptr ? manager->getLayout(index) : nullptr;
    int large = 0;
    if (layout != nullptr) {
        for (const QRect& window : VNVideoScreenLayoutWalk::windows(layout)) {
            large += window.width() > 1 || window.height() > 1 ? 1 : 0;
        }
    }
    if (windows == 1) return LoadStringFromID(kOneWindowId);
    if (large == 0) return LoadStringFromID(kEvenWindowsId).arg(windows);
    // Each arg() call fills the lowest numbered place marker still left, so the order is total,
    // large, small.
    return LoadStringFromID(kMixedWindowsId).arg(windows).arg(large).arg(windows - large);
}

}  // namespace

// The buttons of the popup, by index. The frame is the parent of the buttons and the grid; this
// struct only points to them, so deleting it leaves the widgets alone.
struct VNVideoScreenLayoutMenu::Form
{
    QGridLayout* gridLayout = nullptr;
    QToolButton* presets[kPickableLayouts] = {};
    QToolButton* custom[kCustomButtons] = {};

    // Creates the buttons without icons or connections, which Init adds. The edit button goes out
    // through the reference because the menu keeps it in its own member.
    void setupUi(QFrame* frame, QToolButton*& edit)
    {
        frame->resize(kFormWidthPx, kFormHeightPx);
        gridLayout = new QGridLayout(frame);
        for (int i = 0; i < kPickableLayouts; ++i) {
            presets[i] = makeButton(frame, QString::fromLatin1(kPresets[i].text));
            gridLayout->addWidget(presets[i], i / kButtonsPerRow, i % kButtonsPerRow);
        }
        // 18 / 6 = 3, the first row below the presets. The edit button in column 0 and the five
        // custom buttons in columns 1 to 5 fill its six columns exactly; a sixth custom button
        // would make the grid wider.
        const int customRow = kPickableLayouts / kButtonsPerRow;
        edit = makeButton(frame, QString());
        gridLayout->addWidget(edit, customRow, 0);
        for (int k = 0; k < kCustomButtons; ++k) {
            custom[k] = makeButton(frame, QString::number(k + 1));
            gridLayout->addWidget(custom[k], customRow, k + 1);
        }
    }
};

VNVideoScreenLayoutMenu::VNVideoScreenLayoutMenu(QWidget* parent) : QFrame(parent), m_pForm(new Form)
{
    // Init connects and labels the buttons through m_pForm and m_pBtnEdit, so they have to exist
    // first.
    m_pForm->setupUi(this, m_pBtnEdit);
    Init();
    // Frameless as every popup is; said outright so that no platform puts a frame around it
    // and shifts it off the place its page chose.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(0.7);
    // The custom buttons stay hidden until ShowCustomLayout finds a layout for them.
    for (QToolButton* button : m_pForm->custom) {
        button->hide();
    }
}

VNVideoScreenLayoutMenu::~VNVideoScreenLayoutMenu()
{
    // Frees only the table of pointers; the buttons go with the frame, their parent.
    delete m_pForm;
}

void VNVideoScreenLayoutMenu::Init()
{
    using Slot = void (VNVideoScreenLayoutMenu::*)();
    // Slot i belongs to preset button i, so this order must match kPresets and the index each slot
    // emits. Swapping two entries would make a button choose the layout pictured on another one.
    static const Slot presetSlots[kPickableLayouts] = {
        &VNVideoScreenLayoutMenu::layout1Response,   &VNVideoScreenLayoutMenu::layout4Response,
        &VNVideoScreenLayoutMenu::layout6Response,   &VNVideoScreenLayoutMenu::layout8Response,
        &VNVideoScreenLayoutMenu::layout9Response,   &VNVideoScreenLayoutMenu::layout10Response,
        &VNVideoScreenLayoutMenu::layout101Response, &VNVideoScreenLayoutMenu::layout13Response,
        &VNVideoScreenLayoutMenu::layout131Response, &VNVideoScreenLayoutMenu::layout14Response,
        &VNVideoScreenLayoutMenu::layout16Response,  &VNVideoScreenLayoutMenu::layout17Response,
        &VNVideoScreenLayoutMenu::layout19Response,  &VNVideoScreenLayoutMenu::layout22Response,
        &VNVideoScreenLayoutMenu::layout25Response,  &VNVideoScreenLayoutMenu::layout32Response,
        &VNVideoScreenLayoutMenu::layout64Response,  &VNVideoScreenLayoutMenu::layout128Response,
    };
    static const Slot customSlots[kCustomButtons] = {
        &VNVideoScreenLayoutMenu::Custom1Layout, &VNVideoScreenLayoutMenu::Custom2Layout,
        &VNVideoScreenLayoutMenu::Custom3Layout, &VNVideoScreenLayoutMenu::Custom4Layout,
        &VNVideoScreenLayoutMenu::Custom5Layout,
    };
    for (int i = 0; i < kPickableLayouts; ++i) {
        connect(m_pForm->presets[i], &QToolButton::clicked, this, presetSlots[i]);
    }
    connect(m_pBtnEdit, &QToolButton::clicked, this, &VNVideoScreenLayoutMenu::CustomEdit);
    for (int k = 0; k < kCustomButtons; ++k) {
        connect(m_pForm->custom[k], &QToolButton::clicked, this, customSlots[k]);
    }
    // The menu listens to its own signal: the five custom slots share one handler, and an outside
    // receiver of CustomLayRes still learns which slot was clicked.
    connect(this, &VNVideoScreenLayoutMenu::CustomLayRes, this, &VNVideoScreenLayoutMenu::CustombtnResponse);

    auto setIcon = [](QToolButton* button, const char* name) {
        button->setIcon(LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QString::fromLatin1(name))));
    };
    for (int i = 0; i < kPickableLayouts; ++i) {
        setIcon(m_pForm->presets[i], kPresets[i].icon);
        m_pForm->presets[i]->setObjectName(QStringLiteral("toolbutton"));
        // The short label needs the picture to be understood; the tool tip and the name that
        // assistive technology reads say it in words.
        const QString description = presetDescription(i);
        m_pForm->presets[i]->setToolTip(description);
        m_pForm->presets[i]->setAccessibleName(description);
    }
    setIcon(m_pBtnEdit, "preview/CustomEdit");
    m_pBtnEdit->setObjectName(QStringLiteral("toolbutton"));
    for (QToolButton* button : m_pForm->custom) {
        setIcon(button, "preview/CustomLayout");
        button->setObjectName(QStringLiteral("toolbutton"));
    }
    m_pBtnEdit->setText(LoadStringFromID(kEditTextId));
    m_pBtnEdit->setToolTip(LoadStringFromID(kEditorTitleId));
    // Hidden until ShowCustomLayout is called, so a page that never calls it offers the presets
    // alone.
    m_pBtnEdit->hide();
    setAccessibleName(LoadStringFromID(kMenuNameId));

    // Keyed by button so that setLayoutNums can hide a button straight from its entry. The map's
    // order is that of the pointers and has no meaning.
    m_windowCounts.clear();
    for (int i = 0; i < kPickableLayouts; ++i) {
        m_windowCounts.insert(m_pForm->presets[i], kPresets[i].windows);
    }
}

// The number of buttons left comes from the window counts and not from what is visible, so it is
// right before the popup is first shown, and a repeated call with the same limit gives the same
// size.
void VNVideoScreenLayoutMenu::setLayoutNums(int limit)
{
    int hidden = 0;
    for (auto it = m_windowCounts.cbegin(); it != m_windowCounts.cend(); ++it) {
        // A layout with exactly limit windows stays. As kPresets is sorted by window count, the
        // buttons that go are those at the end, and the rest still fill the grid from its first
        // cell without gaps.
        if (it.value() > limit) {
            it.key()->hide();
            ++hidden;
        }
    }
    const int left = kPickableLayouts - hidden;
    if (left > kButtonsPerRow) {
        // The division drops the remainder. With all 18 buttons the height is 3 * 64 + 104 = 296;
        // with a limit of 16, 11 buttons are left and it is 1 * 64 + 104 = 168.
        setFixedSize(kFullRowWidthPx, left / kButtonsPerRow * kRowHeightPx + kBaseHeightPx);
    } else if (left == kButtonsPerRow) {
        setFixedSize(kFullRowWidthPx, kBaseHeightPx);
    } else {
        // Less than one row, so the width shrinks with the buttons: a limit of 9 leaves 5 of them
        // and gives 5 * 45 + 20 = 245.
        setFixedSize(left * kButtonWidthPx + kMarginWidthPx, kBaseHeightPx);
    }
}

void VNVideoScreenLayoutMenu::ShowCustomLayout()
{
    // Starts from all hidden, so that a slot emptied since the last call loses its button.
    for (QToolButton* button : m_pForm->custom) {
        button->hide();
    }
    m_pBtnEdit->show();
    // Button k is custom slot k; an empty slot has no button.
    const QList<vnCustomScreen*>& layouts = vncustomcutwidget::m_CustomWidgets;
    for (int k = 0; k < kCustomButtons; ++k) {
        // The result is a position in m_CustomWidgets, which need not equal the slot number k: the
        // button is picked by slot, the name by position.
        const int entry = vncustomcutwidget::entryOnSlot(k);
        if (entry < 0) {
            continue;
        }
        QToolButton* button = m_pForm->custom[k];
        button->show();
        button->setText(layouts[entry]->m_name);
        button->setToolTip(PlainText::toolTip(layouts[entry]->m_name));
    }
}

QToolButton* VNVideoScreenLayoutMenu::presetButton(int index) const
{
    return index >= 0 && index < kPickableLayouts ? m_pForm->presets[index] : nullptr;
}

QToolButton* VNVideoScreenLayoutMenu::customButton(int k) const
{
    return k >= 0 && k < kCustomButtons ? m_pForm->custom[k] : nullptr;
}

// The number in a slot's name is not the index it emits. layout13Response emits 7 and
// layout131Response emits 8, two different layouts of 13 windows.
void VNVideoScreenLayoutMenu::layout1Response() { emit currentIndexChanged(0); }
void VNVideoScreenLayoutMenu::layout4Response() { emit currentIndexChanged(1); }
void VNVideoScreenLayoutMenu::layout6Response() { emit currentIndexChanged(2); }
void VNVideoScreenLayoutMenu::layout8Response() { emit currentIndexChanged(3); }
void VNVideoScreenLayoutMenu::layout9Response() { emit currentIndexChanged(4); }
void VNVideoScreenLayoutMenu::layout10Response() { emit currentIndexChanged(5); }
void VNVideoScreenLayoutMenu::layout101Response() { emit currentIndexChanged(6); }
void VNVideoScreenLayoutMenu::layout13Response() { emit currentIndexChanged(7); }
void VNVideoScreenLayoutMenu::layout131Response() { emit currentIndexChanged(8); }
void VNVideoScreenLayoutMenu::layout14Response() { emit currentIndexChanged(9); }
void VNVideoScreenLayoutMenu::layout16Response() { emit currentIndexChanged(10); }
void VNVideoScreenLayoutMenu::layout17Response() { emit currentIndexChanged(11); }
void VNVideoScreenLayoutMenu::layout19Response() { emit currentIndexChanged(12); }
void VNVideoScreenLayoutMenu::layout22Response() { emit currentIndexChanged(13); }
void VNVideoScreenLayoutMenu::layout25Response() { emit currentIndexChanged(14); }
void VNVideoScreenLayoutMenu::layout32Response() { emit currentIndexChanged(15); }
void VNVideoScreenLayoutMenu::layout64Response() { emit currentIndexChanged(16); }
void VNVideoScreenLayoutMenu::layout128Response() { emit currentIndexChanged(17); }

// These emit the custom slot number, 0 to 4, and not a layout index; CustombtnResponse adds the
// offset.
void VNVideoScreenLayoutMenu::Custom1Layout() { emit CustomLayRes(0); }
void VNVideoScreenLayoutMenu::Custom2Layout() { emit CustomLayRes(1); }
void VNVideoScreenLayoutMenu::Custom3Layout() { emit CustomLayRes(2); }
void VNVideoScreenLayoutMenu::Custom4Layout() { emit CustomLayRes(3); }
void VNVideoScreenLayoutMenu::Custom5Layout() { emit CustomLayRes(4); }

// Loads the custom layout of slot index into the shared manager and reports it as chosen. Slot 2,
// for example, becomes layout index 20 + 2 = 22. For an empty slot nothing is emitted and the page
// keeps its layout.
void VNVideoScreenLayoutMenu::CustombtnResponse(int index)
{
    const int k = vncustomcutwidget::entryOnSlot(index);
    if (k < 0) {
        return;
    }
    const vnCustomScreen* entry = vncustomcutwidget::m_CustomWidgets[k];
    VNVideoScreenLayoutManager* manager = VNVideoScreenLayoutManager::instance();
    VNVideoScreenLayout* slot = manager != nullptr ? manager->getLayout(kFirstCustomLayout + index) : nullptr;
    if (slot != nullptr) {
        // Has to come before the signal: a page that lays out its windows while handling the
        // signal reads the shape from this slot, and would otherwise find the previous one.
        slot->SetScreens(entry->m_screens, entry->m_rows, entry->m_columns);
    }
    emit currentIndexChanged(kFirstCustomLayout + index);
}

// Runs the custom layout editor in a modal dialog; exec() returns only when it is closed.
void VNVideoScreenLayoutMenu::CustomEdit()
{
    // The popup closes first, so that it does not stay open over the dialog.
    hide();
    auto* editor = new vncustomcutwidget(nullptr);
    std::unique_ptr<Dialog_Base> frame(new Dialog_Base(editor, LoadStringFromID(kEditorTitleId), window(), true, 0));
    frame->exec();
    // The result of exec() is not looked at, so both calls run however the dialog was closed. The
    // unique_ptr deletes the dialog only after them, on return.
    editor->SaveCurLayout();
    editor->ExportInfo();
}
