/*
 * Keeps the process-wide table of marked offer classes, with the full type name as the key for
 * adding, replacing and removing.
 */
#include "framework/scenes/InitializeSceneOffer.h"

#include <algorithm>
#include <utility>

#include "framework/core/AgentObject.h"

namespace Nuvik::SceneManagement {

namespace {
std::vector<InitializeSceneOffer::MarkedClass>& Marks() {
    // Built at the first call, so marks can be added even while other static objects are being
    // initialised.
    static std::vector<InitializeSceneOffer::MarkedClass> marks;
    return marks;
}
}  // namespace

// Returns a copy: marking or unmarking while a caller walks the result does not disturb it.
std::vector<InitializeSceneOffer::MarkedClass> InitializeSceneOffer::MarkedClasses() { return Marks(); }

void InitializeSceneOffer::Add(MarkedClass mark) {
    auto& marks = Marks();
    auto it =
        std::find_if(marks.begin(), marks.end(), [&](const MarkedClass& m) { return m.fullName == mark.fullName; });
    // Overwriting in place keeps the class's position in the order; a name not yet present goes
    // last.
    if (it != marks.end()) {
        *it = std::move(mark);
    } else {
        marks.push_back(std::move(mark));
    }
}

void InitializeSceneOffer::Remove(const std::string& fullName) {
    std::erase_if(Marks(), [&](const MarkedClass& m) { return m.fullName == fullName; });
}

void InitializeSceneOffer::Clear() { Marks().clear(); }

std::string InitializeSceneOffer::FullName(const std::type_info& type) { return Nuvik::detail::FullTypeName(type); }

}  // namespace Nuvik::SceneManagement
