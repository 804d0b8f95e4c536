/*
 * Fade angles in degrees, one pair per back end, stepped between 0 and 90. The sine of the angle
 * gives a cover alpha (255 at 0, 0 at 90) or a level (0 at 0, 256 at 90).
 */
#include "graphics/fade_progress.h"

#include <cmath>

#include "game/core/numeric.h"

double g_dFadeOutAngleD3D = 90.0;
double g_dFadeOutAngleDD = 90.0;
double g_dFadeInAngleD3D = 0.0;
double g_dFadeInAngleDD = 0.0;

int FadeCoverAlpha(double dAngle) {
  return 255 - static_cast<int>(std::trunc(std::sin(dAngle * kRadiansPerDegree) * 255.0));
}

int FadeLevel(double dAngle) { return static_cast<int>(std::trunc(std::sin(dAngle * kRadiansPerDegree) * 256.0)); }

// Reports done one call after the angle reaches its end, then rewinds for the next fade;
// AdvanceFadeIn mirrors this.
bool AdvanceFadeOut(double& dAngle, double dStep) {
  if (dAngle > 0.0) {
    dAngle -= dStep;
    if (dAngle < 0.0) dAngle = 0.0;
    return false;
  }
  dAngle = 90.0;
  return true;
}

bool AdvanceFadeIn(double& dAngle, double dStep) {
  if (dAngle < 90.0) {
    dAngle += dStep;
    if (dAngle > 90.0) dAngle = 90.0;
    return false;
  }
  dAngle = 0.0;
  return true;
}
