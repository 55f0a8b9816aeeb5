/*
 * Implements a render device that draws on the CPU into an SDL surface, either of fixed size in
 * memory or following a window's pixel size. Textures are kept as plain pixel arrays in slots
 * looked up by handle. Execute locks the surface if SDL requires it, clears the view and
 * rasterizes the list's items in order, and Present then copies the surface to the window.
 * EnsureSurface may replace the surface when the window is resized, so methods call it, directly
 * or through OutputSize, before they take the surface pointer.
 */
#include "engine/render/software_render_device.h"

#include <algorithm>
#include <cstring>

#include <SDL.h>

#include "software_raster.h"
#include "texture_slots.h"

namespace engine {

struct SoftwareRenderDevice::Impl {
    struct TextureData {
        std::vector<Color32> pixels;  // rows bottom-up
        // Every pixel is `uniformColour` (a texture filled with one colour, such as a blank page):
        // drawn as a solid quad, which needs no texel reads.
        bool uniform = true;
        // While uniform is true this must equal every entry in pixels, because drawing then reads
        // this value alone.
        Color32 uniformColour{};
    };

    // The slots are built from the name member, which works because name is declared before slots;
    // members are initialised in declaration order.
    explicit Impl(std::string deviceName) : name(std::move(deviceName)), slots(name) {}
    ~Impl() {
        if (surface != nullptr) SDL_FreeSurface(surface);
    }

    // In memory the surface's size is fixed; bound to a window it follows the window's pixel size.
    bool EnsureSurface() {
        if (window == nullptr) return surface != nullptr;
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(window, &w, &h);
        // Keeps the surface at least 1 x 1 even if the window reports a zero size.
        w = std::max(w, 1);
        h = std::max(h, 1);
        if (surface != nullptr && surface->w == w && surface->h == h) return true;
        // The replacement is created before the old surface is freed, so if creation fails,
        // drawing goes on with the old one at its old size.
        SDL_Surface* fresh = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (fresh == nullptr) return surface != nullptr;
        // SDL gives surfaces with an alpha channel blending by default; without this, the blit in
        // Present would mix the frame with the window's earlier contents instead of copying it.
        SDL_SetSurfaceBlendMode(fresh, SDL_BLENDMODE_NONE);
        if (surface != nullptr) SDL_FreeSurface(surface);
        surface = fresh;
        return true;
    }

    void DrawItem(raster::Target& target, const engine::DrawItem& item, const RectInt& view) {
        // An item's own clip can only narrow the view, never extend it.
        const RectInt clip = item.clip ? IntersectRect(item.clipRect, view) : view;
        if (clip.empty()) return;
        if (!item.texture.valid()) {
            raster::Draw(target, item, nullptr, clip);
            return;
        }
        auto* slot = slots.Find(item.texture, "Execute", true);
        if (slot == nullptr) return;
        if (slot->payload.uniform) {
            // The same pixels as sampling the texture: every texel under the quad has this colour.
            engine::DrawItem solid = item;
            solid.texture = {};
            // The tint has to be folded in here, since a draw without a source uses the item
            // colour as it stands.
            solid.color = raster::Tinted(slot->payload.uniformColour, item.color);
            raster::Draw(target, solid, nullptr, clip);
            return;
        }
        raster::Source source{slot->payload.pixels.data(), slot->desc.width, slot->desc.height};
        raster::Draw(target, item, &source, clip);
    }

