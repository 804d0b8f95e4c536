/*
 * Counts nested instant runs through a guard: each cInstantRun raises the depth while it lives,
 * runs begun at depth above 0 spend the frame's inner budget, and NewFrame refills it.
 */
#include "game/stage/instant_work.h"

#include "base/report.h"

void cInstantWork::NewFrame() {
  m_nInnerRuns = 0;
  m_bReported = false;
}

cInstantRun::cInstantRun(cInstantWork& work) : m_Work(work) {
  if (m_Work.m_nDepth > 0 && m_Work.m_nInnerRuns >= cInstantWork::kInnerRunsPerFrame) {
    m_bRefused = true;
    if (!m_Work.m_bReported) {
      m_Work.m_bReported = true;
      ReportF("commands run at once inside other runs %d times in one frame (flows or items that start one another): "
              "the further runs do not run",
              cInstantWork::kInnerRunsPerFrame);
    }
    return;
  }
  if (m_Work.m_nDepth > 0) ++m_Work.m_nInnerRuns;
  ++m_Work.m_nDepth;
}

cInstantRun::~cInstantRun() {
  // A refused run never raised the depth, so it must not lower it.
  if (!m_bRefused) --m_Work.m_nDepth;
}
