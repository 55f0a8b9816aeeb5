/*
 * Simulates and draws a 2D particle effect. Update passes a frame's time to Simulate, which moves
 * and expires the live particles, then emits new ones through Spawn while a cycle runs; Render
 * later turns the particles left into screen quads. Play, Stop, Pause and Emit mostly flip three
 * flags (playing, emitting, paused) that Simulate obeys. Random values come from one generator per
 * system, which has to be seeded before anything is spawned. The rest exposes the settings to the
 * type registry and converts ranges, curves, gradients and bursts to and from JSON.
 */
#include "engine/animation/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/textures/texture2d.h"
#include "engine/textures/texture_assets.h"
#include "engine/time/time.h"

namespace engine {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265358979f;

// Seeds handed to systems without their own, in creation order; restarted in every world.
std::uint32_t& SeedCounter() {
    // Being local to the function, the counter exists as soon as anyone asks for it, even during
    // static initialisation.
    static std::uint32_t counter = 0;
    return counter;
}

// The soft round dot drawn for particles without a sprite, made once per world.
std::shared_ptr<Sprite>& DotSprite() {
    static std::shared_ptr<Sprite> dot;
    return dot;
}

// The initialiser exists for its side effect: it hooks the reset into world creation. Restarting
// the counter lets systems woken in the same order get the same seeds in every world.
[[maybe_unused]] const int kResetPerWorld = World::WorldCreated().Add("ParticleSystem", [] {
    SeedCounter() = 0;
    DotSprite().reset();
});

const std::shared_ptr<Sprite>& Dot() {
    auto& dot = DotSprite();
    if (!dot) {
        constexpr int n = 32;
        auto tex = std::make_shared<Texture2D>(n, n);
        std::vector<Color32> px(static_cast<std::size_t>(n * n));
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                // Maps the pixel's centre to -1..1, so the dot is symmetric: of 32 columns, the
                // first gives -0.96875 and the last 0.96875.
                const float dx = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f;
                const float dy = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
                const float d = std::sqrt(dx * dx + dy * dy);
                // Opaque out to 0.6 of the radius, then a linear fade to nothing at the rim. At d
                // = 0.8 this gives 0.5, stored as alpha 127; the corners, where d exceeds 1, clamp
                // to 0.
                const float a = std::clamp((1.0f - d) * 2.5f, 0.0f, 1.0f);
                px[static_cast<std::size_t>(y * n + x)] = Color32(255, 255, 255, static_cast<std::uint8_t>(a * 255.0f));
            }
        }
        tex->SetPixels32(px);
        tex->Apply();
        dot = Sprite::Create(tex, {0, 0, static_cast<float>(n), static_cast<float>(n)}, {0.5f, 0.5f},
                             static_cast<float>(n));
    }
    return dot;
}

}  // namespace

// Blends linearly between the two keys around t and holds the end values outside them. Keys must
// be in ascending time order. With keys (0, 1) and (1, 0), t = 0.25 gives 0.75. No keys gives 1,
// which leaves the particle's size unchanged when Render multiplies by it.
float LifeCurve::Evaluate(float t) const {
    if (keys.empty()) return 1.0f;
    if (t <= keys.front().first) return keys.front().second;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        // The first key at or after t wins, so two keys sharing a time make a sudden step: at
        // exactly that time the earlier one counts, just after it the later one.
        if (t <= keys[i].first) {
            const auto& [t0, v0] = keys[i - 1];
            const auto& [t1, v1] = keys[i];
            const float span = t1 - t0;
            return span > 0.0f ? v0 + (v1 - v0) * (t - t0) / span : v1;
        }
    }
    return keys.back().second;
}

// Works like LifeCurve::Evaluate, with each channel blended separately, alpha included. No keys
// gives white, which leaves the start colour as it is.
Color LifeGradient::Evaluate(float t) const {
    if (keys.empty()) return Color::white();
    if (t <= keys.front().first) return keys.front().second;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].first) {
            const auto& [t0, c0] = keys[i - 1];
            const auto& [t1, c1] = keys[i];
            const float span = t1 - t0;
            const float f = span > 0.0f ? (t - t0) / span : 1.0f;
            return Color(c0.r + (c1.r - c0.r) * f, c0.g + (c1.g - c0.g) * f, c0.b + (c1.b - c0.b) * f,
                         c0.a + (c1.a - c0.a) * f);
        }
    }
    return keys.back().second;
}

