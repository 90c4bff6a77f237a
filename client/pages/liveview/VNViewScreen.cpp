/*
 * Arranges windows in a grid and binds channels to them, with the position in m_frames serving as
 * the window number throughout. setLayout has to come first, because no channel is bound while
 * that list is empty. A dropped channel goes through openChannel into the selected window if there
 * is one; a dropped group goes through openChannels into free windows, which may add some and then
 * asks for a layout by signal. The selection is shared by the drop, mouse and menu code. The
 * stream is stored in the channel, so it travels along when windows are swapped.
 */
#include "VNViewScreen.h"

#include "DeviceIteminfo.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PreviewTree.h"
#include "VNAppSettings.h"
#include "VNCurUserRight.h"
#include "VNVideoScreenLayout.h"
#include "VNVideoScreenLayoutManager.h"
#include "VNVideoScreenLayoutWalk.h"
#include "VNViewFrame.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnItemData.h"
#include "vnTreeModel.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>

#include <cstring>

namespace {

constexpr int kTextUnbind = 558;
constexpr int kTextUnbindAll = 559;
constexpr int kTextMainStream = 560;
constexpr int kTextSubStream = 561;
constexpr int kTextMobileStream = 562;
constexpr int kTextNoLiveRight = 183;
constexpr int kTextOneDenied = 282;
constexpr int kTextSomeDenied = 254;

const QColor kBackground(18, 27, 35);
// In a style sheet the leading dot matches the exact class, while the bare class name also matches
// subclasses. Naming the class at all keeps the border off the caption label inside the window.
const char kSelectedStyle[] = ".VNViewFrame { border:1px solid rgb(255,210,55); }";
const char kLeftStyle[] = ".VNViewFrame { border: 1px solid rgb(0, 0, 0); }";
const char kUnselectedStyle[] = "VNViewFrame { border: 1px solid rgb(0, 0, 0);}";

// The stream a channel opens on unless the operator picks another: the sub stream for the
// maker's own devices when the settings ask for it, else the main stream.
quint64 defaultStream(const vnChannelData* ch)
{
    const DeviceIteminfo* dev = ch->getDevice();
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    const bool own = dev != nullptr && dev->FactoryType == Model_ServiceLocator::kFactoryOwn;
    // The whole && chain is the condition of the ?: here, so a channel without a device, or
    // missing settings, gives 0.
    return own && settings != nullptr && settings->genLiveDefaultStream.value() == 1 ? 1 : 0;
}

bool hasLiveRight(vnChannelData* ch)
{
    VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
    return rights != nullptr && rights->isPermissionChannelLiveview(ch);
}

} // namespace

VNViewScreen::VNViewScreen(QWidget* parent) : QFrame(parent)
{
    m_pMenu = new QMenu(this);
    m_pActUnbind = m_pMenu->addAction(LoadStringFromID(kTextUnbind));
    m_pActUnbindAll = m_pMenu->addAction(LoadStringFromID(kTextUnbindAll));
    m_pMenu->addSeparator();
    m_pActMainStream = m_pMenu->addAction(LoadStringFromID(kTextMainStream));
    m_pActSubStream = m_pMenu->addAction(LoadStringFromID(kTextSubStream));
    m_pActMobileStream = m_pMenu->addAction(LoadStringFromID(kTextMobileStream));
    connect(m_pActUnbind, &QAction::triggered, this, &VNViewScreen::OnUnbindClick);
    connect(m_pActUnbindAll, &QAction::triggered, this, &VNViewScreen::OnUnbindAllClick);
    connect(m_pActMainStream, &QAction::triggered, this, &VNViewScreen::OnMainStreamClick);
    connect(m_pActSubStream, &QAction::triggered, this, &VNViewScreen::OnSubStreamClick);
    connect(m_pActMobileStream, &QAction::triggered, this, &VNViewScreen::OnMobileStreamClick);

    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, kBackground);
    setPalette(pal);
    setAutoFillBackground(true);
    setAcceptDrops(true);
}

// The new window stays hidden until setLayout places it. The event filter lets the grid see
// presses before the window does, which selection depends on. Windows are appended and not
// removed, so an index keeps naming the same window.
VNViewFrame* VNViewScreen::newFrame()
{
    auto* frame = new VNViewFrame(this);
    frame->hide();
    connect(frame, &VNViewFrame::switchViewFrame, this, &VNViewScreen::doSwitchViewFrame);
    frame->installEventFilter(this);
    m_frames.append(frame);
    return frame;
}

