/*
 * Writes load progress into a text component as a percentage. The subscription lasts from OnEnable
 * to OnDisable, and each report passes through FormatPercent.
 */
#include "framework/scenes/LoadingPercent.h"

#include <cmath>
#include <cstdio>

#include "engine/core/type_registry.h"

#include "framework/scenes/SceneLoaderBase.h"

using Nuvik::SceneManagement::SceneLoaderBase;

void LoadingPercent::Awake() { percent_field = gameObject().GetComponent<engine::Text>(); }

void LoadingPercent::OnEnable() {
    // Clears text left from an earlier load until the first report arrives.
    if (engine::Text* text = percent_field.get()) text->SetText("");
    SceneLoaderBase::OnLoadProgressChange += engine::Delegate<void(float)>::Bind<&LoadingPercent::OnProgress>(this);
}

void LoadingPercent::OnDisable() {
    SceneLoaderBase::OnLoadProgressChange -= engine::Delegate<void(float)>::Bind<&LoadingPercent::OnProgress>(this);
}

void LoadingPercent::OnProgress(float progress) {
    if (engine::Text* text = percent_field.get()) text->SetText(FormatPercent(progress));
}

std::string LoadingPercent::FormatPercent(float progress) {
    // One decimal, halves away from zero, as percentage formats round.
    const double tenths = std::round(static_cast<double>(progress) * 1000.0);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f%%", tenths / 10.0);
    std::string text(buffer);
    // A slightly negative progress such as -0.0004 rounds to negative zero, which prints with a
    // sign.
    if (text == "-0.0%") text = "0.0%";
    return text;
}

void LoadingPercent::Register(engine::TypeRegistry& registry) {
    registry.Register<LoadingPercent>("LoadingPercent").Field("percent_field", &LoadingPercent::percent_field);
}
