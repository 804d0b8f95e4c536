#include "platform/local_time.h"

#include <ctime>

#include "platform/clock.h"

namespace platform {

namespace {

// Under a virtual clock the wall clock starts at 2000-01-01 00:00:00 and
// runs with it, the same in every time zone: a headless run's save stamps
// (and the save lists that show them) repeat from run to run.
constexpr time_t kVirtualEpoch = 946684800;

}  // namespace

void GetLocalTime(SYSTEMTIME* pTime) {
  timespec now{};
  std::tm local{};
  if (IsClockVirtual()) {
    const std::uint32_t ms = timeGetTime();
    now.tv_sec = kVirtualEpoch + ms / 1000;
    now.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
    gmtime_r(&now.tv_sec, &local);
  } else {
    clock_gettime(CLOCK_REALTIME, &now);
    localtime_r(&now.tv_sec, &local);
  }
  pTime->wYear = static_cast<std::uint16_t>(local.tm_year + 1900);
  pTime->wMonth = static_cast<std::uint16_t>(local.tm_mon + 1);
  pTime->wDayOfWeek = static_cast<std::uint16_t>(local.tm_wday);
  pTime->wDay = static_cast<std::uint16_t>(local.tm_mday);
  pTime->wHour = static_cast<std::uint16_t>(local.tm_hour);
  pTime->wMinute = static_cast<std::uint16_t>(local.tm_min);
  // A leap second (60) is shown as the last ordinary second.
  pTime->wSecond = static_cast<std::uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  pTime->wMilliseconds = static_cast<std::uint16_t>(now.tv_nsec / 1000000);
}

}  // namespace platform
