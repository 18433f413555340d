/*
 * Keeps a ring of decoded frames for one movie, filled by a worker thread and read by the main
 * thread under mutex_. run opens the reader and decodes the first frame to fix origin_ and the
 * frame interval. It then enters decodeLoop, which either serves a pending seek or decodes one
 * frame past the ring's end while fewer than kAheadFrames lie ahead of wanted_. seek and newFrame
 * move wanted_, drop frames already past, and hand out the front slot by serial. A seek the ring
 * cannot answer bumps seekGeneration_; decoding and conversion run unlocked, and their results are
 * kept only if the generation is unchanged.
 */
#include "render/player/PlayerVideoOutput.h"

#include "base/log/Log.h"

#include <chrono>
#include <cmath>

namespace tavix {
namespace {

constexpr double kTimeTolerance = 1e-6;  // a frame "at" the asked time may be off by float rounding
// A frame this many intervals behind the asked time is already due when it would be decoded.
constexpr double kDueIntervals = 1.5;

}  // namespace

std::shared_ptr<PlayerVideoOutput> PlayerVideoOutput::open(std::filesystem::path movie, Placement placement) {
    std::shared_ptr<PlayerVideoOutput> output(new PlayerVideoOutput(std::move(movie), placement));
    // The thread gets a raw pointer; the destructor joins it, so the thread does not outlive the
    // object.
    output->worker_ = std::thread([raw = output.get()] { raw->run(); });
    return output;
}

PlayerVideoOutput::PlayerVideoOutput(std::filesystem::path movie, Placement placement)
    : movie_(std::move(movie)), placement_(placement) {}

PlayerVideoOutput::~PlayerVideoOutput() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // stopFlag_ is atomic so that a seek running without the lock sees it through abandoned().
        stopFlag_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

PlayerVideoOutput::Status PlayerVideoOutput::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

std::string PlayerVideoOutput::errorText() const {
    std::lock_guard lock(mutex_);
    return error_;
}

double PlayerVideoOutput::durationSeconds() const {
    std::lock_guard lock(mutex_);
    return duration_;
}

std::optional<double> PlayerVideoOutput::handedSeconds() const {
    std::lock_guard lock(mutex_);
    return handedSeconds_;
}

PlayerVideoOutput::SeekCounts PlayerVideoOutput::seekCounts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

PlayerVideoOutput::Status PlayerVideoOutput::waitUntilOpened() const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return status_ != Status::opening; });
    return status_;
}

void PlayerVideoOutput::run() {
    auto reader = media::VideoFrameReader::open(movie_);
    Picture first;
    std::expected<bool, media::MediaError> decoded = false;
    if (reader) decoded = reader->next(first.frame);
    if (decoded && *decoded) makeLevels(first);
    const bool playable = reader && decoded && *decoded;
    {
        std::lock_guard lock(mutex_);
        if (!playable) {
            status_ = Status::failed;
            error_ = !reader    ? reader.error().message
                     : !decoded ? decoded.error().message
                                : "no video frame in " + movie_.string();
            TAVIX_LOG("preview", error, "cannot play %s: %s", movie_.c_str(), error_.c_str());
        } else {
            const media::VideoTrackInfo& info = reader->info();
            duration_ = info.durationSeconds;
            // A track without a frame rate keeps the 1/60 s default interval.
            if (info.frameRate > 0) frameInterval_ = 1 / info.frameRate;
            // Ring and seek times are counted from this, so source time 0 is the first frame even
            // when its pts is not 0.
            origin_ = first.frame.ptsSeconds;
            status_ = Status::ready;
            // A seek requested during opening is served in place of the first frame; without one,
            // the first frame fills the ring so time 0 shows at once.
            if (!pendingSeek_) {
                push(std::move(first));
                ringStartsTheMovie_ = true;
            }
        }
    }
    changed_.notify_all();
    if (playable) decodeLoop(*reader);
}

