/*
 * Puts a title bar and a content widget in one frame whose size follows the content, never the
 * other way round. Signals of the title bar, and of a content that is a Widget_DialogBase, arrive
 * in slots that move, resize or end the dialog. Code that changes the size therefore sizes the
 * content first, activates the layout and only then reads or sets the frame's geometry. The first
 * show over a parent goes through areaOver, placeInside and placeOver.
 */
#include "Dialog_Base.h"

#include <algorithm>

#include <QApplication>
#include <QDesktopWidget>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "Dialog_TitleBar.h"

int Dialog_Base::m_wincount = 0;

// The frame's layouts: the outer one keeps the frame exactly as large as its items, the inner
// one holds the content.
struct Ui_Dialog_Base
{
    QVBoxLayout* m_pMainLayout = nullptr;
    QVBoxLayout* verticalLayout = nullptr;

    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty()) {
            dialog->setObjectName(QStringLiteral("Dialog_Base"));
        }
        dialog->resize(400, 300);
        m_pMainLayout = new QVBoxLayout(dialog);
        m_pMainLayout->setSpacing(0);
        m_pMainLayout->setObjectName(QStringLiteral("m_pMainLayout"));
        m_pMainLayout->setSizeConstraint(QLayout::SetFixedSize);
        m_pMainLayout->setContentsMargins(0, 0, 0, 0);
        verticalLayout = new QVBoxLayout;
        verticalLayout->setSpacing(0);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSizeConstraint(QLayout::SetMinimumSize);
        const int top = verticalLayout->contentsMargins().top();
        verticalLayout->setContentsMargins(4, top, 4, 4);
        m_pMainLayout->addLayout(verticalLayout);
        dialog->setWindowTitle(QCoreApplication::translate("Dialog_Base", "Dialog"));
    }
};

namespace {

constexpr Qt::WindowFlags kFrameFlags =
    Qt::Tool | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint;

Dialog_Base::AvailableGeometryFn& availableGeometryProvider()
{
    static Dialog_Base::AvailableGeometryFn provider;
    return provider;
}

QRect availableGeometryOf(const QWidget* widget)
{
    if (const auto& provider = availableGeometryProvider()) {
        return provider(widget);
    }
    return QApplication::desktop()->availableGeometry(widget);
}

}  // namespace

// An empty function brings back the desktop's own answer, since availableGeometryOf tests the
// provider before calling it.
void Dialog_Base::setAvailableGeometryProvider(AvailableGeometryFn provider)
{
    availableGeometryProvider() = std::move(provider);
}

Dialog_Base::Dialog_Base(QWidget* content, const QString& title, QWidget* parent, bool counted,
                         int styleIndex)
    : QDialog(parent), m_bCounted(counted)
{
    // Changing the window flags reparents the dialog, and with an application style sheet
    // that re-polishes every child: the final flags are set once, before there are any.
    setWindowStaysOnTopHint(true);
    m_pUi = new Ui_Dialog_Base;
    m_pContent = content;
    m_pTitleBar = new Dialog_TitleBar(styleIndex);
    m_pTitleBar->setParent(this);
    if (m_pContent != nullptr) {
        m_pContent->setParent(this);
    }

    m_pUi->setupUi(this);

    connect(m_pTitleBar, &Dialog_TitleBar::closeRequest, this,
            qOverload<>(&Dialog_Base::closeDialog));
    connect(m_pTitleBar, &Dialog_TitleBar::moveWindowRequest, this, &Dialog_Base::MoveWindow);
    connect(m_pTitleBar, &Dialog_TitleBar::onChangedDialogSize, this,
            &Dialog_Base::OnChangeDialogSize);

    CreateLayout();
    SetStyle();

    m_pTitleBar->setTitle(title);
    setWindowTitle(title);

    // Another kind of widget can be hosted too, but it has no result to report and no say over the
    // close button.
    if (auto* base = qobject_cast<Widget_DialogBase*>(m_pContent)) {
        connect(base, &Widget_DialogBase::doneRequest, this, &Dialog_Base::doneResponse);
        connect(base, &Widget_DialogBase::moveMainWindowRequest, this, &Dialog_Base::MoveWindow);
        connect(base, &Widget_DialogBase::doneClose, m_pTitleBar, &Dialog_TitleBar::setCloseStatus);
        connect(base, &Widget_DialogBase::setCloseBtnEnable, m_pTitleBar,
                &Dialog_TitleBar::setCloseStatus);
    }

    // The flag is kept for the destructor, so that a frame takes off the count just what it added.
    if (m_bCounted) {
        ++m_wincount;
    }
}

