#include "capture/SessionMicrophone.h"

namespace tavix {
namespace {

// No microphone recorder is built in yet: every start reports the microphone as missing, so a
// recording goes on silent with the session's notice.
class NoMicrophone final : public SessionMicrophone {
public:
    std::expected<void, std::string> start(const std::filesystem::path&) override {
        return std::unexpected("找不到可用的麦克风");
    }
    void stop() override {}
    std::optional<double> firstSamplePTS() const override { return std::nullopt; }
    std::optional<std::string> failure() const override { return std::nullopt; }
};

}  // namespace

std::unique_ptr<SessionMicrophone> makeSessionMicrophone() { return std::make_unique<NoMicrophone>(); }

}  // namespace tavix
