/*
 * Checks that CameraTrackRecycler lends tracks out through shared_ptr and gets a track's sample
 * vector back for reuse once every holder has released it, on whatever thread lets go last.
 * takeStorage hands such a vector out once and returns an empty one when nothing is spare. Between
 * two spares the larger one stays. forget drops the spare and stops tracks shared before it from
 * returning, while tracks shared after it come back as usual.
 */
#include "render/controller/CameraTrackRecycler.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace tavix {
namespace {

CameraTrack trackOf(size_t samples) {
    CameraTrack track;
    track.samples.resize(samples);
    return track;
}

TEST(CameraTrackRecyclerTest, ATracksMemoryReturnsOnlyWhenItsLastHolderLetsGoOnAnyThread) {
    CameraTrackRecycler recycler;
    std::shared_ptr<const CameraTrack> shown = recycler.share(trackOf(1000));
    // The data pointer identifies the allocation, so the test can tell the very same memory came
    // back.
    const CameraPose* memory = shown->samples.data();
    std::shared_ptr<const CameraTrack> exported = shown;  // an export's copy of the settings

    shown.reset();
    EXPECT_TRUE(recycler.takeStorage().empty()) << "the export still draws with it";

    // The last reference is dropped on another thread, and join makes that release finish before
    // takeStorage is asked.
    std::thread([held = std::move(exported)]() mutable { held.reset(); }).join();
    std::vector<CameraPose> storage = recycler.takeStorage();
    EXPECT_EQ(storage.data(), memory);
    EXPECT_GE(storage.capacity(), 1000u);
    EXPECT_TRUE(recycler.takeStorage().empty()) << "handed out once";
}

TEST(CameraTrackRecyclerTest, TheLargerSpareStaysAndForgettingFreesItAndTheTracksSharedBefore) {
    CameraTrackRecycler recycler;
    auto large = recycler.share(trackOf(1000));
    auto small = recycler.share(trackOf(10));
    const CameraPose* largeMemory = large->samples.data();
    large.reset();
    small.reset();
    // The 1000-sample vector is kept even though the 10-sample track was released after it.
    EXPECT_EQ(recycler.takeStorage().data(), largeMemory);

    auto before = recycler.share(trackOf(100));
    auto spare = recycler.share(trackOf(100));
    spare.reset();
    recycler.forget();
    EXPECT_TRUE(recycler.takeStorage().empty());
    before.reset();  // let go after the recording closed
    EXPECT_TRUE(recycler.takeStorage().empty());

    auto after = recycler.share(trackOf(100));
    after.reset();
    EXPECT_EQ(recycler.takeStorage().size(), 100u);
}

TEST(CameraTrackRecyclerTest, TracksOutlivingTheRecyclerAreFreed) {
    std::shared_ptr<const CameraTrack> track;
    {
        CameraTrackRecycler recycler;
        track = recycler.share(trackOf(100));
    }
    track.reset();  // nothing to hand its memory to any more
    EXPECT_FALSE(track);
}

}  // namespace
}  // namespace tavix
