/*
 * Loads, saves, copies and repairs commands, and names the codes in their parameters for the
 * developer tools. Load refuses input nested too deep, reads the base record, then the move and
 * the shot (each behind a u32 presence flag), the flow list and the int32 parameters. It then
 * upgrades old parameter layouts, drops test flows and validates. Save validates first and writes
 * the same sequence. Validate fits the parameter count to the kind and repairs database
 * references, while ValidatePaletteRefs repairs palette references; both recurse into the flows'
 * commands.
 */
#include "model/definitions/command.h"

#include <algorithm>
#include <limits>

#include "model/definitions/command_codes.h"
#include "model/definitions/definition_context.h"
#include "model/definitions/item_command.h"
#include "model/record/code_names.h"

namespace {

// Commands hold flows whose commands hold flows again. The editor nests them
// two commands deep at most (an item's change-flow command and the commands
// of its flows); a file nested deeper than this is damaged, and reading it on
// would run the reader out of stack.
constexpr int kMaxCommandNesting = 8;
// Depth of the Load calls active on this thread; it is per thread so that loads running on
// different threads keep separate counts.
thread_local int t_nCommandNesting = 0;

// Counts the commands being read on this thread for as long as it lives.
class cCommandNesting {
 public:
  cCommandNesting() { ++t_nCommandNesting; }
  ~cCommandNesting() { --t_nCommandNesting; }
  // Not copyable, so each guard raises the count once and lowers it once.
  cCommandNesting(const cCommandNesting&) = delete;
  cCommandNesting& operator=(const cCommandNesting&) = delete;
};

// The index that a play or palette command falls back to: entry 1, or entry
// 0 when the list does not even hold entry 1.
std::int32_t FallbackIndex(std::optional<std::size_t> size) { return IndexOutOfRange(1, size) ? 0 : 1; }

// The database list that p[0] of a play command of this set and kind names.
std::optional<eDatabaseList> PlayedList(bool itemSet, int kind) {
  // A flow command feeds -1 to the item switch, and an item command feeds -1 to the flow switch,
  // so a kind number shared by both sets is read only in its own set.
  switch (itemSet ? kind : -1) {
    case ICMD_PLAY_ANIME: return eDatabaseList::Anime;
    case ICMD_PLAY_EFFECT: return eDatabaseList::Effect;
    case ICMD_PLAY_CHARA_EFFECT: return eDatabaseList::CharaEffect;
    case ICMD_PLAY_SCREEN_EFFECT: return eDatabaseList::ScrEffect;
    case ICMD_SHOW_PICTURE: return eDatabaseList::Picture;
    case ICMD_PLAY_SOUND: return eDatabaseList::Sound;
    case ICMD_PLAY_BGM: return eDatabaseList::Bgm;
    default: break;
  }
  switch (itemSet ? -1 : kind) {
    case CMD_PLAY_ANIME: return eDatabaseList::Anime;
    case CMD_PLAY_EFFECT: return eDatabaseList::Effect;
    case CMD_PLAY_CHARA_EFFECT: return eDatabaseList::CharaEffect;
    case CMD_PLAY_SCREEN_EFFECT: return eDatabaseList::ScrEffect;
    case CMD_SHOW_PICTURE: return eDatabaseList::Picture;
    case CMD_PLAY_SOUND: return eDatabaseList::Sound;
    case CMD_PLAY_BGM: return eDatabaseList::Bgm;
    default: return std::nullopt;
  }
}

// A get-item reference: palette p[0] (0 common, 1 stage), index p[1].
void ValidateGetItem(std::vector<std::int32_t>& p) {
  // Lists shorter than two entries and palette codes other than 0 and 1 are left alone. For
  // example, {1, 7} against a stage item palette of 5 entries becomes {1, 1}; an unknown size
  // keeps 7.
  if (p.size() < 2 || (p[0] != 0 && p[0] != 1)) return;
  const auto size = DefinitionContext().PaletteListSize(p[0] == 0 ? ePaletteSource::Common : ePaletteSource::Stage,
                                                        ePaletteList::Item);
  if (IndexOutOfRange(p[1], size)) p[1] = FallbackIndex(size);
}

}  // namespace

cEdCommand::cEdCommand() { Reset(); }

// The move and the shot go through CopyMove and CopyShotRecord rather than plain shared_ptr
// assignment, which would leave both commands holding one record.
cEdCommand::cEdCommand(const cEdCommand& src) : cEdRecordOf(src) { CopyMembers(src); }

cEdCommand::cEdCommand(cEdCommand&& src) noexcept = default;

cEdCommand& cEdCommand::operator=(const cEdCommand& src) {
  // Self-assignment is skipped; it would only copy the members onto themselves.
  if (this != &src) {
    cEdRecordOf::operator=(src);
    CopyMembers(src);
  }
  return *this;
}