Dialog_Base::~Dialog_Base()
{
    if (m_bCounted) {
        --m_wincount;
    }
    // Frees only the struct; the layouts it points to belong to the dialog.
    delete m_pUi;
}

void Dialog_Base::CreateLayout()
{
    m_pUi->m_pMainLayout->insertWidget(0, m_pTitleBar);
    if (m_pContent != nullptr) {
        m_pUi->verticalLayout->addWidget(m_pContent);
    }
    m_pUi->verticalLayout->setSpacing(0);
    // Replaces the margins from setupUi. With 4 left and right, a content 300 wide would need a
    // frame of 308, while fitToContent reckons with 300.
    m_pUi->verticalLayout->setContentsMargins(0, 0, 0, 0);
    fitToContent();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Dialog_Base::fitToContent()
{
    if (m_pContent != nullptr) {
        // A content of 352 by 288 under the 30-pixel bar gives a frame of 352 by 318.
        setFixedSize(m_pContent->width(), m_pContent->height() + m_pTitleBar->height());
    }
}

void Dialog_Base::SetStyle()
{
    setObjectName(QStringLiteral("dialog_base"));
}

QWidget* Dialog_Base::getMainWidget() const
{
    return m_pContent;
}

Dialog_TitleBar* Dialog_Base::getDialogTitle() const
{
    return m_pTitleBar;
}

void Dialog_Base::setDialogTitle(const QString& title)
{
    m_pTitleBar->setTitle(title);
}

void Dialog_Base::hideBtnInfo()
{
    m_pTitleBar->hideInfo();
}

void Dialog_Base::setMaxOrMinEnable(bool enable)
{
    if (enable) {
        // A second connection would maximise twice and remember the maximised geometry.
        connect(m_pTitleBar, &Dialog_TitleBar::maxOrRestoredRequest, this,
                &Dialog_Base::maxOrRestoredRespone, Qt::UniqueConnection);
    }
    // Switching off only hides the button; the connection stays and is found again at the next
    // switching on.
    m_pTitleBar->setMaxOrMinxBtnEnable(enable);
}

void Dialog_Base::setWindowStaysOnTopHint(bool onTop)
{
    // Replaces the whole set of flags, not just one. Qt hides a visible window when its flags
    // change, so a dialog already on screen must be shown again afterwards.
    setWindowFlags(onTop ? (kFrameFlags | Qt::WindowStaysOnTopHint) : kFrameFlags);
}

void Dialog_Base::placeInside(const QRect& area)
{
    // The invalid area that areaOver gives without a window leaves size and place as they are.
    if (!area.isValid()) {
        return;
    }
    // Brings the frame's size up to date before it is compared with the area; a pending layout
    // would leave the old one.
    m_pUi->m_pMainLayout->activate();
    if (m_pContent != nullptr && (width() > area.width() || height() > area.height())) {
        const int barHeight = m_pTitleBar->height();
        // The bar keeps its height and the content gives way: in an area of 800 by 600, a content
        // of 1000 by 700 becomes 800 by 570, which makes a frame of 800 by 600.
        m_pContent->setFixedSize(std::min(m_pContent->width(), area.width()),
                                 std::min(m_pContent->height(), area.height() - barHeight));
        m_pUi->m_pMainLayout->activate();
    }
    QRect placed(QPoint(0, 0), size());
    placed.moveCenter(area.center());
    // A frame that could not shrink enough keeps its title bar inside the area.
    move(std::max(placed.left(), area.left()), std::max(placed.top(), area.top()));
}

QRect Dialog_Base::areaOver(const QWidget* window)
{
    if (window == nullptr) {
        return QRect();
    }
    window = window->window();
    // Climbs from dialog to opener until a window that is no dialog, or a dialog without a parent,
    // is reached.
    while (qobject_cast<const QDialog*>(window) != nullptr && window->parentWidget() != nullptr) {
        window = window->parentWidget()->window();
    }
    const QRect screen = availableGeometryOf(window);
    if (!window->isVisible() || window->isMinimized()) {
        return screen;
    }
    // A window lying wholly off the available area leaves an invalid intersection, and the whole
    // available area is used instead.
    const QRect shown = window->frameGeometry() & screen;
    return shown.isValid() ? shown : screen;
}

QPoint Dialog_Base::placeOver(const QWidget* window, const QSize& size)
{
    // Unlike areaOver, this needs a window: its frame is read below for the centre.
    const QRect area = areaOver(window);
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(window->window()->frameGeometry().center());
    // QRect::right() is the last column inside, hence the 1. In an area from 0 to 999, a dialog
    // 300 wide that centring puts at 800 moves to 700. One 1200 wide would get -200, and the outer
    // max brings it back to 0, so the left edge wins.
    placed.moveLeft(std::max(area.left(), std::min(placed.left(), area.right() + 1 - placed.width())));
    placed.moveTop(std::max(area.top(), std::min(placed.top(), area.bottom() + 1 - placed.height())));
    return placed.topLeft();
}

QWidget* Dialog_Base::openerWindow()
{
    // The modal dialog comes first because it blocks input to the windows below it.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    return QApplication::activeWindow();
}

void Dialog_Base::setVisible(bool visible)
{
    // WA_Moved is set by move(), so a frame placed by its caller, or by an earlier show, stays
    // where it is.
    if (visible && !isVisible() && !testAttribute(Qt::WA_Moved) && parentWidget() != nullptr) {
        // Sized as it will show: the style sheet's margins and borders apply on polish.
        ensurePolished();
        placeInside(areaOver(parentWidget()));
        // Runs after placeInside because it needs the shrunk size, and replaces the position
        // chosen there: the centre is that of the direct opener, which may itself be a dialog. The
        // move also sets WA_Moved, which keeps QDialog from centring the frame itself.
        move(placeOver(parentWidget(), size()));
    }
    QDialog::setVisible(visible);
}

void Dialog_Base::reject()
{
    // QDialog comes here for its close event as well as for Escape, so a disabled close button
    // holds off both.
    if (!m_pTitleBar->closeStatus()) {
        return;
    }
    int result = QDialog::Rejected;
    if (auto* base = qobject_cast<Widget_DialogBase*>(m_pContent)) {
        result = base->escapeResult();
    }
    done(result);
}

void Dialog_Base::closeDialog()
{
    closeDialog(kResultCancelled);
}

void Dialog_Base::closeDialog(int r)
{
    // Emitted before done(), so directly connected receivers run while the dialog is still open.
    // reject() ends the dialog without this signal.
    emit sendCloseReq();
    done(r);
}

void Dialog_Base::MoveWindow(QPoint point)
{
    // The point is a distance, not a position: a frame at (100, 50) given (5, -3) goes to (105,
    // 47).
    move(pos() + point);
}

void Dialog_Base::doneResponse(ResultType r, QObject* out)
{
    // Stored before the signal so that receivers can already read it. Other results leave the
    // earlier object in place.
    if (r == kResultFinished) {
        m_pResult = out;
    }
    emit sendCloseReq();
    done(r);
}

void Dialog_Base::maxOrRestoredRespone(bool max)
{
    if (m_pContent == nullptr) {
        return;
    }
    // With an available area of 1920 by 1040 and a bar of 30, the content gets 1920 by 1010.
    const int barHeight = m_pTitleBar->height();
    QRect target;
    if (max) {
        // The only place that fills the rectangle, so a restore relies on a maximise before it.
        m_rcRestore = geometry();
        target = availableGeometryOf(this);
    } else {
        target = m_rcRestore;
    }
    // The outer layout keeps the frame at title bar plus content, so the content is sized
    // first and the frame follows it before it is placed.
    m_pContent->setFixedSize(target.width(), target.height() - barHeight);
    m_pUi->m_pMainLayout->activate();
    setGeometry(target);
}

void Dialog_Base::OnChangeDialogSize(int mode)
{
    if (m_pContent == nullptr) {
        return;
    }
    int width = 0;
    int height = 0;
    if (mode == 0) {
        width = kSize1CIFWidth;
        height = kSize1CIFHeight;
    } else if (mode == 1) {
        width = kSize4CIFWidth;
        height = kSize4CIFHeight;
    } else {
        return;
    }
    // The width alone decides, which is enough to tell the two sizes apart; a content already that
    // wide keeps its height.
    if (m_pContent->width() == width) {
        return;
    }
    m_pContent->setFixedSize(width, height);
    fitToContent();
}

void Dialog_Base::resizeEvent(QResizeEvent* /*event*/)
{
    if (m_pContent != nullptr) {
        // Reports the size of the content without the title bar, for receivers that care about the
        // picture area.
        emit sendSizechangeSig(m_pContent->width(), m_pContent->height());
    }
}
