/*
 * Defines the caption arrays that code_names.h declares, where each index is the stored code. The
 * trailing empty name makes NameOfCode return null from the last index on, so each array holds one
 * more element than it has codes.
 */
#include "model/record/code_names.h"

// Codes 0 to 7 name the eight character variables.
const std::array<const char*, 9> g_astrCharaVarName = {
    "1 キャラ変数-1", "2 キャラ変数-2", "3 キャラ変数-3", "4 キャラ変数-4",
    "5 キャラ変数-5", "6 キャラ変数-6", "7 キャラ変数-7", "8 キャラ変数-8", "",
};

// Seven captions in eStatusOp order, from STATUSOP_SET at 0 to STATUSOP_PERCENT at 6.
const std::array<const char*, 8> g_astrOperatorName = {"＝", "＋", "－", "×", "÷", "÷ X の余り", "X ％", ""};

// Six captions in eCompareOp order, from CMP_EQ at 0 to CMP_LT at 5.
const std::array<const char*, 7> g_astrCompareName = {"である", "でない", "以上", "以下", "より上", "より下", ""};

const std::array<const char*, 3> g_astrIfName = {"なら", "でないなら", ""};

const std::array<const char*, 11> g_astrColorName = {"なし", "白", "黒", "赤", "緑", "青",
                                                     "黄", "赤紫", "青紫", "4色", ""};

const std::array<const char*, 3> g_astrAutoScrollName = {"主人公の位置に合わせてスクロール", "オートスクロール", ""};

// Nineteen captions cover codes 0 to 18; code 19 lands on the empty name and gives null.
const std::array<const char*, 20> g_astrSpeedLevelName = {
    "レベル1 (速度制限=60)",  "レベル2 (速度制限=120)", "レベル3 (速度制限=180)", "レベル4 (速度制限=240)",
    "レベル5 (速度制限=300)", "レベル6 (速度制限=360)", "レベル7 (速度制限=420)", "レベル8 (速度制限=480)",
    "レベル9 (速度制限=540)", "レベル10 (速度制限=600)", "レベル1 (速度制限=600)", "レベル2 (速度制限=600)",
    "レベル3 (速度制限=600)", "レベル4 (速度制限=600)", "レベル5 (速度制限=600)", "レベル6 (速度制限=600)",
    "レベル7 (速度制限=600)", "レベル8 (速度制限=600)", "レベル9 (速度制限=600)", "",
};

// Six hit-check captions cover codes 0 to 5.
const std::array<const char*, 7> g_astrHitCheckLevelName = {
    "最大 (当たり判定レベルと同じ)", "1 (対応速度=60)",      "2 (対応速度=最大120)", "3 (対応速度=最大180)",
    "4 (対応速度=最大240)",          "5 (対応速度=最大300)", "",
};

const std::array<const char*, 4> g_astrBoxDisplayName = {"表示しない", "表示する", "枠のみ表示", ""};

const std::array<const char*, 9> g_astrBoxColourName = {"赤", "緑", "青", "黄", "赤紫", "青紫", "黒", "虹", ""};

const std::array<const char*, 5> g_astrSwordPosName = {"前", "後", "上", "下", ""};

// Follows eFloorEffect, from FLOOR_NONE at 0 to FLOOR_MOVE_RIGHT at 5.
const std::array<const char*, 7> g_astrFloorEffectName = {
    "なし", "ジャンプ X=高さ(hbl)", "ジャンプ禁止", "移動速度変更 X=％", "左移動 X=移動速度", "右移動 X=移動速度", "",
};

const std::array<const char*, 5> g_astrFlyingModeName = {"OFF", "ON (ブロックをすり抜ける)", "ON (ブロックに当たる)",
                                                         "ON (ブロックに当たると即死)", ""};

const std::array<const char*, 5> g_astrHitRangeName = {
    "キャラ対キャラの当たり判定範囲（推奨）", "キャラ対ショットの当たり判定範囲", "ショット対キャラの当たり判定範囲",
    "32×32", "",
};

const std::array<const char*, 5> g_astrActiveRangeName = {"画面内", "X座標のみ画面内", "Y座標のみ画面内", "全範囲", ""};

const std::array<const char*, 4> g_astrRangeRuleName = {
    "範囲かグループが真なら成立",
    "一度範囲かグループが真になると、以後無条件で成立",
    "範囲とグループが偽なら成立",
    "",
};

// Follows eBlockSummonMode; cEdShot::CodeName reads this table for m_nBlockMode.
const std::array<const char*, 4> g_astrBlockSummonModeName = {
    "ブロックを召喚", "ブロックを消す", "ブロックがなければ召喚、ブロックがあれば消す", "",
};
