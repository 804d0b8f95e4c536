/*
 * Caption tables for the parameter codes declared in the header. Each holds one caption per
 * enumerator in enumerator order, so code 0 names the first caption, followed by one empty entry;
 * the array size is the enumerator count plus one.
 */
#include "model/definitions/command_codes.h"

const std::array<const char*, 7> g_astrFlowControlOpName = {"開始", "終了", "一時停止", "再開", "削除", "永久停止", ""};
const std::array<const char*, 4> g_astrFlowControlTargetName = {"このフロー", "このフロー以外全て", "IDで指定", ""};

const std::array<const char*, 4> g_astrNextPartName = {"次のステージへ", "番号で指定", "ワールドクリア", ""};

// Adding a position means raising the array size and inserting its caption before the empty end
// entry.
const std::array<const char*, 10> g_astrMessagePositionName = {
    "画面中央に表示",   "自分の上に表示",   "自分の下に表示", "自分の中心に表示",   "主人公の上に表示",
    "主人公の下に表示", "主人公の中心に表示", "画面座標で指定", "ステージ座標で指定", "",
};

const std::array<const char*, 4> g_astrDisplayModeName = {"進行キーが押されるまで表示", "ステージ終了まで表示",
                                                          "時間で指定", ""};

const std::array<const char*, 6> g_astrEffectPositionName = {
    "画面中央に表示", "キャラの中心に表示", "主人公の中心に表示", "画面座標で指定", "ステージ座標で指定", "",
};

const std::array<const char*, 5> g_astrTargetKindName = {"主人公", "自分", "最も近いキャラ",
                                                         "キャラ(キャラIDで指定)", ""};

const std::array<const char*, 7> g_astrTurnModeName = {
    "左を向く",
    "右を向く",
    "ターゲットがいる方を向く",
    "ターゲットがいる方の逆を向く",
    "最後にブロックが当たった方を向く",
    "最後にブロックが当たった方の逆を向く",
    "",
};

// Indexed by the get-item command's p[0]: 0 is the common palette, 1 the stage's.
const std::array<const char*, 3> g_astrItemPaletteName = {"コモンパレット", "ステージパレット", ""};

const std::array<const char*, 4> g_astrJumpControlName = {
    "高さがキーで調節できない",
    "高さがキーで調節できる(主人公のみ有効)",
    "慣性移動速度に応じて高さを決定(主人公のみ有効)",
    "",
};

const std::array<const char*, 4> g_astrFlowChangeOpName = {"追加", "変更", "削除", ""};

const std::array<const char*, 4> g_astrBackgroundActionName = {"表示", "非表示", "反転(表示⇔非表示)", ""};
