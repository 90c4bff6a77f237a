#pragma once

#include "Widget_FileSearch.h"

// The videos tab of the file-management page: searches the client's record files and plays a
// double-clicked one in the main window's record-file player.
class Widget_FileSearch_Video : public Widget_FileSearch
{
    Q_OBJECT

public:
    static constexpr int kHeadingText = 646;

    explicit Widget_FileSearch_Video(QWidget* parent = nullptr);

    void openSelectedFile(const QString& path) override;

protected:
    QStringList copyFilters() const override;
    bool isCopyName(const QString& name) const override;
};