void VNViewScreen::setLayout(VNVideoScreenLayout& layout)
{
    m_pLayout = &layout;
    for (VNViewFrame* frame : qAsConst(m_frames)) {
        frame->hide();
    }
    // QWidget::setLayout refuses a new layout while an old one is installed, so the old one goes
    // first; deleting it leaves the windows alive. The call is qualified because the parameter
    // hides the method of the same name.
    delete QWidget::layout();
    auto* grid = new QGridLayout;
    grid->setContentsMargins(1, 1, 1, 1);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    unsigned char rows = 0;
    unsigned char columns = 0;
    layout.dimension(rows, columns);
    for (int r = 0; r < rows; ++r) {
        grid->setRowStretch(r, 1);
    }
    for (int c = 0; c < columns; ++c) {
        grid->setColumnStretch(c, 1);
    }
    const QVector<QRect> windows = VNVideoScreenLayoutWalk::windows(&layout);
    for (int k = 0; k < windows.size(); ++k) {
        VNViewFrame* frame = k < m_frames.size() ? m_frames[k] : newFrame();
        const QRect& w = windows[k];
        // Rectangles are in grid cells, x being the column and y the row, while addWidget wants
        // the row first: QRect(2, 0, 1, 3) becomes row 0, column 2, three rows high and one column
        // wide.
        grid->addWidget(frame, w.y(), w.x(), w.height(), w.width());
    }
    QWidget::setLayout(grid);
    for (int k = 0; k < windows.size(); ++k) {
        m_frames[k]->show();
    }
}

// Passing null finds the first window without a channel, since an empty window's channel() is null
// too. Hidden windows are searched as well.
VNViewFrame* VNViewScreen::frameOf(const vnChannelData* ch) const
{
    for (VNViewFrame* frame : m_frames) {
        if (frame->channel() == ch) {
            return frame;
        }
    }
    return nullptr;
}

void VNViewScreen::openChannel(vnChannelData* ch)
{
    if (ch == nullptr) {
        return;
    }
    ch->m_nStreamType = defaultStream(ch);
    if (m_frames.isEmpty()) {
        return;
    }
    if (!hasLiveRight(ch)) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextNoLiveRight);
        return;
    }
    // The window already showing the channel is cleared before the selected one is bound. If both
    // are the same window, this order still ends with the channel bound; the reverse would leave
    // it empty.
    if (m_pSelected != nullptr) {
        if (VNViewFrame* shown = frameOf(ch)) {
            shown->setChannel(nullptr);
        }
        m_pSelected->setChannel(ch);
        return;
    }
    // Without a selection the first empty window is taken, and if all are bound the last one is
    // overwritten: with four full windows, index 3. The target then becomes the selection, so the
    // next channel opened replaces this one unless the selection changes.
    VNViewFrame* target = frameOf(nullptr);
    if (target == nullptr) {
        target = m_frames.last();
    }
    target->setChannel(ch);
    setSelectedFrame(target);
}

void VNViewScreen::openGroupRequest(vnItemData* group)
{
    vnTreeModel* model = Model_ServiceLocator::getGroupModel();
    if (group == nullptr || model == nullptr) {
        return;
    }
    QList<vnChannelData*> allowed;
    QList<vnChannelData*> denied;
    for (vnChannelData* ch : model->getAllChannel(group)) {
        if (ch == nullptr) {
            continue;
        }
        if (ch->getDevice() != nullptr) {
            ch->m_nStreamType = defaultStream(ch);
        }
        (hasLiveRight(ch) ? allowed : denied) << ch;
    }
    // A single refused channel is named in the message; several share one general text. The
    // permitted channels are opened either way.
    if (!denied.isEmpty()) {
        QString text = denied.size() == 1
                           ? LoadStringFromID(kTextOneDenied) + denied.first()->itemName() + QLatin1Char(' ')
                           : LoadStringFromID(kTextSomeDenied);
        *Msg() << ToastKind::Failure << text + LoadStringFromID(kTextNoLiveRight);
    }
    openChannels(allowed, -1, true);
}

