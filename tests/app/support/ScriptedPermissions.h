// Permissions as a test sets them, for the recording page's sections: any status, "not determined"
// included (which no probe on a test machine gives), a sound server that answers or not, a request that
// answers with a scripted status on the next turn of the event loop, and a record of the requests and of
// the settings asked to open.
// Thread: main thread. No Q_OBJECT of its own: it is a PermissionAccess with that class's signal.
#pragma once

#include "app/recorder/PermissionAccess.h"

#include <QTimer>
#include <map>
#include <vector>

namespace tavix::testing {

class ScriptedPermissions final : public app::PermissionAccess {
public:
    using app::PermissionAccess::PermissionAccess;

    Status status(Kind kind) const override {
        const auto it = statuses.find(kind);
        return it == statuses.end() ? Status::notDetermined : it->second;
    }
    bool soundServerReachable() const override { return soundServer; }
    void request(Kind kind, std::function<void()> done) override {
        requests.push_back(kind);
        QTimer::singleShot(0, this, [this, kind, done = std::move(done)] {
            if (const auto answer = answers.find(kind); answer != answers.end()) set(kind, answer->second);
            if (done) done();
        });
    }
    void openSettings(Kind kind) override { settingsOpened.push_back(kind); }

    void set(Kind kind, Status status) {
        statuses[kind] = status;
        emit statusesChanged();
    }
    void setSoundServer(bool reachable) {
        soundServer = reachable;
        emit statusesChanged();
    }

    std::map<Kind, Status> statuses;  // absent: notDetermined
    std::map<Kind, Status> answers;   // what the "user" answers to a request; absent: the status stays
    bool soundServer = true;
    std::vector<Kind> requests;
    std::vector<Kind> settingsOpened;
};

}  // namespace tavix::testing
