/*
 * Keeps one shared PulseAudio connection for the process and answers a few server queries over it.
 * shared() returns the live connection found through a weak pointer or, when that is gone or no
 * longer ready, builds a new one through connect(). connect() creates the threaded main loop and
 * context, starts the loop thread and waits for the context to settle. Each query locks the loop
 * and issues a request whose callback fills a stack-held Answer and signals; it then waits in
 * PulseLoop::finish for the request to complete.
 */
#include "platform/audio/PulseConnection.h"

#include "base/log/Log.h"
#include "platform/audio/PulseLoop.h"

#include <mutex>
#include <optional>

namespace tavix::audio {

PulseConnection::PulseConnection(std::unique_ptr<PulseLoop> loop) : loop_(std::move(loop)) {}

PulseConnection::~PulseConnection() = default;

std::expected<std::shared_ptr<PulseConnection>, AudioError> PulseConnection::shared() {
    // These are static, so every caller shares one guard and one weak pointer; the weak pointer
    // keeps no connection alive and only finds one that callers still hold.
    static std::mutex guard;
    static std::weak_ptr<PulseConnection> current;
    // The reason last logged for having no server: while the server is away it is asked for again and
    // again (the permissions look for its return), and the log tells each new reason once.
    static std::string lastFailure;
    std::lock_guard lock(guard);
    // A connection whose server went away is not reused: its holders keep it until they drop it,
    // while new callers get a fresh one that replaces it in current.
    if (auto live = current.lock(); live && live->isConnected()) return live;
    auto made = connect();
    if (!made) {
        // The same failure text repeated is logged once; clearing it on success lets the next
        // failure be logged even if its text matches an earlier one.
        if (made.error().message != lastFailure)
            TAVIX_LOG("audio", notice, "no sound server: %s", made.error().message.c_str());
        lastFailure = made.error().message;
        return made;
    }
    lastFailure.clear();
    current = *made;
    return made;
}

std::expected<std::shared_ptr<PulseConnection>, AudioError> PulseConnection::connect() {
    pa_threaded_mainloop* mainloop = pa_threaded_mainloop_new();
    if (!mainloop) return std::unexpected(AudioError{"cannot make the sound server's main loop"});
    pa_threaded_mainloop_set_name(mainloop, "tavix.pulse");
    pa_context* context = pa_context_new(pa_threaded_mainloop_get_api(mainloop), "Tavix");
    if (!context) {
        pa_threaded_mainloop_free(mainloop);
        return std::unexpected(AudioError{"cannot make a sound server context"});
    }
    auto loop = std::make_unique<PulseLoop>(mainloop, context);
    // Every change of context state wakes the waiter below; the data pointer is the PulseLoop,
    // whose destructor clears this callback before it disconnects.
    pa_context_set_state_callback(
        context, [](pa_context*, void* data) { static_cast<PulseLoop*>(data)->signal(); }, loop.get());
    // A null server means the one the environment or the user's configuration names, and
    // NOAUTOSPAWN keeps the library from starting one. No lock is taken because the loop thread is
    // not running yet.
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return std::unexpected(loop->error("connect to the sound server"));
    if (pa_threaded_mainloop_start(mainloop) < 0) return std::unexpected(AudioError{"cannot start the sound thread"});

    // The outcome is carried out of the locked block, so the PulseLoop is destroyed only after the
    // Lock has let go; its destructor takes the lock itself and stops the thread.
    std::optional<AudioError> failure;
    {
        PulseLoop::Lock lock(*loop);
        // Stops at READY or at any failed or terminated state, so a refused connection returns at
        // once rather than after the timeout.
        const bool settled = loop->waitUntil(
            [context] {
                const pa_context_state_t state = pa_context_get_state(context);
                return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
            },
            kConnectTimeout);
        if (!settled)
            failure = AudioError{"connect to the sound server: no answer within 1 s"};
        else if (pa_context_get_state(context) != PA_CONTEXT_READY)
            failure = loop->error("connect to the sound server");
        else
            TAVIX_LOG("audio", info, "connected to the sound server %s", pa_context_get_server(context));
    }
    if (failure) return std::unexpected(*failure);  // the loop is dropped unlocked
    // The constructor is private, so the shared pointer is built from new rather than
    // std::make_shared.
    return std::shared_ptr<PulseConnection>(new PulseConnection(std::move(loop)));
}

bool PulseConnection::isConnected() const {
    // The context's state changes on the loop thread, so reading it needs the lock.
    PulseLoop::Lock lock(*loop_);
    return pa_context_get_state(loop_->context()) == PA_CONTEXT_READY;
}

std::expected<PulseConnection::Defaults, AudioError> PulseConnection::defaults() {
    struct Answer {
        PulseLoop* loop;
        Defaults defaults;
    } answer{loop_.get(), {}};
    PulseLoop::Lock lock(*loop_);
    pa_operation* operation = pa_context_get_server_info(
        loop_->context(),
        [](pa_context*, const pa_server_info* info, void* data) {
            auto* a = static_cast<Answer*>(data);
            // On an error the callback gets no info; it still signals so the wait ends, and finish
            // reports the failure because the operation did not end DONE.
            if (info) {
                a->defaults.sinkName = info->default_sink_name ? info->default_sink_name : "";
                a->defaults.sourceName = info->default_source_name ? info->default_source_name : "";
            }
            a->loop->signal();
        },
        &answer);
    // On timeout or failure the message names the step and appends the context's last error text.
    if (!loop_->finish(operation, kRequestTimeout)) return std::unexpected(loop_->error("ask the sound server"));
    return answer.defaults;
}

std::expected<std::vector<PulseConnection::Source>, AudioError> PulseConnection::sources() {
    struct Answer {
        PulseLoop* loop;
        std::vector<Source> sources;
    } answer{loop_.get(), {}};
    PulseLoop::Lock lock(*loop_);
    pa_operation* operation = pa_context_get_source_info_list(
        loop_->context(),
        [](pa_context*, const pa_source_info* info, int last, void* data) {
            auto* a = static_cast<Answer*>(data);
            // The list callback runs once per source with last 0, then once more with last nonzero
            // (positive at the end, negative on error); only that final call signals.
            if (last == 0 && info)
                a->sources.push_back(Source{info->name ? info->name : "", info->description ? info->description : "",
                                            info->monitor_of_sink != PA_INVALID_INDEX});
            if (last != 0) a->loop->signal();
        },
        &answer);
    if (!loop_->finish(operation, kRequestTimeout))
        return std::unexpected(loop_->error("list the sound server's sources"));
    return answer.sources;
}

std::expected<std::string, AudioError> PulseConnection::monitorOf(const std::string& sinkName) {
    struct Answer {
        PulseLoop* loop;
        std::optional<std::string> monitor;
    } answer{loop_.get(), {}};
    PulseLoop::Lock lock(*loop_);
    pa_operation* operation = pa_context_get_sink_info_by_name(
        loop_->context(), sinkName.c_str(),
        [](pa_context*, const pa_sink_info* info, int last, void* data) {
            auto* a = static_cast<Answer*>(data);
            // For an unknown sink no info arrives, but the final call still comes, so the wait
            // ends while monitor stays unset.
            if (last == 0 && info && info->monitor_source_name) a->monitor = info->monitor_source_name;
            if (last != 0) a->loop->signal();
        },
        &answer);
    const std::string what = "find what the sink " + sinkName + " plays";
    if (!loop_->finish(operation, kRequestTimeout)) return std::unexpected(loop_->error(what));
    if (!answer.monitor || answer.monitor->empty()) return std::unexpected(loop_->error(what));  // no such sink
    return *answer.monitor;
}

}  // namespace tavix::audio