// Emit and Simulate also call this when they run before the component has woken; the flag keeps a
// second call from restarting the random sequence.
void ParticleSystem::Awake() {
    if (!seeded_) {
        // A seed of 0 means "none chosen": the system takes the next counter value, added to a
        // constant with harmless unsigned wraparound.
        const std::uint32_t seed = randomSeed != 0 ? randomSeed : 0x9E3779B9u + ++SeedCounter();
        rng_.seed(seed);
        seeded_ = true;
    }
}

// A system that is already playing, whether through Play or an earlier Emit, is left alone.
void ParticleSystem::Start() {
    if (playOnAwake && !playing_) Play();
}

void ParticleSystem::Update() { Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

// On a paused system this only resumes, keeping the cycle time and pending bursts. Otherwise it
// starts a fresh cycle, and particles still alive from an earlier run stay.
void ParticleSystem::Play() {
    if (paused_) {
        paused_ = false;
        return;
    }
    if (playing_ && emitting_) return;
    // Reseeding makes every run from idle look the same for a fixed seed. It is skipped while old
    // particles are still alive.
    if (randomSeed != 0 && !playing_ && particles_.empty()) rng_.seed(randomSeed);
    playing_ = true;
    emitting_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
    nextBurst_ = 0;
    // Simulate walks the bursts with a single forward index, so they must be in time order. Bursts
    // added later are not sorted until emission is next started.
    std::stable_sort(bursts.begin(), bursts.end(),
                     [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
}

// Ends emission but lets live particles finish their lives unless clear is set; in that case
// playing_ drops later, in Simulate, once the last one expires.
void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    paused_ = false;
    if (clear) particles_.clear();
    if (particles_.empty()) playing_ = false;
}

void ParticleSystem::Pause() {
    // Pausing an idle system must do nothing, or the next Play would merely lift the pause and
    // return without starting emission.
    if (playing_) paused_ = true;
}

void ParticleSystem::Clear() { particles_.clear(); }

// Works without Play: the particles are added at once and Simulate ages them, while the emission
// cycle is not touched.
void ParticleSystem::Emit(int count) {
    if (!seeded_) Awake();
    Spawn(count);
    if (!particles_.empty()) playing_ = true;
}

// Gives a value from min up to max. An empty or reversed range returns min without using up a
// random number; the standard distribution requires min <= max.
float ParticleSystem::Draw(const ParticleRange& r) {
    if (r.max <= r.min) return r.min;
    return std::uniform_real_distribution<float>(r.min, r.max)(rng_);
}

// Stops at maxParticles; the surplus is dropped, not kept for later. The order of the random draws
// matters: reordering them changes what a fixed seed looks like.
void ParticleSystem::Spawn(int count) {
    const Transform& t = transform();
    for (int n = 0; n < count && static_cast<int>(particles_.size()) < maxParticles; ++n) {
        Particle p;
        const float a = std::uniform_real_distribution<float>(0.0f, 2.0f * kPi)(rng_);
        // The square root spreads particles evenly over the disc's area. Without it they would
        // crowd the centre: a quarter of the area lies within half the radius, and sqrt(0.25) =
        // 0.5.
        const float r = shapeRadius * std::sqrt(std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_));
        const Vector3 offset{std::cos(a) * r, std::sin(a) * r, 0.0f};
        const float spread = std::clamp(spreadAngle, 0.0f, 360.0f) * kPi / 180.0f;
        // Directions fan out around straight up. A spread of 90 degrees gives angles from 45 to
        // 135.
        const float dirAngle =
            kPi / 2.0f + (spread > 0.0f ? std::uniform_real_distribution<float>(-spread / 2, spread / 2)(rng_) : 0.0f);
        const Vector3 dir{std::cos(dirAngle), std::sin(dirAngle), 0.0f};
        const float speedValue = Draw(startSpeed);
        // World particles are placed once and then ignore the emitter's movement; local ones stay
        // in its space and are converted when read. Only rotation is applied to the direction, so
        // the emitter's scale does not alter the speed here.
        if (simulationSpace == ParticleSimulationSpace::World) {
            p.position = t.TransformPoint(offset);
            p.velocity = t.rotation() * dir * speedValue;
        } else {
            p.position = offset;
            p.velocity = dir * speedValue;
        }
        // The lower limit keeps the division by lifetime in Render valid.
        p.lifetime = std::max(Draw(startLifetime), 0.001f);
        p.size = Draw(startSize);
        p.color = startColor;
        particles_.push_back(p);
    }
}

// Advances the system by the given time. A zero step is allowed and can still fire bursts due at
// time 0; a negative one is ignored.
void ParticleSystem::Simulate(float seconds) {
    if (!seeded_) Awake();
    if (paused_ || seconds < 0.0f) return;
    // Age and move the live particles first, so particles born this step start at their emitter.
    const Vector3 gravity{0.0f, -kGravity * gravityModifier, 0.0f};
    Vector3 g = gravity;
    // Local velocities need gravity in the emitter's space, so that particles still fall down the
    // world when the emitter is rotated.
    if (simulationSpace == ParticleSimulationSpace::Local) g = transform().InverseTransformVector(gravity);
    for (Particle& p : particles_) {
        p.age += seconds;
        // Velocity changes before position and the new velocity is used for the move. From rest
        // with a modifier of 1, a 0.1 s step gives -0.981 and moves the particle by -0.0981.
        p.velocity = p.velocity + g * seconds;
        p.position = p.position + p.velocity * seconds;
    }
    // Expired particles go before emission so that their places under maxParticles are free for
    // new ones.
    particles_.erase(
        std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
        particles_.end());
    if (emitting_) {
        float left = seconds;
        // A cycle may end within this step: emit up to its end, then start the next one or stop.
        while (emitting_ && left >= 0.0f) {
            // Splits the step at the cycle's end. With duration 1, cycle time 0.9 and a 0.3 s
            // step, the first pass covers 0.1 and the second starts a new cycle with the other
            // 0.2.
            const float cycleLeft = std::max(duration - cycleTime_, 0.0f);
            const float step = std::min(left, cycleLeft);
            const float end = cycleTime_ + step;
            // With emission off the cycle still runs, but no debt builds up and bursts whose time
            // passes are skipped rather than saved.
            if (emissionEnabled) {
                // The fraction carries over so low rates work at any frame rate: 10 per second
                // over 0.25 s makes 2.5, which spawns 2 and keeps 0.5.
                emitDebt_ += rateOverTime * step;
                const int whole = static_cast<int>(std::floor(emitDebt_));
                if (whole > 0) {
                    Spawn(whole);
                    emitDebt_ -= static_cast<float>(whole);
                }
                // The end is included, so a burst at time 0 fires in the first step and one at
                // exactly the duration fires before the cycle wraps. One set later than the
                // duration is never reached.
                while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= end) {
                    Spawn(bursts[nextBurst_].count);
                    ++nextBurst_;
                }
            } else {
                while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= end) ++nextBurst_;
            }
            cycleTime_ = end;
            left -= step;
            if (cycleTime_ >= duration) {
                // A zero duration must not loop: its passes would use up no time and the loop
                // would never end. It gets one pass and stops.
                if (looping && duration > 0.0f) {
                    cycleTime_ = 0.0f;
                    nextBurst_ = 0;
                    // When the step ends exactly with the cycle, the new cycle's bursts at time 0
                    // wait for the next step.
                    if (left <= 0.0f) break;
                } else {
                    emitting_ = false;
                }
            } else {
                break;
            }
        }
    }
    // The system counts as playing until its last particle is gone, not just until emission ends.
    if (!emitting_ && particles_.empty()) playing_ = false;
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSimulationSpace::World ? p.position : transform().TransformPoint(p.position);
}

