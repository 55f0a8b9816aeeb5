#include "engine/render/sdl_render_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <SDL.h>

#include "software_raster.h"
#include "texture_slots.h"

namespace engine {

namespace {

// Device textures and the software surface are ARGB8888, the software renderer's native layout
// (its fastest blit and blend paths); uploads swizzle from RGBA bytes.
constexpr Uint32 kDeviceFormat = SDL_PIXELFORMAT_ARGB8888;

inline Uint32 PackArgb(Color32 c) {
    return (static_cast<Uint32>(c.a) << 24) | (static_cast<Uint32>(c.r) << 16) | (static_cast<Uint32>(c.g) << 8) |
           static_cast<Uint32>(c.b);
}

SDL_ScaleMode ScaleModeFor(FilterMode f) { return f == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear; }

// Our rectangles have a bottom-left origin; SDL's a top-left one.
SDL_Rect ToSdl(const RectInt& r, int outputHeight) { return {r.x, outputHeight - (r.y + r.height), r.width, r.height}; }

}  // namespace

struct SdlRenderDevice::Impl {
    struct TextureData {
        SDL_Texture* texture = nullptr;  // renderer back end
        std::vector<Color32> pixels;     // surface back end: rows bottom-up
    };

    Impl(std::string deviceName) : name(std::move(deviceName)), slots(name) {}
    ~Impl() {
        slots.ForEachLive([](auto& s) {
            if (s.payload.texture != nullptr) SDL_DestroyTexture(s.payload.texture);
        });
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (surface != nullptr) SDL_FreeSurface(surface);
    }

    // The surface back end's size is fixed; in a window it follows the window's pixel size.
    bool EnsureSurface() {
        if (window == nullptr) return surface != nullptr;
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(window, &w, &h);
        w = std::max(w, 1);
        h = std::max(h, 1);
        if (surface != nullptr && surface->w == w && surface->h == h) return true;
        SDL_Surface* fresh = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (fresh == nullptr) return surface != nullptr;
        SDL_SetSurfaceBlendMode(fresh, SDL_BLENDMODE_NONE);
        if (surface != nullptr) SDL_FreeSurface(surface);
        surface = fresh;
        return true;
    }

