// What a file dialog of the interface decides: the save dialog and the folder chooser, both drawn in the
// shared look by qml/dialogs/FileDialogView.qml, which lists the shown folder with Qt Quick's folder model.
//   - The folder shown (folder) and its path bar (crumbs): moved by a crumb, by opening a folder of the list,
//     by goUp and by a folder path typed into the field and entered.
//   - The field (text). In a save dialog the file name: it keeps the proposed or typed name while the user
//     moves between folders; a folder path typed and entered goes there and brings back the name the field
//     held before it was typed; a file picked in the list gives its name. In a folder chooser the folder
//     that the accept button takes: the one shown, or a folder picked in the list, or a path typed.
//   - What the accept button and Enter do. A save dialog's accept button and Enter alike: a folder goes
//     there, an existing file asks first whether to replace it, anything else is the answer (a full path
//     typed is answered as it is). A folder chooser's Enter goes to the typed folder (choosing it when it is
//     already shown); its accept button answers the folder in the field.
//   - The replace question: the file's name and folder, and the caller's note on replacing it (asked once,
//     when the question is asked).
//   - The problem line ("找不到文件夹 …", or why the caller refuses the file: a save dialog asks its caller's
//     refusal before it answers or asks to replace, and stays open with the reason), until the next action.
//   - The line shown in place of an empty list: a folder still being listed, or one that cannot be read,
//     says so instead of calling itself empty.
// Paths are absolute; in QML they are text (local 8-bit names decoded), in C++ std::filesystem paths.
//
// Thread: main thread. Looks at the file system only when the user acts (is it there, is it a folder).
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <filesystem>
#include <functional>
#include <optional>

