#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

/// Android runtime permissions ("android.permission.WRITE_EXTERNAL_STORAGE", ...). A device build asks
/// the system; the desktop build plays the system in process: every permission starts not granted, and
/// a request is answered at once with the answer tests set (grant unless told otherwise), which is
/// remembered. Reset for every world.
/// @warning Main thread only.
class AndroidPermission {
public:
    /// The answers a request may bring; either may be empty.
    struct Callbacks {
        std::function<void(const std::string& permission)> PermissionGranted;
        std::function<void(const std::string& permission)> PermissionDenied;
    };

    /// Whether the user has granted the permission.
    static bool HasUserAuthorizedPermission(const std::string& permission);
    /// Asks the user; the answer arrives through one of the callbacks.
    static void RequestUserPermission(const std::string& permission, Callbacks callbacks = {});

    /// Desktop stand-in: the answer the next requests get.
    static void SetStandInAnswer(bool grant);
    /// Desktop stand-in: grants or revokes a permission without a request.
    static void SetGranted(const std::string& permission, bool granted);
    /// Desktop stand-in: every permission requested so far, in order.
    static const std::vector<std::string>& Requests();
    /// Back to nothing granted, grant as the answer and no requests.
    static void ResetForNewWorld();
};

}  // namespace engine
