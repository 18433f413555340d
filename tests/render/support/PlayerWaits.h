// How the sound tests wait on a playing MediaPlayer: until its clock has run to a time, and a measured
// run again when the sound ran dry meanwhile (the machine too busy to keep the queue filled: sound and
// clock stall together, which a recording cannot tell from a fault; the player's longer queue after
// that makes a second run go through).
// Thread: the test's.
#pragma once

#include "render/player/MediaPlayer.h"

#include <functional>

namespace tavix::testing {

// An idle null sink may finish a 2 s block before it plays.
inline constexpr double kPlayerStartTimeout = 10;

double steadySeconds();
void sleepSeconds(double seconds);

// Waits until the player's time reaches the seconds (the sound has started and run that far); false
// after kPlayerStartTimeout.
bool waitForTime(const MediaPlayer& player, double seconds);

// Runs `attempt` (which plays and measures) until one goes through without the sound running dry;
// false (and a test failure) when every one of a few attempts was disturbed.
bool withoutStalls(const MediaPlayer& player, const std::function<void()>& attempt);

}  // namespace tavix::testing
