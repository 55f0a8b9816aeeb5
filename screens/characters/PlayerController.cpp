/*
 * Moves, scales and animates characters and lets them speak. A Walk call only stores a target, and
 * Update then carries the character there frame by frame, taking the next queued point on arrival.
 * Speech runs as a routine beside the walking and shares only the animator with it. Characters
 * without an animator still walk and speak, because the animator calls are guarded.
 */
#include "screens/characters/PlayerController.h"

#include <cmath>
#include <utility>

#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/time/time.h"

#include "audio/AudioController.h"
#include "audio/AudioControllerBase.h"
#include "audio/AudioStreamContainer.h"
#include "uikit/StaticParams.h"

namespace {

constexpr int kVoiceGroup = static_cast<int>(Nuvik::StreamGroup::VOICE);

// The routine outlives the call that starts it, so it owns its copy of the clip name and holds the
// character through a Ref. The Ref is looked up again after the waits, since the character may be
// destroyed while the clip plays.
engine::Routine TalkRoutine(engine::Ref<PlayerController> self, std::string clipName) {
    Nuvik::Audio::AudioControllerBase::Play(clipName).Group(kVoiceGroup).Start();
    if (PlayerController* p = self.get(); p != nullptr && p->animPlayer != nullptr) {
        p->animPlayer->SetBool("IdleTalking", true);
    }
    // Gives the voice group a frame before the first poll, so a clip that has only just been
    // started is not taken for a finished one.
    co_await engine::WaitNextFrame();
    while (true) {
        Nuvik::Audio::AudioStreamContainer* voice = Nuvik::Audio::AudioControllerBase::GetGroup(kVoiceGroup);
        // Polls this clip by name, so another line playing in the same group does not keep the
        // talking animation on.
        if (voice == nullptr || !voice->IsSoundPlaying(clipName, false)) break;
        co_await engine::WaitNextFrame();
    }
    if (PlayerController* p = self.get(); p != nullptr && p->animPlayer != nullptr) {
        p->animPlayer->SetBool("IdleTalking", false);
    }
}

// Steps straight toward the target by at most maxDelta. From (0, 0) to (3, 4) with maxDelta 1 the
// distance is 5 and the result is (0.6, 0.8). Within reach it returns the target itself, with no
// rounding, and Update's arrival test depends on that.
engine::Vector2 MoveTowards(engine::Vector2 current, engine::Vector2 target, float maxDelta) {
    const float dx = target.x - current.x;
    const float dy = target.y - current.y;
    const float dist = std::sqrt(dx * dx + dy * dy);
    if (dist <= maxDelta || dist == 0.0f) return target;
    return {current.x + dx / dist * maxDelta, current.y + dy / dist * maxDelta};
}

engine::GameObject* FindPoint(const std::string& pointName) {
    engine::GameObject* point = engine::GameObject::Find(pointName);
    if (point == nullptr) engine::Debug::LogWarning("PlayerController: no walk point \"" + pointName + "\"");
    return point;
}

}  // namespace

// The tables' names are literals, so each name's text ends in a zero.
const char* PlayerTypeName(PlayerType type) {
    const std::string_view name = engine::EnumNames<PlayerType>::Name(type);
    // A value outside the name table falls back to "tibbo" instead of giving callers a null
    // pointer.
    return name.empty() ? "tibbo" : name.data();
}

const char* WalkAnimTypeName(WalkAnimType type) {
    const std::string_view name = engine::EnumNames<WalkAnimType>::Name(type);
    return name.empty() ? "Walk" : name.data();
}

void PlayerController::Awake() {
    animPlayer = gameObject().GetComponent<engine::Animator>();
    if (animPlayer != nullptr && animPlayer->controller != nullptr) {
        walkingAnim = animPlayer->controller->FindParameter("walking");
        walkAnim = animPlayer->controller->FindParameter("Walk");
    } else {
        engine::Debug::LogWarning("PlayerController: \"" + gameObject().name() + "\" has no animator");
    }
    // Taken before any walk changes the scale. Walks without a target scale return to this size,
    // and target scales multiply it, so repeated scaled walks do not compound.
    defaultPlayerSize = transform().localScale();
    targetPlayerSize = {defaultPlayerSize.x, defaultPlayerSize.y};
    if (playerType == PlayerType::other && animPlayer != nullptr) {
        animPlayer->speed = engine::Random::Range(0.6f, 1.5f);
        (void)StartCoroutine(RandomSpeed(animPlayer, this), "RandomSpeed");
    }
}

