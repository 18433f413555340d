#include "render/support/MonitorRecording.h"

#include "support/SoundFixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <unistd.h>
#include <cstdlib>
#include <unistd.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tavix::testing {
namespace {

constexpr double kWindowSeconds = 0.010;
constexpr double kStepSeconds = 0.001;
// parec needs a moment to connect (sound played before then would be missed), and its last
// fragment a moment to arrive.
constexpr double kListenSeconds = 0.5;

}  // namespace

PrivateSpeakers::PrivateSpeakers() : name_("tavix_test_speakers_" + std::to_string(::getpid())) {
    module_ =
        runCommand("pactl load-module module-null-sink sink_name=" + name_ + " rate=48000 format=float32le channels=2");
    while (!module_.empty() && (module_.back() == '\n' || module_.back() == ' ')) module_.pop_back();
    defaultSink_.emplace("PULSE_SINK", name_);
}

PrivateSpeakers::~PrivateSpeakers() {
    defaultSink_.reset();
    if (!module_.empty()) (void)std::system(("pactl unload-module " + module_).c_str());
}

MonitorRecording::MonitorRecording(const std::string& source, std::filesystem::path file) : file_(std::move(file)) {
    // A long fragment: on a busy machine the recorder may wake late without losing sound.
    std::vector<std::string> arguments = {"parec",
                                          "--latency-msec=200",
                                          "-d",
                                          source,
                                          "--rate=48000",
                                          "--channels=2",
                                          "--format=float32le",
                                          "--file-format=wav",
                                          file_.string()};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&recorder_, "parec", nullptr, nullptr, argv.data(), environ) != 0) {
        ADD_FAILURE() << "cannot start parec";
        recorder_ = -1;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(kListenSeconds));
}

MonitorRecording::~MonitorRecording() { stop(); }

void MonitorRecording::stop() {
    if (recorder_ <= 0) return;
    ::kill(recorder_, SIGTERM);  // parec completes the file's header on its way out
    int status = 0;
    ::waitpid(recorder_, &status, 0);
    recorder_ = -1;
}

media::StereoSamples MonitorRecording::finish() {
    // What is still in the recorder's fragment in flight reaches the file first.
    std::this_thread::sleep_for(std::chrono::duration<double>(kListenSeconds));
    stop();
    return decodeAudio(file_, 0);
}

double toneCrossing(const media::StereoSamples& samples, double hz, double fromSeconds, bool rising) {
    const double end = double(samples.size()) / media::StereoSamples::kSampleRate;
    for (double t = std::max(fromSeconds, kWindowSeconds / 2); t + kWindowSeconds / 2 <= end; t += kStepSeconds) {
        const double level = toneAmplitude(samples, hz, t - kWindowSeconds / 2, t + kWindowSeconds / 2);
        if (rising == (level > kToneAmplitude / 2)) return t;
    }
    return -1;
}

}  // namespace tavix::testing
