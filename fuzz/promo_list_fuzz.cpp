// Feeds arbitrary text as the promotion server's answer to the list reader, and the weights it finds
// to the weighted draw: a parsed list never fails to print, and the draw only ever picks an item with
// a positive weight.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "promo/PromoModule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto parsed = PromoPlugin::PromoModule::ParsePromoData(text);
    if (!parsed) return 0;
    (void)parsed->ToString();
    std::vector<float> weights;
    float total = 0.0f;
    for (const auto& item : parsed->promo_set) {
        (void)item.ToString();
        (void)PromoPlugin::PromoModule::IsValidAlias(item.app_alias);
        weights.push_back(item.app_weight);
        total += item.app_weight;
    }
    for (float v : {0.0f, 0.25f, 0.5f, 0.999f, 1.0f}) {
        const int i = PromoPlugin::PromoModule::SelectRandomWeight(weights, total, v);
        if (i < -1 || i >= static_cast<int>(weights.size())) std::abort();
        if (i >= 0 && !(weights[static_cast<std::size_t>(i)] > 0.0f)) std::abort();
    }
    return 0;
}
