/*
 * Settles permission requests from an in-memory set, with one preset answer for them all. A
 * request is recorded, the granted set is updated and the matching callback runs before the call
 * returns; later queries read that same set.
 */
#include "engine/app/android_permission.h"

#include <set>

#include "engine/core/world.h"

namespace engine {

namespace {

struct PermissionState {
    std::set<std::string> granted;
    std::vector<std::string> requests;
    bool answer = true;
};

PermissionState& State() {
    static PermissionState state;
    return state;
}

[[maybe_unused]] const int kResetPerWorld =
    World::WorldCreated().Add("engine.AndroidPermission", [] { AndroidPermission::ResetForNewWorld(); });

}  // namespace

bool AndroidPermission::HasUserAuthorizedPermission(const std::string& permission) {
    return State().granted.count(permission) > 0;
}

void AndroidPermission::RequestUserPermission(const std::string& permission, Callbacks callbacks) {
    PermissionState& state = State();
    // Recorded before the answer, so denied and repeated requests are listed too.
    state.requests.push_back(permission);
    if (state.answer) {
        state.granted.insert(permission);
        // The set is already updated here, so a callback that queries the permission sees the new
        // answer.
        if (callbacks.PermissionGranted) callbacks.PermissionGranted(permission);
    } else {
        state.granted.erase(permission);
        if (callbacks.PermissionDenied) callbacks.PermissionDenied(permission);
    }
}

void AndroidPermission::SetStandInAnswer(bool grant) { State().answer = grant; }

void AndroidPermission::SetGranted(const std::string& permission, bool granted) {
    if (granted) {
        State().granted.insert(permission);
    } else {
        State().granted.erase(permission);
    }
}

const std::vector<std::string>& AndroidPermission::Requests() { return State().requests; }

// Also restores the granting answer and empties the request list.
void AndroidPermission::ResetForNewWorld() { State() = PermissionState{}; }

}  // namespace engine