// Static and holding only Refs, so it touches no destroyed object after a wait. The loop ends once
// the character is gone; a missing animator merely skips that round.
engine::Routine PlayerController::RandomSpeed(engine::Animator* animator, engine::Ref<PlayerController> self) {
    engine::Ref<engine::Animator> anim(animator);
    while (self) {
        if (engine::Animator* a = anim.get()) a->speed = engine::Random::Range(0.6f, 1.5f);
        // 3, 4 or 5 whole seconds, each with the same chance.
        co_await engine::WaitSeconds(static_cast<double>(engine::Random::Range(3, 6)));
    }
}

void PlayerController::SetAnimBool(std::string_view name, bool value) {
    if (animPlayer != nullptr) animPlayer->SetBool(name, value);
}

engine::Routine PlayerController::IeTalk(std::string clipName) { return TalkRoutine(this, std::move(clipName)); }

void PlayerController::StopTalking() {
    // Only the characters' lines stop: clicks and tool sounds of the same moment play on.
    Nuvik::AudioController::Release(Nuvik::StreamGroup::VOICE);
    SetAnimBool("IdleTalking", false);
}

engine::Vector2 PlayerController::Position2() const {
    const engine::Vector3 p = transform().position();
    return {p.x, p.y};
}

// Common start of every Walk overload. It drops the queue, so call WalkAddQueue after Walk, not
// before; adding a point does not start a walk by itself.
void PlayerController::StartWalk(engine::Vector2 target, engine::Vector3 scale) {
    list_WalkQueue.clear();
    targetPosition = target;
    targetPlayerSize = {scale.x, scale.y};
    AutoSetDirection(target);
    walkNow = true;
}

void PlayerController::Walk(engine::Vector2 targetPos) { StartWalk(targetPos, defaultPlayerSize); }

void PlayerController::Walk(const std::string& pointName) {
    if (engine::GameObject* point = FindPoint(pointName)) {
        const engine::Vector3 p = point->transform().position();
        StartWalk({p.x, p.y}, defaultPlayerSize);
    }
}

void PlayerController::Walk(const std::string& pointName, float targetScale) {
    if (engine::GameObject* point = FindPoint(pointName)) {
        const engine::Vector3 p = point->transform().position();
        // Must be measured before the walk moves the character. Update divides the frame time by
        // it: for a point 9 units away the scale changes by about 0.11 a second. The value stays
        // for later walks, which then also ease their scale.
        distanseForScale = engine::Vector2::Distance(Position2(), {p.x, p.y});
        StartWalk({p.x, p.y}, defaultPlayerSize * targetScale);
    }
}

void PlayerController::Walk(float Xdistance) { Walk(Xdistance, 0.0f); }

void PlayerController::Walk(float Xdistance, float Ydistance) {
    const engine::Vector2 p = Position2();
    StartWalk({p.x + Xdistance, p.y + Ydistance}, defaultPlayerSize);
}

void PlayerController::WalkAddQueue(const std::string& pointName) {
    if (engine::GameObject* point = FindPoint(pointName)) {
        const engine::Vector3 p = point->transform().position();
        list_WalkQueue.push_back({{p.x, p.y}, pointName});
    }
}

void PlayerController::WalkStop(WalkDirection direction) {
    engine::Vector3 euler = transform().localEulerAngles();
    switch (direction) {
        case WalkDirection::left:
            euler.y = 180.0f;
            break;
        case WalkDirection::right:
            euler.y = 0.0f;
            break;
        case WalkDirection::none:
            break;
        case WalkDirection::inverse:
            // The tolerance absorbs rounding in the angle read back: 180 turns to 0, and 0 turns
            // to 180.
            euler.y = std::abs(euler.y) > 0.01f ? 0.0f : 180.0f;
            break;
    }
    transform().SetLocalEulerAngles(euler);
    walkNow = false;
    SetAnimBool(WalkAnimTypeName(currentWalkAnimType), false);
}

void PlayerController::AutoSetDirection(engine::Vector2 target) {
    engine::Vector3 euler = transform().localEulerAngles();
    // A target straight above or below has an equal x and so faces left.
    euler.y = target.x > Position2().x ? 0.0f : 180.0f;
    transform().SetLocalEulerAngles(euler);
}