void VNViewScreen::openChannels(const QList<vnChannelData*>& chs, int layoutIndex, bool request)
{
    if (!chs.isEmpty() && !m_frames.isEmpty()) {
        // The cursor never has to go back, because this loop only fills windows. With windows 0
        // and 2 of four bound, new channels A, B and C go to 1, 3 and a new window 4. Channels
        // already shown are skipped, which also covers a channel listed twice. Added windows stay
        // hidden until a layout includes them.
        int cursor = 0;
        for (vnChannelData* ch : chs) {
            if (ch == nullptr || frameOf(ch) != nullptr) {
                continue;
            }
            while (cursor < m_frames.size() && m_frames[cursor]->channel() != nullptr) {
                ++cursor;
            }
            if (cursor >= kMaxFrames) {
                break;
            }
            if (cursor == m_frames.size()) {
                newFrame();
            }
            m_frames[cursor]->setChannel(ch);
        }
    }
    int count = 0;
    for (VNViewFrame* frame : qAsConst(m_frames)) {
        count += frame->channel() != nullptr ? 1 : 0;
    }
    VNVideoScreenLayoutManager* layouts = VNVideoScreenLayoutManager::instance();
    // A valid index replaces the number of bound windows with that layout's window count; -1 or an
    // index past the end keeps the bound count.
    if (layouts != nullptr && layoutIndex >= 0 && layoutIndex < layouts->count()) {
        count = layouts->getLayout(layoutIndex)->count();
    }
    if (request) {
        emit ChangeScreenLayoutRequest(count);
    }
}

// Neither rights nor the default stream are applied here. The caption takes the stream the channel
// holds at this moment, so that has to be set beforehand.
void VNViewScreen::setChInofs(const QMap<vnChannelData*, qint64>& chs)
{
    for (auto it = chs.cbegin(); it != chs.cend(); ++it) {
        // Indexes come from stored rows: anything outside the windows names no window.
        if (it.value() >= 0 && it.value() < m_frames.size()) {
            m_frames[int(it.value())]->setChannel(it.key());
        }
    }
}

void VNViewScreen::getChInfos(QMap<qint64, ViewChInfo>& chs) const
{
    if (m_pLayout == nullptr) {
        return;
    }
    // Windows hidden beyond the layout keep their channels but are not reported. An empty window
    // adds no entry, so a layout of four with 0 and 2 bound yields the keys 0 and 2.
    const int count = std::min(m_pLayout->count(), m_frames.size());
    for (int i = 0; i < count; ++i) {
        if (vnChannelData* ch = m_frames[i]->channel()) {
            ViewChInfo info;
            info.m_nChID = ch->m_nID;
            info.m_nStreamType = ch->m_nStreamType;
            chs.insert(i, info);
        }
    }
}

void VNViewScreen::setSelectedFrame(VNViewFrame* frame)
{
    if (frame == m_pSelected) {
        return;
    }
    if (frame == nullptr) {
        if (m_pSelected != nullptr) {
            m_pSelected->setStyleSheet(QString::fromLatin1(kUnselectedStyle));
        }
        m_pSelected = nullptr;
        return;
    }
    if (m_pSelected != nullptr) {
        m_pSelected->setStyleSheet(QString::fromLatin1(kLeftStyle));
    }
    m_pSelected = frame;
    frame->setStyleSheet(QString::fromLatin1(kSelectedStyle));
}

VNViewFrame* VNViewScreen::frameFromPayload(const QByteArray& bytes) const
{
    quintptr address = 0;
    if (bytes.size() != int(sizeof address)) {
        return nullptr;
    }
    // Copying avoids reading a pointer-sized value from a buffer that may not be aligned for it.
    // The result is only compared as a number, so foreign bytes simply match no window.
    std::memcpy(&address, bytes.constData(), sizeof address);
    for (VNViewFrame* frame : m_frames) {
        if (quintptr(frame->m_pLabel) == address) {
            return frame;
        }
    }
    return nullptr;
}

// Any mouse button selects the window. The press is then passed on, because the window needs it to
// record where a drag starts, and a right press must still travel up to mousePressEvent to open
// the menu for the window just selected.
bool VNViewScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto* frame = qobject_cast<VNViewFrame*>(watched);
        if (frame != nullptr && m_frames.contains(frame)) {
            setSelectedFrame(frame);
        }
    }
    return QFrame::eventFilter(watched, event);
}

