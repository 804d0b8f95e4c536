// Block characters as moving pieces of the map: actors stand on them and
// ride along, bump their heads, are pushed sideways, and are crushed when
// squeezed. Boxes are inclusive on every edge.
//
// The rider keeps the id and box of the block character it rides
// (m_nRiddenId, m_dRiddenX...) with its riding flag m_bOnCharacter; a
// block character an actor comes to stand on gets m_bRidden with the
// rider's id and box, which its ground-turn move reads. m_bRidden of an
// actor pushed sideways by a block character is its character contact.
#include <algorithm>

#include "model/definitions/flow.h"
#include "model/stage/stage.h"
#include "scenes/stage/stage_scene.h"

namespace {

// A box by the coordinates of its four edges; right and bottom are positions, not sizes.
struct sBox {
  double x, y, right, bottom;
};

// The previous box reads the actor's m_dPrev fields, so it is only as recent as the last time
// those were stored.
sBox BoxOf(const cGameObject& o) { return {o.m_dX, o.m_dY, o.m_dRight, o.m_dBottom}; }
sBox PrevBoxOf(const cActor& a) { return {a.m_dPrevX, a.m_dPrevY, a.m_dPrevRight, a.m_dPrevBottom}; }

// Touching edges count as an overlap because every test is inclusive: a box with right 10 overlaps
// one whose x is 10.
bool Overlap(const sBox& a, const sBox& b) {
  return a.x <= b.right && a.right >= b.x && a.y <= b.bottom && a.bottom >= b.y;
}

// A point lying on any edge counts as contained.
bool Contains(const sBox& box, double x, double y) {
  return x >= box.x && x <= box.right && y >= box.y && y <= box.bottom;
}

// The overlap extent of a with b: not the width of the intersection when
// one contains the other. Empty when they do not overlap.
struct sExtent {
  // For boxes that overlap, ExtentOf gives each dimension at least 1, so Empty holds exactly when
  // there was no overlap.
  double width = 0, height = 0;
  bool Empty() const { return width == 0 && height == 0; }
};

// Each dimension runs from b's near edge to a's far edge when b starts strictly inside a;
// otherwise it runs from a's start to b's end. For a 0..10 and b 5..20 the width is 10-5+1 = 6.
// For a 5..8 inside b 0..20 it is 20-5+1 = 16, not 4.
sExtent ExtentOf(const sBox& a, const sBox& b) {
  if (!Overlap(a, b)) return {};
  sExtent e;
  e.width = a.x < b.x && b.x <= a.right ? a.right - b.x + 1 : b.right - a.x + 1;
  e.height = a.y < b.y && b.y <= a.bottom ? a.bottom - b.y + 1 : b.bottom - a.y + 1;
  return e;
}

// The four edges of a box that the contact tests look at.
sBox TopEdge(const sBox& b) { return {b.x + 1, b.y, b.right - 1, b.y}; }
// Like the top edge, each edge is a one-pixel line without its two end pixels. A box that meets
// only a corner therefore touches neither the top nor the side edge.
sBox BottomEdge(const sBox& b) { return {b.x + 1, b.bottom, b.right - 1, b.bottom}; }
sBox LeftEdge(const sBox& b) { return {b.x, b.y + 1, b.x, b.bottom - 1}; }
sBox RightEdge(const sBox& b) { return {b.right, b.y + 1, b.right, b.bottom - 1}; }

// The flying pass's answer when the actor was left to the other axis and
// the common end does not run.
constexpr int kSkipCommonEnd = 3;

// A push target of the pass and the block character that set it.
struct sTarget {
  // An unset target is told by a null pBy, not by its value. The first Raise or Lower always takes
  // its value; later calls keep the largest (Raise) or the smallest (Lower).
  double value = -1;
  cCharacter* pBy = nullptr;
  bool Set() const { return pBy != nullptr; }
  void Raise(double v, cCharacter& by) {
    if (!Set() || v > value) *this = {v, &by};
  }
  void Lower(double v, cCharacter& by) {
    if (!Set() || v < value) *this = {v, &by};
  }
};

// The push targets of a pass: where the actor's edges that touch a block
// character would put it, on one axis at a time.
struct sPushTargets {
  // Ceiling and left are raised and landing and right are lowered, so among several block
  // characters the push that moves the actor furthest wins on each side.
  sTarget ceiling, landing, left, right;