// Starts from the emitter's position, so an empty system still has a place. Particle centres are
// enclosed without their drawn size.
Bounds ParticleSystem::bounds() const {
    Bounds b(transform().position(), {});
    for (const Particle& p : particles_) b.Encapsulate(WorldPosition(p));
    return b;
}

void ParticleSystem::Render(RenderContext& context) {
    if (particles_.empty()) return;
    const std::shared_ptr<Sprite>& image = sprite && sprite->texture() ? sprite : Dot();
    const TextureHandle handle = context.textures.Resolve(*image->texture());
    if (!handle.valid()) return;
    const Vector3 scale = transform().lossyScale();
    // Local particles grow with the emitter's horizontal scale; the absolute value keeps a
    // mirrored emitter from making sizes negative.
    const float sizeScale = simulationSpace == ParticleSimulationSpace::Local ? std::abs(scale.x) : 1.0f;
    const int layer = sortingLayerValue();
    for (const Particle& p : particles_) {
        const float life = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        const float size = p.size * sizeOverLifetime.Evaluate(life) * sizeScale;
        if (size <= 0.0f) continue;
        const Color over = colorOverLifetime.Evaluate(life);
        const Color c(p.color.r * over.r, p.color.g * over.g, p.color.b * over.b, p.color.a * over.a);
        // The test comes after conversion to 8 bits, so colours too faint to show are skipped too.
        const Color32 tint(c);
        if (tint.a == 0) continue;
        const Vector3 world = WorldPosition(p);
        const Vector3 centre = context.view.WorldToScreenPoint(world);
        // Finds the size in pixels by projecting a point half a size to the right. If a unit
        // covers 50 pixels, a size of 2 gives a half width of 50 and a quad 100 wide.
        const Vector3 edge = context.view.WorldToScreenPoint(world + Vector3{size * 0.5f, 0.0f, 0.0f});
        const float half = std::abs(edge.x - centre.x);
        // Skips quads that lie wholly outside the output; one that overlaps an edge is kept.
        if (centre.x + half <= 0.0f || centre.y + half <= 0.0f ||
            centre.x - half >= static_cast<float>(context.outputSize.x) ||
            centre.y - half >= static_cast<float>(context.outputSize.y)) {
            continue;
        }
        DrawItem item = DrawItem::Quad(handle, image->rect(),
                                       Rect(centre.x - half, centre.y - half, half * 2.0f, half * 2.0f), tint);
        item.layer = layer;
        item.order = sortingOrder;
        item.depth = world.z - context.view.position.z;
        context.list.Add(item);
    }
}