void VNViewScreen::mousePressEvent(QMouseEvent* event)
{
    event->ignore();
    if (event->button() != Qt::RightButton) {
        return;
    }
    vnChannelData* ch = m_pSelected != nullptr ? m_pSelected->channel() : nullptr;
    for (QAction* action : {m_pActMainStream, m_pActSubStream, m_pActMobileStream}) {
        action->setEnabled(ch != nullptr);
    }
    if (ch != nullptr) {
        // The stream in use cannot be picked again; any value other than 0 and 1 counts as the
        // mobile stream.
        QAction* current = ch->m_nStreamType == 0   ? m_pActMainStream
                           : ch->m_nStreamType == 1 ? m_pActSubStream
                                                    : m_pActMobileStream;
        current->setEnabled(false);
    }
    m_pActUnbind->setEnabled(true);
    m_pActUnbindAll->setEnabled(true);
    m_pMenu->popup(event->globalPos());
}

void VNViewScreen::OnUnbindClick()
{
    if (m_pSelected != nullptr && m_pSelected->channel() != nullptr) {
        m_pSelected->setChannel(nullptr);
    }
}

// This includes hidden windows, so a larger layout set later does not bring their channels back.
void VNViewScreen::OnUnbindAllClick()
{
    for (VNViewFrame* frame : qAsConst(m_frames)) {
        frame->setChannel(nullptr);
    }
}

void VNViewScreen::setSelectedStream(quint64 stream)
{
    if (m_pSelected == nullptr) {
        return;
    }
    if (vnChannelData* ch = m_pSelected->channel()) {
        ch->m_nStreamType = stream;
        // Binding the same channel again is what redraws the caption with the new stream.
        m_pSelected->setChannel(ch);
    }
}

void VNViewScreen::OnMainStreamClick()
{
    setSelectedStream(0);
}

void VNViewScreen::OnSubStreamClick()
{
    setSelectedStream(1);
}

void VNViewScreen::OnMobileStreamClick()
{
    setSelectedStream(2);
}

void VNViewScreen::doSwitchViewFrame(VNViewFrame* from, VNViewFrame* to)
{
    if (from == nullptr || to == nullptr || !m_frames.contains(from) || !m_frames.contains(to)) {
        return;
    }
    // Both channels are read before either window changes, otherwise the second would be lost. If
    // the target is empty, former is null and the swap becomes a plain move. The selection stays
    // with its window and does not follow the channel.
    vnChannelData* moving = from->channel();
    vnChannelData* former = to->channel();
    if (moving == former) {
        return;
    }
    to->setChannel(moving);
    from->setChannel(former);
}

void VNViewScreen::dragEnterEvent(QDragEnterEvent* event)
{
    PreviewTree::acceptTreeDrag(event);
}

void VNViewScreen::dragMoveEvent(QDragMoveEvent* event)
{
    PreviewTree::acceptTreeDrag(event);
}

void VNViewScreen::dropEvent(QDropEvent* event)
{
    event->setDropAction(Qt::MoveAction);
    event->accept();
    vnTreeModel* model = Model_ServiceLocator::getGroupModel();
    if (model == nullptr) {
        return;
    }
    const QModelIndex index =
        PreviewTree::readDragPayload(event->mimeData()->data(QLatin1String(PreviewTree::kDragFormat)));
    vnItemData* node = model->objectPointFromIndex(index);
    if (node == nullptr) {
        return;
    }
    const int type = model->objectTypeFromIndex(index);
    if (type == vnItemData::kTypeChannel) {
        auto* ch = qobject_cast<vnChannelData*>(node);
        if (ch == nullptr || ch->getDevice() == nullptr) {
            return;
        }
        // The window under the pointer is selected first because openChannel binds to the
        // selection. Hidden windows are skipped, as they may keep an old geometry that covers the
        // same spot. A drop that hits no window leaves the earlier selection in force.
        for (VNViewFrame* frame : qAsConst(m_frames)) {
            if (frame->isVisible() && frame->geometry().contains(event->pos())) {
                setSelectedFrame(frame);
                break;
            }
        }
        openChannel(ch);
    } else if (type == vnItemData::kTypeGroup) {
        openGroupRequest(node);
        // With the selection cleared, the next channel opened looks for an empty window instead of
        // replacing a member of the group.
        setSelectedFrame(nullptr);
    }
}
