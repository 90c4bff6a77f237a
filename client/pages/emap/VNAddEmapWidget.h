#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "Widget_DialogBase.h"

class Ui_VNAddEmapWidget;
class VNEmap;

// The content of the add-map (no map given) and modify-map dialog. Adding copies each chosen
// picture into the "E-Map" folder beside the settings file and prepares one map per picture;
// modifying renames the map or replaces its picture. A name is only a label: names with "/",
// "\" or control characters are refused, and only JPEG and PNG pictures within the bounded
// reader's size are taken (EmapPictureStore). Writes nothing to the database.
class VNAddEmapWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    VNAddEmapWidget(QWidget* parent = nullptr, VNEmap* map = nullptr);
    ~VNAddEmapWidget() override;

    // The maps an accepted add prepared, in file order; the caller hands them to the model.
    QList<VNEmap*> getAddedEmaps() const { return m_addedEmaps; }

    // The folder of the map pictures: the settings file's folder plus "/E-Map/".
    static QString emapFolder();
    // The files a picker would return; the picker button fills it too (tests set it).
    void setChosenFiles(const QStringList& files);

public slots:
    void addEmap();
    void modifyEmap();

private slots:
    void choosePictures();

private:
    void showTip(QWidget* field, int stringId);
    void showTipText(QWidget* field, const QString& text);
    // Each refusal shows its tool tip and answers false.
    bool acceptName(const QString& name);
    bool acceptPicture(const QString& path);
    // A fresh copy in the folder, or empty after the toast that says why.
    QString copyIn(const QString& source);
    // Forgets the maps of an earlier run and removes their copies.
    void discardAddedEmaps();

    Ui_VNAddEmapWidget* ui = nullptr;
    VNEmap* m_pEmap = nullptr;
    QStringList m_chosenFiles;
    QList<VNEmap*> m_addedEmaps;
};
