/*
 * Builds a device tile from its generated form: the constructor fills in the picture, and the name
 * is kept solely in the form's label, which setDevName() writes and devName() reads back.
 */
#include "VNFaceDevItem.h"

#include <QPixmap>

#include "PlainText.h"
#include "ResFun.h"
#include "ui_VNFaceDevItem.h"

VNFaceDevItem::VNFaceDevItem(QWidget* parent) : QFrame(parent), m_pUi(new Ui_VNFaceDevItem)
{
    m_pUi->setupUi(this);
    PlainText::labels({m_pUi->m_pLabName});
    m_pUi->m_pLabPic->setPixmap(QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("faceID/face_dev"), true)));
}

VNFaceDevItem::~VNFaceDevItem()
{
    delete m_pUi;
}

void VNFaceDevItem::setDevName(QString name)
{
    m_pUi->m_pLabName->setText(name);
}

QString VNFaceDevItem::devName() const
{
    return m_pUi->m_pLabName->text();
}