  // Only the edges of the chosen axis are tested. Each touch also sets the actor's hit flag for
  // that side, whether or not its target is the one kept.
  void AddTouches(cActor& actor, const sBox& box, const sBox& other, cCharacter& by, bool bVertical) {
    if (bVertical) {
      if (Overlap(TopEdge(box), other)) {
        actor.m_bHitTop = 1;
        ceiling.Raise(other.bottom + 1, by);
      }
      if (Overlap(BottomEdge(box), other)) {
        actor.m_bHitBottom = 1;
        // The landing target is the y that puts the actor a full m_nHeight above the other's top.
        landing.Lower(other.y - actor.m_nHeight, by);
      }
    } else {
      if (Overlap(LeftEdge(box), other)) {
        actor.m_bHitLeft = 1;
        left.Raise(other.right + 1, by);
      }
      if (Overlap(RightEdge(box), other)) {
        actor.m_bHitRight = 1;
        right.Lower(other.x - actor.m_nWidth, by);
      }
    }
  }
};

// Writes into four separate fields; used for both the ridden box and the rider box.
void CopyBox(const cGameObject& from, double& x, double& y, double& right, double& bottom) {
  x = from.m_dX;
  y = from.m_dY;
  right = from.m_dRight;
  bottom = from.m_dBottom;
}

}  // namespace

// The object itself is excluded by address, not by id.
bool cStageScene::IsLivingBlockCharacter(const cCharacter& chara, const cGameObject& other) const {
  return chara.m_Chara.m_bBlockChara && chara.m_bAppeared && !chara.m_bDying && &chara != &other;
}

// Returns the first character in the list with the id, so when ids repeat the earliest one wins;
// nullptr when none has it.
cCharacter* cStageScene::FindCharacterById(int nId) {
  for (cCharacter& chara : m_CharacterList)
    if (chara.m_nId == nId) return &chara;
  return nullptr;
}

// Returns 1 at the first overlapping block character, skipping the object's own id and the
// excluded one. The block, appeared and dying flags are checked again for each entry.
int cStageScene::BoxOverlapsBlockCharacter(double x, double y, double right, double bottom, int nOwnId,
                                           int nExcludedId) {
  const sBox box{x, y, right, bottom};
  for (const cCharacter* block : m_vBlockCharacters) {
    const cCharacter& chara = *block;
    if (!chara.m_Chara.m_bBlockChara || !chara.m_bAppeared || chara.m_bDying) continue;
    if (chara.m_nId == nOwnId || chara.m_nId == nExcludedId) continue;
    if (Overlap(box, BoxOf(chara))) return 1;
  }
  return 0;
}

// An object that flies through block characters never overlaps one.
int cStageScene::OverlapsBlockCharacter(const cGameObject& object, int nExcludedId) {
  if (FliesThrough(object)) return 0;
  return BoxOverlapsBlockCharacter(object.m_dX, object.m_dY, object.m_dRight, object.m_dBottom, object.m_nId,
                                   nExcludedId);
}

// Passes the object's own id as the excluded id as well, so no other character is left out.
int cStageScene::OverlapsBlockCharacterBox(const cGameObject& object) {
  return OverlapsBlockCharacter(object, object.m_nId);
}

// Carries the actor with its platform. The platform's horizontal shift since its box was stored is
// added to the actor's speed, while the vertical shift replaces it. Example: if the platform moved
// from x 100 to 103, m_dVX grows by 3. This always returns 0, also for flying actors and when the
// id matches nobody.
int cStageScene::RideCharacter(cActor& actor) {
  if (actor.m_bFlying) return 0;
  cCharacter* ridden = FindCharacterById(actor.m_nRiddenId);
  if (!ridden) return 0;
  actor.m_dVX += ridden->m_dX - actor.m_dRiddenX;
  actor.m_dVY = ridden->m_dY - actor.m_dRiddenY;
  if (!IsStageCharacter(actor)) ridden->FireTrigger(TRIGGER_RIDDEN_BY_PLAYER);
  ridden->FireTrigger(TRIGGER_RIDDEN_BY_CHARACTER);
  return 0;
}

// Tests a strip from the actor's bottom to 5 pixels below it against the ridden character's
// present box.
int cStageScene::IsOnRiddenCharacter(const cActor& actor) {
  const cCharacter* ridden = FindCharacterById(actor.m_nRiddenId);
  return ridden && Overlap({actor.m_dX, actor.m_dBottom, actor.m_dRight, actor.m_dBottom + 5}, BoxOf(*ridden));
}

