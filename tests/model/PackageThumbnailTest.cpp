/*
 * Checks RecordingLibrary::thumbnail against fakes. On the first call it grabs a frame at 0.5 s
 * from screen.mov with a 640-pixel limit and caches it as thumb.jpg at quality 0.7. Later calls
 * load thumb.jpg instead of grabbing again. An unreadable cache is remade, a missing movie or a
 * missing frame gives nothing, and a failed cache write still returns the picture. TextImages and
 * CountingGrabber record every call so the test can see which path was taken.
 */
#include "model/library/RecordingLibrary.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace tavix {
namespace {

namespace fs = std::filesystem;

// Pictures as small text files "picture WxH", so the test sees what was cached and what was loaded.
class TextImages : public StillImageFiles {
public:
    // When set, writeJpeg reports failure and creates no file.
    bool failWrites = false;
    // Every write attempt adds its quality here, failed ones included.
    std::vector<double> writtenQualities;
    std::optional<MovieFrame> load(const fs::path& image) override {
        std::ifstream in(image);
        std::string word;
        int w = 0, h = 0;
        char x = 0;
        // Reads "picture", the width, one separator character and the height. Anything else, such
        // as "garbage", counts as no picture.
        if (!(in >> word >> w >> x >> h) || word != "picture") return std::nullopt;
        // A zero-filled buffer of 4 bytes per pixel. Widening to size_t before multiplying keeps
        // the product out of int.
        return MovieFrame{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
    }
    bool writeJpeg(const MovieFrame& frame, const fs::path& file, double quality) override {
        writtenQualities.push_back(quality);
        if (failWrites) return false;
        std::ofstream(file) << "picture " << frame.widthPx << "x" << frame.heightPx;
        return true;
    }
};

class CountingGrabber : public MovieFrameGrabber {
public:
    // Resetting this makes every grab fail.
    std::optional<MovieFrame> answer = MovieFrame{640, 360, std::vector<uint8_t>(640 * 360 * 4)};
    struct Request {
        fs::path movie;
        double seconds;
        int maxEdgePx;
    };
    // Kept so the test can count grabs and check their arguments.
    std::vector<Request> requests;
    std::optional<MovieFrame> frameAt(const fs::path& movie, double seconds, int maxEdgePx) override {
        requests.push_back({movie, seconds, maxEdgePx});
        return answer;
    }
};

struct Package {
    testing::ScratchFolder folder;
    fs::path path = folder.path() / "20260101-120000.recording";
    // Creates the package folder. With withMovie set, it also adds a screen.mov whose contents do
    // not matter, because the grabber is fake.
    explicit Package(bool withMovie) {
        fs::create_directories(path);
        if (withMovie) std::ofstream(path / "screen.mov") << "movie";
    }
};

TEST(PackageThumbnailTest, GrabsHalfASecondInto640CachesItAndLoadsTheCacheNextTime) {
    Package package(true);
    TextImages images;
    CountingGrabber grabber;
    auto first = RecordingLibrary::thumbnail(package.path, grabber, images);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->widthPx, 640);
    ASSERT_EQ(grabber.requests.size(), 1u);
    EXPECT_EQ(grabber.requests[0].movie, package.path / "screen.mov");
    EXPECT_EQ(grabber.requests[0].seconds, 0.5);
    EXPECT_EQ(grabber.requests[0].maxEdgePx, 640);
    EXPECT_EQ(images.writtenQualities, std::vector<double>{0.7});

    auto second = RecordingLibrary::thumbnail(package.path, grabber, images);
    ASSERT_TRUE(second);
    // The height comes from the thumb.jpg text written on the first call, since no second grab
    // took place.
    EXPECT_EQ(second->heightPx, 360);
    EXPECT_EQ(grabber.requests.size(), 1u) << "thumb.jpg answers";
}

TEST(PackageThumbnailTest, DamagedCacheMissingMovieAndFailures) {
    {  // a thumb.jpg that is no picture is made again
        Package package(true);
        std::ofstream(package.path / "thumb.jpg") << "garbage";
        TextImages images;
        CountingGrabber grabber;
        EXPECT_TRUE(RecordingLibrary::thumbnail(package.path, grabber, images));
        // The damaged cache makes thumbnail fall back to the movie.
        EXPECT_EQ(grabber.requests.size(), 1u);
    }
    {  // no screen.mov: nothing, and no decoder is asked
        Package package(false);
        TextImages images;
        CountingGrabber grabber;
        EXPECT_FALSE(RecordingLibrary::thumbnail(package.path, grabber, images));
        EXPECT_TRUE(grabber.requests.empty());
    }
    {  // no frame: nothing, nothing cached
        Package package(true);
        TextImages images;
        CountingGrabber grabber;
        grabber.answer.reset();
        EXPECT_FALSE(RecordingLibrary::thumbnail(package.path, grabber, images));
        // Without a frame, no write is attempted at all.
        EXPECT_TRUE(images.writtenQualities.empty());
    }
    {  // a cache that cannot be written still gives the picture
        Package package(true);
        TextImages images;
        images.failWrites = true;
        CountingGrabber grabber;
        EXPECT_TRUE(RecordingLibrary::thumbnail(package.path, grabber, images));
        // The fake's failed write created no file, yet the grabbed frame was still returned.
        EXPECT_FALSE(fs::exists(package.path / "thumb.jpg"));
    }
}

}  // namespace
}  // namespace tavix
