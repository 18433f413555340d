// The PulseAudio server that scripts/test-env provides: tests record "system audio" from the
// monitor of the default sink and speak into the virtual microphone through its feed sink.
#include "platform/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using tavix::testing::ChildProcess;

// Runs a shell command and returns everything it wrote to standard output, or an empty string if
// popen fails. fread is called until it returns 0, and the deleter calls pclose.
std::string outputOf(const char* command) {
    std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command, "r"), &pclose);
    if (!pipe) return {};
    std::string text;
    std::array<char, 4096> buffer{};
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) text.append(buffer.data(), n);
    return text;
}

TEST(TestAudioServerTest, DefaultsAreTheNullSinkAndTheRemappedMicrophone) {
    // LC_ALL=C keeps pactl's labels in English so the exact strings match. 2>&1 puts any error
    // text into the failure message.
    const std::string info = outputOf("LC_ALL=C pactl info 2>&1");
    EXPECT_NE(info.find("Default Sink: tavix_speakers\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Default Source: tavix_mic\n"), std::string::npos) << info;
    const std::string sources = outputOf("LC_ALL=C pactl list short sources 2>&1");
    EXPECT_NE(sources.find("tavix_speakers.monitor"), std::string::npos) << sources;
}

TEST(TestAudioServerTest, SoundPlayedIntoTheFeedSinkReachesTheDefaultSource) {
    // Ignoring SIGPIPE makes a write to a stopped player return an error instead of ending the
    // test process.
    std::signal(SIGPIPE, SIG_IGN);
    // Both ends use the same raw format: 16-bit little-endian mono at 48 kHz.
    const std::vector<std::string> format = {"--raw", "--format=s16le", "--rate=48000", "--channels=1"};
    std::vector<std::string> record = {"parec", "--latency-msec=20"}, play = {"pacat", "-d", "tavix_mic_in"};
    record.insert(record.end(), format.begin(), format.end());
    play.insert(play.end(), format.begin(), format.end());
    ChildProcess recorder(record, ChildProcess::Pipe::output);
    ChildProcess player(play, ChildProcess::Pipe::input);
    ASSERT_TRUE(recorder.started() && player.started());

    std::atomic<bool> heard = false;
    std::thread tone([&] {  // a 440 Hz tone at half scale until the recorder hears it
        // 480 samples is 10 ms at 48 kHz.
        std::vector<int16_t> block(480);
        for (long n = 0; !heard;) {
            // An amplitude of 16000 is about half of the 32767 maximum. The recorder's threshold
            // of 8000 is half of that, so silence or faint noise does not count.
            for (auto& sample : block) sample = int16_t(16000 * std::sin(2 * M_PI * 440 * double(n++) / 48000));
            if (::write(player.fd(), block.data(), block.size() * 2) <= 0) break;
        }
    });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // 960 samples is 1920 bytes a read, and n/2 converts bytes read into samples.
    std::array<int16_t, 960> samples{};
    while (!heard && std::chrono::steady_clock::now() < giveUp) {
        const ssize_t n = ::read(recorder.fd(), samples.data(), sizeof samples);
        // End of stream or a read error stops listening.
        if (n <= 0) break;
        for (ssize_t i = 0; i < n / 2; ++i)
            if (std::abs(samples[size_t(i)]) > 8000) heard = true;
    }
    // The result is kept before heard is forced true, which ends the tone loop whether or not
    // anything was heard.
    const bool wasHeard = heard;
    heard = true;
    player.stop();  // a write still waiting for the player fails now
    tone.join();
    EXPECT_TRUE(wasHeard) << "the default source stayed silent";
}

}  // namespace