// Uses the same 5-pixel strip against every other living block character, leaving out the one
// being ridden.
int cStageScene::IsOnBlockCharacter(const cActor& actor) {
  const sBox strip{actor.m_dX, actor.m_dBottom, actor.m_dRight, actor.m_dBottom + 5};
  for (const cCharacter* block : m_vBlockCharacters) {
    const cCharacter& chara = *block;
    if (!IsLivingBlockCharacter(chara, actor) || chara.m_nId == actor.m_nRiddenId) continue;
    if (Overlap(strip, BoxOf(chara))) return 1;
  }
  return 0;
}

// Answers 0 as soon as one corner is uncovered both at the present box and at the given one. The
// bottom corners are taken one pixel above the bottom. The result is 1 only when every corner is
// covered in at least one of the two positions.
int cStageScene::IsBuriedInBlockCharacters(const cActor& actor, double x, double y, double right, double bottom) {
  const auto covered = [&](double px, double py) {
    for (const cCharacter* chara : m_vBlockCharacters) {
      if (IsLivingBlockCharacter(*chara, actor) && Contains(BoxOf(*chara), px, py)) return true;
    }
    return false;
  };
  const double now[4][2] = {{actor.m_dX, actor.m_dY},
                            {actor.m_dRight, actor.m_dY},
                            {actor.m_dX, actor.m_dBottom - 1},
                            {actor.m_dRight, actor.m_dBottom - 1}};
  const double saved[4][2] = {{x, y}, {right, y}, {x, bottom - 1}, {right, bottom - 1}};
  for (int i = 0; i < 4; ++i) {
    if (!covered(now[i][0], now[i][1]) && !covered(saved[i][0], saved[i][1])) return 0;
  }
  return 1;
}

// Gathers the touches of all overlapping block characters on one axis and then applies them in a
// fixed order. If both ceiling and landing are set, the landing applied last decides y; likewise
// right decides x over left. A side push marks m_bRidden unless it comes from the character being
// ridden.
void cStageScene::ResolveCharacterAxis(cActor& actor, bool bVertical) {
  sPushTargets targets;
  auto& [ceiling, landing, left, right] = targets;
  const sBox box = BoxOf(actor);
  for (cCharacter* block : m_vBlockCharacters) {
    cCharacter& chara = *block;
    if (!IsLivingBlockCharacter(chara, actor)) continue;
    const sBox other = BoxOf(chara);
    if (ExtentOf(box, other).Empty()) continue;
    targets.AddTouches(actor, box, other, chara, bVertical);
  }
  for (const sTarget* target : {&ceiling, &landing}) {
    if (!target->Set()) continue;
    actor.m_dY = target->value;
    actor.ConstrainY();
  }
  for (const sTarget* target : {&left, &right}) {
    if (!target->Set()) continue;
    actor.m_dX = target->value;
    actor.ConstrainX();
    if (!IsRiddenPusher(actor, *target->pBy)) actor.m_bRidden = 1;
  }
}

// The pusher is the ridden one only while the actor is also flagged as standing on a character.
bool cStageScene::IsRiddenPusher(const cActor& actor, const cCharacter& pusher) const {
  return pusher.m_nId == actor.m_nRiddenId && actor.m_bOnCharacter;
}

