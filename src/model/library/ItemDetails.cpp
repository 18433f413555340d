#include "model/library/ItemDetails.h"

#include "model/RecordingPackageFiles.h"
#include "model/ScreenMovieLength.h"
#include "model/library/MarkedLineCounter.h"

namespace tavix {

ItemDetails readItemDetails(const std::filesystem::path& package, bool withLength) {
    ItemDetails details;
    if (auto counts = countMarkedLines(package / package::kEventsFile)) {
        details.clicks = counts->clicks;
        details.marks = counts->marks;
    }
    if (withLength) {
        details.lengthRead = true;
        details.movieSeconds = screenMovieLength(package);
    }
    return details;
}

void applyItemDetails(RecordingLibraryItem& item, const ItemDetails& details) {
    item.clickCount = details.clicks;
    item.markCount = details.marks;
    item.countsPending = false;
    if (details.lengthRead) {
        // A recording cut short by a crash lasts as long as the movie it left. Without a movie reader
        // nothing can be said of the picture.
        item.duration = details.movieSeconds.value_or(0);
        item.noPicture = !details.movieSeconds && canReadMovieLengths();
        item.lengthPending = false;
    }
}

}  // namespace tavix