    std::string name;
    // Borrowed: the destructor frees the surface but leaves the window alone.
    SDL_Window* window = nullptr;    // bound window, if any
    SDL_Surface* surface = nullptr;  // owned (RGBA32: the Color32 layout)
    bool presentFailed = false;
    render_detail::TextureSlots<TextureData> slots;
};

std::unique_ptr<SoftwareRenderDevice> SoftwareRenderDevice::ForSurface(int width, int height) {
    if (width < 1 || height < 1 || width > Texture2D::kMaxSize || height > Texture2D::kMaxSize) {
        Debug::LogError("SoftwareRenderDevice.ForSurface: invalid size " + std::to_string(width) + " x " +
                        std::to_string(height));
        return nullptr;
    }
    auto impl = std::make_unique<Impl>("sdl-surface");
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (impl->surface == nullptr) {
        Debug::LogError(std::string("SoftwareRenderDevice.ForSurface: cannot create the surface: ") + SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<SoftwareRenderDevice>(new SoftwareRenderDevice(std::move(impl)));
}

std::unique_ptr<SoftwareRenderDevice> SoftwareRenderDevice::ForWindow(SDL_Window* window) {
    if (window == nullptr) {
        Debug::LogError("SoftwareRenderDevice.ForWindow: no window");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>("sdl-window");
    impl->window = window;
    // Creates the first surface, so a device returned from here has one.
    if (!impl->EnsureSurface()) {
        Debug::LogError(std::string("SoftwareRenderDevice: cannot draw to the window: ") + SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<SoftwareRenderDevice>(new SoftwareRenderDevice(std::move(impl)));
}

SoftwareRenderDevice::SoftwareRenderDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SoftwareRenderDevice::~SoftwareRenderDevice() = default;

std::string_view SoftwareRenderDevice::Name() const { return impl_->name; }

TextureHandle SoftwareRenderDevice::CreateTexture(const TextureDesc& desc) {
    if (desc.width < 1 || desc.height < 1 || desc.width > Texture2D::kMaxSize || desc.height > Texture2D::kMaxSize) {
        Debug::LogError("RenderDevice (" + impl_->name + ") CreateTexture: invalid size " + std::to_string(desc.width) +
                        " x " + std::to_string(desc.height) + " for texture \"" + desc.name + "\"");
        return {};
    }
    Impl::TextureData data;
    // Value-initialised pixels match the defaults in TextureData, so a new texture correctly
    // starts out as uniform before any upload.
    data.pixels.assign(static_cast<std::size_t>(desc.width) * desc.height, Color32{});
    return impl_->slots.Add(desc, std::move(data));
}

void SoftwareRenderDevice::UpdateTexture(TextureHandle texture, const RectInt& area, std::span<const Color32> pixels,
                                         int stride) {
    auto* slot = impl_->slots.Find(texture, "UpdateTexture");
    if (slot == nullptr || !render_detail::CheckUpload(impl_->name, slot->desc, area, pixels, stride)) return;
    auto& data = slot->payload;
    // Only an upload covering the whole texture can make it uniform again, as it leaves no older
    // pixels behind. A partial one can keep or end that state: on a 4 x 4 red texture, a 2 x 2 red
    // upload keeps it, while a single blue pixel ends it until the next whole upload.
    const bool whole = area.x == 0 && area.y == 0 && area.width == slot->desc.width && area.height == slot->desc.height;
    if (whole && area.width > 0 && area.height > 0) {
        data.uniform = true;
        data.uniformColour = pixels[0];
    }
    for (int row = 0; row < area.height; ++row) {
        const Color32* from = pixels.data() + static_cast<std::size_t>(row) * stride;
        // Once a differing pixel is found the flag stays false, so the remaining rows are copied
        // without being compared.
        if (data.uniform) {
            const Color32 u = data.uniformColour;
            data.uniform = std::all_of(from, from + area.width, [u](Color32 c) { return c == u; });
        }
        std::memcpy(data.pixels.data() + static_cast<std::size_t>(area.y + row) * slot->desc.width + area.x, from,
                    sizeof(Color32) * area.width);
    }
}

// Only recorded in the descriptor; the rasterizer is not passed the filter and samples the nearest
// texel either way.
void SoftwareRenderDevice::SetTextureFilter(TextureHandle texture, FilterMode filter) {
    if (auto* slot = impl_->slots.Find(texture, "SetTextureFilter")) slot->desc.filter = filter;
}

void SoftwareRenderDevice::DestroyTexture(TextureHandle texture) {
    if (impl_->slots.Find(texture, "DestroyTexture") == nullptr) return;
    impl_->slots.Remove(texture);
}

bool SoftwareRenderDevice::IsValid(TextureHandle texture) const { return impl_->slots.IsValid(texture); }

void SoftwareRenderDevice::Execute(const DrawList& list) {
    if (!impl_->EnsureSurface()) return;
    SDL_Surface* surface = impl_->surface;
    // Remembers whether a lock was really taken, so that the unlock at the end is paired with it.
    const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    // SDL gives the pitch in bytes, while Target counts in pixels of four bytes.
    raster::Target target{static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4};
    const RectInt full{0, 0, surface->w, surface->h};
    // An empty viewport means the whole surface. One that is set but lies outside the surface
    // leaves an empty view, and then nothing is cleared or drawn.
    const RectInt view = list.viewport.empty() ? full : IntersectRect(list.viewport, full);
    if (!view.empty()) {
        if (list.clear) raster::Fill(target, view, Color32(list.clearColor));
        for (const DrawItem& item : list.items) impl_->DrawItem(target, item, view);
    }
    if (locked) SDL_UnlockSurface(surface);
}

// Does nothing for a device in memory, whose result is fetched with ReadPixels.
void SoftwareRenderDevice::Present() {
    if (impl_->window == nullptr || impl_->surface == nullptr) return;
    // Asked for on each call, because SDL invalidates a window's surface when the window is
    // resized.
    SDL_Surface* windowSurface = SDL_GetWindowSurface(impl_->window);
    if (windowSurface == nullptr || SDL_BlitSurface(impl_->surface, nullptr, windowSurface, nullptr) != 0 ||
        SDL_UpdateWindowSurface(impl_->window) != 0) {
        // Logs the first failure only; the flag is not reset, so a lasting problem does not fill
        // the log frame after frame.
        if (!impl_->presentFailed) {
            impl_->presentFailed = true;
            Debug::LogError(std::string("RenderDevice (sdl-window) Present: ") + SDL_GetError());
        }
    }
}

Bitmap SoftwareRenderDevice::ReadPixels(const RectInt& area) const {
    // Has to come before the surface pointer is read, since it may free the current surface and
    // put a new one in its place.
    const Vector2Int out = OutputSize();
    const RectInt r = IntersectRect(area, {0, 0, out.x, out.y});
    Bitmap image;
    if (r.empty() || impl_->surface == nullptr) return image;
    SDL_Surface* surface = impl_->surface;
    image.width = r.width;
    image.height = r.height;
    image.pixels.resize(static_cast<std::size_t>(r.width) * r.height);
    for (int row = 0; row < r.height; ++row) {
        // The image is returned bottom row first: with an output 100 high and r.y = 0, image row 0
        // comes from surface row 99. The pitch and the x offset are in bytes here.
        const auto* src = static_cast<const unsigned char*>(surface->pixels) +
                          static_cast<std::size_t>(out.y - 1 - (r.y + row)) * surface->pitch + r.x * 4;
        std::memcpy(image.pixels.data() + static_cast<std::size_t>(row) * r.width, src, sizeof(Color32) * r.width);
    }
    return image;
}

// Although const, this can reallocate the surface after a window resize, and the pixels drawn
// before are not carried over.
Vector2Int SoftwareRenderDevice::OutputSize() const {
    impl_->EnsureSurface();
    if (impl_->surface != nullptr) return {impl_->surface->w, impl_->surface->h};
    return {1, 1};
}

}  // namespace engine