namespace tavix {

class FileDialogModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(Kind kind READ kind NOTIFY kindChanged)
    // The list holds files too (a save dialog), or folders only; the field's label; the empty list's line.
    Q_PROPERTY(bool listsFiles READ listsFiles NOTIFY kindChanged)
    Q_PROPERTY(QString fieldLabel READ fieldLabel NOTIFY kindChanged)
    Q_PROPERTY(QString emptyListText READ emptyListText NOTIFY emptyListTextChanged)
    // The view's folder listing is still under way (the view tells).
    Q_PROPERTY(bool listing READ listing WRITE setListing NOTIFY emptyListTextChanged)
    Q_PROPERTY(QString folder READ folderText NOTIFY folderChanged)
    Q_PROPERTY(QUrl folderUrl READ folderUrl NOTIFY folderChanged)
    // The path bar: one entry per folder from the root down to the one shown, {name, path}.
    Q_PROPERTY(QVariantList crumbs READ crumbs NOTIFY folderChanged)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // A save dialog's name up to its extension ("demo" of "demo.mp4"): the part selected when it opens.
    Q_PROPERTY(int baseNameLength READ baseNameLength NOTIFY textChanged)
    Q_PROPERTY(bool canAccept READ canAccept NOTIFY textChanged)
    // The entry picked in the list, "" for none.
    Q_PROPERTY(QString picked READ pickedText NOTIFY pickedChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
    // The question before an existing file is replaced.
    Q_PROPERTY(bool askingToReplace READ askingToReplace NOTIFY replaceChanged)
    Q_PROPERTY(QString replaceQuestion READ replaceQuestion NOTIFY replaceChanged)
    Q_PROPERTY(QString replaceDetail READ replaceDetail NOTIFY replaceChanged)
    // What the caller adds to the question about that file (a warning), "" for nothing.
    Q_PROPERTY(QString replaceWarning READ replaceWarning NOTIFY replaceChanged)

public:
    enum Kind { Save, Folder };
    Q_ENUM(Kind)

    // Why a save dialog may not answer with this file (shown as the problem), or nothing.
    using Refusal = std::function<std::optional<QString>(const std::filesystem::path& file)>;
    // What the question before `file` is replaced adds, or nothing.
    using ReplaceNote = std::function<std::optional<QString>(const std::filesystem::path& file)>;

    explicit FileDialogModel(QObject* parent = nullptr);

    // Starts the dialog in `folder` (its nearest existing ancestor, else `home`), the field holding `name`
    // in a save dialog and the folder in a folder chooser. `home` is what "~" names.
    void begin(Kind kind, const std::filesystem::path& folder, const QString& name, const std::filesystem::path& home);
    // A save dialog asks this before it answers with a file or asks to replace it.
    void setRefusal(Refusal refusal) { refusal_ = std::move(refusal); }
    // A save dialog asks this when it asks to replace a file.
    void setReplaceNote(ReplaceNote note) { replaceNote_ = std::move(note); }

    Kind kind() const { return kind_; }
    bool listsFiles() const { return kind_ == Save; }
    QString fieldLabel() const;
    QString emptyListText() const;
    bool listing() const { return listing_; }
    void setListing(bool listing);
    const std::filesystem::path& folder() const { return folder_; }
    QString folderText() const;
    QUrl folderUrl() const;
    QVariantList crumbs() const;
    bool canGoUp() const;
    const QString& text() const { return text_; }
    // The user changed the field.
    void setText(const QString& text);
    int baseNameLength() const;
    bool canAccept() const;
    QString pickedText() const;
    const QString& problem() const { return problem_; }
    bool askingToReplace() const { return replacing_.has_value(); }
    QString replaceQuestion() const;
    QString replaceDetail() const;
    const QString& replaceWarning() const { return replaceWarning_; }
    // What the dialog answered; nothing until answered() has been emitted.
    const std::optional<std::filesystem::path>& answer() const { return answer_; }

    // The path bar's crumbs and the list's folders.
    Q_INVOKABLE void goTo(const QString& folder);
    Q_INVOKABLE void goUp();
    // A click on an entry of the list, and a double click.
    Q_INVOKABLE void pick(const QString& path, bool isFolder);
    Q_INVOKABLE void openEntry(const QString& path, bool isFolder);
    // Enter in the field, and the accept button.
    Q_INVOKABLE void enter();
    Q_INVOKABLE void accept();
    // The replace question's two answers.
    Q_INVOKABLE void replace();
    Q_INVOKABLE void keep();

    static QString pathText(const std::filesystem::path& path);
    static std::filesystem::path pathOf(const QString& text);

signals:
    void kindChanged();
    void folderChanged();
    void textChanged();
    void pickedChanged();
    void problemChanged();
    void replaceChanged();
    void emptyListTextChanged();
    // A save dialog's name came back into the field after a typed folder was entered: the view selects it
    // up to its extension, as when the dialog opens, so that typing replaces it.
    void nameRestored();
    void answered();

private:
    // Shows `folder` (an existing folder); the list's pick goes, and a folder chooser's field follows.
    void show(const std::filesystem::path& folder);
    // The field set by the dialog itself (not a user edit).
    void putText(const QString& text);
    void setPicked(std::optional<std::filesystem::path> picked);
    void setProblem(const QString& problem);
    void setReplacing(std::optional<std::filesystem::path> file);
    // What the field names, or nothing for a blank field.
    std::optional<std::filesystem::path> fieldTarget() const;
    void saveTo(const std::filesystem::path& target, bool folderByForm);
    void answerWith(const std::filesystem::path& path);
    static bool isName(const QString& text);

    Kind kind_ = Save;
    std::filesystem::path home_;
    std::filesystem::path folder_;
    QString text_;
    // A save dialog's name to bring back after a folder path typed over it has been entered.
    QString keptName_;
    Refusal refusal_;
    ReplaceNote replaceNote_;
    bool listing_ = false;
    int unreadableFolder_ = 0;  // errno of the folder shown when it cannot be listed, 0 when it can
    bool editing_ = false;      // the user is typing: the field held keptName_'s candidate before it
    std::optional<std::filesystem::path> picked_;
    QString problem_;
    std::optional<std::filesystem::path> replacing_;
    QString replaceWarning_;  // the caller's note on replacing_, taken when the question was asked
    std::optional<std::filesystem::path> answer_;
};

}  // namespace tavix
