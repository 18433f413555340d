// What the library page's tests share: a library rooted in a scratch folder with its own settings, an
// editor controller on that library, recording packages written to order, and stand-ins for the file
// viewer and the folder chooser that record what they were asked.
#pragma once

#include "model/library/FolderChooser.h"
#include "model/library/RecordingLibrary.h"
#include "platform/desktop/FileViewer.h"
#include "render/controller/PreviewController.h"
#include "support/ScratchFolder.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavix::testing {

// A recording package as the library reads it.
struct PackageSpec {
    std::string createdAt = "2025-05-14T09:30:12Z";
    double duration = 12;
    int width = 320, height = 180, fps = 60;
    std::string cameraMode = "放大";
    bool interrupted = false, hasMic = false, hasSystemAudio = false;
    int clicks = 0, marks = 0;
    bool screenMovie = false;  // a 320x180 test picture as long as the recording as screen.mov (thumbnails come
                               // from it)
};

std::filesystem::path writeLibraryPackage(const std::filesystem::path& root, const std::string& name,
                                          const PackageSpec& contents);

// A library in scratch/library and a controller that lists it; no compositor (nothing here draws), and
// recordings open without a picture.
struct LibraryRig {
    LibraryRig();

    ScratchFolder scratch;
    std::filesystem::path root;
    RecordingLibrary library;
    std::unique_ptr<PreviewController> controller;
};

// With `unavailable`, it is a desktop without a file manager: each call reports so at once.
class RecordingFileViewer : public FileViewer {
public:
    void revealItem(const std::filesystem::path& item) override {
        items.push_back(item);
        if (unavailable && unavailableHandler()) unavailableHandler()(item.parent_path());
    }
    void revealFolder(const std::filesystem::path& folder) override {
        folders.push_back(folder);
        if (unavailable && unavailableHandler()) unavailableHandler()(folder);
    }

    bool unavailable = false;
    std::vector<std::filesystem::path> items;
    std::vector<std::filesystem::path> folders;
};

class ScriptedFolderChooser : public FolderChooser {
public:
    std::optional<std::filesystem::path> chooseFolder(const FolderRequest& request) override {
        requests.push_back(request);
        return answer;
    }

    std::optional<std::filesystem::path> answer;  // what the "user" picks; nothing cancels
    std::vector<FolderRequest> requests;
};

}  // namespace tavix::testing