// Each overlap picks its axis by the extent's shape: a wider-than-tall overlap tests the top and
// bottom edges. The trigger fires once per call if anything overlapped.
int cStageScene::CollideFlyingWithCharacters(cActor& actor) {
  sPushTargets targets;
  auto& [ceiling, landing, left, right] = targets;
  bool touched = false;
  for (cCharacter* block : m_vBlockCharacters) {
    cCharacter& chara = *block;
    const sBox box = BoxOf(actor), other = BoxOf(chara);
    if (!IsLivingBlockCharacter(chara, actor) || !Overlap(box, other)) continue;
    touched = true;
    const sExtent e = ExtentOf(box, other);
    targets.AddTouches(actor, box, other, chara, e.width > e.height);
  }
  if (touched) actor.FireTrigger(TRIGGER_HIT_BLOCK_CHARACTER);
  const bool anyTarget = ceiling.Set() || landing.Set() || left.Set() || right.Set();
  // In the killed block mode any target counts as death (2), and nothing is moved.
  if (actor.m_nBlockMode == BLOCK_MODE_KILLED) return anyTarget ? 2 : 0;

  // A target against the way both move is taken as a contact on the other axis.
  if (left.Set()) {
    actor.m_dAccelX = 0;
    // The push is taken unless the block moves left while the actor stands or moves right. In that
    // case the left hit is dropped and the overlap is resolved vertically instead.
    if (left.pBy->m_dVX >= 0 || actor.m_dVX < 0) {
      actor.m_dX = left.value;
      actor.m_bRidden = 1;
      actor.ConstrainX();
    } else {
      actor.m_bHitLeft = 0;
      ResolveCharacterAxis(actor, true);
    }
  }
  if (right.Set()) {
    actor.m_dAccelX = 0;
    // This mirrors the left case: the push is deflected when the block moves right while the actor
    // does not.
    if (right.pBy->m_dVX > 0 && actor.m_dVX <= 0) {
      actor.m_bHitRight = 0;
      ResolveCharacterAxis(actor, true);
    } else {
      actor.m_dX = right.value;
      actor.m_bRidden = 1;
      actor.ConstrainX();
    }
  }
  if (ceiling.Set()) {
    actor.m_dAccelY = 0;
    // The push is deflected to the horizontal axis when the block rises while the actor stands
    // still or falls.
    if (ceiling.pBy->m_dVY >= 0 || actor.m_dVY < 0) {
      actor.m_dY = ceiling.value;
      actor.ConstrainY();
    } else {
      actor.m_bHitTop = 0;
      ResolveCharacterAxis(actor, false);
    }
  }
  if (landing.Set()) {
    actor.m_dAccelY = 0;
    // A deflected landing returns at once, so CollideCharacters skips its squeeze, burial and
    // push-out tests.
    if (landing.pBy->m_dVY > 0 && actor.m_dVY <= 0) {
      actor.m_bHitBottom = 0;
      ResolveCharacterAxis(actor, false);
      return kSkipCommonEnd;
    }
    actor.m_dY = landing.value;
    actor.ConstrainY();
  }
  return 0;
}

// Tests the actor's upper half, with the height halved by integer division. The first living block
// character found there places the actor one pixel below that character's bottom and gives it that
// character's vertical speed. Returns nullptr when nothing is there.
cCharacter* cStageScene::MoveBelowUpperBlockCharacter(cActor& actor) {
  const sBox upper{actor.m_dX, actor.m_dY, actor.m_dRight, actor.m_dY + actor.m_nHeight / 2};
  for (cCharacter* block : m_vBlockCharacters) {
    cCharacter& chara = *block;
    if (!IsLivingBlockCharacter(chara, actor) || ExtentOf(upper, BoxOf(chara)).Empty()) continue;
    actor.m_dAccelY = 0;
    actor.m_bJumpBlocked = actor.m_bJumpRefused = actor.m_bJumping = 1;
    actor.m_dVY = chara.m_dVY;
    actor.m_dY = chara.m_dBottom + 1;
    actor.ConstrainY();
    return &chara;
  }
  return nullptr;
}