// The strings are the names by which data and calls reach the members, so renaming one breaks
// whatever uses it. The sorting layer name is a property because it has to pass through its
// setter.
void ParticleSystem::Register(TypeRegistry& registry) {
    registry.Register<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("emissionEnabled", &ParticleSystem::emissionEnabled)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("spreadAngle", &ParticleSystem::spreadAngle)
        .EnumField("simulationSpace", &ParticleSystem::simulationSpace,
                   {{"Local", ParticleSimulationSpace::Local}, {"World", ParticleSimulationSpace::World}})
        .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
        .Field("randomSeed", &ParticleSystem::randomSeed)
        .Field("sprite", &ParticleSystem::sprite)
        .Property<std::string>(
            "sortingLayerName", [](const ParticleSystem& r) { return r.sortingLayerName(); },
            [](ParticleSystem& r, std::string v) { r.SetSortingLayerName(v); })
        .Field("sortingOrder", &ParticleSystem::sortingOrder)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", std::function<void(ParticleSystem&, const Json&)>([](ParticleSystem& p, const Json& arg) {
                    // A null argument counts as false and leaves live particles to finish.
                    p.Stop(!arg.is_null() && detail::ArgumentAsBool(arg));
                }))
        .Method("Pause", &ParticleSystem::Pause)
        .Method("Clear", &ParticleSystem::Clear)
        .Method("Emit", &ParticleSystem::Emit)
        .Method("SetEmissionEnabled", &ParticleSystem::SetEmissionEnabled);
}

