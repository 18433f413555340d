// A recording's movies torn anywhere while they were being written (a recorder killed, a power loss): every media
// reader reads them up to their last whole fragment, all to the same length, and reading changes nothing in the
// file.
#include "platform/media/AudioReader.h"
#include "platform/media/Demuxer.h"
#include "platform/media/PlayableLength.h"
#include "platform/media/VideoFrameReader.h"
#include "support/FragmentedRecording.h"
#include "support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace tavix::media {
namespace {

namespace fs = std::filesystem;
using tavix::testing::FragmentedRecordingOptions;
using tavix::testing::MovieTear;
using testing::ScratchFolder;

// The file's bytes and modification time.
struct FileState {
    std::string bytes;
    int64_t modifiedNs = 0;
    bool operator==(const FileState&) const = default;
};

FileState stateOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    struct stat info {};
    ::stat(file.c_str(), &info);
    return {bytes.str(), int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

// What the media readers make of a movie.
struct ReadersView {
    int openError = 0;              // the demuxer's error code, 0 when it opened the file
    double demuxed = 0;             // the demuxer's length
    std::optional<double> picture;  // playablePictureSeconds
    int pictures = 0;               // pictures decoded from the first, until the end or an error
    int lastPicture = -1;           // the number the last of them shows
    int misplaced = 0;              // pictures that do not show their own number: taken from the wrong place
    bool pictureError = false;      // decoding stopped on an error
    double sound = 0;               // the first audio track's stated length
    double soundRead = 0;           // seconds of sound decoded until the end or an error
    bool soundError = false;
};

ReadersView readersView(const fs::path& movie) {
    ReadersView view;
    auto demuxer = Demuxer::open(movie);
    if (!demuxer) {
        view.openError = demuxer.error().code;
        return view;
    }
    view.demuxed = demuxer->durationSeconds();
    view.picture = playablePictureSeconds(movie);
    if (demuxer->findStream(TrackKind::video) >= 0) {
        auto reader = VideoFrameReader::open(movie);
        view.pictureError = !reader;
        while (reader) {
            auto frame = reader->next();
            if (!frame) view.pictureError = true;
            if (!frame || !*frame) break;
            view.lastPicture = testing::frameNumberOf((*frame)->image.pixels.data());
            if (view.lastPicture != view.pictures) ++view.misplaced;
            ++view.pictures;
        }
    }
    if (demuxer->findStream(TrackKind::audio) >= 0) {
        auto reader = AudioReader::open(movie);
        view.soundError = !reader;
        if (reader) view.sound = reader->durationSeconds();
        StereoSamples samples;
        while (reader) {
            auto more = reader->read(samples);
            if (!more) view.soundError = true;
            if (!more || !*more) break;
        }
        view.soundRead = double(samples.size()) / StereoSamples::kSampleRate;
    }
    return view;
}

// Tears a copy of `whole` at each place and reads it; each reads as the file cut cleanly after its last whole
// fragment. `check` looks at what the readers make of the whole part of k fragments.
void expectTornCopiesReadToTheirWholeFragments(const fs::path& whole, const fs::path& scratch,
                                               const std::function<void(const ReadersView&, int)>& check) {
    const std::vector<MovieTear> tears = tavix::testing::tearsOf(whole);
    ASSERT_GE(tears.size(), 12u);
    std::map<int, ReadersView> clean;  // by whole fragments: the file cut at the end of the last
    for (const MovieTear& tear : tears) {
        SCOPED_TRACE(tear.where);
        const fs::path torn = scratch / ("torn" + whole.extension().string());
        fs::copy_file(whole, torn, fs::copy_options::overwrite_existing);
        fs::resize_file(torn, tear.at);
        const FileState before = stateOf(torn);
        const ReadersView view = readersView(torn);
        EXPECT_TRUE(stateOf(torn) == before) << "reading changed the file";
        check(view, tear.wholeFragments);
        if (!clean.contains(tear.wholeFragments)) {
            clean.emplace(tear.wholeFragments, view);
            continue;
        }
        const ReadersView& cut = clean.at(tear.wholeFragments);
        EXPECT_EQ(view.demuxed, cut.demuxed);
        EXPECT_EQ(view.picture, cut.picture);
        EXPECT_EQ(view.pictures, cut.pictures);
        EXPECT_EQ(view.sound, cut.sound);
        EXPECT_EQ(view.soundRead, cut.soundRead);
    }
}

TEST(TornMovieReadTest, AScreenMovieTornAnywhereIsReadToItsLastWholeFragment) {
    for (const bool systemAudio : {true, false}) {
        SCOPED_TRACE(systemAudio ? "with system audio" : "without sound");
        ScratchFolder folder;
        const fs::path package = tavix::testing::writeFragmentedRecording(
            folder.path(), "r.recording", FragmentedRecordingOptions{.systemAudio = systemAudio, .microphone = false});
        expectTornCopiesReadToTheirWholeFragments(
            package / "screen.mov", folder.path(), [&](const ReadersView& view, int fragments) {
                if (fragments == 0) {
                    EXPECT_EQ(view.openError, kNothingWholeCode) << "no picture: nothing to read";
                    return;
                }
                // One fragment a second, 30 pictures each, numbered from 0.
                EXPECT_EQ(view.openError, 0);
                EXPECT_FALSE(view.pictureError);
                EXPECT_EQ(view.pictures, 30 * fragments);
                EXPECT_EQ(view.lastPicture, 30 * fragments - 1);
                ASSERT_TRUE(view.picture);
                EXPECT_NEAR(*view.picture, fragments, 0.04);
                EXPECT_NEAR(view.demuxed, *view.picture, 0.04);
                if (!systemAudio) return;
                EXPECT_FALSE(view.soundError);
                // The sound of a fragment ends where its encoder had handed it over at the cut: up to 3 AAC frames
                // short of the picture.
                EXPECT_NEAR(view.sound, *view.picture, 0.07);
                EXPECT_NEAR(view.soundRead, view.sound, 0.03);
            });
    }
}

TEST(TornMovieReadTest, AMicrophoneFileTornAnywhereIsReadToItsLastWholeFragment) {
    ScratchFolder folder;
    const FragmentedRecordingOptions options{.systemAudio = false, .microphone = true};
    const fs::path package = tavix::testing::writeFragmentedRecording(folder.path(), "r.recording", options);
    expectTornCopiesReadToTheirWholeFragments(
        package / "mic.m4a", folder.path(), [&](const ReadersView& view, int fragments) {
            if (fragments == 0) {
                EXPECT_EQ(view.openError, kNothingWholeCode) << "no sound: nothing to read";
                return;
            }
            // A fragment a second of sound; the last one ends with the recording.
            const double expected = std::min(double(fragments), options.seconds() - options.micDelay);
            EXPECT_EQ(view.openError, 0);
            EXPECT_FALSE(view.soundError);
            EXPECT_NEAR(view.sound, expected, 0.05);
            EXPECT_NEAR(view.demuxed, view.sound, 0.03);
            EXPECT_NEAR(view.soundRead, view.sound, 0.03);
        });
}

// What the readers make of a copy of `whole` damaged by `damage`, and of a copy cut cleanly after the fragments
// that stay whole before the damage.
struct DamagedRead {
    ReadersView damaged;
    ReadersView cut;
};

DamagedRead readDamaged(const fs::path& whole, const fs::path& scratch, const tavix::testing::MovieDamage& damage) {
    const fs::path copy = scratch / ("damaged" + whole.extension().string());
    fs::copy_file(whole, copy, fs::copy_options::overwrite_existing);
    damage.apply(copy);
    const FileState before = stateOf(copy);
    DamagedRead read{readersView(copy), {}};
    EXPECT_TRUE(stateOf(copy) == before) << "reading changed the file";
    for (const MovieTear& tear : tavix::testing::tearsOf(whole))
        if (tear.wholeFragments == damage.wholeFragments && tear.where.ends_with("at its end")) {
            fs::copy_file(whole, copy, fs::copy_options::overwrite_existing);
            fs::resize_file(copy, tear.at);
            read.cut = readersView(copy);
        }
    return read;
}

std::string shown(const ReadersView& view) {
    char text[160];
    std::snprintf(text, sizeof text, "open %d | picture %.3f s, %d decoded, last #%d, %d misplaced%s | sound %.3f s%s",
                  view.openError, view.picture.value_or(-1), view.pictures, view.lastPicture, view.misplaced,
                  view.pictureError ? " (error)" : "", view.soundRead, view.soundError ? " (error)" : "");
    return text;
}

// A fragment whose samples are not all inside its own data, or whose decode time goes back, is not whole: every
// reader stops before it, as at a tear there, so that no picture is taken from the wrong place and no sound read
// fails half-way.
TEST(TornMovieReadTest, AFragmentThatNamesWhatIsNotInItsDataIsNotWholeToAnyReader) {
    ScratchFolder folder;
    const FragmentedRecordingOptions options{.systemAudio = true, .microphone = true};
    const fs::path package = tavix::testing::writeFragmentedRecording(folder.path(), "r.recording", options);
    struct Movie {
        fs::path file;
        std::vector<tavix::testing::MovieDamage> damages;
    };
    std::vector<Movie> movies{{package / "screen.mov", {}}, {package / "mic.m4a", {}}};
    for (int fragment = 1; fragment <= options.fragments; ++fragment)
        for (auto& damage : tavix::testing::misplacedSampleData(fragment)) movies[0].damages.push_back(damage);
    movies[1].damages = tavix::testing::decodeTimesGoingBack();
    for (auto& damage : tavix::testing::misplacedSampleData(2)) movies[1].damages.push_back(damage);

    for (const Movie& movie : movies) {
        std::cout << "\n" << movie.file.filename().string() << ": damage | whole fragments | damaged | cut there\n";
        for (const auto& damage : movie.damages) {
            SCOPED_TRACE(movie.file.filename().string() + ", " + damage.what);
            const DamagedRead read = readDamaged(movie.file, folder.path(), damage);
            std::cout << damage.what << " | " << damage.wholeFragments << " | " << shown(read.damaged) << " | "
                      << shown(read.cut) << "\n";
            if (damage.wholeFragments == 0) {
                EXPECT_EQ(read.damaged.openError, kNothingWholeCode) << "nothing whole: nothing to read";
                continue;
            }
            EXPECT_EQ(read.damaged.openError, 0);
            EXPECT_FALSE(read.damaged.pictureError);
            EXPECT_EQ(read.damaged.misplaced, 0) << "pictures taken from the wrong place";
            EXPECT_FALSE(read.damaged.soundError);
            EXPECT_EQ(read.damaged.picture, read.cut.picture);
            EXPECT_EQ(read.damaged.pictures, read.cut.pictures);
            EXPECT_EQ(read.damaged.demuxed, read.cut.demuxed);
            EXPECT_EQ(read.damaged.sound, read.cut.sound);
            EXPECT_EQ(read.damaged.soundRead, read.cut.soundRead);
        }
    }
}

}  // namespace
}  // namespace tavix::media
