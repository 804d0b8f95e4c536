/*
 * Defines the constant caption and parameter tables that effect_kinds.h declares for character
 * effects and screen effects. Every table is built from string literals, brace initialisers and
 * two constexpr helpers, so it exists before any data file is read. Each parameter row lists five
 * cEdParamInfo values in the order caption, lowest value, highest value, default. Slot 0 of every
 * used row comes from Time. Slots a kind leaves unused are kUnused.
 */
#include "model/database/effect_kinds.h"

namespace {

// A parameter slot the kind does not use: an empty caption, range 0 to 0 and default 0.
constexpr cEdParamInfo kUnused{"", 0, 0, 0};

// Parameter 0 of every kind that has an effect: a run time from 1 to 9999 tenths of a second with
// a per-kind default. For example, Time(5) gives a default run of 0.5 s.
constexpr cEdParamInfo Time(int defaultValue) {
  return cEdParamInfo{"実行時間(1/10s)", 1, 9999, defaultValue};
}

}  // namespace

// Seventeen entries (CHARA_EFFECT_KIND_COUNT): sixteen captions for CHARA_EFFECT_BURST through
// CHARA_EFFECT_BLUR, then the closing empty string. Inserting a kind means adding its caption
// here, its row below and its enumerator, all at the same position.
const char* const g_astrCharaEffectName[CHARA_EFFECT_KIND_COUNT] = {
    "破裂", "分割（横）", "分割（縦）", "波（横）", "波（縦）", "点滅",
    "回転A", "回転B", "回転（奥）", "円", "拡大", "レンズ",
    "色変化", "半透明", "モザイク", "ぼかし", "",
};

// Row k belongs to eCharaEffectKind k. For example, the row for CHARA_EFFECT_SPLIT_H gives a 0.5 s
// default run, a start position from 0 to 999 dots (default 0), an end position defaulting to 32,
// and a split count from 2 to 16 (default 4), and it leaves slot 4 unused.
const cEdParamInfo g_CharaEffectParams[CHARA_EFFECT_KIND_COUNT][EFFECT_PARAM_COUNT] = {
    {kUnused, kUnused, kUnused, kUnused, kUnused},
    // 破裂
    {Time(5), {"開始位置(dot)", 0, 999, 0}, {"終了位置(dot)", 0, 999, 32}, kUnused, kUnused},
    // 分割（横）
    {Time(5), {"開始位置(dot)", 0, 999, 0}, {"終了位置(dot)", 0, 999, 32}, {"分割数", 2, 16, 4},
     kUnused},
    // 分割（縦）
    {Time(5), {"開始位置(dot)", 0, 999, 0}, {"終了位置(dot)", 0, 999, 32}, {"分割数", 2, 16, 4},
     kUnused},
    // 波（横）
    {Time(5), {"開始幅(dot)", 0, 999, 0}, {"終了幅(dot)", 0, 999, 32}, {"波の数", 2, 16, 2},
     {"波の粗さ(dot)", 1, 4, 2}},
    // 波（縦）
    {Time(5), {"開始幅(dot)", 0, 999, 0}, {"終了幅(dot)", 0, 999, 32}, {"波の数", 2, 16, 2},
     {"波の粗さ(dot)", 1, 4, 2}},
    // 点滅
    {Time(10), {"点滅間隔(1/60s)", 1, 9999, 2}, kUnused, kUnused, kUnused},
    // 回転A
    {Time(10), {"開始角度", 0, 9999, 0}, {"終了角度", 0, 9999, 1440}, kUnused, kUnused},
    // 回転B
    {Time(10), {"開始角度", 0, 9999, 0}, {"終了角度", 0, 9999, 1440}, kUnused, kUnused},
    // 回転（奥）
    {Time(10), {"開始位置(dot)", 0, 9999, 0}, {"終了位置(dot)", 0, 9999, 256}, kUnused, kUnused},
    // 円
    {Time(5), {"開始半径(dot)", 0, 32, 32}, {"終了半径(dot)", 0, 32, 0}, {"円の粗さ(dot)", 1, 4, 2},
     kUnused},
    // 拡大
    {Time(10), {"開始幅(dot)", 0, 320, 32}, {"終了幅(dot)", 0, 320, 64}, kUnused, kUnused},
    // レンズ
    {Time(10), {"開始距離", 0, 100, 100}, {"終了距離", 0, 100, 5}, {"ズレX(dot)", -16, 16, 0},
     {"ズレY(dot)", -16, 16, 0}},
    // 色変化
    {Time(10), {"開始合成度", 1, 4, 1}, {"終了合成度", 1, 4, 1}, {"色", 16, 207, 16}, kUnused},
    // 半透明
    {Time(10), {"点滅間隔(1/60s)", 1, 9999, 9999}, kUnused, kUnused, kUnused},
    // モザイク
    {Time(10), {"開始強度", 1, 16, 1}, {"終了強度", 1, 16, 8}, kUnused, kUnused},
    // ぼかし
    {Time(10), {"開始強度", 1, 1, 1}, {"終了強度", 1, 4, 4}, kUnused, kUnused},
};

