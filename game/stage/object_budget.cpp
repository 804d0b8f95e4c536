/*
 * Admits and charges made objects: Reserve checks an object's bytes against the command's count
 * and the stage's total before it is made, Charge records them in the object's share, and Release
 * gives them back.
 */
#include "game/stage/object_budget.h"

#include "base/report.h"

void cObjectShare::Release() {
  if (m_pBudget) m_pBudget->m_nMadeBytes -= m_nBytes;
  m_pBudget = nullptr;
  m_nBytes = 0;
}

void cObjectBudget::SetUp(std::size_t nSetUpBytes, std::size_t nLimit) {
  m_nSetUpBytes = nSetUpBytes;
  m_nLimit = nLimit;
  m_nCommandBytes = 0;
  m_bCommandReported = false;
  m_bStopped = false;
}

cObjectBudget::eAdmission cObjectBudget::Reserve(std::size_t nBytes) {
  if (m_bStopped) return eAdmission::kRefused;
  // Subtracting avoids overflow; setting the count to the bound refuses every later object of this
  // command.
  if (nBytes > kCommandObjectBytes - m_nCommandBytes) {
    if (!m_bCommandReported)
      ReportF("A command makes more objects than one command may (%zu bytes); the rest are not made",
              kCommandObjectBytes);
    m_bCommandReported = true;
    m_nCommandBytes = kCommandObjectBytes;
    return eAdmission::kRefused;
  }
  if (Held() > m_nLimit || nBytes > m_nLimit - Held()) {
    // Stays set until SetUp, so every later Reserve refuses and kStop is given once.
    m_bStopped = true;
    return eAdmission::kStop;
  }
  m_nCommandBytes += nBytes;
  return eAdmission::kAdmitted;
}

bool cObjectBudget::MakeRoom(std::size_t nBytes) {
  const eAdmission admission = Reserve(nBytes);
  if (admission == eAdmission::kStop) OutOfMemoryError();
  return admission == eAdmission::kAdmitted;
}

void cObjectBudget::Charge(cObjectShare& share, std::size_t nBytes) {
  share.Release();
  share.m_pBudget = this;
  share.m_nBytes = nBytes;
  m_nMadeBytes += nBytes;
}