// ---- Data fields --------------------------------------------------------------------------------

bool FieldCodec<ParticleRange>::Read(const Json& j, ParticleRange& out, const FieldContext& ctx,
                                     const std::string& field) {
    // A single number becomes a range with equal ends, which Draw returns as a constant.
    if (j.is_number()) {
        out = ParticleRange(j.get<float>());
        return true;
    }
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
        out = ParticleRange(j[0].get<float>(), j[1].get<float>());
        // Ends given in reverse are accepted: [5, 2] becomes 2 to 5.
        if (out.max < out.min) std::swap(out.min, out.max);
        return true;
    }
    ctx.Error(field, "expected a number or [min, max], got " + JsonKindName(j));
    return false;
}

Json FieldCodec<ParticleRange>::Write(const ParticleRange& v, const FieldContext&) {
    // Mirrors Read: equal ends are written as a single number.
    if (v.min == v.max) return v.min;
    return Json::array({v.min, v.max});
}

bool FieldCodec<LifeCurve>::Read(const Json& j, LifeCurve& out, const FieldContext& ctx, const std::string& field) {
    // Keys are gathered in a temporary, so a bad entry halfway through leaves the caller's curve
    // untouched.
    LifeCurve made;
    if (!j.is_array()) {
        ctx.Error(field, "expected [[t, value], ...], got " + JsonKindName(j));
        return false;
    }
    for (const Json& k : j) {
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number()) {
            ctx.Error(field, "expected [[t, value], ...]");
            return false;
        }
        made.keys.emplace_back(k[0].get<float>(), k[1].get<float>());
    }
    // Evaluate depends on ascending times. The stable sort keeps keys with equal times in written
    // order, which decides the direction of a step.
    std::stable_sort(made.keys.begin(), made.keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    out = std::move(made);
    return true;
}

Json FieldCodec<LifeCurve>::Write(const LifeCurve& v, const FieldContext&) {
    Json a = Json::array();
    for (const auto& [t, value] : v.keys) a.push_back(Json::array({t, value}));
    return a;
}

bool FieldCodec<LifeGradient>::Read(const Json& j, LifeGradient& out, const FieldContext& ctx,
                                    const std::string& field) {
    // As with LifeCurve, the result replaces the old gradient only after every key has been read,
    // and the keys are then sorted for Evaluate.
    LifeGradient made;
    if (!j.is_array()) {
        ctx.Error(field, "expected [[t, colour], ...], got " + JsonKindName(j));
        return false;
    }
    for (const Json& k : j) {
        Color c;
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !detail::ReadColor(k[1], c, ctx, field)) {
            ctx.Error(field, "expected [[t, colour], ...]");
            return false;
        }
        made.keys.emplace_back(k[0].get<float>(), c);
    }
    std::stable_sort(made.keys.begin(), made.keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    out = std::move(made);
    return true;
}

Json FieldCodec<LifeGradient>::Write(const LifeGradient& v, const FieldContext&) {
    Json a = Json::array();
    // Colours are written as four numbers with alpha last.
    for (const auto& [t, c] : v.keys) a.push_back(Json::array({t, Json::array({c.r, c.g, c.b, c.a})}));
    return a;
}

bool FieldCodec<ParticleBurst>::Read(const Json& j, ParticleBurst& out, const FieldContext& ctx,
                                     const std::string& field) {
    // The count is required and must be an integer, so 3.0 is refused; the time may be left out
    // and is then 0. The contains checks must come before the lookups.
    if (j.is_object() && j.contains("count") && j["count"].is_number_integer() &&
        (!j.contains("time") || j["time"].is_number())) {
        out.time = j.value("time", 0.0f);
        out.count = j["count"].get<int>();
        return true;
    }
    ctx.Error(field, "expected {\"time\": seconds, \"count\": n}");
    return false;
}

Json FieldCodec<ParticleBurst>::Write(const ParticleBurst& v, const FieldContext&) {
    return Json{{"time", v.time}, {"count", v.count}};
}

}  // namespace engine
