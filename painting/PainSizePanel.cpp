#include "painting/PainSizePanel.h"

#include <string>

namespace {

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Every object below `t` (itself included), in hierarchy order.
void Walk(engine::Transform& t, std::vector<engine::GameObject*>& out) {
    out.push_back(&t.gameObject());
    for (int i = 0; i < t.childCount(); ++i) Walk(*t.GetChild(i), out);
}

}  // namespace

void PainSizePanel::Awake() {
    std::vector<engine::GameObject*> below;
    Walk(transform(), below);
    for (engine::GameObject* go : below) {
        const std::string& name = go->name();
        if (!Contains(name, "Button_Size")) continue;
        // The panel itself may be named like its buttons ("Button_SizePanel"); without a size of its own it is
        // the container, not an entry (its "imgOK" would be the last button's tick).
        if (go == &gameObject() && !Contains(name, "SizeSmall") && !Contains(name, "SizeMedium") &&
            !Contains(name, "SizeBig")) {
            continue;
        }
        PainSizePanelParam entry;
        entry.goPanel = engine::Ref<engine::GameObject>(go);
        std::vector<engine::GameObject*> own;
        Walk(go->transform(), own);
        for (engine::GameObject* candidate : own) {
            if (candidate->name() == "imgOK") entry.goOK = engine::Ref<engine::GameObject>(candidate);
        }
        entry.size = Contains(name, "SizeSmall")    ? 10.0f
                     : Contains(name, "SizeMedium") ? 17.0f
                     : Contains(name, "SizeBig")    ? 25.0f
                                                    : 0.0f;
        list_PainSizePanelParam.push_back(entry);
    }
    for (std::size_t i = 0; i < list_PainSizePanelParam.size(); ++i) {
        if (list_PainSizePanelParam[i].goOK) list_PainSizePanelParam[i].goOK->SetActive(i == 0);
    }
}

void PainSizePanel::Select(float size) {
    for (const PainSizePanelParam& entry : list_PainSizePanelParam) {
        if (entry.goOK) entry.goOK->SetActive(entry.size == size);
    }
}

void PainSizePanel::Register(engine::TypeRegistry& registry) {
    registry.Register<PainSizePanel>("PainSizePanel").Method("Select", &PainSizePanel::Select);
}
