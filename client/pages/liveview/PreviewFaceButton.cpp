/*
 * Turns a tool button of the page into an icon-only toggle for the grid's face panel and keeps its
 * picture in step with that panel. A click and the grid's own report both end in setShown, which
 * changes only the picture; toggle alone asks the grid to change the panel.
 */
#include "PreviewFaceButton.h"

#include <QIcon>
#include <QToolButton>

#include "LazyIconEngine.h"
#include "ResFun.h"
#include "VNFaceAlarmReport.h"
#include "VNVideoScreen.h"
#include "XmlLanguage.h"

namespace {

QIcon faceIcon(bool active)
{
    return LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(active ? QStringLiteral("faceID/face_on") : QStringLiteral("faceID/face")));
}

}  // namespace

PreviewFaceButton::PreviewFaceButton(QToolButton* button, VNVideoScreen* grid, bool green, QObject* parent)
    : QObject(parent), m_button(button), m_grid(grid)
{
    const QString name = LoadStringFromID(kTextFaceAlarms);
    m_button->setText(QString());
    m_button->setToolTip(name);
    m_button->setAccessibleName(name);
    m_button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_button->setFixedWidth(kWidth);
    m_button->setIconSize(QSize(kIconSize, kIconSize));
    m_button->setStyleSheet(green ? QStringLiteral("background-color: rgb(161, 196, 174); border:0px;")
                                  : QStringLiteral("background-color: rgb(149, 165, 185); border:0px;"));
    setShown(false);
    connect(m_button, &QToolButton::clicked, this, &PreviewFaceButton::toggle);
    // The grid reports whether its panel is hidden when it hides or shows it by itself.
    connect(m_grid, &VNVideoScreen::UpdataStrip, this, [this](bool hidden) { setShown(!hidden); });
}

void PreviewFaceButton::toggle()
{
    VNFaceAlarmReport* report = m_grid->m_pFaceReport;
    if (report == nullptr) {
        return;
    }
    // The panel's own hidden flag decides the direction, not a state kept here, so a panel the
    // grid closed by itself opens on the next click.
    const bool show = report->isHidden();
    setShown(show);
    m_grid->ShowOrHideFaceWidget(show);
}

void PreviewFaceButton::setShown(bool panelShown)
{
    m_button->setIcon(faceIcon(panelShown));
}
