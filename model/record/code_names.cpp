#include "model/record/code_names.h"

const std::array<const char*, 9> g_astrCharaVarName = {
    "1 キャラ変数-1", "2 キャラ変数-2", "3 キャラ変数-3", "4 キャラ変数-4",
    "5 キャラ変数-5", "6 キャラ変数-6", "7 キャラ変数-7", "8 キャラ変数-8", "",
};

const std::array<const char*, 8> g_astrOperatorName = {"＝", "＋", "－", "×", "÷", "÷ X の余り", "X ％", ""};

const std::array<const char*, 7> g_astrCompareName = {"である", "でない", "以上", "以下", "より上", "より下", ""};

const std::array<const char*, 3> g_astrIfName = {"なら", "でないなら", ""};

const std::array<const char*, 11> g_astrColorName = {"なし", "白", "黒", "赤", "緑", "青",
                                                     "黄", "赤紫", "青紫", "4色", ""};

const std::array<const char*, 5> g_astrSwordPosName = {"前", "後", "上", "下", ""};
