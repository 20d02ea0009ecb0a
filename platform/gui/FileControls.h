#pragma once
// The folder list and file list of the main window. As in the original, the
// folder list's folder is the process's current folder: moving the folder
// list (or the file list linked to it) changes the current folder, and the
// file list follows the folder list.
#include <QListWidget>
#include <QPersistentModelIndex>
#include <QString>

#include <functional>

namespace platform {

class TEdit;
class TFileListBox;

class TDirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget* parent);

    QString Directory() const { return directory_; }
    // Enters `path`: makes it the current folder, lists it and moves the
    // linked file list. Throws EInOutError when the folder cannot be entered.
    void setDirectory(const QString& path);
    void setFileList(TFileListBox* list);
    TFileListBox* FileList() const { return fileList_; }
    // Re-reads the folder.
    void Update();

    std::function<void()> OnChange; // the folder changed (user or code)
    std::function<void()> OnClick;  // the user clicked a folder

    // The folder an entry of the list stands for.
    QString folderOfRow(int row) const;

private:
    void fill();
    QString directory_;
    TFileListBox* fileList_ = nullptr;
    bool changing_ = false;
};

class TFileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget* parent);

    QString Directory() const { return directory_; }
    // Moves the list (and the linked folder list, hence the current folder).
    void setDirectory(const QString& path);
    // Patterns separated by ";", e.g. "*.nsm;*.noise".
    void setMask(const QString& mask);
    QString Mask() const { return mask_; }
    // The edit that shows the selected name, or the mask when none is selected.
    void setFileEdit(TEdit* edit);
    TEdit* FileEdit() const { return fileEdit_; }
    // Selected file name without folder; empty when none.
    QString FileName() const;
    void Update();

    std::function<void()> OnChange; // selection changed
    std::function<void()> OnClick;  // the user clicked an entry

    // When set, choosing an entry with the keys (arrows, Home, End, Page
    // keys, a typed name, or Enter on the chosen entry) runs OnClick too,
    // so what the list's owner shows follows the chosen name.
    void setClickOnKeySelection(bool on) { clickOnKeys_ = on; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class TDirectoryListBox;
    void showDirectory(const QString& path);
    void refreshEdit();
    QString directory_;
    QString mask_ = QStringLiteral("*.*");
    TEdit* fileEdit_ = nullptr;
    TDirectoryListBox* dirList_ = nullptr;
    QPersistentModelIndex chosen_; // the selected entry; invalid while none is
    bool clickOnKeys_ = false;
};

} // namespace platform