// Fourteen entries (SCR_EFFECT_KIND_COUNT): thirteen captions for SCR_EFFECT_MOVE through
// SCR_EFFECT_MOSAIC, then the closing empty string.
const char* const g_astrScrEffectName[SCR_EFFECT_KIND_COUNT] = {
    "移動", "振動（横）", "振動（縦）", "分割（横）", "分割（縦）", "波（横）", "波（縦）",
    "点滅", "回転", "円", "拡大", "レンズ", "モザイク", "",
};

// Row k belongs to eScrEffectKind k, and every used row defaults to a 1 s run. Horizontal ranges
// are bounded by 640 and vertical ones by 480. For example, SCR_EFFECT_MOVE takes X from -640 to
// 640 and Y from -480 to 480, and its default moves from (0, 0) to (640, 0).
const cEdParamInfo g_ScrEffectParams[SCR_EFFECT_KIND_COUNT][EFFECT_PARAM_COUNT] = {
    {kUnused, kUnused, kUnused, kUnused, kUnused},
    // 移動
    {Time(10), {"開始座標X(dot)", -640, 640, 0}, {"開始座標Y(dot)", -480, 480, 0},
     {"終了座標X(dot)", -640, 640, 640}, {"終了座標Y(dot)", -480, 480, 0}},
    // 振動（横）
    {Time(10), {"振動幅(dot)", 1, 640, 4}, {"振動回数", 1, 9999, 4}, kUnused, kUnused},
    // 振動（縦）
    {Time(10), {"振動幅(dot)", 1, 480, 4}, {"振動回数", 1, 9999, 4}, kUnused, kUnused},
    // 分割（横）
    {Time(10), {"開始位置(dot)", 0, 640, 0}, {"終了位置(dot)", 0, 640, 640}, {"分割数", 2, 240, 15},
     kUnused},
    // 分割（縦）
    {Time(10), {"開始位置(dot)", 0, 480, 0}, {"終了位置(dot)", 0, 480, 480}, {"分割数", 2, 320, 20},
     kUnused},
    // 波（横）
    {Time(10), {"開始幅(dot)", 0, 640, 0}, {"終了幅(dot)", 0, 640, 640}, {"波の数", 2, 240, 4},
     {"波の粗さ(dot)", 1, 48, 8}},
    // 波（縦）
    {Time(10), {"開始幅(dot)", 0, 480, 0}, {"終了幅(dot)", 0, 480, 480}, {"波の数", 2, 320, 4},
     {"波の粗さ(dot)", 1, 64, 10}},
    // 点滅
    {Time(10), {"点滅間隔(1/60s)", 1, 9999, 10}, kUnused, kUnused, kUnused},
    // 回転
    {Time(10), {"開始角度", 0, 9999, 0}, {"終了角度", 0, 9999, 1440}, kUnused, kUnused},
    // 円
    {Time(10), {"開始半径(dot)", 0, 640, 640}, {"終了半径(dot)", 0, 640, 0},
     {"円の粗さ(dot)", 1, 48, 8}, kUnused},
    // 拡大
    {Time(10), {"開始幅(dot)", 0, 6400, 640}, {"終了幅(dot)", 0, 6400, 1280}, kUnused, kUnused},
    // レンズ
    {Time(10), {"開始距離", 0, 1500, 1500}, {"終了距離", 0, 1500, 5}, {"ズレX(dot)", -320, 320, 0},
     {"ズレY(dot)", -240, 240, 0}},
    // モザイク
    {Time(10), {"開始強度", 1, 240, 1}, {"終了強度", 1, 240, 60}, kUnused, kUnused},
};
