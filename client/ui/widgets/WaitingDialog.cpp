/*
 * Shows an animated busy box and controls how it may be closed. The constructor builds the
 * widgets, sets the window flags, cuts the rounded shape and starts the movie, so Start() is
 * needed only after a Stop(). Escape ends in the empty reject(), whereas close() is accepted by
 * closeEvent() and leads to deletion through WA_DeleteOnClose. The cancel button tells the owner
 * first and closes the box only if it still exists.
 */
#include "WaitingDialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include "ResFun.h"
#include "XmlLanguage.h"

namespace {
constexpr int kTextId = 125;
constexpr int kCornerRoundness = 4;
// An alpha of 204 out of 255 makes the box 80 percent opaque.
const QColor kBackground(85, 85, 85, 204);

// Returns a horizontally stretching gap; the layout it is added to takes ownership.
QSpacerItem* spacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}
}  // namespace

WaitingDialog::WaitingDialog(QWidget* parent, int mode) : QDialog(parent)
{
    setupUi();
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint |
                   Qt::WindowStaysOnTopHint);
    // Lets the alpha of kBackground show what lies behind the window instead of an opaque
    // backdrop.
    setAttribute(Qt::WA_TranslucentBackground);
    // Any other mode leaves the cancel button visible.
    if (mode == kModeNoCancel) {
        closeBtn->hide();
    }

    m_pMovie = new QMovie(ResFun::GetGifResUrlByName(QStringLiteral("common/CustomDialog/loading")),
                          QByteArray(), this);
    // The movie replaces the still picture that setupUi() put into the label.
    image->setMovie(m_pMovie);
    label->setText(LoadStringFromID(kTextId));

    // Percentage roundness, as QPainterPath::addRoundRect had it.
    QPainterPath path;
    // Relative radii are percentages of half the width and height: 4 percent of 65 is 2.6 pixels
    // across, and 4 percent of 44.5 is about 1.8 down.
    path.addRoundedRect(QRectF(0, 0, kWidth, kHeight), kCornerRoundness, kCornerRoundness,
                        Qt::RelativeSize);
    // The mask is made once for kWidth by kHeight and is not rebuilt on a resize, so a larger
    // window would be cut to this shape.
    setMask(QRegion(path.toFillPolygon().toPolygon()));

    m_pMovie->start();
    m_bStopped = false;
}

WaitingDialog::~WaitingDialog() = default;

// Stacks three rows: the cancel button pushed to the right, the centred picture, and the text. The
// label stays empty until the constructor loads its text.
void WaitingDialog::setupUi()
{
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("WaitingDialog"));
    }
    resize(kWidth, kHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMaximumSize(140, 95);

    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setSpacing(0);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(4, 4, 4, 4);

    horizontalLayout_3 = new QHBoxLayout;
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->addItem(spacer());
    closeBtn = new QToolButton(this);
    closeBtn->setObjectName(QStringLiteral("closeBtn"));
    horizontalLayout_3->addWidget(closeBtn);
    verticalLayout->addLayout(horizontalLayout_3);

    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    const QMargins m = horizontalLayout->contentsMargins();
    horizontalLayout->setContentsMargins(m.left(), 0, m.right(), 0);
    horizontalLayout->addItem(spacer());
    image = new QLabel(this);
    image->setObjectName(QStringLiteral("image"));
    image->setMinimumSize(0, 0);
    image->setAlignment(Qt::AlignCenter);
    image->setPixmap(QPixmap(QStringLiteral(":/png/res/darkgreen/png/common/loading.gif")));
    horizontalLayout->addWidget(image);
    horizontalLayout->addItem(spacer());
    verticalLayout->addLayout(horizontalLayout);

    horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setSpacing(0);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    const QMargins m2 = horizontalLayout_2->contentsMargins();
    horizontalLayout_2->setContentsMargins(0, 0, m2.right(), m2.bottom());
    horizontalLayout_2->addItem(spacer());
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setStyleSheet(QString::fromUtf8("color: rgb(228, 228, 228);\n"
                                           "font: 75 11pt \"\u5fae\u8f6f\u96c5\u9ed1 Light\";"));
    label->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    horizontalLayout_2->addWidget(label);
    horizontalLayout_2->addItem(spacer());
    verticalLayout->addLayout(horizontalLayout_2);

    setWindowTitle(QString());
    closeBtn->setText(QString());
    image->setText(QString());
    label->setText(QString());

    connect(closeBtn, &QToolButton::clicked, this, &WaitingDialog::on_closeBtn_clicked);
}

void WaitingDialog::Start()
{
    m_pMovie->start();
    m_bStopped = false;
}

// Repeated calls are harmless: the movie is stopped only if the flag says it is running.
void WaitingDialog::Stop()
{
    if (!m_bStopped) {
        m_pMovie->stop();
    }
    m_bStopped = true;
}

// QDialog sends Escape here, so an empty body keeps the box open.
void WaitingDialog::reject() {}

// QDialog's own handler calls reject() and refuses the close if the dialog is still visible. With
// reject() empty, close() would then never work, so the event is accepted directly.
void WaitingDialog::closeEvent(QCloseEvent* event)
{
    event->accept();
}

void WaitingDialog::on_closeBtn_clicked()
{
    // The owner may delete the dialog from its slot; then there is nothing left to close.
    QPointer<WaitingDialog> self(this);
    // Emitted before closing so that the owner can react while the dialog still exists; a directly
    // connected slot may delete it, which clears self.
    emit canselProcessReq();
    if (self.isNull()) {
        return;
    }
    Stop();
    // Deletion is deferred to the event loop, so this object remains valid until the slot returns.
    close();
}

// A translucent window gets no background of its own, so the fill is painted here, beneath the
// child widgets.
void WaitingDialog::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
}