bool cStageScene::CollideWalkingWithCharacters(cActor& actor, double dStartX) {
  sTarget ceiling, landing, left, right;
  bool touched = false;
  bool landed = false;
  // The thresholds below divide by the stage's sub-steps so they hold per sub-step. With 2
  // sub-steps, a landing from above needs m_dVY above 1.
  const double d = g_LoadedStage.m_dSubSteps;
  const int h2 = actor.m_nHeight / 2, h3 = actor.m_nHeight / 3;

  const auto side = [&](cCharacter& chara, bool bLeft) {
    if (bLeft) {
      actor.m_bHitLeft = 1;
      // A left push puts x 1.5 past the block's right edge; a right push leaves 0.5 plus the
      // actor's width before the block's x. Example: block right 100 gives a left target of 101.5.
      left.Raise(chara.m_dRight + 1.5, chara);
    } else {
      actor.m_bHitRight = 1;
      right.Lower(chara.m_dX - actor.m_nWidth - 0.5, chara);
    }
  };
  // The highest landing (smallest y) wins. Only the winner's id and box are recorded as the ridden
  // character, and the bottom hit is set only by a rising platform.
  const auto land = [&](cCharacter& chara) {
    if (chara.m_dVY < 0) actor.m_bHitBottom = 1;
    const double candidate = chara.m_dY - actor.m_nHeight;
    if (!landing.Set() || candidate < landing.value) {
      landing = {candidate, &chara};
      actor.m_nRiddenId = chara.m_nId;
      CopyBox(chara, actor.m_dRiddenX, actor.m_dRiddenY, actor.m_dRiddenRight, actor.m_dRiddenBottom);
    }
  };

  // Classify each touch as landing, ceiling or side.
  for (cCharacter* block : m_vBlockCharacters) {
    cCharacter& chara = *block;
    const sBox box = BoxOf(actor), other = BoxOf(chara);
    if (!IsLivingBlockCharacter(chara, actor) || !Overlap(box, other)) continue;
    touched = true;
    const sBox upper{box.x, box.y, box.right, box.y + h2};
    if (Overlap(upper, other)) {
      const sExtent o1 = ExtentOf(upper, other);
      const sExtent o2 = ExtentOf(PrevBoxOf(actor), other);
      const sExtent o3 = ExtentOf({actor.m_dPrevX, box.y, actor.m_dPrevRight, box.bottom}, PrevBoxOf(chara));
      // A landing from above needs three things: falling faster than 2/d, the previous columns
      // over the present height overlapping the block's previous box, and the previous top lying
      // above the block's previous top.
      if (actor.m_dVY > 2 / d && !o3.Empty() && actor.m_dPrevY < chara.m_dPrevY) {
        land(chara);
      } else if ((o1.width - o1.height > 0.4 / d && box.bottom > other.bottom) ||
                 (!o3.Empty() && actor.m_dPrevY > chara.m_dPrevY && o2.Empty())) {
        if (chara.m_dVY > 0) actor.m_bHitTop = 1;
        ceiling.Raise(other.bottom + 1, chara);
        if (actor.m_bOnCharacter && actor.m_dVY < 0) actor.m_bHitBottom = 1;
      } else {
        // Otherwise it is a side touch, seen through the upper half's edge lines. The edge in the
        // actor's direction of motion is preferred, and only one side is set.
        const bool leftEdge = Overlap({box.x, box.y, box.x, box.y + h2}, other);
        const bool rightEdge = Overlap({box.right, box.y, box.right, box.y + h2}, other);
        if (actor.m_dVX < 0) {
          if (leftEdge) side(chara, true);
          else if (rightEdge) side(chara, false);
        } else {
          if (rightEdge) side(chara, false);
          else if (leftEdge) side(chara, true);
        }
      }
    } else {
      // A touch in the lower half only lands if the overlap is flat and the bottom third touches.
      // Otherwise it pushes sideways, possibly from both sides.
      const sExtent e = ExtentOf(box, other);
      if (e.height <= e.width) {
        if (Overlap({box.x + 1, box.bottom - h3, box.right - 1, box.bottom}, other)) land(chara);
      } else {
        if (Overlap({box.right, box.y, box.right, box.bottom}, other)) side(chara, false);
        if (Overlap({box.x, box.y, box.x, box.bottom}, other)) side(chara, true);
      }
    }
  }

  // Resolve: the ceiling, or the squeeze from both sides, then the landing,
  // then the side pushes.
  bool skipLandingAndSides = false;
  if (ceiling.Set() && !landing.Set()) {
    // A ceiling moving up takes the actor along only where there is room:
    // the trial box runs from the target y down to the present bottom.
    const bool blocked =
        ceiling.pBy->m_dVY < 0 && (TileRectCollides(actor) ||
                                   BoxOverlapsBlockCharacter(actor.m_dX, ceiling.value, actor.m_dRight, actor.m_dBottom,
                                                             actor.m_nId, ceiling.pBy->m_nId));
    if (!blocked) {
      actor.m_dY = ceiling.value;
      actor.m_bJumpBlocked = actor.m_bJumpRefused = actor.m_bJumping = 1;
      actor.m_dAccelY = 0;
      actor.m_dVY = ceiling.pBy->m_dVY;
      actor.ConstrainY();
      RecheckTilesY(actor);
    }
  } else if (left.Set() && right.Set() && !landing.Set()) {
    MoveBelowUpperBlockCharacter(actor);
    actor.m_bHitLeft = actor.m_bHitRight = 0;
    skipLandingAndSides = true;
  }
  if (!skipLandingAndSides && landing.Set() && !(left.Set() && right.Set())) {
    // A platform moving down drops the actor where the map would hold it
    // at the landing y (the actor's present cells).
    if (landing.pBy->m_dVY > 0 && TileRectCollides(actor)) {
      actor.m_bOnCharacter = 0;
    } else {
      cCharacter& platform = *landing.pBy;
      actor.m_dAccelY = 0;
      // Rider data and the riding triggers are set only on the frame the actor starts riding.
      if (!actor.m_bOnCharacter) {
        actor.m_bOnCharacter = 1;
        platform.m_bRidden = 1;
        platform.m_nRiderId = actor.m_nId;
        CopyBox(actor, platform.m_dRiderX, platform.m_dRiderTop, platform.m_dRiderRight, platform.m_dRiderBottom);
        if (!IsStageCharacter(actor)) platform.FireTrigger(TRIGGER_RIDDEN_BY_PLAYER);
        platform.FireTrigger(TRIGGER_RIDDEN_BY_CHARACTER);
      }
      actor.m_dY = landing.value;
      actor.ConstrainY();
      actor.m_dVY = 0;
      actor.m_nFallCount = 0;
      actor.m_bJumpBlocked = actor.m_bJumpRefused = actor.m_bFalling = actor.m_bKnockedBack = 0;
      // Stage characters clear their jumping flag; any other actor is cast to cPlayer to clear its
      // no-jump-floor flag.
      if (IsStageCharacter(actor)) {
        actor.m_bJumping = 0;
      } else {
        static_cast<cPlayer&>(actor).m_bNoJumpFloor = 0;
      }
      landed = true;
    }
  }
  if (!skipLandingAndSides) {
    for (const sTarget* target : {&left, &right}) {
      if (!target->Set()) continue;
      actor.m_dAccelX = 0;
      if (!IsRiddenPusher(actor, *target->pBy)) actor.m_bRidden = 1;
      actor.m_dX = target->value;
      actor.ConstrainX();
    }
    // This runs only when a ceiling was also set, since without one the squeeze branch above
    // already skipped this block. The actor returns to its starting x.
    if (left.Set() && right.Set() && !landing.Set()) {
      actor.m_dX = dStartX;
      actor.ConstrainX();
      if (const cCharacter* above = MoveBelowUpperBlockCharacter(actor)) {
        if (above->m_dVY > 0) actor.m_bHitTop = 1;
        actor.m_bHitLeft = actor.m_bHitRight = 0;
      }
    }
  }
  if (touched || actor.m_bOnCharacter) {
    actor.FireTrigger(TRIGGER_HIT_BLOCK_CHARACTER);
    if (actor.m_bOnCharacter) actor.FireTrigger(TRIGGER_ON_BLOCK_CHARACTER);
  }
  return landed;
}