void PlayerVideoOutput::decodeLoop(media::VideoFrameReader& reader) {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [&] { return stopping_ || pendingSeek_ || wantsMore(); });
        if (stopping_) return;
        // Any seek from now on changes the generation, which discards this round's work and makes
        // abandoned() true.
        const uint64_t generation = seekGeneration_;
        const auto abandoned = [&] { return stopFlag_ || seekGeneration_ != generation; };
        // A spare picture is reused when one exists, so its buffers are decoded into again.
        Picture picture = takeSpare();
        media::VideoFrame& frame = picture.frame;
        std::expected<bool, media::MediaError> got = false;
        if (pendingSeek_) {
            const double target = *pendingSeek_;
            // pendingSeek_ is cleared and seeking_ set, so newFrame and hasNewFrame give nothing
            // until the seek is done.
            pendingSeek_.reset();
            seeking_ = true;
            lock.unlock();
            // The reader works in the movie's own times, hence origin_ is added; abandoned lets it
            // give up on a newer seek or destruction.
            got = reader.frameOnDisplayAt(origin_ + target, frame, abandoned);
            if (got && *got) makeLevels(picture);
            lock.lock();
            seeking_ = false;
            // A false result with abandoned() true counts as abandoned; false otherwise means no
            // frame at that time.
            if (got && !*got && abandoned()) ++counts_.abandoned;
            if (got && *got) ++counts_.finished;
            // Applied only if no newer seek arrived: the ring is emptied, then holds the seek's
            // frame alone, or ended_ records that nothing is there.
            if (seekGeneration_ == generation && got) {
                dropFront(ring_.size());
                ended_ = !*got;
                if (*got) {
                    // A seek that lands on the first frame marks the ring as starting the movie,
                    // so earlier times show that frame too.
                    ringStartsTheMovie_ = frame.ptsSeconds <= origin_ + kTimeTolerance;
                    push(std::move(picture));
                }
                changed_.notify_all();
                continue;
            }
        } else {
            // Frames that are due already are only decoded through, not converted.
            const double newest = ring_.empty() ? -INFINITY : ring_.back()->seconds;
            // Example with interval 1/60 s and newest at 1.0 s: asking 1.03 is at least 1.025, so
            // the reader jumps to 1.03. Asking 1.02 decodes the next frame as usual.
            const bool catchUp = !ring_.empty() && wanted_ >= newest + kDueIntervals * frameInterval_;
            const double wanted = wanted_;
            decodingAhead_ = true;
            lock.unlock();
            got = catchUp ? reader.frameOnDisplayAt(origin_ + wanted, frame, abandoned) : reader.next(frame);
            // A gap in the movie longer than the asked time's lead: the frame on display is the newest
            // one still, and the next one is what comes.
            if (catchUp && got && *got && frame.ptsSeconds - origin_ <= newest + kTimeTolerance)
                got = reader.next(frame);
            // Only a frame later than the newest one in the ring is kept, so ring times stay
            // strictly increasing.
            const bool fresh = got && *got && frame.ptsSeconds - origin_ > newest + kTimeTolerance;
            if (fresh) makeLevels(picture);
            lock.lock();
            decodingAhead_ = false;
            if (seekGeneration_ == generation && got) {
                if (fresh) {
                    push(std::move(picture));
                    changed_.notify_all();
                    continue;
                }
                // No new frame, and not abandoned, means the movie has no more frames.
                if (!abandoned()) {
                    ended_ = true;  // nothing after the newest frame
                    // A movie that does not state its length lasts until its last frame's time is over.
                    if (!(duration_ > 0) && !ring_.empty()) duration_ = ring_.back()->seconds + frameInterval_;
                }
            }
        }
        // A reader error ends read-ahead at the ring's end; a later seek clears ended_ and reads
        // again.
        if (!got) {
            TAVIX_LOG("preview", error, "decoding %s failed: %s", movie_.c_str(), got.error().message.c_str());
            ended_ = true;
            changed_.notify_all();
        }
        // Pictures that were not moved into the ring go back to spare_ if they hold a buffer worth
        // reusing.
        if (!frame.image.pixels.empty()) spare_.push_back(std::move(picture));
    }
}

void PlayerVideoOutput::seek(double itemSeconds) {
    {
        std::lock_guard lock(mutex_);
        // Example: targetStart 5 and sourceStart 2 map item time 6 to source time 3.
        const double seconds = sourceSeconds(itemSeconds);
        wanted_ = seconds;
        // The shortcut needs the decoder idle and the frame on display there known for certain;
        // otherwise a full seek follows.
        if (!pendingSeek_ && !seeking_ && !decodingAhead_ && settlesAt(seconds)) {
            // Already decoded ahead (a step forward, a pause): the earlier frames go, nothing is decoded.
            if (auto index = displayIndex(seconds)) dropFront(*index);
            return;
        }
        // A new generation makes any seek or read-ahead in flight discard its result.
        ++seekGeneration_;
        pendingSeek_ = seconds;
        // The ring empties at once, so nothing stale is shown while the seek decodes.
        dropFront(ring_.size());
        ended_ = false;
    }
    changed_.notify_all();
}

std::optional<RgbaFrame> PlayerVideoOutput::newFrame(double itemSeconds) {
    std::unique_lock lock(mutex_);
    const double seconds = sourceSeconds(itemSeconds);
    // Only forward motion can make room ahead for decoding; moving back wakes nothing.
    const bool movedOn = seconds > wanted_;
    wanted_ = seconds;
    if (movedOn) changed_.notify_all();  // room for decoding further ahead
    // Nothing is handed out during a seek, so the picture given last stays in use.
    if (pendingSeek_ || seeking_) return std::nullopt;
    const std::optional<size_t> index = displayIndex(seconds);
    if (!index) return std::nullopt;
    // Frames before the one on display are recycled, which makes it the front.
    dropFront(*index);
    const std::shared_ptr<Slot>& slot = ring_.front();
    // The same serial as last time means that picture is already out.
    if (slot->serial == handedSerial_) return std::nullopt;
    handedSerial_ = slot->serial;
    handedSeconds_ = slot->seconds;
    const media::RgbaImage& image = slot->picture.frame.image;
    // The slot travels with the frame and keeps its pixels alive while the compositor holds it;
    // recycle reuses a picture only when the ring held the last reference.
    return RgbaFrame{image.width, image.height, image.stride(), image.pixels.data(), slot, &slot->picture.levels};
}