    std::string name;
    SDL_Window* window = nullptr;  // window back end
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // owned, surface back end only (RGBA32: the Color32 layout)
    bool software = false;
    bool raster = false;  // drawn with the span rasterizer into `surface`
    bool presentFailed = false;
    render_detail::TextureSlots<TextureData> slots;
    std::vector<Uint32> scratch;  // upload rows
    std::vector<SDL_Vertex> vertices;
};

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::ForWindow(SDL_Window* window, bool vsync) {
    if (window == nullptr) {
        Debug::LogError("SdlRenderDevice.ForWindow: no window");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>("sdl-window");
    impl->window = window;
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
    impl->renderer = SDL_CreateRenderer(window, -1, flags);
    if (impl->renderer != nullptr) {
        SDL_RendererInfo info{};
        const bool software = SDL_GetRendererInfo(impl->renderer, &info) != 0 ||
                              (info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::strcmp(info.name, "software") == 0;
        if (!software) return std::unique_ptr<SdlRenderDevice>(new SdlRenderDevice(std::move(impl)));
        SDL_DestroyRenderer(impl->renderer);
        impl->renderer = nullptr;
    }
    // No accelerated renderer: draw in software into an owned surface and copy it to the window's.
    Debug::LogWarning("SdlRenderDevice: no accelerated renderer for the window; drawing in software");
    impl->software = true;
    impl->raster = true;
    if (!impl->EnsureSurface()) {
        Debug::LogError(std::string("SdlRenderDevice: cannot draw to the window: ") + SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<SdlRenderDevice>(new SdlRenderDevice(std::move(impl)));
}

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::ForSurface(int width, int height) {
    if (width < 1 || height < 1 || width > Texture2D::kMaxSize || height > Texture2D::kMaxSize) {
        Debug::LogError("SdlRenderDevice.ForSurface: invalid size " + std::to_string(width) + " x " +
                        std::to_string(height));
        return nullptr;
    }
    auto impl = std::make_unique<Impl>("sdl-surface");
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (impl->surface == nullptr) {
        Debug::LogError(std::string("SdlRenderDevice.ForSurface: cannot create the surface: ") + SDL_GetError());
        return nullptr;
    }
    impl->software = true;
    impl->raster = true;
    return std::unique_ptr<SdlRenderDevice>(new SdlRenderDevice(std::move(impl)));
}

SdlRenderDevice::SdlRenderDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlRenderDevice::~SdlRenderDevice() = default;

std::string_view SdlRenderDevice::Name() const { return impl_->name; }
SDL_Renderer* SdlRenderDevice::renderer() const { return impl_->renderer; }
bool SdlRenderDevice::isSoftware() const { return impl_->software; }

TextureHandle SdlRenderDevice::CreateTexture(const TextureDesc& desc) {
    if (desc.width < 1 || desc.height < 1 || desc.width > Texture2D::kMaxSize || desc.height > Texture2D::kMaxSize) {
        Debug::LogError("RenderDevice (" + impl_->name + ") CreateTexture: invalid size " + std::to_string(desc.width) +
                        " x " + std::to_string(desc.height) + " for texture \"" + desc.name + "\"");
        return {};
    }
    if (impl_->raster) {
        Impl::TextureData data;
        data.pixels.assign(static_cast<std::size_t>(desc.width) * desc.height, Color32{});
        return impl_->slots.Add(desc, std::move(data));
    }
    SDL_Texture* tex =
        SDL_CreateTexture(impl_->renderer, kDeviceFormat, SDL_TEXTUREACCESS_STREAMING, desc.width, desc.height);
    if (tex == nullptr) {
        Debug::LogError("RenderDevice (" + impl_->name + ") CreateTexture: cannot create texture \"" + desc.name +
                        "\" of " + std::to_string(desc.width) + " x " + std::to_string(desc.height) + ": " +
                        SDL_GetError());
        return {};
    }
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
    if (impl_->raster) {
        for (int row = 0; row < area.height; ++row) {
            std::memcpy(
                slot->payload.pixels.data() + static_cast<std::size_t>(area.y + row) * slot->desc.width + area.x,
                pixels.data() + static_cast<std::size_t>(row) * stride, sizeof(Color32) * area.width);
        }
        return;
    }
    // SDL textures are top-down: texture row y lives at SDL row (height - 1 - y).
    SDL_Rect rect = ToSdl(area, slot->desc.height);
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
        auto* out = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(dst) + static_cast<std::size_t>(row) * pitch);
        for (int x = 0; x < area.width; ++x) out[x] = PackArgb(src[x]);
    }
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
    Impl::TextureData data = impl_->slots.Remove(texture);
    if (data.texture != nullptr) SDL_DestroyTexture(data.texture);
}

bool SdlRenderDevice::IsValid(TextureHandle texture) const { return impl_->slots.IsValid(texture); }

void SdlRenderDevice::Execute(const DrawList& list) {
    if (impl_->raster) {
        ExecuteOnSurface(list);
        return;
    }
    SDL_Renderer* r = impl_->renderer;
    const Vector2Int out = OutputSize();
    const int H = out.y;
    const RectInt full{0, 0, out.x, out.y};
    const RectInt view = list.viewport.empty() ? full : IntersectRect(list.viewport, full);
    if (view.empty()) return;

    SDL_Rect sdlView = ToSdl(view, H);
    if (list.clear) {
        Color32 c(list.clearColor);
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(r, &sdlView);
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);

    RectInt currentClip{-1, -1, -1, -1};
    for (const DrawItem& item : list.items) {
        RectInt clip = item.clip ? IntersectRect(item.clipRect, view) : view;
        if (clip.empty()) continue;
        if (!(clip == currentClip)) {
            SDL_Rect c = ToSdl(clip, H);
            SDL_RenderSetClipRect(r, &c);
            currentClip = clip;
        }

        SDL_Texture* tex = nullptr;
        int texW = 1, texH = 1;
        if (item.texture.valid()) {
            auto* slot = impl_->slots.Find(item.texture, "Execute", true);
            if (slot == nullptr) continue;
            tex = slot->payload.texture;
            texW = slot->desc.width;
            texH = slot->desc.height;
        }
        const Color32 col = item.color;
        if (col.a == 0) continue;

        // Source rectangle in SDL's top-down texture rows.
        const SDL_Rect src{static_cast<int>(std::lround(item.source.x)),
                           texH - static_cast<int>(std::lround(item.source.y + item.source.height)),
                           static_cast<int>(std::lround(item.source.width)),
                           static_cast<int>(std::lround(item.source.height))};
        const Vector2 bl = item.quad[0], br = item.quad[1], tr = item.quad[2], tl = item.quad[3];
        // Upright rectangle, possibly mirrored: the source's x axis along screen x, its y axis along y.
        const bool upright =
            bl.y == br.y && tl.y == tr.y && bl.x == tl.x && br.x == tr.x && bl.x != br.x && bl.y != tl.y;
        if (upright) {
            const float x0 = std::min(bl.x, br.x), x1 = std::max(bl.x, br.x);
            const float y0 = std::min(bl.y, tl.y), y1 = std::max(bl.y, tl.y);
            SDL_FRect dst{x0, static_cast<float>(H) - y1, x1 - x0, y1 - y0};
            if (tex == nullptr) {
                SDL_SetRenderDrawColor(r, col.r, col.g, col.b, col.a);
                SDL_RenderFillRectF(r, &dst);
                continue;
            }
            SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
            SDL_SetTextureAlphaMod(tex, col.a);
            int flip = SDL_FLIP_NONE;
            if (br.x < bl.x) flip |= SDL_FLIP_HORIZONTAL;
            if (tl.y < bl.y) flip |= SDL_FLIP_VERTICAL;
            if (flip == SDL_FLIP_NONE) {
                SDL_RenderCopyF(r, tex, &src, &dst);
            } else {
                SDL_RenderCopyExF(r, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
            }
            continue;
        }

        // Any other quad: a fan of four triangles around the centre. (Two triangles that form an
        // upright rectangle would be taken for a plain copy by SDL's software renderer, which then
        // loses a quarter-turn rotation of the texture coordinates.)
        const float u0 = item.source.xMin() / static_cast<float>(texW);
        const float u1 = item.source.xMax() / static_cast<float>(texW);
        const float v0 = 1.0f - item.source.yMin() / static_cast<float>(texH);  // bottom edge in SDL's top-down v
        const float v1 = 1.0f - item.source.yMax() / static_cast<float>(texH);
        const SDL_FPoint uv[5] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}, {(u0 + u1) * 0.5f, (v0 + v1) * 0.5f}};
        const SDL_Color vc{col.r, col.g, col.b, col.a};
        SDL_Vertex v[5];
        for (int i = 0; i < 4; ++i) v[i].position = {item.quad[i].x, static_cast<float>(H) - item.quad[i].y};
        v[4].position = {(v[0].position.x + v[1].position.x + v[2].position.x + v[3].position.x) * 0.25f,
                         (v[0].position.y + v[1].position.y + v[2].position.y + v[3].position.y) * 0.25f};
        for (int i = 0; i < 5; ++i) {
            v[i].color = vc;
            v[i].tex_coord = uv[i];
        }
        static const int kIndices[12] = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
        if (tex != nullptr) {
            SDL_SetTextureColorMod(tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex, 255);
        }
        SDL_RenderGeometry(r, tex, v, 5, kIndices, 12);
    }
    SDL_RenderSetClipRect(r, nullptr);
}

void SdlRenderDevice::ExecuteOnSurface(const DrawList& list) {
    if (!impl_->EnsureSurface()) return;
    SDL_Surface* surface = impl_->surface;
    const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    raster::Target target{static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4};
    const RectInt full{0, 0, surface->w, surface->h};
    const RectInt view = list.viewport.empty() ? full : IntersectRect(list.viewport, full);
    if (!view.empty()) {
        if (list.clear) raster::Fill(target, view, Color32(list.clearColor));
        for (const DrawItem& item : list.items) {
            const RectInt clip = item.clip ? IntersectRect(item.clipRect, view) : view;
            if (clip.empty()) continue;
            if (!item.texture.valid()) {
                raster::Draw(target, item, nullptr, clip);
                continue;
            }
            auto* slot = impl_->slots.Find(item.texture, "Execute", true);
            if (slot == nullptr) continue;
            raster::Source source{slot->payload.pixels.data(), slot->desc.width, slot->desc.height};
            raster::Draw(target, item, &source, clip);
        }
    }
    if (locked) SDL_UnlockSurface(surface);
}

void SdlRenderDevice::Present() {
    if (impl_->renderer != nullptr) {
        SDL_RenderPresent(impl_->renderer);
        return;
    }
    if (impl_->window != nullptr && impl_->surface != nullptr) {
        SDL_Surface* windowSurface = SDL_GetWindowSurface(impl_->window);
        if (windowSurface == nullptr || SDL_BlitSurface(impl_->surface, nullptr, windowSurface, nullptr) != 0 ||
            SDL_UpdateWindowSurface(impl_->window) != 0) {
            if (!impl_->presentFailed) {
                impl_->presentFailed = true;
                Debug::LogError(std::string("RenderDevice (sdl-window) Present: ") + SDL_GetError());
            }
        }
    }
}

Bitmap SdlRenderDevice::ReadPixels(const RectInt& area) const {
    const Vector2Int out = OutputSize();
    RectInt r = IntersectRect(area, {0, 0, out.x, out.y});
    Bitmap image;
    if (r.empty()) return image;
    if (impl_->raster) {
        SDL_Surface* surface = impl_->surface;
        image.width = r.width;
        image.height = r.height;
        image.pixels.resize(static_cast<std::size_t>(r.width) * r.height);
        for (int row = 0; row < r.height; ++row) {
            const auto* src = static_cast<const unsigned char*>(surface->pixels) +
                              static_cast<std::size_t>(out.y - 1 - (r.y + row)) * surface->pitch + r.x * 4;
            std::memcpy(image.pixels.data() + static_cast<std::size_t>(row) * r.width, src, sizeof(Color32) * r.width);
        }
        return image;
    }
    std::vector<Color32> topDown(static_cast<std::size_t>(r.width) * r.height);
    SDL_Rect rect = ToSdl(r, out.y);
    if (SDL_RenderReadPixels(impl_->renderer, &rect, SDL_PIXELFORMAT_RGBA32, topDown.data(), r.width * 4) != 0) {
        Debug::LogError("RenderDevice (" + impl_->name + ") ReadPixels: " + SDL_GetError());
        return image;
    }
    image.width = r.width;
    image.height = r.height;
    image.pixels.resize(topDown.size());
    for (int row = 0; row < r.height; ++row) {
        std::memcpy(image.pixels.data() + static_cast<std::size_t>(r.height - 1 - row) * r.width,
                    topDown.data() + static_cast<std::size_t>(row) * r.width, sizeof(Color32) * r.width);
    }
    return image;
}

Vector2Int SdlRenderDevice::OutputSize() const {
    if (impl_->raster) {
        impl_->EnsureSurface();
        if (impl_->surface != nullptr) return {impl_->surface->w, impl_->surface->h};
        return {1, 1};
    }
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(impl_->renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        if (impl_->surface != nullptr) return {impl_->surface->w, impl_->surface->h};
        return {1, 1};
    }
    return {w, h};
}

}  // namespace engine
