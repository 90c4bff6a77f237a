#pragma once

#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "VNFileSearch.h"
#include "vnChannelData.h"
#include "vnGroupData.h"

class VNPictureView;
class Widget_FileSearch_Paging;

namespace Ui {
class Widget_FileSearch;
}

// One tab of the file-management page: the search criteria (where, which kind, from when to
// when), the group or channel chosen in the page's tree, the thumbnail grid of the result and
// its page control. It turns the criteria into a search request for the page to run, shows
// the result, and prepares the lists of files the page removes or copies. The picture and the
// video panels differ in their file kind and in how a double-clicked file opens. GUI thread
// only; the panel never touches the file worker.
class Widget_FileSearch : public QWidget
{
    Q_OBJECT

public:
    // Item data of the search-in box.
    static constexpr int kSearchChosen = 0;
    static constexpr int kSearchDeleted = 1;
    static constexpr int kEndBeforeStartText = 641;
    static constexpr int kNoTargetText = 485;
    static constexpr int kNothingFoundText = 644;
    static constexpr int kBadCopyNameText = 112;

    explicit Widget_FileSearch(QWidget* parent = nullptr);
    ~Widget_FileSearch() override;

    virtual void openSelectedFile(const QString& path) = 0;

    // Whether the grid has a selected file.
    bool hasSearchFiles() const;
    // The pending list becomes the grid's selection, in selection order.
    void removeSelectFile();
    const QStringList& getSelectFiles() const { return m_pendingFiles; }
    // Asks the operator where to copy the selection; leaves the pending list empty or holding
    // the selected files followed by the target file (one file) or folder (several).
    void copySelectFile();
    // The grid drops the pending files (after the worker removed them).
    void removePictures();
    // Whether the chosen group or channel is still in the tree.
    bool DeviceAvailable() const;

    // 0 pictures, 1 record files.
    int fileKind() const { return m_nFileKind; }
    bool searchesDeletedChannels() const { return m_bSearchDeleted; }
    int currentTypeCode() const { return m_nTypeCode; }
    // The group chosen in the tree or the group of the chosen channel; null for none.
    vnGroupData* chosenGroup() const { return m_pGroup.data(); }
    vnChannelData* chosenChannel() const { return m_pChannel.data(); }
    VNPictureView* pictureView() const;
    Widget_FileSearch_Paging* paging() const;
    Ui::Widget_FileSearch* form() const { return ui; }

signals:
    void searchFileRequest(VNFileSearch request);
    void searchDelItemRequest(bool deleted);
    void copySelectFiles();
    void deleteSelectFiles();

public slots:
    void doBtnSearchClicked();
    void doTreeItemClicked(QModelIndex index);
    void updatePicureView(QStringList files);
    void searchInCurIndexChanged(int index);

protected:
    void InitFileCombox();
    void InitTabText(const QString& text);
    // Name filters of the copy dialog.
    virtual QStringList copyFilters() const = 0;
    // The filters with the one of file's own suffix first (unchanged when none matches it).
    static QStringList suffixFirst(QStringList filters, const QString& file);
    // Whether a copy of one file may go to a file of this name.
    virtual bool isCopyName(const QString& name) const = 0;

    int m_nFileKind = 0;

private:
    void fillBackground();
    void resetChoice();

    Ui::Widget_FileSearch* ui = nullptr;
    bool m_bSearchDeleted = false;
    // Tree ids of the choice, -1 for none. Kept whole: tree ids are 64-bit.
    qint64 m_nGroupID = -1;
    qint64 m_nChannelID = -1;
    int m_nTypeCode = 1;
    // The nodes go when the tree is rebuilt; the guarded pointers then read null.
    QPointer<vnGroupData> m_pGroup;
    QPointer<vnChannelData> m_pChannel;
    QStringList m_pendingFiles;
};