void PlayerController::Update() {
    if (!walkNow) return;
    SetAnimBool(WalkAnimTypeName(currentWalkAnimType), true);
    SetAnimBool("walking", true);
    SetAnimBool("Walk", true);

    const float dt = engine::Time::deltaTime();
    // At speed 4.5 and a frame of 0.02 s the step is 0.09 units.
    const engine::Vector2 pos = MoveTowards(Position2(), targetPosition, walkSpeed * dt);
    transform().SetPosition({pos.x, pos.y, 0.0f});

    const engine::Vector3 scale = transform().localScale();
    engine::Vector2 size = targetPlayerSize;
    // Until a scaled walk has set the divisor the size is applied at once, which also avoids
    // dividing by zero.
    if (distanseForScale != 0.0f) size = MoveTowards({scale.x, scale.y}, targetPlayerSize, dt / distanseForScale);
    transform().SetLocalScale({size.x, size.y, 0.0f});

    // Exact comparison works because MoveTowards returns the target unchanged on the last step. It
    // tests the computed position, not one read back from the transform.
    if (pos.x == targetPosition.x && pos.y == targetPosition.y) {
        if (list_WalkQueue.empty()) {
            walkNow = false;
            SetAnimBool("walking", false);
            SetAnimBool("Walk", false);
        } else {
            targetPosition = list_WalkQueue.front().targetPosition;
            // The transform already stands on the reached point, so the facing is worked out from
            // there. The size target remains that of the Walk that began the chain.
            AutoSetDirection(targetPosition);
            list_WalkQueue.erase(list_WalkQueue.begin());
        }
    }
}

// Kulbits selects the gesture: 1 here, 2 for applause, 3 for joy. Drawing lasts until called with
// false, while the other two fire a trigger.
void PlayerController::SetDraw(bool draw) {
    if (animPlayer == nullptr) return;
    animPlayer->SetInteger("Kulbits", 1);
    animPlayer->SetBool("Action", draw);
}

void PlayerController::SetApplause() {
    if (animPlayer == nullptr) return;
    animPlayer->SetInteger("Kulbits", 2);
    animPlayer->SetTrigger("ActionTrigger");
}

void PlayerController::SetJoy() {
    if (animPlayer == nullptr) return;
    animPlayer->SetInteger("Kulbits", 3);
    animPlayer->SetTrigger("ActionTrigger");
}

void PlayerController::Sit() { SetAnimBool("sitIdle", true); }

bool PlayerController::CheckAnim(const std::string& animNameCompare) const {
    if (animPlayer == nullptr || animPlayer->IsInTransition(0)) return false;
    const engine::AnimatorStateInfo info = animPlayer->GetCurrentAnimatorStateInfo(0);
    // A normalized time of 1 is one full pass, so 0.8 fails and 1.2 passes.
    return info.normalizedTime > 1.0f && info.name == animNameCompare;
}

// The event is static and carries no argument, so listeners hear every character and cannot tell
// which one raised it.
void PlayerController::CallAnimEnded() { OnAnimationEnded.Invoke(); }

void PlayerController::Register(engine::TypeRegistry& registry) {
    registry.Register<PlayerController>("PlayerController")
        .EnumField("playerType", &PlayerController::playerType)
        .Field("walkSpeed", &PlayerController::walkSpeed)
        .Method("CallAnimEnded", &PlayerController::CallAnimEnded);
}

void RandomAnim::Awake() {
    if (auto* animator = gameObject().GetComponent<engine::Animator>()) {
        // Drawn once at creation, so the value stays fixed unless other code sets it.
        animator->SetFloat("random", engine::Random::value());
    } else {
        engine::Debug::LogWarning("RandomAnim: \"" + gameObject().name() + "\" has no animator");
    }
}

void RandomAnim::Register(engine::TypeRegistry& registry) { registry.Register<RandomAnim>("RandomAnim"); }

PlayerController* StaticParams::GetPlayer(PlayerType _PlayerType) {
    for (PlayerController* player : engine::Object::FindObjectsOfType<PlayerController>(false)) {
        // With several characters of one kind the first one found wins; with none the result is
        // null, which callers must handle.
        if (player->playerType == _PlayerType) return player;
    }
    return nullptr;
}