cEdCommand& cEdCommand::operator=(cEdCommand&& src) noexcept = default;

cEdCommand::~cEdCommand() = default;

void cEdCommand::CopyMembers(const cEdCommand& src) {
  m_nSet = src.m_nSet;
  m_nKind = src.m_nKind;
  m_vParam = src.m_vParam;
  m_strText = src.m_strText;
  CopyMove(m_pMove, src.m_pMove);
  CopyShotRecord(m_pShot, src.m_pShot);
  m_nTime = src.m_nTime;
  m_nTimeCoef = src.m_nTimeCoef;
  m_bNoWait = src.m_bNoWait;
  m_nSound = src.m_nSound;
  m_bSoundOnScreen = src.m_bSoundOnScreen;
  m_nAnime = src.m_nAnime;
  m_vFlow = src.m_vFlow;
}

// m_bSoundOnScreen is set after Clear, so a reset command starts with the sound on.
void cEdCommand::Reset() {
  Clear();
  m_pMove.reset();
  m_pShot.reset();
  m_bSoundOnScreen = 1;
}

// The version is ignored: every file version declares the same fields.
void cEdCommand::DeclareFields(int /*nVersion*/) {
  ClearTables();
  ED_FIELD(m_nSet);
  ED_FIELD(m_nKind);
  ED_FIELD(m_nTime);
  ED_FIELD(m_nTimeCoef);
  ED_FIELD(m_bNoWait);
  ED_FIELD(m_nSound);
  ED_FIELD(m_bSoundOnScreen);
  ED_FIELD(m_nAnime);
  ED_STRING(m_strText);
}

bool cEdCommand::Load(cDataReader& f) {
  // The check runs before the guard is built. Eight active Loads already on the stack make the
  // ninth nested command fail.
  if (t_nCommandNesting >= kMaxCommandNesting) return f.Fail("commands nested too deeply");
  // The guard lives until Load returns, so every early return also lowers the count.
  const cCommandNesting nesting;
  if (!cEdRecord::Load(f)) return false;

  std::uint32_t flag = 0;
  if (!f.ReadU32(flag)) return false;
  // Cleared before the flag is checked, so a reused command does not keep an old move when the
  // file stores none.
  m_pMove.reset();
  if (flag != 0) {
    NewMove(m_pMove);
    if (!m_pMove->Load(f)) return false;
  }
  if (!f.ReadU32(flag)) return false;
  m_pShot.reset();
  if (flag != 0) {
    m_pShot = cEdShot::Create();
    if (!m_pShot->Load(f)) return false;
  }

  // The flows' own commands are read here, re-entering Load under the nesting count.
  if (!LoadFlowList(m_vFlow, f)) return false;

  std::uint32_t count = 0;
  if (!f.ReadCount(count, sizeof(std::int32_t))) return false;
  // The vector is sized to the stored count and then filled in a single read.
  m_vParam.assign(count, 0);
  if (!f.Read(m_vParam.data(), count * sizeof(std::int32_t))) return false;

  // Runs before Validate, so the resize below sees the current layout rather than an old one.
  if (g_nFileVersion < DATA_VERSION) UpgradeParams();
  RemoveTestFlowsUnlessKept(m_vFlow);
  // Pads with zeros or truncates the parameters to the table's count for the kind.
  Validate();
  return !f.Failed();
}

void cEdCommand::Save(cDataWriter& f) {
  // Save changes the command: it validates first, so the stored parameter count always matches the
  // kind.
  Validate();
  cEdRecord::Save(f);
  // Written as exactly 1 or 0; Load treats any nonzero flag as present.
  f.WriteU32(m_pMove ? 1 : 0);
  if (m_pMove) m_pMove->Save(f);
  f.WriteU32(m_pShot ? 1 : 0);
  if (m_pShot) m_pShot->Save(f);
  SaveRecordList(f, m_vFlow);
  f.WriteU32(static_cast<std::uint32_t>(m_vParam.size()));
  f.Write(m_vParam.data(), m_vParam.size() * sizeof(std::int32_t));
}

