/*
 * Builds the bar's label, icon, buttons and size menu and turns clicks, menu choices and drags
 * into signals. The constructor's steps depend on their order: the widgets are filled, then
 * connected, laid out and styled. The maximise button and the two size entries share state:
 * maximising clears the checked entry and remembers it, restoring checks it again, and choosing a
 * size ends the maximised state. The title stays outside the layout and is centred at each resize.
 */
#include "Dialog_TitleBar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QResizeEvent>
#include <QToolButton>

#include "ButtonAccessibleNames.h"
#include "LazyIconEngine.h"
#include "Model_ServiceLocator.h"
#include "PlainText.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "VNAppSettings.h"
#include "VNStyleSheet.h"

namespace {

constexpr int kCloseTextId = 42;
constexpr int kMaximizeTextId = 136;
constexpr int kRestoreTextId = 221;
constexpr int kSizeTextId = 248;

// Every picture of the bar is a themed PNG; the format word is ignored by ResFun.
QString barPicture(const QString& name)
{
    return ResFun::GetPngResUrlByName(name, true, QStringLiteral("svg"));
}

}  // namespace

Dialog_TitleBar::Dialog_TitleBar(int styleIndex, QWidget* parent)
    : QFrame(parent), m_nStyleIndex(styleIndex)
{
    m_pTitle = new QLabel(this);
    PlainText::labels({m_pTitle});
    m_pLayout = new QHBoxLayout;
    m_pBtnClose = new QToolButton(this);
    m_pBtnMore = new QToolButton(this);
    m_pBtnMax = new SSToolButton(this, false);
    m_pSizeMenu = new QMenu(this);

    CreateWidget();
    CreateConnection();
    CreateLayout();
    SetStyle();
}

void Dialog_TitleBar::CreateWidget()
{
    m_pInfo = new QLabel(this);
    m_pTitle->setAlignment(Qt::AlignCenter);

    if (const VNAppSettings* settings = Model_ServiceLocator::getSettings()) {
        // Either setting is enough to hide the icon; the picture chosen below is still set on the
        // hidden label.
        if (settings->m_bTitleBarNoIconSet1 || settings->m_bTitleBarNoIconSet2) {
            m_pInfo->hide();
        }
    }

    m_pBtnClose->setIcon(LazyIconEngine::fromFile(barPicture(QStringLiteral("common/CustomDialog/dialog-closebutton"))));
    ButtonAccessibleNames::setToolTip(m_pBtnClose, kCloseTextId);
    ButtonAccessibleNames::setToolTip(m_pBtnMore, kSizeTextId);

    // Other style indexes leave the icon label without a picture.
    if (m_nStyleIndex == kStyleUrgentAlarm) {
        m_pInfo->setPixmap(QPixmap(barPicture(QStringLiteral("common/CustomDialog/urgentAlarm"))));
    } else if (m_nStyleIndex == kStyleInfo) {
        m_pInfo->setPixmap(QPixmap(barPicture(QStringLiteral("common/CustomDialog/info"))));
    }

    setMaxImage(QStringLiteral("home/Header/max"));
    m_pBtnMore->setIcon(LazyIconEngine::fromFile(barPicture(QStringLiteral("login/DownInput"))));

    m_pAct1CIF = new QAction(QStringLiteral("1CIF"), m_pSizeMenu);
    m_pAct4CIF = new QAction(QStringLiteral("4CIF"), m_pSizeMenu);
    m_pAct1CIF->setCheckable(true);
    m_pAct4CIF->setCheckable(true);
    m_pSizeMenu->addAction(m_pAct1CIF);
    m_pSizeMenu->addAction(m_pAct4CIF);
}

void Dialog_TitleBar::setMaxImage(const QString& name)
{
    // A strip of 16-pixel state pictures from the left, four states.
    m_pBtnMax->setBorderImage(barPicture(name), 3, 16, 6, 0);
    // The tool tip follows the end of the picture's name: "home/Header/restore" gets the restore
    // text, "home/Header/max" the maximise text. A new picture name must keep that ending to be
    // told apart.
    ButtonAccessibleNames::setToolTip(m_pBtnMax, name.endsWith(QLatin1String("/restore")) ? kRestoreTextId : kMaximizeTextId);
}

void Dialog_TitleBar::CreateConnection()
{
    connect(m_pBtnClose, &QToolButton::clicked, this, &Dialog_TitleBar::closeRequest);
    connect(m_pAct1CIF, &QAction::triggered, this, &Dialog_TitleBar::onCIFBtnClicked);
    connect(m_pAct4CIF, &QAction::triggered, this, &Dialog_TitleBar::onCIFBtnClicked);
    connect(m_pBtnMore, &QToolButton::clicked, this, &Dialog_TitleBar::showSizeMenu);
}

void Dialog_TitleBar::showSizeMenu()
{
    // The lower left corner of the button in the bar's coordinates, so the menu opens right under
    // it.
    const QPoint corner(m_pBtnMore->x(), m_pBtnMore->y() + m_pBtnMore->height());
    m_pSizeMenu->exec(mapToGlobal(corner));
}

