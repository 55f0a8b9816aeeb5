/*
 * Draws lists with SDL's accelerated 2D renderer into a window. The engine counts rows from the
 * bottom and SDL from the top, so rectangles, texture rows, texture coordinates and pixels read
 * back are all flipped on their way through. Execute() sets up the viewport, then clips each item
 * and draws it as an upright copy or fill, or else as triangles. Textures live in a slot table and
 * are reached by handle; they belong to the renderer and must go before it does.
 */
#include "engine/render/sdl_render_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <SDL.h>

#include "engine/textures/texture2d.h"

#include "texture_slots.h"

namespace engine {

namespace {

// Device textures are ARGB8888, the layout SDL's renderers take on their fastest paths; uploads
// swizzle from RGBA bytes.
constexpr Uint32 kDeviceFormat = SDL_PIXELFORMAT_ARGB8888;

// Opaque orange (255, 128, 0) becomes 0xFFFF8000.
inline Uint32 PackArgb(Color32 c) {
    return (static_cast<Uint32>(c.a) << 24) | (static_cast<Uint32>(c.r) << 16) | (static_cast<Uint32>(c.g) << 8) |
           static_cast<Uint32>(c.b);
}

SDL_ScaleMode ScaleModeFor(FilterMode f) { return f == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear; }

// Our rectangles have a bottom-left origin; SDL's a top-left one.
SDL_Rect ToSdl(const RectInt& r, int outputHeight) { return {r.x, outputHeight - (r.y + r.height), r.width, r.height}; }

}  // namespace

// Owns the renderer and the textures in the slots; the window is only borrowed and is not
// destroyed here.
struct SdlRenderDevice::Impl {
    struct TextureData {
        SDL_Texture* texture = nullptr;
    };

    // slots is built from the member name, so name must stay declared before it: members are
    // initialised in the order of declaration.
    explicit Impl(std::string deviceName) : name(std::move(deviceName)), slots(name) {}
    ~Impl() {
        // Textures go first, because SDL_DestroyRenderer frees those of its renderer and would
        // leave dead pointers in the slots.
        slots.ForEachLive([](auto& s) {
            if (s.payload.texture != nullptr) SDL_DestroyTexture(s.payload.texture);
        });
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    }