// Returns 2 when the actor is squeezed on an axis or buried in block characters, and 0 otherwise.
// StepCharacter and StepHero treat 2 as a death.
int cStageScene::CollideCharacters(cActor& actor) {
  if (FliesThrough(actor)) return 0;
  const sBox start = BoxOf(actor);
  bool landed = false;
  if (actor.m_bFlying) {
    const int result = CollideFlyingWithCharacters(actor);
    if (result == 2) return 2;
    if (result == kSkipCommonEnd) return 0;
  } else {
    landed = CollideWalkingWithCharacters(actor, start.x);
  }

  if ((actor.m_bHitLeft && actor.m_bHitRight) || (actor.m_bHitTop && actor.m_bHitBottom)) return 2;
  if (IsBuriedInBlockCharacters(actor, start.x, start.y, start.right, start.bottom)) return 2;

  // Fine push-out of the map cells, a tenth of a pixel at a time.
  const auto pushOut = [&](std::int32_t bContact, double& coord, double step, bool bX) {
    if (!bContact) return;
    for (int i = 0; i < 15 && TileRectCollides(actor); ++i) {
      coord += step;
      if (bX) actor.ConstrainX();
      else actor.ConstrainY();
    }
  };
  pushOut(actor.m_bHitLeft, actor.m_dX, -0.1, true);
  pushOut(actor.m_bHitRight, actor.m_dX, 0.1, true);
  pushOut(actor.m_bHitTop, actor.m_dY, -0.1, false);
  pushOut(actor.m_bHitBottom, actor.m_dY, 0.1, false);

  // Still flagged as riding but not landed in this call: the actor leaves the character when it is
  // rising by impact or stands on no block character. Otherwise the ridden box is stored again, so
  // the next RideCharacter measures the platform's shift from here.
  if (actor.m_bOnCharacter && !landed) {
    if (actor.m_dImpactVY < 0 || (!IsOnRiddenCharacter(actor) && !IsOnBlockCharacter(actor))) {
      actor.LandOnCharacter(true);
    } else if (const cCharacter* ridden = FindCharacterById(actor.m_nRiddenId)) {
      actor.m_nFallCount = 0;
      actor.m_bKnockedBack = 0;
      CopyBox(*ridden, actor.m_dRiddenX, actor.m_dRiddenY, actor.m_dRiddenRight, actor.m_dRiddenBottom);
    }
  }
  return 0;
}
