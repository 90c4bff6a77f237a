#pragma once

#include <QObject>
#include <QString>

// One e-map as the client carries it: a row of TEmap. The e-map model owns the maps it lists;
// loads and the add dialog make maps without a parent that the model takes over.
class VNEmap : public QObject
{
    Q_OBJECT
public:
    explicit VNEmap(QObject* parent = nullptr);
    VNEmap(const QString& name, const QString& path, QObject* parent = nullptr);
    // Copies the eight fields; a copy has no parent, an assigned-to map keeps its own.
    VNEmap(const VNEmap& other);
    VNEmap& operator=(const VNEmap& other);
    ~VNEmap() override = default;

    quint64 ID = 0;
    QString Name;
    QString Path;  // the picture, normally a copy in the "E-Map" folder
    // The last saved view, in the editor's map coordinates; a zoom rate of 0 means the map
    // was never opened.
    double ZoomRate = 0;
    double CoordinateX = 0;
    double CoordinateY = 0;
    double Width = 0;
    double Height = 0;
};
