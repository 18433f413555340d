/*
 * Holds the state of the save dialog and folder chooser and moves it on QML calls. show sets the
 * folder and drops the pick and the problem; putText marks dialog writes to the field, setText
 * user edits. accept, enter and saveTo decide between going to a folder, showing a problem, asking
 * to replace and answering. Each setter signals only when its value changes. While a replace
 * question is open or once an answer is set, goTo, pick, openEntry, enter and accept return at
 * once, and answerWith emits answered at most once.
 */
#include "editor/dialogs/FileDialogModel.h"

#include "base/files/FileProblemText.h"
#include "editor/dialogs/TypedPath.h"

#include <QFile>
#include <QVariantMap>

#include <cerrno>
#include <dirent.h>
#include <system_error>

namespace tavix {
namespace fs = std::filesystem;

namespace {

// The error_code overload makes an unreadable path count as no folder instead of throwing.
bool isFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool anythingAt(const fs::path& path) {
    std::error_code error;
    // symlink_status does not follow links, so a dangling link still counts as present and a save
    // over it asks to replace.
    return fs::exists(fs::symlink_status(path, error));
}

// The folder itself when it exists, else its nearest existing ancestor; nothing when none exists.
std::optional<fs::path> existingFolder(fs::path folder) {
    // Normalizing first drops "." and ".." parts. Example: "/a/b/missing" tries /a/b/missing,
    // /a/b, /a, then /; the loop stops at the root, whose relative path is empty.
    folder = folder.lexically_normal();
    while (!folder.empty()) {
        if (isFolder(folder)) return folder;
        if (!folder.has_relative_path()) break;
        folder = folder.parent_path();
    }
    return std::nullopt;
}

QString name(const fs::path& path) { return FileDialogModel::pathText(path.filename()); }

// errno of a folder that cannot be listed, 0 when it can.
int listingProblem(const fs::path& folder) {
    // Opens and closes the folder only to test that it can be read; errno is taken right after the
    // failed call.
    DIR* listed = ::opendir(folder.c_str());
    if (!listed) return errno;
    ::closedir(listed);
    return 0;
}

}  // namespace

FileDialogModel::FileDialogModel(QObject* parent) : QObject(parent) {}

QString FileDialogModel::pathText(const fs::path& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

fs::path FileDialogModel::pathOf(const QString& text) { return QFile::encodeName(text).toStdString(); }

void FileDialogModel::begin(Kind kind, const fs::path& folder, const QString& name, const fs::path& home) {
    if (kind != kind_) {
        kind_ = kind;
        emit kindChanged();
        emit emptyListTextChanged();
    }
    home_ = home;
    keptName_ = name;
    // Falls back to home's nearest existing folder, then to the root.
    show(existingFolder(folder).value_or(existingFolder(home).value_or("/")));
    // A folder chooser's field was already set by show; a save dialog gets the proposed name here.
    if (kind_ == Save) putText(name);
}

// --- State ---

QString FileDialogModel::fieldLabel() const { return kind_ == Save ? "文件名" : "文件夹"; }

QString FileDialogModel::emptyListText() const {
    // A read error outranks a listing in progress, so an unreadable folder never shows the reading
    // line.
    if (unreadableFolder_ != 0)
        return QString::fromStdString("无法读取这个文件夹（" + files::fileProblemText(unreadableFolder_) + "）");
    if (listing_) return "正在读取这个文件夹…";
    return kind_ == Save ? "这个文件夹是空的" : "这里没有文件夹";
}

void FileDialogModel::setListing(bool listing) {
    if (listing == listing_) return;
    listing_ = listing;
    emit emptyListTextChanged();
}

QString FileDialogModel::folderText() const { return pathText(folder_); }

QUrl FileDialogModel::folderUrl() const { return QUrl::fromLocalFile(folderText()); }

QVariantList FileDialogModel::crumbs() const {
    QVariantList crumbs;
    fs::path walked;
    for (const fs::path& part : folder_) {
        walked /= part;
        // Iterating "/srv/clips" yields "/", "srv", "clips", so the crumbs are "/", "/srv" and
        // "/srv/clips"; an empty element from a trailing separator is skipped.
        if (part.empty()) continue;
        crumbs.append(QVariantMap{{"name", pathText(part)}, {"path", pathText(walked)}});
    }
    return crumbs;
}

// The root has no relative path, so it has nothing above it.
bool FileDialogModel::canGoUp() const { return folder_.has_relative_path(); }

QString FileDialogModel::pickedText() const { return picked_ ? pathText(*picked_) : QString(); }

bool FileDialogModel::canAccept() const { return !text_.trimmed().isEmpty(); }

int FileDialogModel::baseNameLength() const {
    const qsizetype dot = text_.lastIndexOf(u'.');
    // Example: "demo.mp4" gives 4; ".bashrc", whose dot sits at 0, gives its full 7, as does any
    // folder chooser text.
    return kind_ == Save && dot > 0 ? int(dot) : int(text_.size());
}

QString FileDialogModel::replaceQuestion() const {
    return replacing_ ? "“" + name(*replacing_) + "”已经存在，要替换它吗？" : QString();
}

QString FileDialogModel::replaceDetail() const {
    if (!replacing_) return {};
    const fs::path folder = replacing_->parent_path();
    // A file in the root has "/" as its folder, which has no name, so its full text is shown
    // instead.
    return "“" + (folder.has_relative_path() ? name(folder) : pathText(folder)) +
           "”里已经有一个同名的文件，替换会覆盖它现在的内容。";
}

bool FileDialogModel::isName(const QString& text) {
    return !text.trimmed().isEmpty() && !text.contains(u'/') && text != u'~' && text != u'.' && text != u"..";
}

std::optional<fs::path> FileDialogModel::fieldTarget() const {
    return typedPathTarget(text_.toStdString(), folder_, home_);
}

// --- Changes ---

void FileDialogModel::show(const fs::path& shown) {
    // "/srv/clips/" and "/srv/clips" are the same folder.
    fs::path folder = shown.lexically_normal();
    // lexically_normal keeps a trailing separator as an empty filename; dropping it makes
    // "/srv/clips/" compare equal to "/srv/clips". The root stays as it is.
    if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
    editing_ = false;
    setPicked(std::nullopt);
    setProblem({});
    if (folder != folder_) {
        folder_ = folder;
        emit folderChanged();
    }
    // Looked at again each time it is shown: its permissions may have changed meanwhile.
    if (const int problem = listingProblem(folder_); problem != unreadableFolder_) {
        unreadableFolder_ = problem;
        emit emptyListTextChanged();
    }
    if (kind_ == Folder) putText(pathText(folder_));
}

void FileDialogModel::putText(const QString& text) {
    editing_ = false;
    // editing_ is cleared even when the text is unchanged, so the user's next edit records
    // keptName_ again.
    if (text == text_) return;
    text_ = text;
    emit textChanged();
}

void FileDialogModel::setText(const QString& text) {
    if (text == text_) return;
    // The name the field held when the user began to type over it: a folder path typed instead brings it
    // back once entered.
    if (!editing_ && kind_ == Save && isName(text_)) keptName_ = text_;
    editing_ = true;
    text_ = text;
    setProblem({});
    emit textChanged();
}

void FileDialogModel::setPicked(std::optional<fs::path> picked) {
    if (picked == picked_) return;
    picked_ = std::move(picked);
    emit pickedChanged();
}

void FileDialogModel::setProblem(const QString& problem) {
    if (problem == problem_) return;
    problem_ = problem;
    emit problemChanged();
}

void FileDialogModel::setReplacing(std::optional<fs::path> file) {
    if (file == replacing_) return;
    replacing_ = std::move(file);
    // The caller's note is asked once, as the question opens, and dropped when it closes.
    replaceWarning_ = replacing_ && replaceNote_ ? replaceNote_(*replacing_).value_or(QString()) : QString();
    emit replaceChanged();
}

void FileDialogModel::goTo(const QString& folder) {
    if (askingToReplace() || answer_) return;
    const fs::path path = pathOf(folder).lexically_normal();
    if (isFolder(path)) {
        show(path);
    } else {
        setProblem("找不到文件夹 " + pathText(path));
    }
}

void FileDialogModel::goUp() {
    if (canGoUp()) goTo(pathText(folder_.parent_path()));
}

void FileDialogModel::pick(const QString& path, bool isFolder) {
    if (askingToReplace() || answer_) return;
    const fs::path entry = pathOf(path);
    setProblem({});
    setPicked(entry);
    // A folder chooser's field follows only picked folders; a save dialog's follows only files,
    // whose name also becomes the one kept. Picking a folder in a save dialog leaves the field as
    // it is.
    if (kind_ == Folder) {
        if (isFolder) putText(path);
    } else if (!isFolder) {
        keptName_ = name(entry);
        putText(keptName_);
    }
}

void FileDialogModel::openEntry(const QString& path, bool isFolder) {
    if (askingToReplace() || answer_) return;
    if (isFolder) {
        goTo(path);
    } else if (kind_ == Save) {
        pick(path, false);
        accept();
    }
}

void FileDialogModel::enter() {
    if (kind_ == Save) {
        accept();
        return;
    }
    if (askingToReplace() || answer_ || !canAccept()) return;
    const std::optional<fs::path> target = fieldTarget();
    if (!target) return;
    if (!isFolder(*target)) {
        setProblem("找不到文件夹 " + pathText(*target));
    } else if (*target == folder_) {
        answerWith(folder_);  // already there: Enter chooses it
    } else {
        show(*target);
    }
}

void FileDialogModel::accept() {
    if (askingToReplace() || answer_ || !canAccept()) return;
    const std::optional<fs::path> target = fieldTarget();
    if (!target) return;
    if (kind_ == Save) {
        // When the typed text's form names a folder, saveTo reports a missing target as a missing
        // folder rather than saving a new file there.
        saveTo(*target, namesFolderByForm(text_.toStdString()));
    } else if (isFolder(*target)) {
        answerWith(*target);
    } else {
        setProblem("找不到文件夹 " + pathText(*target));
    }
}

void FileDialogModel::saveTo(const fs::path& target, bool folderByForm) {
    // Order matters: an existing folder is entered first, and the caller's refusal is asked before
    // the replace question or an answer.
    if (isFolder(target)) {
        show(target);
        putText(keptName_);
        emit nameRestored();
    } else if (folderByForm) {
        setProblem("找不到文件夹 " + pathText(target));
    } else if (const std::optional<QString> refused = refusal_ ? refusal_(target) : std::nullopt) {
        setProblem(*refused);
    } else if (anythingAt(target)) {
        setReplacing(target);
    } else {
        answerWith(target);
    }
}

void FileDialogModel::replace() {
    if (!replacing_) return;
    const fs::path file = *replacing_;
    // The question closes before the answer, so askingToReplace is already false when answered is
    // emitted.
    setReplacing(std::nullopt);
    answerWith(file);
}

void FileDialogModel::keep() { setReplacing(std::nullopt); }

void FileDialogModel::answerWith(const fs::path& path) {
    if (answer_) return;
    answer_ = path;
    emit answered();
}

}  // namespace tavix
