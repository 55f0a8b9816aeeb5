/*
 * Converts RectOffset from and to JSON. Reading accepts a list of exactly four integers or an
 * object with named sides, and writing produces the object form with all four keys.
 */
#include "engine/ui/ui_types.h"

namespace engine {

bool FieldCodec<RectOffset>::Read(const Json& j, RectOffset& out, const FieldContext& ctx, const std::string& field) {
    // Parts are read into a copy, so a failure halfway leaves out unchanged. Sides missing from an
    // object keep their present value: {"left": 5} read over 1, 2, 3, 4 gives 5, 2, 3, 4.
    RectOffset v = out;
    if (j.is_array()) {
        if (j.size() != 4) {
            ctx.Error(field, "expected [left, right, top, bottom], got a list of " + std::to_string(j.size()));
            return false;
        }
        int* parts[4] = {&v.left, &v.right, &v.top, &v.bottom};
        for (std::size_t i = 0; i < 4; ++i) {
            if (!FieldCodec<int>::Read(j[i], *parts[i], ctx, field + "[" + std::to_string(i) + "]")) return false;
        }
        out = v;
        return true;
    }
    if (!j.is_object()) {
        ctx.Error(field, "expected {left, right, top, bottom}, got " + JsonKindName(j));
        return false;
    }
    static const char* const keys[4] = {"left", "right", "top", "bottom"};
    int* parts[4] = {&v.left, &v.right, &v.top, &v.bottom};
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (int i = 0; i < 4; ++i) {
            if (it.key() == keys[i]) {
                known = true;
                if (!FieldCodec<int>::Read(it.value(), *parts[i], ctx, field + "." + keys[i])) return false;
            }
        }
        // An unknown key fails the whole read, so a misspelt side is reported instead of silently
        // ignored.
        if (!known) {
            ctx.Error(field, "unknown key '" + it.key() + "'");
            return false;
        }
    }
    out = v;
    return true;
}

Json FieldCodec<RectOffset>::Write(const RectOffset& v, const FieldContext&) {
    return Json{{"left", v.left}, {"right", v.right}, {"top", v.top}, {"bottom", v.bottom}};
}

}  // namespace engine
