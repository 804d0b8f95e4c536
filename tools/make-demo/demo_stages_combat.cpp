#include "tools/make-demo/demo_stages_combat.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

#include "model/definitions/command_codes.h"
#include "model/record/code_names.h"
#include "model/stage/palette_lookup.h"
#include "tools/make-demo/demo_database.h"
#include "tools/make-demo/demo_entries.h"
#include "tools/make-demo/demo_flows.h"
#include "tools/make-demo/demo_images.h"
#include "tools/make-demo/demo_stage_names.h"

namespace demo {

namespace {

// Graphic kinds: a character drawn as a cell of the block sheet or of the
// item sheet.
constexpr std::uint8_t kBlockSheet = 0;
constexpr std::uint8_t kItemSheet = 2;

// The stage variable that a switch or a fallen boss sets to open the way.
constexpr std::int16_t kOpenedVar = 0;

// Flow IDs and groups ("A" is 1).
constexpr std::uint8_t kFlowA = 1;
constexpr std::uint8_t kFlowB = 2;
constexpr std::uint8_t kAttackGroup = 1;

// ---- Commands ----

cEdCommand Wait(std::int16_t tenths) { return FlowCommand(CMD_WAIT, tenths); }

cEdCommand Straight(std::int16_t tenths, eMoveDirection direction, std::int16_t speed, std::int16_t angle = 0) {
  std::shared_ptr<cEdMove> move = StraightMove(direction, speed);
  move->m_nAngle = angle;
  return MoveCommand(CMD_MOVE_STRAIGHT, tenths, move);
}

cEdCommand Turn(eTurnMode mode) { return FlowCommand(CMD_TURN, 0, {mode}); }
cEdCommand Jump(std::int32_t heightHbl) { return FlowCommand(CMD_JUMP, 0, {JUMP_AT_ONCE, 0, heightHbl, 0, heightHbl}); }
cEdCommand TargetHero() { return FlowCommand(CMD_SET_TARGET, 0, {TARGET_HERO}); }
cEdCommand StopMove(std::int16_t tenths) { return FlowCommand(CMD_STOP_MOVE, tenths); }
cEdCommand GameWait(std::int32_t tenths) { return FlowCommand(CMD_GAME_WAIT, 0, {tenths}); }
cEdCommand FlowControl(eFlowControlOp op, eFlowControlTarget subject, std::int32_t id = 0) {
  return FlowCommand(CMD_FLOW_CONTROL, 0, {op, subject, id});
}

// A status operation's parameters: 0 variable or status, 1 stage variable,
// 2 its index, 3 whose status, 4 which, 5 operation, 7 the constant.
cEdCommand SetStageVar(std::int16_t var, std::int32_t value) {
  return FlowCommand(CMD_STATUS_OPERATION, 0, {1, 1, var, 0, 0, STATUSOP_SET, 0, value});
}
cEdCommand SetOwnHp(std::int32_t value) {
  return FlowCommand(CMD_STATUS_OPERATION, 0, {0, 0, 0, 0, CHARA_STATUS_HP, STATUSOP_SET, 0, value});
}
cEdCommand AddScore(std::int32_t value) {
  return FlowCommand(CMD_STATUS_OPERATION, 0, {0, 0, 0, 2, SYSTEM_STATUS_SCORE, STATUSOP_ADD, 0, value});
}
cEdCommand Vanish() { return FlowCommand(CMD_STATUS_OPERATION2, 0, {0, STATUS2_VANISH, 1}); }
// Shots still hit an invincible character but do it no harm.
cEdCommand Invincible(bool on) { return FlowCommand(CMD_STATUS_OPERATION2, 0, {0, STATUS2_INVINCIBLE, on ? 1 : 0}); }

// A launch of `kind` from the stage palette's entry `index`, straight out of
// the given side.
cEdCommand Summon(eFlowCommand kind, std::size_t index, eShotDirection direction) {
  std::shared_ptr<cEdShot> shot = cEdShot::Create();
  shot->m_nShotCount = 1;
  shot->m_nPattern = PATTERN_STRAIGHT_A;
  shot->m_nDirection = direction;
  shot->m_nSummonPalette = 1;
  shot->m_nSummonIndex = static_cast<std::int16_t>(index);
  return ShotCommand(0, shot, kind);
}

// A shot record: `count` shots of `pattern`, flying `move`, hurting the hero.
std::shared_ptr<cEdShot> Volley(eShotPattern pattern, std::uint8_t count, eShotMove move, std::int16_t speed,
                                std::int16_t graphic = kShotFire) {
  std::shared_ptr<cEdShot> shot = SingleShot(graphic, speed, 0, 1);
  shot->m_nPattern = pattern;
  shot->m_nShotCount = count;
  shot->m_nMoveKind = move;
  shot->m_bRange = 0;
  shot->m_bLifetime = 1;
  shot->m_nLifetime = 60;
  shot->m_nHitEffect = kHitEffect;
  return shot;
}

// A sword of the given type.
cEdCommand Sword(int type, std::int32_t power, std::int8_t impact) {
  std::shared_ptr<cEdShot> shot = cEdShot::Create();
  shot->m_nMoveKind = static_cast<std::uint8_t>(type);
  shot->m_nPower = power;
  shot->m_nImpact = impact;
  shot->m_nHitEffect = kHitEffect;
  return ShotCommand(0, shot, CMD_SWORD);
}

// ---- Conditions ----

cEdCondition Near(std::int32_t hbl) {
  cEdCondition near;
  near.m_nKind = COND_DISTANCE;
  near.m_nValue = hbl;
  return near;
}

cEdCondition HpAtMost(std::int32_t value) {
  cEdCondition condition;
  condition.m_nKind = COND_STATUS;
  condition.m_nStatus = static_cast<std::int8_t>(CHARA_STATUS_HP);
  condition.m_nOperator = CMP_LE;
  condition.m_nValue = value;
  return condition;
}

cEdFlow When(cEdFlow flow, std::initializer_list<cEdCondition> conditions) {
  flow.m_vCondition.assign(conditions);
  return flow;
}

// A flow whose commands all run in its first step (a dying character has
// only a few).
cEdFlow AllAtOnce(cEdFlow flow) {
  for (cEdCommand& command : flow.m_vCommand) command.m_bNoWait = 1;
  return flow;
}

cEdFlow Named(cEdFlow flow, std::uint8_t id, std::uint8_t group = 0) {
  flow.m_nId = id;
  flow.m_nGroup = group;
  return flow;
}

// ---- Entries ----

cEdBlock Floor(const char* name, std::int16_t graphic, eFloorEffect effect, std::int32_t value) {
  cEdBlock block;
  block.m_strName = name;
  block.m_nGraphicNo = graphic;
  block.m_nEffect = static_cast<std::int8_t>(effect);
  block.m_nEffectValue = value;
  return block;
}

// A block of the hero's team (its shots pass) drawn as a block cell.
cEdChara BlockChara(const char* name, std::int16_t cell, bool flying) {
  cEdChara chara;
  chara.m_strName = name;
  chara.m_nGraphicKind = kBlockSheet;
  chara.m_nGraphicNo = cell;
  chara.m_nControl = 1;
  chara.m_nTeam = 0;
  chara.m_nMaxHP = 999;
  chara.m_bBlockChara = 1;
  chara.m_nFlying = flying ? FLYING_THROUGH_BLOCKS : FLYING_OFF;
  chara.m_nDropItem = -1;
  return chara;
}

cEdChara WithFlows(cEdChara chara, std::initializer_list<cEdFlow> flows) {
  chara.m_vFlow.insert(chara.m_vFlow.end(), flows);
  return chara;
}

cEdChara Flying(cEdChara chara, eFlyingMode mode = FLYING_THROUGH_BLOCKS) {
  chara.m_nFlying = static_cast<std::uint8_t>(mode);
  return chara;
}

cEdChara FacingRight(cEdChara chara) {
  chara.m_nFacing = 1;
  return chara;
}

// Walks along the ground turning at ledges, as the common walker does.
cEdCommand GroundWalk(std::int16_t speed) {
  std::shared_ptr<cEdMove> walk;
  NewMove(walk);
  walk->m_nSpeed = speed;
  return MoveCommand(CMD_MOVE_GROUND_TURN, 100, walk);
}

// The hero of these stages: the common hero, which also dashes forward on
// button 4 while down is not held, stops the game for a moment when it is
// hurt, and scores a point for every item it touches.
cEdChara Hero() {
  cEdChara hero = CommonCharas().at(CHARA_HERO);
  cEdKeyCondition dashKeys = KeysPressed({KEY_BUTTON4});
  dashKeys.m_vKeyState.at(KEY_DOWN) = KEY_RELEASED;
  dashKeys.m_nKeyMode = 0;  // every key as given
  cEdFlow dash = Named(MakeFlow(TRIGGER_ALWAYS, {Straight(3, MOVEDIR_FRONT, 90)}), 0, kAttackGroup);
  dash.m_vKeyCondition.push_back(dashKeys);
  hero.m_vFlow.push_back(dash);
  hero.m_vFlow.push_back(MakeFlow(TRIGGER_DAMAGED, {GameWait(2)}));
  hero.m_vFlow.push_back(MakeFlow(TRIGGER_HIT_ITEM, {AddScore(1)}));
  return hero;
}

// The flow a charm teaches: button 4 with down held swings the sword round
// the hero, knocking what it hits away.
cEdFlow SpinAttack() {
  cEdKeyCondition keys = KeysPressed({KEY_BUTTON4, KEY_DOWN});
  keys.m_nKeyMode = 0;
  cEdFlow spin = Named(MakeFlow(TRIGGER_ALWAYS, {Sword(kSpinSwordType, 2, 6)}), 0, kAttackGroup);
  spin.m_vKeyCondition.push_back(keys);
  return spin;
}

// ---- c02-1: the fort of machinery ----

// The stage palette indices that summons, blocks and get-item commands name
// are those of the stage's own entries in the order its entry list gives
// them, after the common entries of the same list.
enum eFortItem : std::size_t { FORT_SPRING = DEMO_ITEM_COUNT };
enum eFortBlock : std::size_t { FORT_CONVEYOR = DEMO_BLOCK_COUNT, FORT_MUD, FORT_SPRING_BLOCK, FORT_GATE, FORT_BRIDGE };

std::vector<StageEntry> FortEntries() {
  cEdBlock spring = Floor("回復の泉", kBlockBonus, FLOOR_NONE, 0);
  spring.m_nItemKind = PALETTE_STAGE;
  spring.m_nItemIndex = FORT_SPRING;
  cEdBlock gate = Floor("門", kBlockBrick, FLOOR_NONE, 0);
  gate.m_vCondition.push_back(StageVarIs(kOpenedVar, 0));

  // The switch opens the gate and lays a bridge of four bricks, once.
  std::shared_ptr<cEdShot> bridge = cEdShot::Create();
  bridge->m_nShotCount = 4;
  bridge->m_nPattern = PATTERN_STRAIGHT_A;
  bridge->m_nDirection = SHOTDIR_DOWN;
  bridge->m_nSize = 2;
  bridge->m_nOffsetX = 7 * 32;
  bridge->m_nSummonPalette = 1;
  bridge->m_nSummonIndex = static_cast<std::int16_t>(FORT_BRIDGE);
  cEdChara lever = WithFlows(
      BlockChara("スイッチ", kBlockBonus, true),
      {MakeFlow(TRIGGER_BEFORE_STAGE_START, {SetStageVar(kOpenedVar, 0)}),
       MakeFlow(TRIGGER_RIDDEN_BY_PLAYER, {FlowControl(FLOWOP_START, FLOWTARGET_BY_ID, kFlowA), FlowControl(FLOWOP_DELETE, FLOWTARGET_RUNNING)}),
       Named(MakeFlow(TRIGGER_NONE, {SetStageVar(kOpenedVar, 1), ShotCommand(0, bridge, CMD_SUMMON_BLOCK), GameWait(5)}),
             kFlowA)});
  lever.m_vFlow.front().m_vCommand.front().m_bNoWait = 1;  // run at set-up

  cEdChara lift = WithFlows(BlockChara("リフト", kBlockCloud, true),
                            {MakeFlow(TRIGGER_RIDDEN_BY_PLAYER, {Straight(18, MOVEDIR_RIGHT, 15), Wait(10),
                                                                 Straight(18, MOVEDIR_LEFT, 15), Wait(5)})});
  cEdChara piston = WithFlows(BlockChara("ピストン", kBlockBrick, true),
                              {MakeFlow(TRIGGER_ALWAYS, {Straight(12, MOVEDIR_LEFT, 15), Wait(5),
                                                         Straight(12, MOVEDIR_RIGHT, 15), Wait(5)})});
  // Gives way half a second after the hero steps on it.
  cEdChara stone = WithFlows(BlockChara("崩れる石", kBlockBrick, true),
                             {MakeFlow(TRIGGER_RIDDEN_BY_PLAYER, {Wait(5), Vanish()})});
  cEdChara crate = BlockChara("木箱", kBlockEarth, false);
  cEdChara ferry = WithFlows(BlockChara("渡し舟", kBlockCloud, true),
                             {MakeFlow(TRIGGER_RIDDEN_BY_CHARACTER, {Straight(20, MOVEDIR_RIGHT, 15), Wait(10),
                                                                     Straight(20, MOVEDIR_LEFT, 15), Wait(10)})});
  // Hops over the crates it walks into.
  cEdChara hopper = WithFlows(Enemy("ホッパー", kWalkerGraphic, 1, 150),
                              {MakeFlow(TRIGGER_ALWAYS, {GroundWalk(10)}),
                               MakeFlow(TRIGGER_HIT_BLOCK_CHARACTER, {Jump(4)})});
  // Stands still while a block carries it.
  cEdChara passenger = WithFlows(Enemy("乗客", kWalkerGraphic, 1, 150),
                                 {MakeFlow(TRIGGER_ALWAYS, {GroundWalk(10)}),
                                  MakeFlow(TRIGGER_ON_BLOCK_CHARACTER, {StopMove(0)})});
  // The hidden way out: touching the star ends the series at once.
  cEdChara star = Flying(Enemy("隠し星", kItemStar, 1, 0));
  star.m_nGraphicKind = kItemSheet;
  star.m_nPower = 0;
  star.m_nDeathEffect = 0;
  star.m_vFlow.push_back(MakeFlow(TRIGGER_HIT_CHARACTER, {FlowCommand(CMD_STAGE_CLEAR, 0, {2})}));

  return {
      {'>', Floor("ベルトコンベア", kBlockWater, FLOOR_MOVE_RIGHT, 20)},
      {'n', Floor("ぬかるみ", kBlockEarth, FLOOR_NO_JUMP, 0)},
      {'$', spring},
      {'g', gate},
      {'=', Floor("橋", kBlockBrick, FLOOR_NONE, 0)},
      {'H', Hero()},
      {'P', lift},
      {'T', lever},
      {'K', piston},
      {'S', stone},
      {'X', crate},
      {'F', ferry},
      {'j', hopper},
      {'r', passenger},
      {'x', star},
      {'1', Item("泉の水", kItemHeart, {ItemCommand(ICMD_STATUS_OPERATION, {0, 0, 0, 0, CHARA_STATUS_HP, STATUSOP_SET, 0, 3})})},
  };
}

StageLayout Fort() {
  return {"からくり砦",
          {
              "................................................................",
              "................................................................",
              "................................................................",
              "................................................................",
              "................................................................",
              "................................................................",
              "................................................................",
              ".............................................................x..",
              "................................................................",
              ".........................g..............................r.......",
              "B.....c.c................g...................c.....c.c..F......B",
              "B........................g.....................................B",
              "B.H.....w.....c.c....T...g.......cc..w.........K..X.X.j......G.B",
              "####>>>>>>##P.....#$#######....#nnnnnn##SSSS####################",
              "############^^^^^^#########^^^^#########^^^^####################",
          },
          eGoalKind::LastPart,
          FortEntries()};
}

// ---- c03-1: the forest of creatures ----

cEdCommand Circle(std::int16_t tenths, std::uint8_t turning, std::int16_t radiusHbl) {
  std::shared_ptr<cEdMove> move;
  NewMove(move);
  move->m_nDirection = turning;  // 0 clockwise, 1 counter-clockwise
  move->m_nAngle = 0;
  move->m_nDistance = 360;
  move->m_nRadius = radiusHbl;
  return MoveCommand(CMD_MOVE_CIRCLE, tenths, move);
}

cEdCommand Charge(std::int16_t tenths, std::int16_t speed) {
  std::shared_ptr<cEdMove> move;
  NewMove(move);
  move->m_nSpeed = speed;
  return MoveCommand(CMD_MOVE_CHARGE, tenths, move);
}

// Follows where the target was `lagFrames` earlier.
cEdCommand Homing(std::int16_t tenths, std::int16_t speed, std::int16_t lagFrames) {
  std::shared_ptr<cEdMove> move;
  NewMove(move);
  move->m_nSpeed = speed;
  move->m_nRadius = lagFrames;
  return MoveCommand(CMD_MOVE_HOMING, tenths, move);
}

cEdCommand KeepOnScreen(std::int16_t tenths, eMoveDirection direction, std::int16_t speed) {
  return MoveCommand(CMD_MOVE_AVOID_OFFSCREEN, tenths, StraightMove(direction, speed));
}

enum eForestChara : std::size_t { FOREST_HERO = DEMO_CHARA_COUNT, FOREST_ROCK };

std::vector<StageEntry> ForestEntries() {
  const auto bat = [](const char* name, std::uint8_t turning) {
    return WithFlows(Flying(Enemy(name, kFlyerGraphic, 2, 200)), {MakeFlow(TRIGGER_ALWAYS, {Circle(30, turning, 3)})});
  };
  // Walks straight on and turns at the walls of its trench.
  cEdChara mole = WithFlows(Enemy("モグラ", kWalkerGraphic, 1, 150),
                            {MakeFlow(TRIGGER_ALWAYS, {Straight(100, MOVEDIR_FRONT, 12)}),
                             MakeFlow(TRIGGER_BLOCK_LEFT, {Turn(TURN_RIGHT)}),
                             MakeFlow(TRIGGER_BLOCK_RIGHT, {Turn(TURN_LEFT)})});
  // Flies up (facing left) or down (facing right) and turns at the ceiling
  // and the floor.
  cEdChara bouncer = WithFlows(Flying(Enemy("バウンサー", kFlyerGraphic, 2, 200), FLYING_STOPPED_BY_BLOCKS),
                               {MakeFlow(TRIGGER_ALWAYS, {Straight(100, MOVEDIR_FRONT_Y, 20)}),
                                MakeFlow(TRIGGER_BLOCK_UP, {Turn(TURN_RIGHT)}),
                                MakeFlow(TRIGGER_BLOCK_DOWN, {Turn(TURN_LEFT)})});
  // Hops toward the hero whenever it touches the ground or a ceiling.
  cEdChara frog = WithFlows(Enemy("カエル", kWalkerGraphic, 2, 200),
                            {MakeFlow(TRIGGER_BLOCK_UP_DOWN, {TargetHero(), Turn(TURN_TO_TARGET), Wait(8), Jump(4),
                                                              Straight(8, MOVEDIR_FRONT, 15)})});
  // Charges at the hero once it comes near, and hops when it is hit.
  cEdChara boar = WithFlows(Enemy("イノシシ", kSpikyGraphic, 3, 300),
                            {When(MakeFlow(TRIGGER_ALWAYS, {TargetHero(), Turn(TURN_TO_TARGET), Wait(6), Charge(15, 45),
                                                            StopMove(6)}),
                                  {Near(12)}),
                             MakeFlow(TRIGGER_DAMAGED, {Jump(3)})});
  cEdChara ghost = Flying(Enemy("ゴースト", kFlyerGraphic, 2, 250));
  ghost.m_bTransparent = 1;
  ghost.m_vFlow.push_back(When(MakeFlow(TRIGGER_ALWAYS, {TargetHero(), Homing(60, 12, 20)}), {Near(14)}));
  // Keeps up with the view from behind and drops rocks on the hero.
  cEdChara tracker = WithFlows(Flying(Enemy("トラッカー", kFlyerGraphic, 2, 300)),
                               {MakeFlow(TRIGGER_ALWAYS, {KeepOnScreen(10, MOVEDIR_RIGHT, 40)}),
                                When(MakeFlow(TRIGGER_ALWAYS, {Wait(30), Summon(CMD_SUMMON_CHARACTER, FOREST_ROCK, SHOTDIR_DOWN)}),
                                     {Near(6)})});
  tracker.m_nActiveRange = ACTIVE_EVERYWHERE;  // so it can come back on screen
  // Swoops down and up again on its way across.
  cEdChara swallow = WithFlows(Flying(Enemy("ツバメ", kFlyerGraphic, 1, 150)),
                               {MakeFlow(TRIGGER_ALWAYS, {Straight(12, MOVEDIR_FRONT, 30, 330),
                                                          Straight(12, MOVEDIR_FRONT, 30, 30)})});
  // Breaks on whatever block it falls on; worth nothing.
  cEdChara rock = WithFlows(Enemy("落石", kBlockEarth, 1, 0), {MakeFlow(TRIGGER_HIT_BLOCK, {SetOwnHp(0)})});
  rock.m_nGraphicKind = kBlockSheet;

  return {
      {'H', Hero()},
      {'1', rock},
      {'o', bat("右回りコウモリ", 0)},
      {'O', bat("左回りコウモリ", 1)},
      {'m', mole},
      {'u', bouncer},
      {'q', frog},
      {'C', boar},
      {'g', ghost},
      {'e', tracker},
      {'a', swallow},
  };
}

StageLayout Forest() {
  return {"魔物の森",
          {
              "................................................................",
              "................................................................",
              ".......................................................e........",
              "................................................................",
              ".............................................g..................",
              "................................................................",
              "..............................................................a.",
              "................................................................",
              "...............o.....O.............BBBBB........................",
              "...........................c....................................",
              "B....c.c.........ccc.....c...........u..c.....cc.........h.....B",
              "B..............................................................B",
              "B.H......w..............B.m.B.............q.........C........G.B",
              "##############################################..################",
              "##############################################^^################",
          },
          eGoalKind::LastPart,
          ForestEntries()};
}

// ---- c04-1: the tower of shots ----

enum eTowerChara : std::size_t { TOWER_HERO = DEMO_CHARA_COUNT, TOWER_BEE };

cEdCommand Fire(std::shared_ptr<cEdShot> shot) { return ShotCommand(0, std::move(shot)); }

std::vector<StageEntry> TowerEntries() {
  // Three arrows spread round the line to its target.
  std::shared_ptr<cEdShot> arrows = Volley(PATTERN_SPREAD, 3, SHOTMOVE_STRAIGHT, 35, kShotArrow);
  arrows->m_anPatternParam[0] = 20;
  arrows->m_bAimTarget = 1;
  cEdChara archer = WithFlows(Enemy("アーチャー", kSpikyGraphic, 3, 300),
                              {When(MakeFlow(TRIGGER_ALWAYS, {TargetHero(), Turn(TURN_TO_TARGET), Fire(arrows), Wait(20)}),
                                    {Near(18)})});
  // Waves that swing up and down on their way out of its front.
  std::shared_ptr<cEdShot> wave = Volley(PATTERN_STRAIGHT_A, 1, SHOTMOVE_WAVE, 30, kShotBall);
  wave->m_anMoveParam[0] = 2;
  wave->m_anMoveParam[1] = 6;
  const auto waveGun = [&](const char* name) {
    cEdChara gun = Enemy(name, kSpikyGraphic, 3, 250);
    gun.m_vFlow.push_back(When(MakeFlow(TRIGGER_ALWAYS, {Fire(wave), Wait(15)}), {Near(20)}));
    return gun;
  };
  // Slow missiles that steer toward the hero for a while.
  std::shared_ptr<cEdShot> missile = Volley(PATTERN_STRAIGHT_A, 1, SHOTMOVE_HOME_PLAYER, 25, kShotBall);
  missile->m_anMoveParam[0] = 2;
  missile->m_anMoveParam[1] = 30;
  missile->m_nLifetime = 35;
  cEdChara turret = WithFlows(Enemy("ミサイル砲台", kSpikyGraphic, 3, 300),
                              {When(MakeFlow(TRIGGER_ALWAYS, {Fire(missile), Wait(40)}), {Near(16)})});
  // Lightning: three bolts falling from the top of the screen on the hero.
  std::shared_ptr<cEdShot> bolts = Volley(PATTERN_LIGHTNING, 3, SHOTMOVE_STRAIGHT, 50, kShotStar);
  bolts->m_nDirection = SHOTDIR_DOWN;
  bolts->m_anPatternParam[0] = 1;
  bolts->m_anPatternParam[1] = 1;
  cEdChara mage = WithFlows(Flying(Enemy("雷の魔導士", kFlyerGraphic, 3, 400)),
                            {When(MakeFlow(TRIGGER_ALWAYS, {TargetHero(), Fire(bolts), Wait(30)}), {Near(14)})});
  // A ring of six that closes in on where the hero stood.
  std::shared_ptr<cEdShot> ring = Volley(PATTERN_SURROUND, 6, SHOTMOVE_STRAIGHT, 15);
  ring->m_anPatternParam[0] = 6;
  ring->m_nLifetime = 20;
  cEdChara sorcerer = WithFlows(Enemy("包囲の魔導士", kSpikyGraphic, 4, 400),
                                {When(MakeFlow(TRIGGER_ALWAYS, {TargetHero(), Fire(ring), Wait(40)}), {Near(12)})});
  // Bursts into eight fires when it falls.
  std::shared_ptr<cEdShot> burst = Volley(PATTERN_EXPLOSION, 8, SHOTMOVE_STRAIGHT, 30);
  burst->m_nLifetime = 8;
  cEdChara bomb = WithFlows(Enemy("ボム", kWalkerGraphic, 1, 150),
                            {MakeFlow(TRIGGER_ALWAYS, {GroundWalk(8)}), MakeFlow(TRIGGER_DEATH, {Fire(burst)})});
  // Swings its sword round itself when the hero comes close or a shot hits
  // it, and staggers when it is knocked.
  cEdChara knight = WithFlows(Enemy("剣士", kSpikyGraphic, 5, 500),
                              {When(MakeFlow(TRIGGER_ALWAYS, {TargetHero(), Turn(TURN_TO_TARGET),
                                                              Sword(kSpinSwordType, 1, 0), Wait(12)}),
                                    {Near(5)}),
                               MakeFlow(TRIGGER_HIT_SHOT, {Sword(kSpinSwordType, 1, 0)}),
                               MakeFlow(TRIGGER_IMPACT, {StopMove(10)})});
  // Sends out bees while the hero is near and leaves a heart behind.
  cEdChara hive = WithFlows(Enemy("ハチの巣", kBlockBonus, 4, 200),
                            {When(MakeFlow(TRIGGER_ALWAYS, {Wait(40), Summon(CMD_SUMMON_CHARACTER, TOWER_BEE, SHOTDIR_FRONT)}),
                                  {Near(14)}),
                             MakeFlow(TRIGGER_DEATH, {Summon(CMD_SUMMON_ITEM, ITEM_HEART, SHOTDIR_UP)})});
  hive.m_nGraphicKind = kBlockSheet;
  cEdChara bee = WithFlows(Flying(Enemy("ハチ", kFlyerGraphic, 1, 50)),
                           {MakeFlow(TRIGGER_ALWAYS, {Straight(100, MOVEDIR_FRONT, 20)})});

  cEdItem charm = Item("回転のお守り", kItemKey,
                       {ItemCommand(ICMD_CHANGE_FLOW, {FLOW_CHANGE_ADD, 0}), ItemCommand(ICMD_GAME_WAIT, {5})});
  charm.m_vCommand.front().m_vFlow.push_back(SpinAttack());
  cEdItem chest = Item("宝箱", kItemStar,
                       {ItemCommand(ICMD_GET_ITEM, {ITEMPALETTE_STAGE, ITEM_COIN}),
                        ItemCommand(ICMD_GET_ITEM, {ITEMPALETTE_STAGE, ITEM_HEART})});
  return {
      {'H', Hero()},
      {'1', bee},
      {'A', archer},
      {'W', waveGun("ウェーブ砲")},
      {'V', FacingRight(waveGun("逆ウェーブ砲"))},
      {'M', turret},
      {'Z', mage},
      {'U', sorcerer},
      {'E', bomb},
      {'N', knight},
      {'Y', hive},
      {'*', charm},
      {'$', chest},
  };
}

StageLayout Tower() {
  return {"弾幕の塔",
          {
              "............................................................",
              "............................................................",
              "............................................................",
              "............................................................",
              ".................................................Z..........",
              "............................................................",
              "............................................................",
              "............................................................",
              "............................................................",
              ".........................c..................................",
              "B...c...c....c.c................V.c.c..M...................B",
              "B..............................BB.....BB...................B",
              "B.H...*....w......A.Wh..E....N............w.$..Y......U..G.B",
              "###################################.########################",
              "###################################^########################",
          },
          eGoalKind::LastPart,
          TowerEntries()};
}

// ---- free02: the boss ----

enum eBossItem : std::size_t { BOSS_TROPHY = DEMO_ITEM_COUNT };

// Puts the character up and to the left of its target, `hbl` half-blocks
// away (clear of the floor, from where it drops).
cEdCommand WarpNearTarget(std::int32_t hbl) {
  std::shared_ptr<cEdMove> move;
  NewMove(move);
  move->m_nPositionMode = WARP_FROM_TARGET;
  move->m_nDirection = MOVEDIR_UP_LEFT;
  move->m_nDistance = static_cast<std::int16_t>(hbl);
  return MoveCommand(CMD_WARP, 0, move);
}

std::vector<StageEntry> BossEntries() {
  cEdBlock cage = Floor("檻", kBlockBrick, FLOOR_NONE, 0);
  cage.m_vCondition.push_back(StageVarIs(kOpenedVar, 0));

  // A wall of three fires rolling along the ground, to be jumped.
  std::shared_ptr<cEdShot> wall = Volley(PATTERN_STRAIGHT_B, 3, SHOTMOVE_STRAIGHT, 30);
  std::shared_ptr<cEdShot> fan = Volley(PATTERN_SPREAD, 5, SHOTMOVE_STRAIGHT, 30);
  fan->m_anPatternParam[0] = 20;
  std::shared_ptr<cEdShot> burst = Volley(PATTERN_EXPLOSION, 8, SHOTMOVE_STRAIGHT, 25);

  cEdChara boss = Enemy("魔王", kSpikyGraphic, 10, 2000);
  boss.m_nScale = 2;
  cEdFlow reset = MakeFlow(TRIGGER_BEFORE_STAGE_START, {SetStageVar(kOpenedVar, 0)});
  reset.m_vCommand.front().m_bNoWait = 1;
  boss.m_vFlow = {
      reset,
      // Phase one, close by: a sword round itself; further off: shots,
      // a jump and a helper.
      Named(When(MakeFlow(TRIGGER_ALWAYS, {TargetHero(), Turn(TURN_TO_TARGET), Sword(kSpinSwordType, 1, 4), Wait(10)}),
                 {Near(5)}),
            0, kAttackGroup),
      Named(When(MakeFlow(TRIGGER_ALWAYS, {TargetHero(), Turn(TURN_TO_TARGET), Fire(wall), Wait(12), Jump(5), Wait(10),
                                           Summon(CMD_SUMMON_CHARACTER, CHARA_WALKER, SHOTDIR_FRONT), Wait(10)}),
                 {Near(24)}),
            kFlowA, kAttackGroup),
      // Phase two, started by flow control: warps next to the hero and fires
      // round itself, then at the hero, and starts over.
      Named(MakeFlow(TRIGGER_NONE, {TargetHero(), WarpNearTarget(8), Turn(TURN_TO_TARGET), Wait(5), Fire(burst), Wait(10),
                                    Fire(fan), Wait(15), FlowControl(FLOWOP_START, FLOWTARGET_RUNNING)}),
            kFlowB),
      // A hit makes it flinch (everything else halts for a moment) and
      // shrug off shots for a second.
      MakeFlow(TRIGGER_DAMAGED, {Invincible(true), FlowControl(FLOWOP_PAUSE, FLOWTARGET_OTHERS), Wait(3),
                                 FlowControl(FLOWOP_RESUME, FLOWTARGET_OTHERS), Wait(7), Invincible(false)}),
      // Down to 4 HP: phase one ends for good and phase two begins.
      When(MakeFlow(TRIGGER_DAMAGED, {FlowControl(FLOWOP_STOP_FOR_GOOD, FLOWTARGET_BY_ID, kFlowA), GameWait(5),
                                      FlowControl(FLOWOP_START, FLOWTARGET_BY_ID, kFlowB), FlowControl(FLOWOP_DELETE, FLOWTARGET_RUNNING)}),
           {HpAtMost(4)}),
      // Its fall stops everything else, opens the cage and pays the trophy.
      AllAtOnce(MakeFlow(TRIGGER_DEATH, {SetStageVar(kOpenedVar, 1),
                                         FlowCommand(CMD_GET_ITEM, 0, {ITEMPALETTE_STAGE, static_cast<std::int32_t>(BOSS_TROPHY)}),
                                         Summon(CMD_SUMMON_ITEM, ITEM_HEART, SHOTDIR_UP), FlowControl(FLOWOP_END, FLOWTARGET_OTHERS),
                                         GameWait(8)})),
  };
  return {
      {'g', cage},
      {'H', Hero()},
      {'Q', boss},
      {'1', Item("討伐の証", kItemStar, {ItemCommand(ICMD_STATUS_OPERATION, {0, 0, 0, 2, SYSTEM_STATUS_SCORE, STATUSOP_ADD, 0, 1000})})},
  };
}

StageLayout Boss() {
  return {"決戦の間",
          {
              "........................................",
              "........................................",
              "........................................",
              "........................................",
              "........................................",
              "........................................",
              "........................................",
              "........................................",
              "........................................",
              "....................................BBBB",
              "B.......h..c..c.c......c............g..B",
              "B.........BBB.........BBB...Q.......g..B",
              "B^H..........w....c..w..............gG.B",
              "########################################",
              "########################################",
          },
          eGoalKind::NextPart,
          BossEntries()};
}

}  // namespace

std::vector<DemoStageFile> CombatStageFiles() {
  return {
      {kFortStageFile, Fort()},
      {kForestStageFile, Forest()},
      {kTowerStageFile, Tower()},
      {kBossStageFile, Boss()},
  };
}

}  // namespace demo
