/*
 * Shows a tile with a picture above a bar that holds a name and two buttons. The constructor
 * builds the layout first, then loads the picture, and afterwards styles and connects the buttons.
 * Both buttons report through one signal, ModifyOrDelReq, and the tile itself changes nothing.
 * setLabDrawPic replaces the picture and setWidgetSize refits it; loading goes through
 * loadPicture, which bounds the decoded size.
 */
#include "VNCruiseTaskWidget.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

#include "BoundedImageReader.h"
#include "ButtonAccessibleNames.h"
#include "PlainText.h"
#include "ResFun.h"
#include "SSToolButton.h"

namespace {
// The starting size only; setWidgetSize can fix another.
constexpr int kTileWidth = 165;
constexpr int kTileHeight = 127;
constexpr int kBarMinHeight = 35;
constexpr int kButtonIconSize = 20;
// A tile is never drawn larger than this: its picture is decoded at most this size.
constexpr int kPictureMaxSide = 512;
constexpr int kEditTextId = 1201;
constexpr int kDeleteTextId = 39;
}  // namespace

VNCruiseTaskWidget::VNCruiseTaskWidget(const QString& picturePath, bool showBar, QWidget* parent) : QFrame(parent)
{
    // Has to come first: it creates the label, bar and buttons used below.
    setupUi();
    // Shown as decoded, not fitted to the label; setLabDrawPic and setWidgetSize do the fitting.
    m_pLabPic->setPixmap(loadPicture(picturePath, QSize(kPictureMaxSide, kPictureMaxSide)));
    if (!showBar) {
        m_pFrameBottom->hide();
    }
    // Direction 3 cuts the strip into columns 20 pixels wide. Set 6 from slice 0 takes columns 0
    // to 3 for normal, hover, pressed and disabled.
    m_pBtnModify->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("Equipmentmanagement/Edit")), 3,
                                 kButtonIconSize, 6, 0);
    m_pBtnDel->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("Equipmentmanagement/delete")), 3,
                              kButtonIconSize, 6, 0);
    ButtonAccessibleNames::setToolTip(m_pBtnModify, kEditTextId);
    ButtonAccessibleNames::setToolTip(m_pBtnDel, kDeleteTextId);
    // True asks to modify, false to delete.
    connect(m_pBtnModify, &SSToolButton::clicked, this, [this] { emit ModifyOrDelReq(true); });
    connect(m_pBtnDel, &SSToolButton::clicked, this, [this] { emit ModifyOrDelReq(false); });
}

VNCruiseTaskWidget::~VNCruiseTaskWidget() = default;

void VNCruiseTaskWidget::setupUi()
{
    setObjectName(QStringLiteral("VNCruiseTaskWidget"));
    resize(kTileWidth, kTileHeight);
    setWindowTitle(QStringLiteral("Form"));
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // Without spacing or margins the picture and the bar fill the tile to its edges.
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    m_pLabPic = new QLabel(this);
    m_pLabPic->setObjectName(QStringLiteral("m_pLabPic"));
    m_pLabPic->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pLabPic->setMinimumSize(0, 0);
    verticalLayout->addWidget(m_pLabPic);

    m_pFrameBottom = new QFrame(this);
    m_pFrameBottom->setObjectName(QStringLiteral("m_pFrameBottom"));
    m_pFrameBottom->setMinimumHeight(kBarMinHeight);
    m_pFrameBottom->setFrameShape(QFrame::StyledPanel);
    m_pFrameBottom->setFrameShadow(QFrame::Raised);
    auto* horizontalLayout = new QHBoxLayout(m_pFrameBottom);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(8, 0, 6, 0);

    // The text is a placeholder until setNameText is called.
    m_pLabName = new QLabel(QStringLiteral("TextLabel"), m_pFrameBottom);
    m_pLabName->setObjectName(QStringLiteral("m_pLabName"));
    PlainText::labels({m_pLabName});
    horizontalLayout->addWidget(m_pLabName);

    m_pBtnModify = new SSToolButton(m_pFrameBottom);
    m_pBtnModify->setObjectName(QStringLiteral("m_pBtnModify"));
    m_pBtnModify->setIconSize(QSize(kButtonIconSize, kButtonIconSize));
    horizontalLayout->addWidget(m_pBtnModify);

    m_pBtnDel = new SSToolButton(m_pFrameBottom);
    m_pBtnDel->setObjectName(QStringLiteral("m_pBtnDel"));
    m_pBtnDel->setIconSize(QSize(kButtonIconSize, kButtonIconSize));
    horizontalLayout->addWidget(m_pBtnDel);

    verticalLayout->addWidget(m_pFrameBottom);
}

QPixmap VNCruiseTaskWidget::loadPicture(const QString& path, const QSize& scaledTo)
{
    return QPixmap::fromImage(BoundedImageReader::readFile(path, scaledTo));
}

void VNCruiseTaskWidget::setLabDrawPic(const QString& path)
{
    // The bound is the same as in the constructor, whatever the label's present size.
    const QPixmap picture = loadPicture(path, QSize(kPictureMaxSide, kPictureMaxSide));
    if (picture.isNull()) {
        // A picture that does not load clears the label, so the previous one does not remain;
        // there is nothing to scale.
        m_pLabPic->setPixmap(picture);
        return;
    }
    // Stretched to the label's size at this moment, without keeping proportions. A later resize of
    // the label does not refit it by itself.
    m_pLabPic->setPixmap(picture.scaled(m_pLabPic->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void VNCruiseTaskWidget::setNameText(const QString& text)
{
    m_pLabName->setText(text);
    // The tooltip carries the same text, so a name too long for the bar can still be read.
    setToolTip(PlainText::toolTip(text));
}

void VNCruiseTaskWidget::setWidgetSize(const QSize& size, bool whole)
{
    if (!whole) {
        // Fixes the picture area alone; the pixmap is not rescaled and the bar keeps its own
        // height.
        m_pLabPic->setFixedSize(size);
        return;
    }
    setFixedSize(size);
    // A label without a pixmap returns a null pointer, treated here like an empty picture.
    const QPixmap shown = m_pLabPic->pixmap() != nullptr ? *m_pLabPic->pixmap() : QPixmap();
    if (shown.isNull()) {
        return;
    }
    // The bar's height comes off first: a tile of 165 by 127 with a bar of 35 leaves 165 by 92 for
    // the picture.
    const QSize target(size.width(), size.height() - m_pFrameBottom->height());
    // Works from the pixmap already on the label, not from the file.
    m_pLabPic->setPixmap(shown.scaled(target, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}