const char* cEdCommand::CodeName(std::string_view member, int element) const {
  // Only elements of m_vParam are named; every other member gets null.
  if (member != "m_vParam") return nullptr;
  const bool flowSet = m_nSet == COMMAND_SET_FLOW;
  // The kind in either set; a kind only flow commands have passes ICMD_NONE.
  const auto is = [this, flowSet](eFlowCommand flowKind, eItemCommand itemKind) {
    return flowSet ? m_nKind == flowKind : itemKind != ICMD_NONE && m_nKind == itemKind;
  };
  // Parameters past the end read as 0.
  const auto p = [this](std::size_t i) { return i < m_vParam.size() ? m_vParam[i] : 0; };
  // Names the code only when the asked element is that index; any other element gets null.
  const auto at = [element, &p](int index, const auto& names) {
    return element == index ? NameOfCode(names, p(static_cast<std::size_t>(index))) : nullptr;
  };
  if (is(CMD_FLOW_CONTROL, ICMD_NONE)) {
    // Element 0 is the operation; element 1 is the target. Any other element reaches at(1, …) and
    // gets null.
    return element == 0 ? at(0, g_astrFlowControlOpName) : at(1, g_astrFlowControlTargetName);
  }
  if (is(CMD_TURN, ICMD_NONE)) return at(0, g_astrTurnModeName);
  if (is(CMD_STAGE_CLEAR, ICMD_STAGE_CLEAR)) return at(0, g_astrNextPartName);
  // For example, element 6 of a message is named from the display-mode table, and element 3 gets
  // null.
  if (is(CMD_MESSAGE, ICMD_MESSAGE)) return element == 0 ? at(0, g_astrMessagePositionName) : at(6, g_astrDisplayModeName);
  if (is(CMD_SHOW_PICTURE, ICMD_SHOW_PICTURE)) {
    return element == 1 ? at(1, g_astrEffectPositionName) : at(8, g_astrDisplayModeName);
  }
  if (is(CMD_SET_TARGET, ICMD_SET_TARGET)) return at(0, g_astrTargetKindName);
  if (is(CMD_GET_ITEM, ICMD_GET_ITEM)) return at(0, g_astrItemPaletteName);
  if (is(CMD_JUMP, ICMD_NONE)) return at(0, g_astrJumpControlName);
  if (is(CMD_CHANGE_BACKGROUND, ICMD_CHANGE_BACKGROUND)) return at(1, g_astrBackgroundActionName);
  // The flow-change command exists only in the item set.
  if (!flowSet && m_nKind == ICMD_CHANGE_FLOW) return at(0, g_astrFlowChangeOpName);
  if (!is(CMD_STATUS_OPERATION, ICMD_STATUS_OPERATION)) return nullptr;
  // Parameters: 0 the changed side (0 a status), 2 its variable, 3 whose (2
  // the system), 4 the status item (0 a variable), 5 the operation; the
  // operand likewise: 6 its kind (2 a status), 11, 12 and 13.
  constexpr int kSystem = 2;
  // For example, p = {0, x, 3, 1, 0, 2}: element 2 names character variable 3, since the side is a
  // status of whose 1 with item 0. With p(3) == 2 (the system) it is null.
  switch (element) {
    case 2: return p(0) == 0 && p(3) != kSystem && p(4) == 0 ? NameOfCode(g_astrCharaVarName, p(2)) : nullptr;
    case 5: return NameOfCode(g_astrOperatorName, p(5));
    case 11: return p(6) == 2 && p(12) != kSystem && p(13) == 0 ? NameOfCode(g_astrCharaVarName, p(11)) : nullptr;
    default: return nullptr;
  }
}

const char* cEdCommand::CodeNameIn(const cEdRecord& record, std::string_view member, int /*element*/) const {
  // Only the command's own move record is named; any other record gets null.
  if (!m_pMove || &record != m_pMove.get()) return nullptr;
  const bool flowSet = m_nSet == COMMAND_SET_FLOW;
  // A warp is read with the warp options in either set.
  if (flowSet ? m_nKind == CMD_WARP : m_nKind == ICMD_WARP) return MoveOptionName(*m_pMove, eMoveReader::Warp, member);
  // Other moves name their options only in the flow set, for kinds from CMD_MOVE_STRAIGHT to
  // CMD_MOVE_AVOID_OFFSCREEN; the circle uses its own reader.
  if (!flowSet || m_nKind < CMD_MOVE_STRAIGHT || m_nKind > CMD_MOVE_AVOID_OFFSCREEN) return nullptr;
  return MoveOptionName(*m_pMove, m_nKind == CMD_MOVE_CIRCLE ? eMoveReader::Circle : eMoveReader::Movement, member);
}

void cEdCommand::VisitTail(cRecordVisitor& v) {
  // The move and the shot are visited as lists of zero or one element, in the same order as Save
  // writes them.
  v.BeginList("m_pMove", m_pMove ? 1 : 0);
  if (m_pMove) v.Element(*m_pMove);
  v.EndList();
  v.BeginList("m_pShot", m_pShot ? 1 : 0);
  if (m_pShot) v.Element(*m_pShot);
  v.EndList();
  VisitRecordList(v, "m_vFlow", m_vFlow);
  v.Values("m_vParam", m_vParam.data(), m_vParam.size());
}

