/*
 * Adds to the database the effects and animations the story stages need, then finds the index of
 * each entry they show, so stage code can carry plain indices. AddStoryMedia adds a character
 * effect and a screen effect only for each kind the database lacks, and always appends one dancing
 * animation set and one waving animation. FindStoryMedia looks entries up by kind, by name or by
 * file, always skipping entry 0, and throws std::runtime_error on the first one it misses. It
 * therefore fails unless AddStoryMedia, or something else, has put those entries in first.
 */
#include "tools/make-demo/demo_story_media.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "tools/make-demo/demo_database.h"
#include "tools/make-demo/demo_images.h"
#include "tools/make-demo/demo_sounds.h"

namespace demo {

namespace {

constexpr char kDanceSetName[] = "おどり";
constexpr char kWaveAnimeName[] = "手をふる";
// Every effect of the stages runs for a second, long enough to be seen.
constexpr int kEffectTenths = 10;

template <class T, class Pred>
int FindIndex(const std::vector<T>& list, Pred pred, const std::string& what) {
  // The search starts at entry 1 of a non-empty list, so an entry at index 0 is never found. The
  // index returned still counts from the list's start: in a list of three where entries 1 and 2
  // both match, it returns 1. An empty list searches nothing and throws.
  const auto found = std::find_if(list.begin() + (list.empty() ? 0 : 1), list.end(), pred);
  if (found == list.end()) throw std::runtime_error("the demo database has no " + what);
  return static_cast<int>(found - list.begin());
}

template <class T>
int ByName(const std::vector<T>& list, const std::string& name) {
  return FindIndex(list, [&](const T& entry) { return entry.m_strName == name; }, name);
}

template <class T>
int ByFile(const std::vector<T>& list, const std::string& file) {
  return FindIndex(list, [&](const T& entry) { return entry.m_strFile == file; }, file);
}

template <class T>
bool HasKind(const std::vector<T>& list, int kind) {
  // Entry 0 is skipped here too, so an effect of this kind at index 0 does not count and
  // AddStoryMedia adds another.
  return std::any_of(list.begin() + 1, list.end(), [kind](const T& entry) { return entry.m_nKind == kind; });
}

// An effect of `kind` with the defaults of its parameter table, lasting a second.
template <class T, std::size_t Kinds>
T EffectOfKind(int kind, const cEdParamInfo (&params)[Kinds][EFFECT_PARAM_COUNT], const char* const* names) {
  // The name tables start at kind 1, since kind 0 is the none kind, so kind 3 takes names[2].
  // Parameter 0 of the table's defaults is then overwritten with kEffectTenths.
  T def = EffectDef<T>(kind, params, names[kind - 1]);
  def.m_anParam[0] = kEffectTenths;
  return def;
}

// Standing hops between the standing and the jumping figure; walking and
// flying keep the walking frames.
cEdAnimeSet DanceSet() {
  cEdAnimeSet set;
  set.m_strName = kDanceSetName;
  const auto walking = [](const char* name) {
    return Frames(name, {kWalkFrames[0], kWalkFrames[1], kWalkFrames[2], kWalkFrames[3]});
  };
  // The standing slot alternates the standing and jumping frames, while the other three slots
  // share the same four walking frames.
  set.m_vSlots = {Frames("立ち", {kStandFrame, kJumpFrame}, 3), walking("立ち移動"), walking("飛行"),
                  walking("飛行移動")};
  return set;
}

}  // namespace

void AddStoryMedia(cDatabase& database) {
  // Only missing kinds are added, so running this twice adds no second effect of any kind. The
  // dance set and wave animation below are pushed unconditionally, and ByName then finds the first
  // of any duplicates.
  for (int kind = 1; kind < CHARA_EFFECT_KIND_COUNT; ++kind) {
    if (HasKind(database.m_vCharaEffect, kind)) continue;
    database.m_vCharaEffect.push_back(
        EffectOfKind<cEdCharaEffect>(kind, g_CharaEffectParams, g_astrCharaEffectName));
  }
  for (int kind = 1; kind < SCR_EFFECT_KIND_COUNT; ++kind) {
    if (HasKind(database.m_vScrEffect, kind)) continue;
    database.m_vScrEffect.push_back(EffectOfKind<cEdScrEffect>(kind, g_ScrEffectParams, g_astrScrEffectName));
  }
  database.m_vAnimeSet.push_back(DanceSet());
  database.m_vAnime.push_back(Frames(kWaveAnimeName, {kJumpFrame, kStandFrame, kJumpFrame, kStandFrame}, 2));
}

StoryMedia FindStoryMedia(const cDatabase& database) {
  StoryMedia media;
  // Index 0 of both arrays is left at its default of 0, standing for the none kind.
  for (int kind = 1; kind < CHARA_EFFECT_KIND_COUNT; ++kind) {
    media.charaEffect[static_cast<std::size_t>(kind)] = FindIndex(
        database.m_vCharaEffect, [kind](const cEdCharaEffect& e) { return e.m_nKind == kind; },
        std::string("character effect ") + g_astrCharaEffectName[kind - 1]);
  }
  for (int kind = 1; kind < SCR_EFFECT_KIND_COUNT; ++kind) {
    media.screenEffect[static_cast<std::size_t>(kind)] = FindIndex(
        database.m_vScrEffect, [kind](const cEdScrEffect& e) { return e.m_nKind == kind; },
        std::string("screen effect ") + g_astrScrEffectName[kind - 1]);
  }
  // The first set is every figure's own.
  media.standardSet = 0;
  media.danceSet = ByName(database.m_vAnimeSet, kDanceSetName);
  media.waveAnime = ByName(database.m_vAnime, kWaveAnimeName);
  media.signPicture = ByFile(database.m_vPicture, kPictureImage);
  media.burstEffect = ByFile(database.m_vEffect, kEffectImage);
  media.coinSound = ByName(database.m_vSound, kCoinSoundName);
  media.powerSound = ByName(database.m_vSound, kPowerSoundName);
  media.titleMusic = ByFile(database.m_vBgm, kTitleMusicFile);
  // Unlike the title and map music, the stage music is a fixed entry number and is not looked up
  // by file.
  media.stageMusic = kStageMusicEntry;
  media.mapMusic = ByFile(database.m_vBgm, kWorldMapMusicFile);
  return media;
}

}  // namespace demo