void Dialog_TitleBar::CreateLayout()
{
    setFixedHeight(kBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pLayout->addWidget(m_pInfo);
    m_pLayout->addStretch(1);
    m_pLayout->addWidget(m_pBtnMore);
    m_pLayout->addWidget(m_pBtnMax);
    m_pLayout->addSpacing(1);
    m_pLayout->addWidget(m_pBtnClose);
    m_pLayout->setSizeConstraint(QLayout::SetMinimumSize);
    m_pLayout->setContentsMargins(0, 0, 5, 0);
    setLayout(m_pLayout);
    // Both optional buttons start hidden and take no room in the layout until
    // setMaxOrMinxBtnEnable or setMoreBtnVisble shows them.
    m_pBtnMax->hide();
    m_pBtnMore->hide();
}

void Dialog_TitleBar::SetStyle()
{
    // No layout sizes this label, so it gets its width here; resizeEvent only moves it.
    m_pTitle->setMinimumWidth(kTitleMinWidth);
    m_pBtnClose->setObjectName(QStringLiteral("toolbutton"));
    setObjectName(QStringLiteral("dialog_titlebar"));
    if (VNStyleSheet* sheets = Model_ServiceLocator::getWidgetStyleSheet()) {
        sheets->DialogTitleBar(QStringLiteral("SetStyle"), this);
    }
}

void Dialog_TitleBar::setTitle(const QString& title)
{
    m_pTitle->setText(title);
}

int Dialog_TitleBar::getStyleIndex() const
{
    return m_nStyleIndex;
}

void Dialog_TitleBar::hideInfo()
{
    m_pInfo->hide();
}

bool Dialog_TitleBar::closeStatus() const
{
    // The button's enabled state is the only record of whether closing is allowed;
    // Dialog_Base::reject reads it through here.
    return m_pBtnClose->isEnabled();
}

void Dialog_TitleBar::setCloseStatus(bool status)
{
    m_pBtnClose->setEnabled(status);
}

void Dialog_TitleBar::setMaxOrMinxBtnEnable(bool enable)
{
    if (enable) {
        // Without the unique connection, enabling twice would run the slot twice per click, and
        // the second run would undo the first.
        connect(m_pBtnMax, &SSToolButton::clicked, this, &Dialog_TitleBar::onBtnMaxMinClicked,
                Qt::UniqueConnection);
    }
    m_pBtnMax->setVisible(enable);
}

void Dialog_TitleBar::setMoreBtnVisble(bool visible)
{
    m_pBtnMore->setVisible(visible);
    // Takes 1CIF as the present size without emitting a signal, so the content should already have
    // it. The entry of the present size is disabled, as clicking a checked entry would uncheck it.
    m_pAct1CIF->setChecked(true);
    m_pAct1CIF->setEnabled(false);
}

QSize Dialog_TitleBar::minimumSizeHint() const
{
    return QSize(0, kBarHeight);
}

void Dialog_TitleBar::onBtnMaxMinClicked()
{
    if (m_bMaximised) {
        m_bMaximised = false;
        setMaxImage(QStringLiteral("home/Header/max"));
        if (m_pRememberedSize != nullptr) {
            m_pRememberedSize->setChecked(true);
            m_pRememberedSize->setEnabled(false);
        }
    } else {
        m_bMaximised = true;
        setMaxImage(QStringLiteral("home/Header/restore"));
        // Anything but a checked 1CIF is remembered as 4CIF, also when neither entry is checked.
        m_pRememberedSize = m_pAct1CIF->isChecked() ? m_pAct1CIF : m_pAct4CIF;
        // A maximised content has neither size, so both entries can be chosen.
        for (QAction* action : {m_pAct1CIF, m_pAct4CIF}) {
            action->setChecked(false);
            action->setEnabled(true);
        }
    }
    // The flag has been flipped by now: true asks for maximising, false for restoring.
    emit maxOrRestoredRequest(m_bMaximised);
}

void Dialog_TitleBar::onCIFBtnClicked()
{
    // Choosing a size leaves the maximised state without maxOrRestoredRequest; the receiver gets
    // the new size from onChangedDialogSize instead. The next click on the button then maximises
    // again.
    m_bMaximised = false;
    setMaxImage(QStringLiteral("home/Header/max"));
    // Known only when a signal called this slot; a direct call matches neither entry and just
    // resets the button.
    QObject* from = sender();
    if (from == m_pAct1CIF) {
        m_pAct1CIF->setChecked(true);
        m_pAct1CIF->setEnabled(false);
        m_pAct4CIF->setChecked(false);
        m_pAct4CIF->setEnabled(true);
        emit onChangedDialogSize(0);
    } else if (from == m_pAct4CIF) {
        m_pAct1CIF->setChecked(false);
        m_pAct1CIF->setEnabled(true);
        m_pAct4CIF->setChecked(true);
        m_pAct4CIF->setEnabled(false);
        emit onChangedDialogSize(1);
    }
}

void Dialog_TitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Global coordinates, because the bar moves along with its window and a local position
        // would shift under the pointer.
        m_lastMousePos = event->globalPos();
        m_bDragging = true;
    }
    // Ignored events go on to the parent widget, so the frame sees the mouse too.
    event->ignore();
}

void Dialog_TitleBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bDragging) {
        m_curMousePos = event->globalPos();
        // Each step counts from the last one, not from the press: a pointer going from x 500 to
        // 507 to 510 sends 7 and then 3.
        const QPoint delta = m_curMousePos - m_lastMousePos;
        m_lastMousePos = m_curMousePos;
        emit moveWindowRequest(delta);
    }
    event->ignore();
}

void Dialog_TitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button does not end a drag.
    if (event->button() == Qt::LeftButton) {
        m_bDragging = false;
    }
    event->ignore();
}

void Dialog_TitleBar::resizeEvent(QResizeEvent* event)
{
    const QSize size = event->size();
    // In a bar of 400 by 30, a label of 200 by 20 lands at (100, 5). In a bar narrower than the
    // label x turns negative, and the label sticks out evenly on both sides.
    m_pTitle->move((size.width() - m_pTitle->width()) / 2, (size.height() - m_pTitle->height()) / 2);
}
