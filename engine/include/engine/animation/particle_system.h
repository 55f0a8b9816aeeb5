#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/render/renderer.h"
#include "engine/textures/sprite.h"

namespace engine {

/// A number drawn between two bounds (equal bounds: a constant). Data: a number, or [min, max].
struct ParticleRange {
    float min = 0.0f;
    float max = 0.0f;

    ParticleRange() = default;
    ParticleRange(float value) : min(value), max(value) {}  // NOLINT(google-explicit-constructor)
    ParticleRange(float lo, float hi) : min(lo), max(hi) {}
};

/// A multiplier over a particle's life (0 at birth, 1 at death), linear between its keys; no keys
/// means 1 throughout. Data: [[t, value], ...].
struct LifeCurve {
    std::vector<std::pair<float, float>> keys;
    float Evaluate(float t) const;
};

/// A colour over a particle's life, linear between its keys; no keys means white. Data:
/// [[t, colour], ...] with colours as everywhere in data.
struct LifeGradient {
    std::vector<std::pair<float, Color>> keys;
    Color Evaluate(float t) const;
};

/// A burst: `count` particles at `time` seconds into each cycle.
struct ParticleBurst {
    float time = 0.0f;
    int count = 0;
};

/// Where particles live once emitted.
enum class ParticleSimulationSpace {
    Local,  ///< they move with the emitter
    World,  ///< they stay where they were emitted
};

/// One live particle.
struct Particle {
    Vector3 position;  ///< in the simulation space
    Vector3 velocity;  ///< units per second, in the simulation space
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
    Color color = Color::white();
};

/// A simple particle emitter that draws its own particles (it is the renderer too).
///
/// While playing it emits `rateOverTime` particles a second and its bursts, as long as
/// `emissionEnabled`; each particle starts at the emitter (within `shapeRadius`), moves away at
/// its start speed in a direction within `spreadAngle` degrees around the emitter's up axis,
/// falls with `gravityModifier` times 9.81 units/s², and is drawn as the sprite (a soft round dot
/// without one) `size × sizeOverLifetime` units wide, coloured `startColor × colorOverLifetime`.
/// A cycle lasts `duration` seconds: a looping system starts the next cycle (its bursts again);
/// otherwise emission ends with the cycle and the system stops once its last particle died.
///
/// Time: `Update`, game time (or real time with `useUnscaledTime`). `Play` (and `playOnAwake`)
/// starts a cycle; `Stop` stops emitting (live particles play out, or are cleared with
/// `clear`); `Emit` adds particles at once, playing or not; switching `emissionEnabled` off keeps
/// the system running without new particles. Draws with the renderer's sorting layer and order.
/// Random draws come from the system's own generator (`randomSeed`, or a seed per system in
/// creation order when it is 0), so they never change engine::Random's sequence.
/// @warning Main thread only.
class ParticleSystem final : public Renderer {
public:
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    ParticleRange startLifetime{1.0f};
    ParticleRange startSpeed{1.0f};
    ParticleRange startSize{0.2f};
    Color startColor = Color::white();
    float gravityModifier = 0.0f;
    int maxParticles = 1000;
    bool emissionEnabled = true;
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    float shapeRadius = 0.0f;
    float spreadAngle = 360.0f;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    LifeCurve sizeOverLifetime;
    LifeGradient colorOverLifetime;
    bool useUnscaledTime = false;
    std::uint32_t randomSeed = 0;
    /// The particle image; null draws soft round dots.
    std::shared_ptr<Sprite> sprite;

    void Play();
    /// Stops emitting; with `clear` the live particles go too.
    void Stop(bool clear = false);
    void Pause();
    void Clear();
    /// Emits `count` particles now (up to `maxParticles`).
    void Emit(int count);
    /// Switches emission on or off (same as setting `emissionEnabled`).
    void SetEmissionEnabled(bool on) { emissionEnabled = on; }
    /// Advances by `seconds` (tools and tests; Update does this each frame).
    void Simulate(float seconds);

    /// Emitting or with live particles, and not paused.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isEmitting() const { return playing_ && emitting_ && !paused_; }
    bool isPaused() const { return paused_; }
    /// Not playing and without particles.
    bool isStopped() const { return !playing_ && particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    /// Seconds into the current cycle.
    float time() const { return cycleTime_; }
    const std::vector<Particle>& particles() const { return particles_; }
    /// A particle's position in world space.
    Vector3 WorldPosition(const Particle& p) const;

    /// Registers "ParticleSystem" with every field above by name ("simulationSpace" by name:
    /// "Local", "World"), "sprite", "sortingLayerName", "sortingOrder" and the methods "Play",
    /// "Stop" (optional bool: clear), "Pause", "Clear", "Emit" (count), "SetEmissionEnabled".
    static void Register(TypeRegistry& registry);

    Bounds bounds() const override;
    void Render(RenderContext& context) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Spawn(int count);
    float Draw(const ParticleRange& r);

    std::vector<Particle> particles_;
    std::mt19937 rng_;
    bool seeded_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    std::size_t nextBurst_ = 0;
};

template <>
struct FieldCodec<ParticleRange> {
    static bool Read(const Json& j, ParticleRange& out, const FieldContext& ctx, const std::string& field);
    static Json Write(const ParticleRange& v, const FieldContext& ctx);
};
template <>
struct FieldCodec<LifeCurve> {
    static bool Read(const Json& j, LifeCurve& out, const FieldContext& ctx, const std::string& field);
    static Json Write(const LifeCurve& v, const FieldContext& ctx);
};
template <>
struct FieldCodec<LifeGradient> {
    static bool Read(const Json& j, LifeGradient& out, const FieldContext& ctx, const std::string& field);
    static Json Write(const LifeGradient& v, const FieldContext& ctx);
};
template <>
struct FieldCodec<ParticleBurst> {
    static bool Read(const Json& j, ParticleBurst& out, const FieldContext& ctx, const std::string& field);
    static Json Write(const ParticleBurst& v, const FieldContext& ctx);
};

}  // namespace engine
