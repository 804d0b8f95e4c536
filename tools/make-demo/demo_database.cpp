/*
 * Builds the demo's database in memory: one animation set of four slots, a character image, two
 * sword types, one effect, one character effect, one screen effect and one picture. Most lists
 * hold an entry made by NoneEntry at index 0, followed by the demo entry. The sound and music
 * lists hold only that first entry here. Frames is the shared helper that turns image numbers into
 * an animation with one duration for every frame.
 */
#include "tools/make-demo/demo_database.h"

#include <cstddef>
#include <initializer_list>

#include "tools/make-demo/demo_images.h"

namespace demo {

namespace {

cEdAnimeSet FigureAnimeSet() {
  cEdAnimeSet set;
  set.m_strName = "標準";
  const auto walking = [](const char* name) {
    return Frames(name, {kWalkFrames[0], kWalkFrames[1], kWalkFrames[2], kWalkFrames[3]});
  };
  // Flying figures flap their wings with the walking frames.
  set.m_vSlots = {Frames("立ち", {kStandFrame}), walking("立ち移動"), walking("飛行"), walking("飛行移動")};
  return set;
}

cEdSwordType Sword(const char* name) {
  cEdSwordType sword;
  sword.m_strName = name;
  sword.m_strFileLeft = kSwordImageLeft;
  sword.m_strFileRight = kSwordImageRight;
  sword.m_vFrames.assign(kSwordFrameCount, cEdSwordFrame());
  for (int k = 0; k < kSwordFrameCount; ++k) {
    cEdSwordFrame& frame = sword.m_vFrames[static_cast<std::size_t>(k)];
    // Frame k is cut from the strip at k times the frame width; for example, with a width of 32
    // the third frame starts at x = 64.
    frame.m_nSrcX = k * kSwordFrameWidth;
    frame.m_nWidth = kSwordFrameWidth;
    frame.m_nHeight = kSwordFrameHeight;
    frame.m_nDuration = 1;
  }
  return sword;
}

// A sword swung round the owner: in front, over its head, behind it and
// under its feet, one frame each.
cEdSwordType SpinSword() {
  cEdSwordType sword = Sword("回転斬り");
  const eSwordPosition round[] = {SWORD_POS_FRONT, SWORD_POS_ABOVE, SWORD_POS_BACK, SWORD_POS_BELOW};
  // The name and images set by Sword are kept, but its frames are replaced: all four show the
  // strip's last frame and differ only in position.
  sword.m_vFrames.clear();
  for (eSwordPosition position : round) {
    cEdSwordFrame frame;
    frame.m_nPosition = position;
    frame.m_nSrcX = (kSwordFrameCount - 1) * kSwordFrameWidth;
    frame.m_nWidth = kSwordFrameWidth;
    frame.m_nHeight = kSwordFrameHeight;
    frame.m_nDuration = 1;
    sword.m_vFrames.push_back(frame);
  }
  return sword;
}

cEdEffect Burst() {
  cEdEffect effect;
  effect.m_strName = "バースト";
  effect.m_strFile = kEffectImage;
  effect.m_nCellWidth = kEffectCellSize;
  effect.m_nCellHeight = kEffectCellSize;
  effect.m_vFrames.assign(kEffectCellCount, cEdEffectFrame());
  // Frame c shows cell c, so the effect plays its cells once, in order.
  for (int c = 0; c < kEffectCellCount; ++c) effect.m_vFrames[static_cast<std::size_t>(c)].m_nCell = c;
  return effect;
}

template <class T>
T NoneEntry() {
  T entry;
  entry.m_strName = "なし";
  return entry;
}

}  // namespace

cEdAnime Frames(const char* name, std::initializer_list<int> images, int tenths) {
  cEdAnime anime;
  anime.m_strName = name;
  // The frames are cleared first so that the animation holds exactly the given images, in order,
  // whatever a new cEdAnime starts with.
  anime.m_vFrames.clear();
  for (int image : images) {
    cEdAnimeFrame frame;
    frame.m_nImage = image;
    frame.m_nDuration = tenths;
    anime.m_vFrames.push_back(frame);
  }
  return anime;
}

cDatabase DemoDatabase() {
  cDatabase database;
  database.m_vAnimeSet = {FigureAnimeSet()};

  cEdBmpCharaExc knight;
  knight.m_strName = "ナイト";
  knight.m_strFile = kCharaExcImage;
  // Index 0 is the entry from NoneEntry, so the knight sits at index 1.
  database.m_vBmpCharaExc = {NoneEntry<cEdBmpCharaExc>(), knight};

  database.m_vSwordType = {Sword("ソード"), SpinSword()};
  database.m_vEffect = {NoneEntry<cEdEffect>(), Burst()};

  cEdCharaEffect noCharaEffect = NoneEntry<cEdCharaEffect>();
  noCharaEffect.m_nKind = CHARA_EFFECT_NONE;
  database.m_vCharaEffect = {noCharaEffect,
                             EffectDef<cEdCharaEffect>(CHARA_EFFECT_BURST, g_CharaEffectParams, "破裂")};
  cEdScrEffect noScrEffect = NoneEntry<cEdScrEffect>();
  noScrEffect.m_nKind = SCR_EFFECT_NONE;
  database.m_vScrEffect = {noScrEffect, EffectDef<cEdScrEffect>(SCR_EFFECT_SHAKE_V, g_ScrEffectParams, "振動")};

  cEdPicture sign;
  sign.m_strName = "看板";
  sign.m_strFile = kPictureImage;
  database.m_vPicture = {NoneEntry<cEdPicture>(), sign};
  database.m_vSound = {NoneEntry<cEdSound>()};
  database.m_vBgm = {NoneEntry<cEdBgm>()};
  return database;
}

}  // namespace demo