void cEdCommand::Validate() {
  const cDefinitionContext& context = DefinitionContext();
  if (DatabaseIndexOutOfRange(m_nAnime, eDatabaseList::Anime)) m_nAnime = 0;
  if (DatabaseIndexOutOfRange(m_nSound, eDatabaseList::Sound)) m_nSound = 0;
  // A kind outside its table gets a count of 0 and so an empty list.
  m_vParam.resize(static_cast<std::size_t>(CommandParamCount(m_nSet, m_nKind)), 0);

  const bool itemSet = m_nSet != COMMAND_SET_FLOW;
  // For a flow sword command, the shot's move kind is the sword type. An out-of-range type is
  // reset to 0, and the command's time is then taken from that type's frames.
  if (!itemSet && m_nKind == CMD_SWORD && m_pShot) {
    const auto swordTypes = context.DatabaseListSize(eDatabaseList::SwordType);
    if (IndexOutOfRange(m_pShot->m_nMoveKind, swordTypes)) m_pShot->m_nMoveKind = 0;
    // With an unknown list size, m_nTime is kept as it is.
    if (swordTypes && m_pShot->m_nMoveKind < *swordTypes) {
      const std::int64_t total = context.SwordDurationTotal(m_pShot->m_nMoveKind);
      // For example, a total of 12000 stores 9999, and 500 stores 500; the lower bound is the
      // int16 minimum.
      m_nTime = static_cast<std::int16_t>(
          std::clamp<std::int64_t>(total, std::numeric_limits<std::int16_t>::min(), 9999));
    }
  }
  // The base-anime-set kind has a different number in each set.
  const int baseAnimeSetKind = itemSet ? int{ICMD_CHANGE_BASE_ANIME_SET} : int{CMD_CHANGE_BASE_ANIME_SET};
  if (m_nKind == baseAnimeSetKind) {
    if (DatabaseIndexOutOfRange(m_vParam[0], eDatabaseList::AnimeSet)) m_vParam[0] = 0;
  }
  if (const auto list = PlayedList(itemSet, m_nKind)) {
    // For example, an effect list of one entry and p[0] = 5: the index is out of range and
    // FallbackIndex(1) gives 0, since entry 1 does not exist.
    if (DatabaseIndexOutOfRange(m_vParam[0], *list)) m_vParam[0] = FallbackIndex(context.DatabaseListSize(*list));
  }

  for (cEdFlow& flow : m_vFlow) flow.Validate();
}

void cEdCommand::ValidatePaletteRefs() {
  const cDefinitionContext& context = DefinitionContext();
  if (m_nSet == COMMAND_SET_FLOW) {
    if ((m_nKind == CMD_SHOT || m_nKind == CMD_SWORD) && m_pShot) {
      cEdShot& shot = *m_pShot;
      // Here kind 1 is the common palette and 2 the stage's. An index outside its list clears both
      // kind and index, so the shot carries no item; other kinds go unchecked.
      if (shot.m_nItemKind == 1 || shot.m_nItemKind == 2) {
        const auto source = shot.m_nItemKind == 1 ? ePaletteSource::Common : ePaletteSource::Stage;
        if (IndexOutOfRange(shot.m_nItemIndex, context.PaletteListSize(source, ePaletteList::Item))) {
          shot.m_nItemKind = 0;
          shot.m_nItemIndex = 0;
        }
      }
    }
    // The summon kinds run from CMD_SUMMON_BLOCK to CMD_SUMMON_ITEM; the one between them takes
    // the character palette. Here the palette code is 0 for common and 1 for stage.
    if (m_nKind >= CMD_SUMMON_BLOCK && m_nKind <= CMD_SUMMON_ITEM && m_pShot) {
      cEdShot& shot = *m_pShot;
      if (shot.m_nSummonPalette == 0 || shot.m_nSummonPalette == 1) {
        const auto source = shot.m_nSummonPalette == 0 ? ePaletteSource::Common : ePaletteSource::Stage;
        const auto list = m_nKind == CMD_SUMMON_BLOCK   ? ePaletteList::Block
                          : m_nKind == CMD_SUMMON_ITEM ? ePaletteList::Item
                                                       : ePaletteList::Chara;
        const auto size = context.PaletteListSize(source, list);
        if (IndexOutOfRange(shot.m_nSummonIndex, size)) {
          shot.m_nSummonIndex = static_cast<std::int16_t>(FallbackIndex(size));
        }
      }
    }
    // The get-item reference is checked in both sets by the same helper.
    if (m_nKind == CMD_GET_ITEM) ValidateGetItem(m_vParam);
  } else if (m_nKind == ICMD_GET_ITEM) {
    ValidateGetItem(m_vParam);
  }
  for (cEdFlow& flow : m_vFlow) flow.ValidatePaletteRefs();
}

bool LoadCommandList(std::vector<cEdCommand>& list, cDataReader& f) { return LoadRecordList(f, list); }
