#include "FileControls.h"

#include "Controls.h"
#include "platform/core/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>

namespace platform {

namespace {
constexpr int FolderRole = Qt::UserRole + 1;
}

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem*) {
        if (OnClick) guarded(OnClick);
    });
}

QString TDirectoryListBox::folderOfRow(int row) const {
    QListWidgetItem* it = item(row);
    return it ? it->data(FolderRole).toString() : QString();
}

void TDirectoryListBox::setDirectory(const QString& path) {
    QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (!QFileInfo(clean).isDir() || !QDir::setCurrent(clean)) throw EInOutError("I/O error 3");
    bool changed = clean != directory_;
    directory_ = clean;
    fill();
    if (fileList_) fileList_->showDirectory(clean);
    if (changed && OnChange && !changing_) {
        changing_ = true;
        try {
            OnChange();
        } catch (...) {
            changing_ = false;
            throw;
        }
        changing_ = false;
    }
}

void TDirectoryListBox::setFileList(TFileListBox* list) {
    fileList_ = list;
    if (list) {
        list->dirList_ = this;
        if (!directory_.isEmpty()) list->showDirectory(directory_);
    }
}

void TDirectoryListBox::Update() { fill(); }

void TDirectoryListBox::fill() {
    clear();
    // The path from the root down to the folder, then its subfolders.
    QStringList parts = directory_.split('/', Qt::SkipEmptyParts);
    QString path = QStringLiteral("/");
    auto add = [this](const QString& text, const QString& folder, int depth) {
        auto* it = new QListWidgetItem(QString(depth * 2, ' ') + text, this);
        it->setData(FolderRole, folder);
    };
    add(QStringLiteral("/"), path, 0);
    int depth = 1;
    for (const QString& p : parts) {
        path = QDir::cleanPath(path + '/' + p);
        add(p, path, depth++);
    }
    setCurrentRow(count() - 1);
    QDir dir(directory_);
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        add(sub, QDir::cleanPath(directory_ + '/' + sub), depth);
}

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent) {
    // The selection, not the current row: a click makes the row current
    // before it selects it.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = selectedItems();
        if (selected.isEmpty() && chosen_.isValid()) {
            // As in a Windows list box, the user cannot leave the list
            // without a choice: a click below the last row (where a row stood
            // before the list scrolled it into view) or a Ctrl+click keeps the
            // chosen file, so its owner's name box still names what it shows.
            QSignalBlocker block(this);
            selectionModel()->setCurrentIndex(chosen_, QItemSelectionModel::ClearAndSelect);
            return;
        }
        chosen_ = selected.isEmpty() ? QPersistentModelIndex() : QPersistentModelIndex(indexFromItem(selected.front()));
        refreshEdit();
        if (OnChange) guarded(OnChange);
    });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem*) {
        if (OnClick) guarded(OnClick);
    });
}

void TFileListBox::keyPressEvent(QKeyEvent* event) {
    const QString before = FileName();
    QListWidget::keyPressEvent(event);
    if (!clickOnKeys_) return;
    const QString after = FileName();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (after.isEmpty() || (after == before && !enter)) return;
    if (OnClick) guarded(OnClick);
}

void TFileListBox::setDirectory(const QString& path) {
    if (dirList_) dirList_->setDirectory(path);
    else showDirectory(path);
}

void TFileListBox::showDirectory(const QString& path) {
    directory_ = QDir::cleanPath(QDir(path).absolutePath());
    Update();
}

void TFileListBox::setMask(const QString& mask) {
    mask_ = mask;
    Update();
}

void TFileListBox::setFileEdit(TEdit* edit) {
    fileEdit_ = edit;
    refreshEdit();
}

QString TFileListBox::FileName() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.front()->text();
}

void TFileListBox::Update() {
    {
        QSignalBlocker block(this);
        clear();
        if (!directory_.isEmpty()) {
            QDir dir(directory_);
            // Names starting with "." too: a measurement saved under an
            // empty name is ".noise".
            // Blanks around a pattern do not count ("*.nsm " lists "a.nsm").
            QStringList patterns;
            for (const QString& p : mask_.split(';', Qt::SkipEmptyParts))
                if (!p.trimmed().isEmpty()) patterns << p.trimmed();
            const QStringList files = dir.entryList(patterns,
                                                    QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
            for (const QString& f : files) addItem(f);
        }
        setCurrentRow(-1);
        chosen_ = QPersistentModelIndex();
    }
    refreshEdit();
}

void TFileListBox::refreshEdit() {
    if (!fileEdit_) return;
    QString name = FileName();
    fileEdit_->setText(name.isEmpty() ? mask_ : name);
}

} // namespace platform