void PlayerVideoOutput::handOutAgain() {
    std::lock_guard lock(mutex_);
    // The next newFrame then hands out the current front even if it was given before.
    handedSerial_ = 0;  // serials start at 1
}

bool PlayerVideoOutput::hasNewFrame(double itemSeconds) const {
    std::lock_guard lock(mutex_);
    if (pendingSeek_ || seeking_) return false;
    const std::optional<size_t> index = displayIndex(sourceSeconds(itemSeconds));
    return index && ring_[*index]->serial != handedSerial_;
}

bool PlayerVideoOutput::waitUntilSettled(double timeoutSeconds) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] {
        return status_ == Status::failed ||
               (status_ == Status::ready && !pendingSeek_ && !seeking_ && (!ring_.empty() || ended_));
    });
}

std::optional<size_t> PlayerVideoOutput::displayIndex(double seconds) const {
    if (ring_.empty()) return std::nullopt;
    // A time before the ring's first frame can be shown only when that frame is the movie's first;
    // otherwise an earlier frame would be needed.
    if (ring_.front()->seconds > seconds + kTimeTolerance)
        return ringStartsTheMovie_ ? std::optional<size_t>(0) : std::nullopt;
    // Finds the latest frame at or before the time: ring times 0, 0.0167 and 0.0333 with 0.02
    // asked give index 1.
    size_t index = 0;
    while (index + 1 < ring_.size() && ring_[index + 1]->seconds <= seconds + kTimeTolerance) ++index;
    return index;
}

bool PlayerVideoOutput::settlesAt(double seconds) const {
    const std::optional<size_t> index = displayIndex(seconds);
    // The answer is certain only when a later frame is in the ring or none follows; otherwise the
    // next frame could still be due at that time.
    return index && (*index + 1 < ring_.size() || ended_);
}

bool PlayerVideoOutput::wantsMore() const {
    // There is nothing to decode before the movie is opened, after a failure, or past the end.
    if (status_ != Status::ready || ended_) return false;
    // Only frames strictly after wanted_ count as ahead; the one on display does not.
    int ahead = 0;
    for (const auto& slot : ring_)
        if (slot->seconds > wanted_ + kTimeTolerance) ++ahead;
    return ahead < kAheadFrames;
}

void PlayerVideoOutput::dropFront(size_t count) {
    for (size_t i = 0; i < count && !ring_.empty(); ++i) {
        std::shared_ptr<Slot> slot = std::move(ring_.front());
        ring_.pop_front();
        recycle(std::move(slot));
    }
    // Once frames are dropped, the front is no longer known to be the movie's first; a seek sets
    // the flag again right after.
    if (count > 0) ringStartsTheMovie_ = false;
}

void PlayerVideoOutput::makeLevels(Picture& picture) {
    const media::RgbaImage& image = picture.frame.image;
    // The RgbaFrame names no owner, since the image outlives this call.
    picture.levels.buildFullChain(RgbaFrame{image.width, image.height, image.stride(), image.pixels.data(), nullptr});
}

void PlayerVideoOutput::push(Picture&& picture) {
    auto slot = std::make_shared<Slot>();
    // Stored relative to origin_, the time the ring and the seeks work in.
    slot->seconds = picture.frame.ptsSeconds - origin_;
    slot->picture = std::move(picture);
    // Serials start at 1 and only grow, so the 0 that handOutAgain stores matches no slot.
    slot->serial = nextSerial_++;
    ring_.push_back(std::move(slot));
}

PlayerVideoOutput::Picture PlayerVideoOutput::takeSpare() {
    Picture picture;
    if (!spare_.empty()) {
        // Without a spare, a new empty picture is returned for the reader to fill.
        picture = std::move(spare_.back());
        spare_.pop_back();
    }
    return picture;
}

void PlayerVideoOutput::recycle(std::shared_ptr<Slot>&& slot) {
    // Only this output can hand out new references, under the lock: a count of one is for certain. Every
    // picture is kept, so that a run of frames dropped at once (after a stall) is decoded again into them
    // rather than into new buffers, which the conversion would have to clear first just when it is late;
    // pictures are only made while none is spare, so their number never grows past what the ring held.
    if (slot.use_count() == 1 && spare_.size() < kAheadFrames + 2) spare_.push_back(std::move(slot->picture));
}

}  // namespace tavix