    std::string name;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    render_detail::TextureSlots<TextureData> slots;
};

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::ForWindow(SDL_Window* window, bool vsync) {
    if (window == nullptr) {
        Debug::LogError("SdlRenderDevice.ForWindow: no window");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>("sdl-window");
    impl->window = window;
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
    // The -1 lets SDL take the first driver that supports the flags.
    impl->renderer = SDL_CreateRenderer(window, -1, flags);
    // Fails without a log line, as MakeRenderDevice() reports the fallback itself.
    if (impl->renderer == nullptr) return nullptr;
    SDL_RendererInfo info{};
    // A software renderer is turned down even though creation succeeded, and one that cannot be
    // queried is treated the same way.
    const bool software = SDL_GetRendererInfo(impl->renderer, &info) != 0 ||
                          (info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::strcmp(info.name, "software") == 0;
    if (software) return nullptr;  // the Impl destroys the renderer
    return std::unique_ptr<SdlRenderDevice>(new SdlRenderDevice(std::move(impl)));
}

SdlRenderDevice::SdlRenderDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlRenderDevice::~SdlRenderDevice() = default;

std::string_view SdlRenderDevice::Name() const { return impl_->name; }
SDL_Renderer* SdlRenderDevice::renderer() const { return impl_->renderer; }

TextureHandle SdlRenderDevice::CreateTexture(const TextureDesc& desc) {
    if (desc.width < 1 || desc.height < 1 || desc.width > Texture2D::kMaxSize || desc.height > Texture2D::kMaxSize) {
        Debug::LogError("RenderDevice (" + impl_->name + ") CreateTexture: invalid size " + std::to_string(desc.width) +
                        " x " + std::to_string(desc.height) + " for texture \"" + desc.name + "\"");
        return {};
    }
    // Streaming access is what allows UpdateTexture() to lock the texture.
    SDL_Texture* tex =
        SDL_CreateTexture(impl_->renderer, kDeviceFormat, SDL_TEXTUREACCESS_STREAMING, desc.width, desc.height);
    if (tex == nullptr) {
        Debug::LogError("RenderDevice (" + impl_->name + ") CreateTexture: cannot create texture \"" + desc.name +
                        "\" of " + std::to_string(desc.width) + " x " + std::to_string(desc.height) + ": " +
                        SDL_GetError());
        return {};
    }
    // Copies blend by the texture's own mode; the renderer's draw blend mode covers only
    // untextured drawing.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, ScaleModeFor(desc.filter));
    Impl::TextureData data;
    data.texture = tex;
    return impl_->slots.Add(desc, std::move(data));
}

void SdlRenderDevice::UpdateTexture(TextureHandle texture, const RectInt& area, std::span<const Color32> pixels,
                                    int stride) {
    auto* slot = impl_->slots.Find(texture, "UpdateTexture");
    if (slot == nullptr || !render_detail::CheckUpload(impl_->name, slot->desc, area, pixels, stride)) return;
    // SDL textures are top-down: texture row y lives at SDL row (height - 1 - y).
    SDL_Rect rect = ToSdl(area, slot->desc.height);
    // Locking gives write-only memory whose old contents are not kept, so every pixel of the area
    // has to be written. The rectangle was flipped: in a texture 64 high, an area at y 0 and 16
    // high starts at SDL row 64 - 16 = 48.
    void* dst = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(slot->payload.texture, &rect, &dst, &pitch) != 0) {
        Debug::LogError("RenderDevice (" + impl_->name + ") UpdateTexture: cannot lock texture \"" + slot->desc.name +
                        "\": " + SDL_GetError());
        return;
    }
    for (int row = 0; row < area.height; ++row) {
        // The area's top row (row = height - 1) goes first.
        const Color32* src = pixels.data() + static_cast<std::size_t>(area.height - 1 - row) * stride;
        // pitch counts bytes and may exceed the row's pixels, so it is added to a byte pointer
        // before the cast; stride counts pixels.
        auto* out = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(dst) + static_cast<std::size_t>(row) * pitch);
        for (int x = 0; x < area.width; ++x) out[x] = PackArgb(src[x]);
    }
    // The new pixels reach the texture only with the unlock.
    SDL_UnlockTexture(slot->payload.texture);
}

void SdlRenderDevice::SetTextureFilter(TextureHandle texture, FilterMode filter) {
    if (auto* slot = impl_->slots.Find(texture, "SetTextureFilter")) {
        slot->desc.filter = filter;
        if (slot->payload.texture != nullptr) SDL_SetTextureScaleMode(slot->payload.texture, ScaleModeFor(filter));
    }
}

void SdlRenderDevice::DestroyTexture(TextureHandle texture) {
    if (impl_->slots.Find(texture, "DestroyTexture") == nullptr) return;
    // The slot is emptied first, so the handle is already dead when the SDL texture goes.
    Impl::TextureData data = impl_->slots.Remove(texture);
    if (data.texture != nullptr) SDL_DestroyTexture(data.texture);
}

bool SdlRenderDevice::IsValid(TextureHandle texture) const { return impl_->slots.IsValid(texture); }

// Clears the viewport when asked and sets straight alpha blending; false when nothing is visible.
bool SdlRenderDevice::SetUpPass(const DrawList& list, RectInt& view) {
    SDL_Renderer* r = impl_->renderer;
    const Vector2Int out = OutputSize();
    const RectInt full{0, 0, out.x, out.y};
    // An empty viewport stands for the whole output; any other is cut to it.
    view = list.viewport.empty() ? full : IntersectRect(list.viewport, full);
    if (view.empty()) return false;
    if (list.clear) {
        const SDL_Rect sdlView = ToSdl(view, out.y);
        Color32 c(list.clearColor);
        // The clear is a filled rectangle because SDL_RenderClear ignores the viewport and would
        // wipe the other cameras' areas. A clip rectangle would cut the fill, so it is lifted
        // first, and without blending the color replaces what was there.
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(r, &sdlView);
    }
    // Applies to the untextured items that follow.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    return true;
}

// Sets the item's clip rectangle on the renderer (only when it changes); false when it is empty.
bool SdlRenderDevice::ApplyClip(const DrawItem& item, const RectInt& view, RectInt& currentClip) {
    // An item's own clip can only narrow the viewport, never reach beyond it.
    const RectInt clip = item.clip ? IntersectRect(item.clipRect, view) : view;
    if (clip.empty()) return false;
    if (!(clip == currentClip)) {
        SDL_Rect c = ToSdl(clip, OutputSize().y);
        SDL_RenderSetClipRect(impl_->renderer, &c);
        currentClip = clip;
    }
    return true;
}

// An upright rectangle, possibly mirrored: a filled rectangle or a (flipped) texture copy.
void SdlRenderDevice::DrawUpright(const DrawItem& item, SDL_Texture* tex, int texH) {
    SDL_Renderer* r = impl_->renderer;
    const float H = static_cast<float>(OutputSize().y);
    const Color32 col = item.color;
    const Vector2 bl = item.quad[0], br = item.quad[1], tl = item.quad[3];
    // Sorting the edges gives SDL a positive size even for a mirrored quad; the flip flags below
    // restore the mirroring.
    const float x0 = std::min(bl.x, br.x), x1 = std::max(bl.x, br.x);
    const float y0 = std::min(bl.y, tl.y), y1 = std::max(bl.y, tl.y);
    // On an output 600 high, a quad from y 100 to 150 starts at SDL row 600 - 150 = 450.
    SDL_FRect dst{x0, H - y1, x1 - x0, y1 - y0};
    if (tex == nullptr) {
        SDL_SetRenderDrawColor(r, col.r, col.g, col.b, col.a);
        SDL_RenderFillRectF(r, &dst);
        return;
    }
    // Source rectangle in SDL's top-down texture rows.
    const SDL_Rect src{static_cast<int>(std::lround(item.source.x)),
                       texH - static_cast<int>(std::lround(item.source.y + item.source.height)),
                       static_cast<int>(std::lround(item.source.width)),
                       static_cast<int>(std::lround(item.source.height))};
    // The modulation stays on the texture after a draw, so it is set for every copy, white and
    // opaque tints included.
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);
    int flip = SDL_FLIP_NONE;
    // quad[0] holds the texture's bottom-left corner. If the bottom-right one lies to its left,
    // the image is mirrored across; if the top-left one lies below it, upside down.
    if (br.x < bl.x) flip |= SDL_FLIP_HORIZONTAL;
    if (tl.y < bl.y) flip |= SDL_FLIP_VERTICAL;
    if (flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(r, tex, &src, &dst);
    } else {
        SDL_RenderCopyExF(r, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
}

// Any other quad: a fan of four triangles around the centre. (Two triangles that form an upright
// rectangle would be taken for a plain copy by SDL's software renderer, which then loses a
// quarter-turn rotation of the texture coordinates.)
void SdlRenderDevice::DrawGeometry(const DrawItem& item, SDL_Texture* tex, int texW, int texH) {
    const float H = static_cast<float>(OutputSize().y);
    const Color32 col = item.color;
    // An untextured item comes with a size of 1 x 1, which keeps these divisions valid; its
    // coordinates are not used.
    const float u0 = item.source.xMin() / static_cast<float>(texW);
    const float u1 = item.source.xMax() / static_cast<float>(texW);
    const float v0 = 1.0f - item.source.yMin() / static_cast<float>(texH);  // bottom edge in SDL's top-down v
    const float v1 = 1.0f - item.source.yMax() / static_cast<float>(texH);
    const SDL_FPoint uv[5] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}, {(u0 + u1) * 0.5f, (v0 + v1) * 0.5f}};
    const SDL_Color vc{col.r, col.g, col.b, col.a};
    SDL_Vertex v[5];
    for (int i = 0; i < 4; ++i) v[i].position = {item.quad[i].x, H - item.quad[i].y};
    // The fifth vertex is the average of the corners, matching the averaged texture coordinates in
    // uv[4].
    v[4].position = {(v[0].position.x + v[1].position.x + v[2].position.x + v[3].position.x) * 0.25f,
                     (v[0].position.y + v[1].position.y + v[2].position.y + v[3].position.y) * 0.25f};
    for (int i = 0; i < 5; ++i) {
        v[i].color = vc;
        v[i].tex_coord = uv[i];
    }
    // Each triangle joins one edge of the quad to the centre, vertex 4: edges 0-1, 1-2, 2-3 and
    // 3-0.
    static const int kIndices[12] = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
    if (tex != nullptr) {
        // The tint travels in the vertex colors here, so the modulation that DrawUpright() may
        // have left on the texture is set back to neutral.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    SDL_RenderGeometry(impl_->renderer, tex, v, 5, kIndices, 12);
}

void SdlRenderDevice::Execute(const DrawList& list) {
    RectInt view;
    // A viewport wholly outside the output drops the entire list, its clear included.
    if (!SetUpPass(list, view)) return;
    // No visible clip has these values, so the first item always sets its own.
    RectInt currentClip{-1, -1, -1, -1};
    for (const DrawItem& item : list.items) {
        if (!ApplyClip(item, view, currentClip)) continue;
        SDL_Texture* tex = nullptr;
        int texW = 1, texH = 1;
        // An empty handle means a plain color fill, whereas a handle that is no longer found makes
        // the item disappear.
        if (item.texture.valid()) {
            auto* slot = impl_->slots.Find(item.texture, "Execute", true);
            if (slot == nullptr) continue;
            tex = slot->payload.texture;
            texW = slot->desc.width;
            texH = slot->desc.height;
        }
        if (item.color.a == 0) continue;
        const Vector2 bl = item.quad[0], br = item.quad[1], tr = item.quad[2], tl = item.quad[3];
        // Exact comparisons, as in DrawItem::IsAxisAligned(), except that mirrored quads pass too,
        // since the flips can express them. A quarter turn fails, as its bottom edge is no longer
        // level, and goes to the triangles.
        const bool upright =
            bl.y == br.y && tl.y == tr.y && bl.x == tl.x && br.x == tr.x && bl.x != br.x && bl.y != tl.y;
        if (upright) {
            DrawUpright(item, tex, texH);
        } else {
            DrawGeometry(item, tex, texW, texH);
        }
    }
    // Lifts the last item's clip, so that it does not cut what is drawn with this renderer
    // afterwards.
    SDL_RenderSetClipRect(impl_->renderer, nullptr);
}

void SdlRenderDevice::Present() { SDL_RenderPresent(impl_->renderer); }

// SDL does not define the back buffer's contents after a present, so a dependable read falls
// between Execute() and Present(). The area is cut to the output; nothing left of it, or a failed
// read, gives an empty bitmap.
Bitmap SdlRenderDevice::ReadPixels(const RectInt& area) const {
    const Vector2Int out = OutputSize();
    RectInt r = IntersectRect(area, {0, 0, out.x, out.y});
    Bitmap image;
    if (r.empty()) return image;
    std::vector<Color32> topDown(static_cast<std::size_t>(r.width) * r.height);
    SDL_Rect rect = ToSdl(r, out.y);
    // RGBA32 names the byte order r, g, b, a on any platform, which is how Color32 is laid out;
    // the pitch is in bytes, four for each pixel.
    if (SDL_RenderReadPixels(impl_->renderer, &rect, SDL_PIXELFORMAT_RGBA32, topDown.data(), r.width * 4) != 0) {
        Debug::LogError("RenderDevice (" + impl_->name + ") ReadPixels: " + SDL_GetError());
        return image;
    }
    // The size is set only after the read succeeded, so a failure cannot return dimensions without
    // pixels.
    image.width = r.width;
    image.height = r.height;
    image.pixels.resize(topDown.size());
    for (int row = 0; row < r.height; ++row) {
        // SDL's top row goes to the bitmap's last row: of three rows, 0 goes to 2, 1 stays and 2
        // goes to 0.
        std::memcpy(image.pixels.data() + static_cast<std::size_t>(r.height - 1 - row) * r.width,
                    topDown.data() + static_cast<std::size_t>(row) * r.width, sizeof(Color32) * r.width);
    }
    return image;
}

Vector2Int SdlRenderDevice::OutputSize() const {
    int w = 0, h = 0;
    // A failed or empty query reports 1 x 1, so that callers that divide by the size never meet a
    // zero.
    if (SDL_GetRendererOutputSize(impl_->renderer, &w, &h) != 0 || w <= 0 || h <= 0) return {1, 1};
    return {w, h};
}

}  // namespace engine
