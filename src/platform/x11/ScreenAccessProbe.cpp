/*
 * Answers, each time on a connection of its own, whether an X display can be recorded and how many
 * monitors it offers. Recording needs the display to open, MIT-SHM to be present and RandR to list
 * at least one monitor. countMonitors gives nothing when the server has no monitor support, so
 * that case stays apart from an empty list.
 */
#include "platform/x11/ScreenAccessProbe.h"

#include "base/log/Log.h"
#include "platform/x11/RandrMonitors.h"
#include "platform/x11/XConnection.h"

#include <xcb/shm.h>

namespace tavix::x11 {
namespace {

std::optional<size_t> countMonitors(XConnection& connection) {
    if (!supportsRandrMonitors(connection.get())) return std::nullopt;
    return readMonitors(connection.get(), connection.root()).size();
}

}  // namespace

bool displayCanBeRecorded(const char* display) {
    auto connection = XConnection::open(display);
    if (!connection) {
        TAVIX_LOG("permissions", notice, "screen cannot be recorded: %s", connection.error().c_str());
        return false;
    }
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data((*connection)->get(), &xcb_shm_id);
    if (!shm || !shm->present) {
        TAVIX_LOG("permissions", notice, "screen cannot be recorded: the X server has no MIT-SHM");
        return false;
    }
    const std::optional<size_t> monitors = countMonitors(**connection);
    // Both an empty list and missing RandR 1.5 refuse, but they log different reasons.
    if (!monitors || *monitors == 0) {
        TAVIX_LOG("permissions", notice, "screen cannot be recorded: %s",
                  monitors ? "the X server has no monitor" : "the X server has no RandR 1.5");
        return false;
    }
    return true;
}

std::optional<size_t> countRecordableMonitors(const char* display) {
    auto connection = XConnection::open(display);
    if (!connection) return std::nullopt;
    return countMonitors(**connection);
}

}  // namespace tavix::x11
