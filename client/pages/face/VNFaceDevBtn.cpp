/*
 * Shows one device tab and turns mouse input on it into click and close signals. Hover, press and
 * selection each go through setLook, which stores a dynamic property and restyles the frame; the
 * pressed property also tells the mouse handlers whether a left press is open.
 */
#include "VNFaceDevBtn.h"

#include <QEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QStyle>

#include "ButtonAccessibleNames.h"
#include "LazyIconEngine.h"
#include "PlainText.h"
#include "ResFun.h"
#include "ui_VNFaceDevBtn.h"

namespace {
constexpr int kCloseTextId = 42;
}  // namespace

VNFaceDevBtn::VNFaceDevBtn(QWidget* parent) : QFrame(parent), m_pUi(new Ui_VNFaceDevBtn)
{
    m_pUi->setupUi(this);
    PlainText::labels({m_pUi->m_pLabName});
    setProperty("hover", false);
    setProperty("selected", false);
    setProperty("pressed", false);
    m_pUi->m_pBtnClose->setFixedWidth(kCloseWidth);
    m_pUi->m_pBtnClose->setIcon(LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QStringLiteral("faceID/close"))));
    m_pUi->m_pBtnClose->setIconSize(QSize(kCloseIconSize, kCloseIconSize));
    ButtonAccessibleNames::setToolTip(m_pUi->m_pBtnClose, kCloseTextId);
    // The tab does not close itself; it passes the request on, and its owner decides.
    connect(m_pUi->m_pBtnClose, &QToolButton::clicked, this, &VNFaceDevBtn::closeTabReq);
    m_bClicked = false;
    // The property is already false, so this sets only m_bSelected and causes no restyling.
    setSelectedEx(false);
}

VNFaceDevBtn::~VNFaceDevBtn()
{
    delete m_pUi;
}

// Drops a count shown before: "Gate[12]" renamed to "Door" reads "Door" until the next
// updateBtnName.
void VNFaceDevBtn::setName(QString name)
{
    m_name = name;
    m_pUi->m_pLabName->setText(m_name);
}

QString VNFaceDevBtn::labelText() const
{
    return m_pUi->m_pLabName->text();
}

void VNFaceDevBtn::updateBtnName(int total)
{
    if (isHidden()) {
        return;
    }
    // Both values are filled in by one arg call, so a name holding a place marker survives: "A%2"
    // with 12 gives "A%2[12]", where chained calls would give "A12[12]".
    m_pUi->m_pLabName->setText(QStringLiteral("%1[%2]").arg(m_name, QString::number(total)));
}

void VNFaceDevBtn::setSelectedEx(bool selected)
{
    m_bSelected = selected;
    setLook("selected", selected);
}

void VNFaceDevBtn::hideClose()
{
    m_pUi->m_pBtnClose->hide();
}

bool VNFaceDevBtn::setLook(const char* property, bool value)
{
    if (this->property(property).toBool() == value) {
        return false;
    }
    setProperty(property, value);
    // Qt does not re-evaluate style sheet rules when a dynamic property changes, so the style has
    // to be removed and applied again.
    style()->unpolish(this);
    style()->polish(this);
    update();
    return true;
}

void VNFaceDevBtn::enterEvent(QEvent* event)
{
    if (setLook("hover", true)) {
        QFrame::enterEvent(event);
    }
}

void VNFaceDevBtn::leaveEvent(QEvent* event)
{
    if (setLook("hover", false)) {
        QFrame::leaveEvent(event);
    }
}

void VNFaceDevBtn::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || property("pressed").toBool()) {
        return;
    }
    m_bClicked = true;
    setLook("pressed", true);
    QFrame::mousePressEvent(event);
}

void VNFaceDevBtn::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !property("pressed").toBool()) {
        return;
    }
    // The look and the base handler are finished before the emission, since a receiver may close
    // the tab; keep anything that touches this object above the emit.
    setLook("pressed", false);
    QFrame::mouseReleaseEvent(event);
    if (m_bClicked) {
        // Cleared first: the click may close this tab before the emission returns.
        m_bClicked = false;
        emit btnClicked();
    }
}
