#pragma once

// The operator's hands on a face picker dialog (the device face picker and the attendance
// person picker share their grid, strip and tiles) and what its device was sent.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

#include "FacePageFixture.h"
#include "VNFaceImageWidget.h"
#include "VNSearchPicWidget.h"
#include "vnPicSelwidget.h"

namespace facepagetest {

template <typename Dialog>
class PickerHands
{
public:
    void drain() { Drain(); }

    template <typename T = QWidget>
    T* child(const char* name) const
    {
        return dialog->template findChild<T*>(QString::fromLatin1(name));
    }
    QString textOf(const char* name) const { return TextOf(dialog.get(), name); }
    void click(const char* name)
    {
        ClickButton(dialog.get(), name);
        drain();
    }
    VNSearchPicWidget* grid() const { return child<VNSearchPicWidget>("m_pSearchPic"); }
    vnPicSelwidget* strip() const { return child<vnPicSelwidget>("facePicWidget"); }
    QList<VNFaceImageWidget*> tiles() const { return grid()->tiles(); }
    // Ticks or unticks a grid tile through its check box.
    void tickTile(int index)
    {
        const QList<VNFaceImageWidget*> all = tiles();
        ASSERT_LT(index, all.size());
        auto* box = all.at(index)->template findChild<QCheckBox*>(QStringLiteral("m_pChkSel"));
        ASSERT_NE(box, nullptr);
        box->click();
        drain();
    }
    // Titles of the grid tiles the name filter leaves shown.
    QStringList visibleTitles() const
    {
        QStringList out;
        for (VNFaceImageWidget* tile : tiles()) {
            if (!tile->isHidden()) out << tile->getTitleText();
        }
        return out;
    }
    // The last message of the type sent, or an empty object.
    QJsonObject last(const char* type) const
    {
        const QList<QJsonObject> all = sent.of(QLatin1String(type));
        return all.isEmpty() ? QJsonObject() : all.last();
    }
    int countOf(const char* type) const { return sent.of(QLatin1String(type)).size(); }

    SentLog sent;
    std::unique_ptr<Dialog> dialog;
};

}  // namespace facepagetest
