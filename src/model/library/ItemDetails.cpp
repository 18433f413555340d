#include "model/library/ItemDetails.h"

#include "model/RecordingMetaFile.h"
#include "model/RecordingPackageFiles.h"
#include "model/RecordingProject.h"
#include "model/ScreenMovieLength.h"
#include "model/library/MarkedLineCounter.h"

namespace tavix {
namespace {

// A sound track is tagged as the export mixes it: its file holds sound. One that cannot be read now keeps
// meta.json's word.
bool soundKept(bool claimed, const std::filesystem::path& file) {
    return claimed && movieHoldsSound(file).value_or(true);
}

}  // namespace

ItemDetails readItemDetails(const std::filesystem::path& package) {
    ItemDetails details;
    if (auto counts = countMarkedLines(package / package::kEventsFile)) {
        details.clicks = counts->clicks;
        details.marks = counts->marks;
    }
    if (!canReadMovieLengths()) return details;
    const auto meta = readRecordingMetaFile(package);
    if (!meta) return details;
    const std::filesystem::path screen = package / package::kScreenFile;
    const std::optional<double> movie = screenMovieLength(package);
    details.moviesRead = true;
    details.noPicture = holdsNoPicture(*meta, movie, holdsScreenMovie(package));
    details.length = heldMovieLength(*meta, movie).value_or(meta->duration.value_or(0));
    details.hasMic = soundKept(meta->hasMicrophone, package / package::kMicrophoneFile);
    details.hasSystemAudio = soundKept(meta->hasSystemAudio, screen);
    return details;
}

void applyItemDetails(RecordingLibraryItem& item, const ItemDetails& details) {
    item.clickCount = details.clicks;
    item.markCount = details.marks;
    item.countsPending = false;
    // Without a movie reader (or when meta.json could not be read again) meta.json's word stands.
    if (details.moviesRead) {
        item.duration = details.length;
        item.noPicture = details.noPicture;
        item.hasMic = details.hasMic;
        item.hasSystemAudio = details.hasSystemAudio;
    }
    item.lengthPending = false;
}

}  // namespace tavix
